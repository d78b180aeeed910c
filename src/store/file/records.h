#pragma once
// The read of a file in the store's format, record by record: the list's load and the conflict
// copies' read share it.

#include <cstdint>
#include <string>
#include <vector>

#include "os/file.h"
#include "store/file/store.h"

namespace lv {

// What a read of a file in the store's format found besides the records it handed on.
struct RecordsRead {
    bool utf16 = false;    // the file is UTF-16 text: no record was handed on, nor Finish
    bool unread = false;   // records after an empty line or an end-of-file mark
    bool cutText = false;  // a NUL in a line
    std::string addressWithTwoAccounts;  // what sink.Finish() gave
    std::vector<EarlierAccount> earlierAccounts;
    std::uint64_t hash = 0;
};
// Hands sink the records of stream, in file order; shown names the file in failures.
RecordsRead ReadRecords(os::File& stream, const std::string& shown, RecordSink& sink);

}  // namespace lv
