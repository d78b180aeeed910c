#pragma once
// A seam under every os:: call that can fail: a test tells the n-th use of a call to fail with
// an error of its choice, or to run an action first, and reads back the order of the calls.

#include <functional>
#include <system_error>
#include <vector>

namespace lv::os::seam {

enum class Call {
    open,  // an existing file, for reading or to hold it
    lock,  // the exclusive lock on an open file
    read,
    create,  // the store file or a temporary file
    write,
    sync,  // the data to the disk
    close,
    keepAccess,  // mode, group and access list onto a new file
    replace,     // the new file into the old one's place
    dirSync,     // the folder's new entry to the disk
    truncate,    // the file cut to its new length
    list,        // the names in a folder
    mayReplace,  // the look at whether a new file may take the list's place
    count
};

// The n-th use (from 1) of call fails with ec; an action runs before the n-th use instead when
// given. Both hold until Reset.
void FailAt(Call call, int nth, std::error_code ec);
void BeforeCall(Call call, int nth, std::function<void()> action);
// Forgets every fault and action, and starts a new record of calls.
void Reset();
// The calls since Reset, in order, while a test is looking.
const std::vector<Call>& Calls();

// For the os layer: counts the use of call and tells whether it is to fail, with ec set.
bool Fails(Call call, std::error_code& ec);

}  // namespace lv::os::seam
