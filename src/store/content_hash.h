#pragma once
// A fast 64-bit hash of a byte stream; the result does not depend on how it was split.

#include <cstddef>
#include <cstdint>

namespace lv {

class ContentHash {
public:
    void Update(const char* data, std::size_t size);
    std::uint64_t Value() const;

private:
    void Mix(std::uint64_t word);
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
    std::uint64_t m_pending = 0;
    unsigned m_pendingBytes = 0;
    std::uint64_t m_length = 0;
};

}  // namespace lv
