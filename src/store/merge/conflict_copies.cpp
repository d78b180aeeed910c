#include "store/merge/conflict_copies.h"

#include <algorithm>

#include "store/file/file_error.h"
#include "os/folder.h"
#include "store/file/records.h"
#include "store/file/store.h"

namespace lv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase) {
        return a == b;
    }
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Takes prefix off the front of text, if it is there.
bool TakeFront(std::string_view& text, std::string_view prefix, bool ignoreCase = false) {
    if (text.size() < prefix.size() ||
        !SameText(text.substr(0, prefix.size()), prefix, ignoreCase)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

bool TakeBack(std::string_view& text, std::string_view suffix, bool ignoreCase = false) {
    if (text.size() < suffix.size() ||
        !SameText(text.substr(text.size() - suffix.size()), suffix, ignoreCase)) {
        return false;
    }
    text.remove_suffix(suffix.size());
    return true;
}

// The number that digits spell, or -1 where they are not all digits.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return digits.empty() ? -1 : value;
}

bool InRange(std::string_view digits, int low, int high) {
    const int value = Number(digits);
    return value >= low && value <= high;
}

// YYYYMMDD, or YYYY-MM-DD with dash: a date as the services write it.
bool IsDate(std::string_view text, bool dashes) {
    if (text.size() != (dashes ? 10u : 8u)) {
        return false;
    }
    const std::size_t month = dashes ? 5 : 4;
    const std::size_t day = dashes ? 8 : 6;
    return (!dashes || (text[4] == '-' && text[7] == '-')) && Number(text.substr(0, 4)) >= 0 &&
           InRange(text.substr(month, 2), 1, 12) && InRange(text.substr(day, 2), 1, 31);
}

// HHMMSS.
bool IsTime(std::string_view text) {
    return text.size() == 6 && InRange(text.substr(0, 2), 0, 23) &&
           InRange(text.substr(2, 2), 0, 59) && InRange(text.substr(4, 2), 0, 59);
}

// Seven letters of the base32 alphabet: the short form of a Syncthing device's id.
bool IsShortDeviceId(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
           });
}

// A user's or computer's name inside the services' parentheses: no parenthesis, none of the
// characters that Windows refuses in names, no control character.
bool IsWho(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return std::string_view("()/\\:*?\"<>|").find(c) != std::string_view::npos ||
               static_cast<unsigned char>(c) < 0x20;
    });
}

// Takes " (<n>)" off the back: the count that a second copy of one day gets.
bool TakeCount(std::string_view& text) {
    std::string_view rest = text;
    if (!TakeBack(rest, ")")) {
        return false;
    }
    const auto open = rest.rfind(" (");
    if (open == std::string_view::npos) {
        return false;
    }
    const std::string_view digits = rest.substr(open + 2);
    if (digits.size() > 4 || digits.empty() || digits[0] == '0' || Number(digits) < 0) {
        return false;
    }
    text = rest.substr(0, open);
    return true;
}

struct StemAndExtension {
    std::string_view stem, extension;
};

// As Syncthing splits a name: the extension from the last dot on, a leading dot too.
StemAndExtension SplitAtLastDot(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? StemAndExtension{name, {}}
                                         : StemAndExtension{name.substr(0, dot), name.substr(dot)};
}

// As the Nextcloud and Dropbox clients split it: a leading dot begins no extension.
StemAndExtension SplitAsDesktopClients(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0
               ? StemAndExtension{name, {}}
               : StemAndExtension{name.substr(0, dot), name.substr(dot)};
}

bool IsSyncthingCopy(std::string_view name, std::string_view listName, bool ignoreCase) {
    const auto [stem, extension] = SplitAtLastDot(listName);
    std::string_view tag = name;
    if (!TakeFront(tag, stem, ignoreCase) || !TakeBack(tag, extension, ignoreCase) ||
        !TakeFront(tag, ".sync-conflict-")) {
        return false;
    }
    // <YYYYMMDD>-<HHMMSS>-<device>
    return tag.size() == 23 && IsDate(tag.substr(0, 8), false) && tag[8] == '-' &&
           IsTime(tag.substr(9, 6)) && tag[15] == '-' && IsShortDeviceId(tag.substr(16));
}

bool IsNextcloudCopy(std::string_view name, std::string_view listName, bool ignoreCase) {
    const auto [stem, extension] = SplitAsDesktopClients(listName);
    std::string_view tag = name;
    if (!TakeFront(tag, stem, ignoreCase) || !TakeBack(tag, extension, ignoreCase) ||
        !TakeFront(tag, " (conflicted copy ") || !TakeBack(tag, ")")) {
        return false;
    }
    // [<user> ]<YYYY-MM-DD> <HHMMSS>: newer clients name the user where the server keeps the
    // conflict files.
    constexpr std::size_t kStamp = 17;
    if (tag.size() < kStamp) {
        return false;
    }
    const std::string_view stamp = tag.substr(tag.size() - kStamp);
    if (!IsDate(stamp.substr(0, 10), true) || stamp[10] != ' ' || !IsTime(stamp.substr(11))) {
        return false;
    }
    tag.remove_suffix(kStamp);
    return tag.empty() || (TakeBack(tag, " ") && IsWho(tag));
}

