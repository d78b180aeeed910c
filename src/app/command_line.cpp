#include "app/command_line.h"

#include <cstring>
#include <string>

#include "resource.h"

namespace lv {
namespace {

constexpr char kUsage[] =
    "Usage: %s [--help | --version]\n"
    "Keeps web addresses, each with a user name and a password, in sitelist.txt in the\n"
    "current directory. The file is plain text: whoever can read it can read the passwords.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr char kVersion[] =
    "Lockvane " LV_VERSION "\n" LV_MAKER_NOTICE "\nFreeware under the MIT licence.\n";

constexpr char kUnknownArgument[] = "%s: unknown argument \"%s\"; try \"%s --help\"\n";
constexpr char kWriteFailed[] = "%s: could not write to standard output\n";

// The name the program was started by, as the toolkit's messages and the title use it.
std::string ProgramName(int argc, const char* const* argv) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') {
        return "sitelist";
    }
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr && slash[1] != '\0' ? slash + 1 : argv[0];
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string program = ProgramName(argc, argv);
    const char* argument = argv[1];
    if (argc == 2 && std::strcmp(argument, "--help") == 0) {
        std::fprintf(out, kUsage, program.c_str());
    } else if (argc == 2 && std::strcmp(argument, "--version") == 0) {
        std::fputs(kVersion, out);
    } else {
        // Report the first argument that is not understood, or the extra one after an option.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0) {
            argument = argv[2];
        }
        std::fprintf(err, kUnknownArgument, program.c_str(), argument, program.c_str());
        return 2;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, kWriteFailed, program.c_str());
        return 1;
    }
    return 0;
}

}  // namespace lv
