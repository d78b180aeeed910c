#include "os/temp_name.h"

namespace lv::os {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kLetterCount = 5;
constexpr std::size_t kOldLetterCount = 10;

char Folded(char c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// name is storeName, marker and count of our letters.
bool IsNamed(std::string_view name, std::string_view storeName, std::string_view marker,
             std::size_t count, bool ignoreCase) {
    if (name.size() != storeName.size() + marker.size() + count) {
        return false;
    }
    for (std::size_t i = 0; i < storeName.size() + marker.size(); ++i) {
        const char want = i < storeName.size() ? storeName[i] : marker[i - storeName.size()];
        if (Folded(name[i], ignoreCase) != Folded(want, ignoreCase)) {
            return false;
        }
    }
    return name.substr(storeName.size() + marker.size()).find_first_not_of(kLetters) ==
           std::string_view::npos;
}

}  // namespace

std::string TempNameFor(std::string_view path, std::uint64_t seed) {
    std::string name(path);
    name += kSaveMarker;
    for (std::size_t i = 0; i < kLetterCount; ++i) {
        seed += 0x9E3779B97F4A7C15ull;  // splitmix64: every seed bit reaches every letter
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        name += kLetters[(z ^ (z >> 31)) % kLetters.size()];
    }
    return name;
}

std::string BackupNameOf(std::string_view tempPath) {
    std::string name(tempPath);
    // Each letter moves one on, so the backup's name is never the temporary file's own.
    for (std::size_t i = name.size() - kLetterCount; i < name.size(); ++i) {
        const auto at = kLetters.find(name[i]);
        name[i] = kLetters[(at + 1) % kLetters.size()];
    }
    return name;
}

std::string WholeNameOf(std::string_view tempPath) {
    const std::size_t letters = tempPath.size() - kLetterCount;
    std::string name(tempPath.substr(0, letters - (sizeof kSaveMarker - 1)));
    name += kWholeMarker;
    name += tempPath.substr(letters);
    return name;
}

bool IsWholeNameOf(std::string_view name, std::string_view storeName, bool ignoreCase) {
    return IsNamed(name, storeName, kWholeMarker, kLetterCount, ignoreCase);
}

bool IsTempNameOf(std::string_view name, std::string_view storeName, bool ignoreCase) {
    return IsNamed(name, storeName, kSaveMarker, kLetterCount, ignoreCase) ||
           IsWholeNameOf(name, storeName, ignoreCase) ||
           IsNamed(name, storeName, kTempMarker, kOldLetterCount, ignoreCase);
}

}  // namespace lv::os
