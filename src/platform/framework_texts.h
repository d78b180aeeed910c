#pragma once
// The framework's own texts, shown in application boxes on the program's behalf.

namespace lv {

inline constexpr char kOutOfMemoryText[] = "Out of memory.";
inline constexpr char kHelpFailedText[] = "Failed to launch help.";
// Any other failure that reaches the guard.
inline constexpr char kInternalFailureText[] = "Internal application error.";

}  // namespace lv
