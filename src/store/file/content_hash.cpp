/*
 * Hashes a stream in blocks of 32 bytes, each spread over four 64-bit lanes. Update holds back an
 * incomplete block until later bytes fill it, so the blocks depend on the position in the stream
 * and not on the calls. Value folds in the length, the lanes and the held bytes without changing
 * them, so more may follow.
 */
#include "store/file/content_hash.h"

#include <algorithm>
#include <cstring>

namespace lv {
namespace {

constexpr std::uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
    state ^= word;
    state *= kMultiplier;
    return state ^ (state >> 32);
}

}  // namespace

void ContentHash::MixBlock(const unsigned char* block) {
    for (unsigned lane = 0; lane < kLanes; ++lane) {
        std::uint64_t word = 0;
        std::memcpy(&word, block + 8 * lane, 8);  // little-endian on every machine we build for
        m_lanes[lane] = Mix(m_lanes[lane], word);
    }
}

void ContentHash::Update(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    m_length += size;
    if (m_pendingBytes != 0) {
        // With 20 bytes pending, 50 more give 12 to fill the block; then 32 are mixed directly and
        // 6 stay pending.
        const std::size_t n = std::min<std::size_t>(size, sizeof m_pending - m_pendingBytes);
        std::memcpy(m_pending + m_pendingBytes, bytes, n);
        m_pendingBytes += static_cast<unsigned>(n);
        bytes += n;
        size -= n;
        // Without this return the copy at the end would overwrite the pending bytes.
        if (m_pendingBytes < sizeof m_pending) {
            return;
        }
        MixBlock(m_pending);
        m_pendingBytes = 0;
    }
    for (; size >= sizeof m_pending; size -= sizeof m_pending, bytes += sizeof m_pending) {
        MixBlock(bytes);
    }
    std::memcpy(m_pending, bytes, size);
    m_pendingBytes = static_cast<unsigned>(size);
}

std::uint64_t ContentHash::Value() const {
    std::uint64_t state = m_length;
    for (unsigned lane = 0; lane < kLanes; ++lane) {
        state = Mix(state, m_lanes[lane]);
    }
    for (unsigned i = 0; i < m_pendingBytes; i += 8) {
        // Zeroed for a short last word: 13 pending bytes make one word of 8 and one of 5 with
        // zeros after it.
        std::uint64_t word = 0;
        std::memcpy(&word, m_pending + i, std::min(8u, m_pendingBytes - i));
        state = Mix(state, word);
    }
    return Mix(state, m_pendingBytes);
}

}  // namespace lv
