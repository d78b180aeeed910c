// Reads an export as the import does and prints what it took: its format's number, then a line
// per row, the text, user name and password between tabs, then how many rows it skipped.

#include <cstdio>
#include <exception>

#include "store/exchange/import.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: import_tool EXPORT\n");
        return 2;
    }
    try {
        const lv::ImportRead read = lv::ReadImport(argv[1]);
        if (read.refusal != lv::ImportRefusal::none) {
            std::printf("refused %d\n", static_cast<int>(read.refusal));
            return 1;
        }
        std::printf("format %d\n", static_cast<int>(read.format));
        for (const lv::ImportedRow& row : read.rows) {
            std::printf("%.*s\t%.*s\t%.*s\n", static_cast<int>(row.text.size()), row.text.data(),
                        static_cast<int>(row.userName.size()), row.userName.data(),
                        static_cast<int>(row.password.size()), row.password.data());
        }
        std::printf("skipped %zu\n", read.skipped.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
