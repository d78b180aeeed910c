#include "store/content_hash.h"

#include <cstring>

namespace lv {

void ContentHash::Mix(std::uint64_t word) {
    m_state ^= word;
    m_state *= 0xFF51AFD7ED558CCDull;
    m_state ^= m_state >> 32;
}

void ContentHash::Update(const char* data, std::size_t size) {
    m_length += size;
    while (size > 0 && m_pendingBytes != 0) {
        m_pending |= static_cast<std::uint64_t>(static_cast<unsigned char>(*data++))
                     << (8 * m_pendingBytes);
        --size;
        if (++m_pendingBytes == 8) {
            Mix(m_pending);
            m_pending = 0;
            m_pendingBytes = 0;
        }
    }
    for (; size >= 8; size -= 8, data += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data, 8);  // little-endian on every machine we build for
        Mix(word);
    }
    for (; size > 0; --size) {
        m_pending |= static_cast<std::uint64_t>(static_cast<unsigned char>(*data++))
                     << (8 * m_pendingBytes++);
    }
}

std::uint64_t ContentHash::Value() const {
    ContentHash copy = *this;
    copy.Mix(copy.m_pending ^ (static_cast<std::uint64_t>(copy.m_pendingBytes) << 56));
    copy.Mix(m_length);
    return copy.m_state;
}

}  // namespace lv
