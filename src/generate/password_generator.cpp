#include "generate/password_generator.h"

#include <algorithm>
#include <cstddef>
#include <system_error>

#include "os/random.h"

namespace lv {
namespace {

constexpr std::size_t AlphabetSize() {
    std::size_t size = 0;
    for (const std::string_view kind : kPasswordKinds) {
        size += kind.size();
    }
    return size;
}

constexpr std::size_t kAlphabetSize = AlphabetSize();
// The largest multiple of the alphabet's size that a byte reaches: a byte at or above it is
// drawn again, so that each character is equally likely.
constexpr unsigned kBytesTaken = 256 / kAlphabetSize * kAlphabetSize;
static_assert(kAlphabetSize <= 256);

// The system's bytes, fetched a buffer at a time.
class ByteSource {
public:
    unsigned char Next() {
        if (m_next == sizeof m_bytes) {
            std::error_code ec;
            os::RandomBytes(m_bytes, sizeof m_bytes, ec);
            if (ec) {
                throw std::system_error(ec, "the system's random generator");
            }
            m_next = 0;
        }
        return m_bytes[m_next++];
    }

private:
    unsigned char m_bytes[64] = {};
    std::size_t m_next = sizeof m_bytes;
};

char CharacterAt(std::size_t index) {
    for (const std::string_view kind : kPasswordKinds) {
        if (index < kind.size()) {
            return kind[index];
        }
        index -= kind.size();
    }
    return '\0';  // not reached: the index is below the alphabet's size
}

char DrawCharacter(ByteSource& bytes) {
    for (;;) {
        const unsigned byte = bytes.Next();
        if (byte < kBytesTaken) {
            return CharacterAt(byte % kAlphabetSize);
        }
    }
}

bool HoldsEveryKind(const std::string& password) {
    return std::all_of(kPasswordKinds.begin(), kPasswordKinds.end(), [&](std::string_view kind) {
        return password.find_first_of(kind) != std::string::npos;
    });
}

}  // namespace

std::string GeneratePassword() {
    ByteSource bytes;
    // A password that lacks a kind is drawn again whole: each that holds all is equally likely.
    for (;;) {
        std::string password(kPasswordLength, '\0');
        for (char& c : password) {
            c = DrawCharacter(bytes);
        }
        if (HoldsEveryKind(password)) {
            return password;
        }
    }
}

}  // namespace lv
