#pragma once
// The Linux program's own arguments, handled before any window or display is needed.

#include <cstdio>
#include <optional>

namespace lv {

// --help and --version print to out and give 0; any other argument is reported on err and
// gives 2. With no argument it gives nothing and the program starts.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);

}  // namespace lv
