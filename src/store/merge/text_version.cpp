#include "store/merge/text_version.h"

namespace lv {

int RowsOfText(const EntryList& list, int first) {
    const std::string_view text = list.RowText(first);
    const int count = list.GetRowCount();
    int end = first + 1;
    while (end < count && list.RowText(end) == text) {
        ++end;
    }
    return end - first;
}

TextVersion VersionAt(const EntryList& list, int first) {
    return {RowsOfText(list, first), std::string(list.RowUserName(first)),
            std::string(list.RowPassword(first))};
}

TextVersion VersionOf(const EntryList& list, std::string_view text) {
    const int first = list.FindRow(text);
    return first == kNoRow ? TextVersion{} : VersionAt(list, first);
}

void SetVersion(EntryList& list, const std::string& text, const TextVersion& version) {
    int rows = VersionOf(list, text).rows;
    for (; rows > version.rows; --rows) {
        list.DeleteRow(list.FindRow(text));
    }
    if (version.rows == 0) {
        list.userNames.RemoveKey(text);
        list.passwords.RemoveKey(text);
        return;
    }
    list.userNames[text] = version.userName;
    list.passwords[text] = version.password;
    for (; rows < version.rows; ++rows) {
        list.InsertRow(text);
    }
}

}  // namespace lv
