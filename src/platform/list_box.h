#pragma once
// The list-control proxy: row operations on the dialog's native list.

#include <string>
#include <string_view>

namespace lv {

class CDialog;
class DialogHost;
class RowSource;

// Its changes to the list raise no selection notice, as the native list's own do not.
class CListBox {
public:
    void Bind(CDialog& dialog, int id) {
        m_dialog = &dialog;
        m_id = id;
    }
    int Id() const { return m_id; }

    int InsertString(int index, std::string_view text);
    int DeleteString(int index);
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    // Leaves text as it was when there is no such row.
    void GetText(int index, std::string& text) const;
    void ResetContent(const RowSource& rows);
    void SetRowSource(const RowSource* rows);

private:
    DialogHost* Host() const;

    CDialog* m_dialog = nullptr;
    int m_id = 0;
};

}  // namespace lv
