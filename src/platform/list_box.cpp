#include "platform/list_box.h"

#include "platform/dialog_host.h"

namespace lv {

int CListBox::InsertString(int index, std::string_view text) {
    m_host->ListInsert(m_id, index, text);
    return index;
}

int CListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    m_host->ListDelete(m_id, index);
    return GetCount();
}

int CListBox::SetCurSel(int index) {
    m_host->ListSetCurSel(m_id, index);
    return index >= 0 && index < GetCount() ? index : -1;
}

int CListBox::GetCurSel() const { return m_host->ListGetCurSel(m_id); }

int CListBox::GetCount() const { return m_host->ListGetCount(m_id); }

void CListBox::GetText(int index, std::string& text) const {
    if (index >= 0 && index < GetCount()) {
        text = m_host->ListGetText(m_id, index);
    }
}

void CListBox::ResetContent(const RowSource& rows) { m_host->ListReset(m_id, rows); }

void CListBox::SetRowSource(const RowSource* rows) { m_host->ListSetSource(m_id, rows); }

}  // namespace lv
