#include "store/merge/text_version.h"

namespace lv {

TextVersion VersionOf(const EntryList& list, std::string_view text) {
    TextVersion version;
    const int first = list.FindRow(text);
    if (first == kNoRow) {
        return version;
    }
    const int count = list.GetRowCount();
    for (int i = first; i < count && list.RowText(i) == text; ++i) {
        ++version.rows;
    }
    version.userName = list.RowUserName(first);
    version.password = list.RowPassword(first);
    return version;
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
