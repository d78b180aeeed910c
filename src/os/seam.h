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
    keepAccess,   // mode, group and access list onto a new file
    replace,      // the new file into the old one's place
    dirSync,      // the folder's new entry to the disk
    truncate,     // the file cut to its new length
    list,         // the names in a folder
    seek,         // to an offset in an open file
    stat,         // what an open file is: size, time, identity
    statPath,     // what a name holds, if anything
    mayWrite,     // whether this user may write the file; a failure answers no
    remove,       // a file's name taken away
    fullPath,     // a name made a full path from the current folder
    keepLock,     // a second handle that keeps the new file's lock
    resolve,      // where the store file's name really leads
    volume,       // whether the place is mounted read-only; a failure answers no
    map,          // pages of memory; a failure gives none
    stateFolder,  // the user's state folder, made where missing
    markWhole,    // the synced temporary file renamed to say that it holds a whole list
    mayReplace,   // the look at whether a new file may take the list's place
    random,       // bytes from the system's cryptographic generator
    count
};

// The call's name as the enum spells it, for a test's report.
const char* NameOf(Call call);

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
