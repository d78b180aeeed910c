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
    static constexpr unsigned kLanes = 4;  // independent chains, mixed a block at a time
    void MixBlock(const unsigned char* block);
    std::uint64_t m_lanes[kLanes] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                     0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    unsigned char m_pending[kLanes * 8] = {};
    unsigned m_pendingBytes = 0;
    std::uint64_t m_length = 0;
};

}  // namespace lv
