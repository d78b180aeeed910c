#pragma once
// The list-control proxy: row operations on the dialog's native list.

#include <string>
#include <string_view>

namespace lv {

class DialogHost;
class RowSource;

class CListBox {
public:
    void Bind(DialogHost* host, int id) {
        m_host = host;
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
    DialogHost* m_host = nullptr;
    int m_id = 0;
};

}  // namespace lv
