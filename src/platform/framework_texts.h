#pragma once
// The framework's own texts, shown in application boxes on the program's behalf.

namespace lv {

inline constexpr char kOutOfMemoryText[] = "Out of memory.";
inline constexpr char kHelpFailedText[] = "Failed to launch help.";
// The window menu's item that stands in for the system menu's Close.
inline constexpr char kSystemMenuCloseText[] = "&Close\tAlt+F4";
// Any other failure that reaches the guard.
inline constexpr char kInternalFailureText[] = "Internal application error.";

}  // namespace lv
