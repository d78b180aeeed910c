/*
 * Tells whether the list on disk is still the file a stamp describes. The three checks differ in
 * where the bytes' hash comes from: a file opened by path, one already held, or a hash computed
 * earlier. Each hands SameAsStamped a function that yields it; those given a held file first make
 * sure the path still leads to it.
 */
#include "store/file/stamp_checks.h"

#include <vector>

#include "store/file/content_hash.h"
#include "store/file/file_stamp.h"
#include "store/file/holders.h"

namespace lv {
namespace {

// What the list's name holds, named, is the file held: nothing replaced it after it was opened.
bool NameHolds(const os::FileStat& named, const os::FileStat& held) {
    return named.exists && named.device == held.device && named.inode == held.inode;
}

}  // namespace

// Reads from the current position and leaves the file at its end, so a second call without a seek
// hashes nothing.
std::uint64_t HashOf(os::File& file, bool& readable, std::uint64_t* size) {
    std::error_code ec;
    ContentHash hash;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t n = file.Read(buffer.data(), buffer.size(), ec);
        if (ec) {
            readable = false;
            return 0;
        }
        if (n == 0) {
            readable = true;
            return hash.Value();
        }
        hash.Update(buffer.data(), n);
        // Added to, not set: the caller starts it at 0.
        if (size != nullptr) {
            *size += n;
        }
    }
}

std::optional<std::uint64_t> HashOfRest(os::File& file) {
    bool readable = false;
    const std::uint64_t hash = HashOf(file, readable);
    return readable ? std::optional<std::uint64_t>(hash) : std::nullopt;
}

bool PathAsStamped(const FileStamp& stamp, const std::string& path, bool& held) {
    held = false;
    // held stays false unless SameAsStamped asks for the hash, as only then is the file opened.
    return SameAsStamped(stamp, os::StatPath(path), [&]() -> std::optional<std::uint64_t> {
        std::error_code ec;
        os::File file = os::OpenForReading(path, ec);
        held = HeldElsewhere(ec);
        return ec ? std::nullopt : HashOfRest(file);
    });
}

bool StillAsStamped(const FileStamp& stamp, os::File& old, const std::string& path) {
    if (!stamp.known) {
        return true;
    }
    const os::FileStat named = os::StatPath(path);
    // With no old list open, a file that has appeared since, or one the stamp recorded, counts as
    // a change.
    if (!old.IsOpen()) {
        return !named.exists && !stamp.stat.exists;
    }
    const os::FileStat held = old.Stat();
    if (!NameHolds(named, held)) {
        return false;  // replaced after we opened it
    }
    return SameAsStamped(stamp, held, [&old] { return HashOfRest(old); });
}

bool BytesAsStamped(const FileStamp& stamp, const os::File& held, const std::string& path,
                    std::uint64_t bytesHash) {
    if (!stamp.known) {
        return true;
    }
    const os::FileStat named = os::StatPath(path);
    const os::FileStat now = held.Stat();
    if (!NameHolds(named, now)) {
        return false;
    }
    // SaveInPlace has already read held to its end, so its hash is passed in.
    return SameAsStamped(stamp, now, [bytesHash] { return std::optional(bytesHash); });
}

}  // namespace lv
