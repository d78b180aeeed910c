// Stands in for a program that sitelist.exe starts (explorer, winhlp32): appends the
// command line it was given to started.txt beside itself, and ends.

#include <cstdio>
#include <string>

#include "win32/windows_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log(path);
    log.erase(log.find_last_of('\\') + 1);
    log += "started.txt";
    if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", GetCommandLineA());
        std::fclose(f);
    }
    return 0;
}
