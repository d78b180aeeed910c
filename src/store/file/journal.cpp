#include "store/file/journal.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "store/file/aside_names.h"
#include "store/file/content_hash.h"
#include "store/file/file_error.h"
#include "os/state_folder.h"
#include "store/file/refusals.h"

namespace lv {
namespace {

// The journal's layout: this line, the old size and hash, the length of the list's full path
// and the path; the old bytes; the new size and hash, and last the hash of all but the old
// bytes. That seal and the old bytes' own hash tell a whole journal from one cut short.
constexpr std::string_view kMagic = "Lockvane rollback journal 1\n";
// Beside the list; no start's sweep takes it for a leftover temporary file.
constexpr char kBesideSuffix[] = ".~lv-journal";
constexpr char kStateSuffix[] = ".journal";

struct Header {
    std::uint64_t oldSize = 0;
    std::uint64_t oldHash = 0;
    std::uint64_t newSize = 0;
    std::uint64_t newHash = 0;
    std::string path;
};

std::uint64_t HashOf(std::string_view bytes) {
    ContentHash hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Value();
}

void Put(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

bool Take(std::string_view& in, std::uint64_t& value) {
    if (in.size() < 8) {
        return false;
    }
    value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
    in.remove_prefix(8);
    return true;
}

constexpr std::size_t kTrailerSize = 3 * 8;

std::string HeadBytes(const Header& h) {
    std::string out(kMagic);
    Put(out, h.oldSize);
    Put(out, h.oldHash);
    Put(out, h.path.size());
    return out + h.path;
}

// The new size and hash, then the seal over head and them.
std::string TrailerBytes(const std::string& head, const Header& h) {
    std::string tail;
    Put(tail, h.newSize);
    Put(tail, h.newHash);
    ContentHash seal;
    seal.Update(head.data(), head.size());
    seal.Update(tail.data(), tail.size());
    Put(tail, seal.Value());
    return tail;
}

// A whole journal's header and old bytes; false for one that was cut short.
bool Parse(std::string_view bytes, Header& h, std::string_view& old) {
    std::string_view in = bytes;
    std::uint64_t pathSize = 0;
    if (in.substr(0, kMagic.size()) != kMagic) {
        return false;
    }
    in.remove_prefix(kMagic.size());
    if (!Take(in, h.oldSize) || !Take(in, h.oldHash) || !Take(in, pathSize) ||
        in.size() < pathSize || in.size() - pathSize != h.oldSize + kTrailerSize) {
        return false;
    }
    h.path = in.substr(0, pathSize);
    old = in.substr(pathSize, h.oldSize);
    std::string_view tail = in.substr(pathSize + h.oldSize);
    if (!Take(tail, h.newSize) || !Take(tail, h.newHash)) {
        return false;
    }
    const std::string head = HeadBytes(h);
    return TrailerBytes(head, h) == bytes.substr(bytes.size() - kTrailerSize) &&
           HashOf(old) == h.oldHash;
}

// What is left to read of file. Raises a FileError naming shown on a read error.
std::string ReadWhole(os::File& file, const std::string& shown) {
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    std::error_code ec;
    while (const std::size_t n = file.Read(buffer.data(), buffer.size(), ec)) {
        bytes.append(buffer.data(), n);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
    return bytes;
}

// Writes bytes over file from its start, cuts it there and syncs it; whether all of it went.
bool PutBack(os::File& file, std::string_view bytes) noexcept {
    std::error_code ec;
    file.Seek(0, ec);
    if (!ec) {
        file.Write(bytes.data(), bytes.size(), ec);
    }
    if (!ec) {
        file.Truncate(bytes.size(), ec);
    }
    if (!ec) {
        file.Sync(ec);
    }
    return !ec;
}

std::string BesidePath(const std::string& path) { return path + kBesideSuffix; }

// Where a journal of path may be, beside first.
std::vector<std::string> Places(const std::string& path) {
    std::vector<std::string> places{BesidePath(path)};
    if (const std::string folder = os::StateFolder(); !folder.empty()) {
        places.push_back(StateFolderName(folder, path, kStateSuffix));
    }
    return places;
}

// A list's worth goes through a piece this size at a time, not through memory of its size.
constexpr std::size_t kPiece = 1 << 20;

// Copies from's bytes, from where it stands, to to, as long as both take them and at most
// limit; the count copied, and their hash where asked.
std::uint64_t Copy(os::File& from, os::File& to, ContentHash* hash, std::error_code& ec,
                   std::uint64_t limit = UINT64_MAX) {
    std::vector<char> piece(kPiece);
    std::uint64_t copied = 0;
    for (;;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), limit - copied));
        const std::size_t n = want == 0 ? 0 : from.Read(piece.data(), want, ec);
        if (ec || n == 0) {
            return copied;
        }
        to.Write(piece.data(), n, ec);
        if (ec) {
            return copied;
        }
        if (hash != nullptr) {
            hash->Update(piece.data(), n);
        }
        copied += n;
    }
}

// Writes the journal to a new file at at, synced with its folder's entry; false, with nothing
// left there, where that fails or the list's bytes are not those that h names. The plan is
// made while the old bytes go to the disk.
bool WriteAt(const std::string& at, os::File& file, os::File& list, Header& h,
             const std::function<Planned()>& plan, std::error_code& ec) {
    const std::string head = HeadBytes(h);
    file.Write(head.data(), head.size(), ec);
    if (!ec) {
        list.Seek(0, ec);
    }
    ContentHash copied;
    if (!ec && (Copy(list, file, &copied, ec) != h.oldSize || copied.Value() != h.oldHash)) {
        ec = ec ? ec : std::make_error_code(std::errc::io_error);  // it changed meanwhile
    }
    if (!ec) {
        // Speed: the disk takes the old bytes while the plan is made; guarded by
        // BM_SaveInPlace. On Windows StartWriteBack does nothing.
        file.StartWriteBack(0, head.size() + h.oldSize);
        const Planned planned = plan();
        h.newSize = planned.size;
        h.newHash = planned.hash;
        const std::string tail = TrailerBytes(head, h);
        file.Write(tail.data(), tail.size(), ec);
    }
    if (!ec) {
        file.Sync(ec);
    }
    std::error_code closed;
    file.Close(closed);
    if (!ec) {
        ec = closed;
    }
    if (!ec) {
        os::SyncFolderOf(at, ec);
    }
    if (ec) {
        os::RemoveFile(at);
    }
    return !ec;
}

// A new journal file beside the list, as private as the list; at is its path.
os::File CreateBeside(const std::string& path, const os::File& list, std::string& at,
                      std::error_code& ec) {
    at = BesidePath(path);
    os::File file = os::CreateLike(at, &list, ec);
    if (!ec) {
        os::KeepAccess(list, file, ec);
        if (ec) {
            std::error_code ignored;
            file.Close(ignored);
            os::RemoveFile(at);
        }
    }
    return file;
}

os::File CreateInStateFolder(const std::string& path, const os::File& list, std::string& at,
                             std::error_code& ec) {
    const std::string folder = os::MakeStateFolder(ec);
    if (ec) {
        return {};
    }
    at = StateFolderName(folder, path, kStateSuffix);
    return os::CreateLike(at, &list, ec);  // no more open than the list, whatever the folder
}

bool IsEither(std::string_view bytes, const Header& h) {
    const std::uint64_t hash = HashOf(bytes);
    return (bytes.size() == h.oldSize && hash == h.oldHash) ||
           (bytes.size() == h.newSize && hash == h.newHash);
}

// The journal at at, read whole; false where there is none.
bool ReadJournal(const std::string& at, std::string& bytes, const std::string& shown) {
    std::error_code ec;
    os::File file = os::OpenForReading(at, ec);
    // Not one this user could have written, such as in another user's home.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::permission_denied ||
        ec == std::errc::not_a_directory) {
        return false;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    bytes = ReadWhole(file, shown);
    return true;
}

// The journal of the list at path in at, whole and parsed into h and old, a view into bytes;
// false where there is none, where it was cut short while it was written (it goes: the list was
// untouched), or where one in the state folder is another list's, whose name gave the same hash.
bool JournalOfListAt(const std::string& at, bool inStateFolder, const std::string& path,
                     const std::string& shown, std::string& bytes, Header& h,
                     std::string_view& old) {
    if (!ReadJournal(at, bytes, shown)) {
        return false;
    }
    if (!Parse(bytes, h, old)) {
        os::RemoveFile(at);
        return false;
    }
    return !inStateFolder || h.path == FullPathOf(path);
}

// Where the list is neither the journal's old bytes nor its new ones, old goes back over it;
// either way the list as it stands reaches the disk. Whether old went back.
bool PutBackIfTorn(const Header& h, std::string_view old, os::File& list, bool mayWrite,
                   const std::string& shown) {
    std::error_code ec;
    list.Seek(0, ec);
    if (ec) {
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
    bool putBack = false;
    if (!IsEither(ReadWhole(list, shown), h)) {
        if (!mayWrite || !PutBack(list, old)) {
            ThrowFileError(mayWrite ? FileError::Cause::diskFull : FileError::Cause::accessDenied,
                           shown, std::make_error_code(std::errc::io_error));
        }
        putBack = true;
    }
    // The list as it stands may not be on the disk yet (a kill before its sync): it is,
    // before the journal goes. A descriptor that may only read cannot sync on Windows.
    list.Sync(ec);
    if (ec && mayWrite) {
        ThrowFileError(FileError::Cause::diskFull, shown, ec);
    }
    return putBack;
}

// The settled journal at at goes; one that stays would be applied again over a later save.
void RemoveSettled(const std::string& at, const std::string& shown) {
    os::RemoveFile(at);
    if (os::StatPath(at).exists) {
        ThrowFileError(FileError::Cause::accessDenied, shown,
                       std::make_error_code(std::errc::permission_denied));
    }
}

bool Settle(const std::string& path, os::File& list, bool mayWrite, const std::string& shown) {
    bool putBack = false;
    bool read = false;  // the list was read: back to its start at the end
    const std::vector<std::string> places = Places(path);
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::string bytes;
        Header h;
        std::string_view old;
        if (!JournalOfListAt(places[i], i > 0, path, shown, bytes, h, old)) {
            continue;
        }
        read = true;
        if (PutBackIfTorn(h, old, list, mayWrite, shown)) {
            putBack = true;
        }
        RemoveSettled(places[i], shown);
    }
    std::error_code ec;
    if (read) {
        list.Seek(0, ec);
    }
    if (ec) {
        ThrowFileError(FileError::Cause::generic, shown, ec);
    }
    return putBack;
}

}  // namespace

