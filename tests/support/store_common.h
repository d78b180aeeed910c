#pragma once
// What the store's tests share: the list most of them start from, the text that a failure shows,
// and how often the seam saw a call.

#include <string>

#include "store/file/file_error.h"
#include "os/seam.h"

namespace lv::test {

// Two entries as a saved file holds them.
inline const std::string kOldBytes = "a.com\r\nann\r\npa\r\nb.com old\r\nbob\r\npb\r\n";
// The same list with c.com (user cu, password cp) added, as its save writes it.
inline const std::string kNewBytes = kOldBytes + "c.com\r\ncu\r\ncp\r\n";

// What the user sees for a failure of this cause on the store file.
std::string Text(FileError::Cause cause);
// The calls of this kind that passed the seam since its last reset.
int CountOf(os::seam::Call call);

}  // namespace lv::test
