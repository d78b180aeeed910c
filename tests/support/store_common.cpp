/*
 * Gives tests shared steps on the store: AddC changes a list in memory, AddAndSave puts that
 * change between a load and a save, and CountOf counts matches in the seam's record of calls.
 */
#include "support/store_common.h"

#include <algorithm>
#include <string>

#include "store/file/store.h"

namespace lv::test {

void AddC(EntryList& list) {
    list.InsertRow("c.com");
    list.userNames["c.com"] = "cu";
    list.passwords["c.com"] = "cp";
}

void AddAndSave(StoreFile& file) {
    EntryList list;
    LoadStore(list, file);
    AddC(list);
    SaveStore(list, file);
}

void AddManyEntries(EntryList& list) {
    // Entry 1234 has 35 + 8 + 6 characters, 55 bytes with three CR LF line ends; the whole list
    // comes to about 217,000 bytes.
    for (int i = 0; i < 4000; ++i) {
        const std::string url = "https://site-" + std::to_string(i) + ".example.com/login";
        list.InsertRow(url);
        list.userNames[url] = "user" + std::to_string(i);
        list.passwords[url] = "pw" + std::to_string(i);
    }
}

std::string Text(FileError::Cause cause) { return FileError(cause, StoreFile::Path()).what(); }

int CountOf(os::seam::Call call) {
    const auto& calls = os::seam::Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace lv::test