bool IsDropboxCopy(std::string_view name, std::string_view listName, bool ignoreCase) {
    const auto [stem, extension] = SplitAsDesktopClients(listName);
    std::string_view tag = name;
    if (!TakeFront(tag, stem, ignoreCase) || !TakeBack(tag, extension, ignoreCase) ||
        !TakeFront(tag, " (")) {
        return false;
    }
    TakeCount(tag);  // "... (1).txt"
    if (!TakeBack(tag, ")")) {
        return false;
    }
    TakeCount(tag);  // "... 2026-12-17 (1)).txt"
    constexpr std::size_t kDate = 10;
    if (tag.size() < kDate || !IsDate(tag.substr(tag.size() - kDate), true)) {
        return false;
    }
    tag.remove_suffix(kDate);
    // The typographic apostrophe in UTF-8 as some clients write it, or the plain one.
    return (TakeBack(tag, "'s conflicted copy ") ||
            TakeBack(tag, "\xE2\x80\x99s conflicted copy ")) &&
           IsWho(tag);
}

}  // namespace

bool IsConflictCopyName(std::string_view name, std::string_view listName, bool ignoreCase) {
    if (listName.empty() || SameText(name, listName, ignoreCase)) {
        return false;
    }
    return IsSyncthingCopy(name, listName, ignoreCase) ||
           IsNextcloudCopy(name, listName, ignoreCase) || IsDropboxCopy(name, listName, ignoreCase);
}

std::vector<ConflictCopy> FindConflictCopies() {
    std::error_code ec;
    const std::string list = os::ResolveStore(kStoreFileName, ec);
    if (ec) {
        return {};
    }
    const std::string folder = os::FolderPrefixOf(list);
    const std::string listName = list.substr(folder.size());
    std::vector<os::ListedFile> files = os::ListOrdinaryFiles(folder, ec);
    if (ec) {
        return {};
    }
    std::erase_if(files, [&](const os::ListedFile& file) {
        return !IsConflictCopyName(file.name, listName, os::kNamesIgnoreCase);
    });
    std::sort(files.begin(), files.end(),
              [](const os::ListedFile& a, const os::ListedFile& b) { return a.name < b.name; });
    std::vector<ConflictCopy> copies;
    for (const os::ListedFile& file : files) {
        const std::string path = folder.empty() ? os::FullPath(file.name) : folder + file.name;
        copies.push_back({path, folder.empty() ? os::FullPath(listName) : list, file.stat});
    }
    return copies;
}

namespace {

CopyRefusal RefusalOf(os::Access access) {
    switch (access) {
        case os::Access::otherOwner:
            return CopyRefusal::otherOwner;
        case os::Access::moreOpen:
            return CopyRefusal::moreOpen;
        case os::Access::asList:
            break;
    }
    return CopyRefusal::none;
}

}  // namespace

std::uint64_t MaxCopySize(std::uint64_t listSize) {
    const std::uint64_t times = listSize <= UINT64_MAX / kCopySizeBound.timesTheList
                                    ? listSize * kCopySizeBound.timesTheList
                                    : UINT64_MAX;
    return std::max(times, kCopySizeBound.atLeast);
}

CopyRead ReadConflictCopy(const ConflictCopy& copy, EntryList& entries) {
    std::error_code ec;
    const os::ListedFile listed{os::NameOf(copy.path), copy.listed};
    os::File stream = os::OpenListedFile(os::FolderPrefixOf(copy.path), listed, ec);
    CopyRead read;
    if (ec == os::kNotAsListed) {
        read.refused = CopyRefusal::notAsListed;
        return read;
    }
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), copy.path, ec);
    }
    read.refused = RefusalOf(os::AccessBeside(stream, copy.list));
    if (read.refused != CopyRefusal::none) {
        return read;
    }
    read.stat = stream.Stat();
    if (read.stat.size > MaxCopySize(os::StatPath(copy.list).size)) {
        read.refused = CopyRefusal::tooLarge;
        return read;
    }
    ListSink sink(entries);
    const RecordsRead records = ReadRecords(stream, copy.path, sink);
    read.gap = records.utf16                             ? CopyGap::utf16
               : records.unread                          ? CopyGap::unread
               : records.cutText                         ? CopyGap::cutText
               : !records.addressWithTwoAccounts.empty() ? CopyGap::twoAccounts
                                                         : CopyGap::none;
    read.whole = read.gap == CopyGap::none;
    return read;
}

std::error_code RemoveCopyIfAsRead(const std::string& path, const CopyRead& read) {
    std::error_code ec;
    os::RemoveIfAsRead(os::FolderPrefixOf(path), os::NameOf(path), read.stat, ec);
    return ec;
}

}  // namespace lv
