#include "platform/list_box.h"

#include "platform/dialog.h"
#include "platform/dialog_host.h"

namespace lv {

DialogHost* CListBox::Host() const { return m_dialog->Host(); }

int CListBox::InsertString(int index, std::string_view text) {
    CDialog::ProgramChange quiet(*m_dialog);
    Host()->ListInsert(m_id, index, text);
    return index;
}

int CListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    CDialog::ProgramChange quiet(*m_dialog);
    Host()->ListDelete(m_id, index);
    return GetCount();
}

int CListBox::SetCurSel(int index) {
    {
        CDialog::ProgramChange quiet(*m_dialog);
        Host()->ListSetCurSel(m_id, index);
    }
    return index >= 0 && index < GetCount() ? index : -1;
}

int CListBox::GetCurSel() const { return Host()->ListGetCurSel(m_id); }

int CListBox::GetCount() const { return Host()->ListGetCount(m_id); }

void CListBox::GetText(int index, std::string& text) const {
    if (index >= 0 && index < GetCount()) {
        text = Host()->ListGetText(m_id, index);
    }
}

void CListBox::ResetContent(const RowSource& rows) {
    CDialog::ProgramChange quiet(*m_dialog);
    Host()->ListReset(m_id, rows);
}

void CListBox::SetRowSource(const RowSource* rows) {
    CDialog::ProgramChange quiet(*m_dialog);
    Host()->ListSetSource(m_id, rows);
}

}  // namespace lv
