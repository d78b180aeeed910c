/*
 * Makes a randomly named directory, moves the process into it, and moves back before removing it.
 * The current directory belongs to the whole process, so nested TempDirs must end in the reverse
 * order of their making.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace lv::test {
namespace fs = std::filesystem;

TempDir::TempDir() : m_previous(fs::current_path()) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("lockvane-test-" + std::to_string(rd()));
        // False means that the name is taken, so a directory that was already there is not adopted
        // and another number is tried; other errors throw.
        if (fs::create_directory(candidate)) {
            // Resolves symbolic links, so that paths built from m_path agree with what the system
            // reports as the current directory.
            m_path = fs::canonical(candidate);
            fs::current_path(m_path);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Leaves first, as Windows does not remove a process's current directory. The error code keeps
    // the destructor from throwing.
    fs::current_path(m_previous, ec);
    fs::remove_all(m_path, ec);
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;  // in one piece: files of many megabytes stay quick in Debug
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::set<std::string> NamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace lv::test