Journal Journal::Begin(const std::string& path, os::File& list, std::uint64_t oldSize,
                       std::uint64_t oldHash, const std::function<Planned()>& plan,
                       const std::string& shown) {
    Header h{oldSize, oldHash, 0, 0, FullPathOf(path)};
    std::string at;
    std::error_code ec;
    os::File file = CreateBeside(path, list, at, ec);
    if (ec && CreateRefused(ec)) {
        ec.clear();
        file = CreateInStateFolder(path, list, at, ec);
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    if (!WriteAt(at, file, list, h, plan, ec)) {
        ThrowFileError(FileError::CauseOf(ec), shown, ec);
    }
    return Journal(at, HeadBytes(h).size(), oldSize);
}

bool Journal::PutBack(os::File& list) const noexcept try {
    std::error_code ec;
    os::File journal = os::OpenForReading(m_path, ec);
    if (!ec) {
        journal.Seek(m_oldAt, ec);
    }
    if (!ec) {
        list.Seek(0, ec);
    }
    if (!ec && Copy(journal, list, nullptr, ec, m_oldSize) < m_oldSize && !ec) {
        ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) {
        list.Truncate(m_oldSize, ec);
    }
    if (!ec) {
        list.Sync(ec);
    }
    return !ec;
} catch (const std::bad_alloc&) {
    return false;  // no memory for a piece: the journal stays for the next start
}

void Journal::End() noexcept {
    if (!m_path.empty()) {
        os::RemoveFile(m_path);
        m_path.clear();
    }
}

bool JournalMayExist(const std::string& path) {
    for (const std::string& at : Places(path)) {
        if (os::StatPath(at).exists) {
            return true;
        }
    }
    return false;
}

bool SettleJournal(const std::string& path, os::File& list, const std::string& shown) {
    return Settle(path, list, true, shown);
}

void SettleJournalReadOnly(const std::string& path, os::File& list, const std::string& shown) {
    Settle(path, list, false, shown);
}

}  // namespace lv
