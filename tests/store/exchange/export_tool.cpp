// Exports the sitelist.txt of the current folder as the window does, for the shell tests.
//   export_tool OUT csv|xml     prints: entries N without_password N not_text N

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "store/exchange/export.h"
#include "store/file/store.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "csv") != 0 && std::strcmp(argv[2], "xml") != 0)) {
        std::fprintf(stderr, "usage: export_tool OUT csv|xml\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");  // as the program does: the user's collation and code page
    try {
        lv::EntryList list;
        lv::StoreFile file;
        lv::LoadStore(list, file);
        const auto format =
            std::strcmp(argv[2], "csv") == 0 ? lv::ExportFormat::csv : lv::ExportFormat::keePassXml;
        const lv::ExportCounts counts = lv::ExportList(list, argv[1], format);
        std::printf("entries %d without_password %d not_text %d\n", counts.entries,
                    counts.withoutPassword, counts.notText);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
