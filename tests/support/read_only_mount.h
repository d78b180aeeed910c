#pragma once
// A folder bind-mounted read-only elsewhere, as a write-protected stick or a read-only share
// shows a list: real refusals of every write. POSIX, and only for root; undone when it goes.

#include <filesystem>
#include <string>

namespace lv::test {

class ReadOnlyMount {
public:
    ReadOnlyMount() = default;
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    // Shows from at at, read-only; false with the reason in why when this process may not.
    bool Bind(const std::filesystem::path& from, const std::filesystem::path& at, std::string& why);

private:
    std::filesystem::path m_at;
};

}  // namespace lv::test
