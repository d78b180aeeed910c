#pragma once
// The kinds of question box: each answer means the same in all of them, and Enter and Esc give
// the answer that loses nothing.

#include "platform/win_types.h"

namespace lv {

// Before a save that would lose something: Yes does what the question offers (save anyway, save
// the merged list), No closes without saving, Cancel goes back to the window.
inline constexpr unsigned kQuestionBox = mb::kYesNoCancel | mb::kDefButton3;
// Where no save can be made: OK closes without saving, Cancel goes back to the window.
inline constexpr unsigned kCloseUnsavedBox = mb::kOkCancel | mb::kDefButton2;
// The start's offer of a copy for a merge: Yes merges it, No leaves it for the next start.
inline constexpr unsigned kOfferBox = mb::kYesNo;
// Before a file is replaced: Yes replaces it, No does nothing; Enter and Esc keep the file.
inline constexpr unsigned kReplaceBox = mb::kYesNo | mb::kDefButton2;

}  // namespace lv
