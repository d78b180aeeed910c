#include "store/file/recovery_copy.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>
#include <system_error>

#include "os/file.h"
#include "os/folder.h"
#include "os/state_folder.h"
#include "store/file/aside_names.h"
#include "store/file/recovery_write.h"
#include "store/file/store.h"
#include "store/file/store_path.h"

namespace lv {
namespace {

// Beside the list; no start's sweep takes it for a leftover of a save.
constexpr char kBesideSuffix[] = ".~lv-recovery";
constexpr char kStateSuffix[] = ".recovery";
// Copies that wait for a merge at once: each further end of a session unsaved makes one more.
constexpr int kMostCopies = 99;

// The list's path, through its links; its bare name where that cannot be resolved.
std::string ListPath() {
    std::error_code ec;
    std::string path = ResolveStorePath(ec);
    return ec ? std::string(kStoreFileName) : path;
}

// The n-th name from base: base itself, then base-2, base-3 ...
std::string Numbered(const std::string& base, int n) {
    return n == 1 ? base : base + "-" + std::to_string(n);
}

// Whether name begins with base, letter case aside where ignoreCase.
bool BeginsWith(std::string_view name, std::string_view base, bool ignoreCase) {
    if (name.size() < base.size()) {
        return false;
    }
    const auto same = [ignoreCase](char a, char b) {
        return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) ==
                                std::tolower(static_cast<unsigned char>(b))
                          : a == b;
    };
    return std::equal(base.begin(), base.end(), name.begin(), same);
}

// Whether name is base or one of its numbered names.
bool IsNumbered(std::string_view name, std::string_view base, bool ignoreCase) {
    if (!BeginsWith(name, base, ignoreCase)) {
        return false;
    }
    std::string_view number = name.substr(base.size());
    if (number.empty()) {
        return true;
    }
    if (number.size() < 2 || number.size() > 3 || number[0] != '-' || number[1] == '0') {
        return false;
    }
    number.remove_prefix(1);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first free name from base in turn, written whole through a temporary file that
// tempBeside names; like gives the access, and beside the list the mode, group and access list
// too.
RecoveryCopy WriteUnder(const std::string& base, const std::string& tempBeside,
                        const os::File* like, bool keepAccess, const EntryList& entries) {
    for (int n = 1; n <= kMostCopies; ++n) {
        const CopyPlace place{Numbered(base, n), tempBeside, like, keepAccess};
        std::error_code ec;
        const os::FileStat stat = WriteCopyWhole(place, entries, ec);
        if (ec == std::errc::file_exists) {
            continue;
        }
        if (ec) {
            return {};
        }
        return {FullPathOf(place.at), {}, stat};
    }
    return {};
}

// The temporary files that killed writes left in the state folder, where no start's sweep of a
// save's leftovers looks; not one that a write under way holds.
void SweepLeftovers(const std::string& folder, std::string_view base) {
    std::error_code ec;
    for (const std::string& name : os::OrdinaryFilesIn(folder, ec)) {
        if (os::IsTempNameOf(name, base, os::kNamesIgnoreCase) && !os::HeldBySave(folder + name)) {
            os::RemoveFile(folder + name);
        }
    }
}

// The files in folder that the names from base would name, as copies of list; not an empty one,
// the reservation of a write that was killed.
void AddFound(const std::string& folder, std::string_view base, const std::string& list,
              std::vector<RecoveryCopy>& found) {
    std::error_code ec;
    std::vector<os::ListedFile> files = os::ListOrdinaryFiles(folder, ec);
    std::erase_if(files, [&](const os::ListedFile& file) {
        return file.stat.size == 0 || !IsNumbered(file.name, base, os::kNamesIgnoreCase);
    });
    std::sort(files.begin(), files.end(),
              [](const os::ListedFile& a, const os::ListedFile& b) { return a.name < b.name; });
    for (const os::ListedFile& file : files) {
        found.push_back({FullPathOf(folder + file.name), list, file.stat});
    }
}

}  // namespace

RecoveryCopy WriteRecoveryCopy(const EntryList& entries) noexcept try {
    const std::string list = ListPath();
    std::error_code ec;
    os::File held = os::OpenForReading(list, ec);  // whose access the copy takes
    const os::File* like = ec ? nullptr : &held;
    RecoveryCopy copy = WriteUnder(list + kBesideSuffix, list, like, true, entries);
    if (copy.path.empty()) {
        const std::string folder = os::MakeStateFolder(ec);
        if (!ec) {
            const std::string base = StateFolderName(folder, list, kStateSuffix);
            copy = WriteUnder(base, base, like, false, entries);
        }
    }
    copy.list = FullPathOf(list);
    return copy;
} catch (const std::bad_alloc&) {
    return {};
}

std::vector<RecoveryCopy> FindRecoveryCopies() {
    const std::string list = ListPath();
    const std::string full = FullPathOf(list);
    const std::string folder = os::FolderPrefixOf(full);
    std::vector<RecoveryCopy> found;
    AddFound(folder, os::NameOf(full) + kBesideSuffix, full, found);
    if (const std::string state = os::StateFolder(); !state.empty()) {
        const std::string base = os::NameOf(StateFolderName(state, list, kStateSuffix));
        SweepLeftovers(state, base);
        AddFound(state, base, full, found);
    }
    return found;
}

}  // namespace lv
