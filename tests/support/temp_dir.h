#pragma once
// A fresh directory that is the current one for the test's lifetime; removed afterwards.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace lv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path File(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// The names of the entries in a directory, to show what a step left behind.
std::set<std::string> NamesIn(const std::filesystem::path& dir);

}  // namespace lv::test
