#include "store/file/leftovers.h"

#include <algorithm>
#include <vector>

#include "os/file.h"
#include "os/folder.h"
#include "os/temp_name.h"

namespace lv {
namespace {

// The leftovers of saves of path, in full, the newest first.
std::vector<std::string> LeftoversOf(const std::string& path) {
    const std::string folder = os::FolderPrefixOf(path);
    const std::string storeName = os::NameOf(path);
    std::error_code ec;
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const std::string& name : os::OrdinaryFilesIn(folder, ec)) {
        if (os::IsTempNameOf(name, storeName, os::kNamesIgnoreCase)) {
            found.emplace_back(os::StatPath(folder + name).mtime, folder + name);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    std::vector<std::string> paths;
    for (auto& [time, full] : found) {
        paths.push_back(std::move(full));
    }
    return paths;
}

bool IsWhole(const std::string& leftover, const std::string& path) {
    return os::IsWholeNameOf(os::NameOf(leftover), os::NameOf(path), os::kNamesIgnoreCase);
}

// "sitelist (unfinished save abcde).txt" beside the list, for a leftover of its save.
std::string KeptNameOf(const std::string& leftover, const std::string& path) {
    const std::string name = os::NameOf(path);
    const auto dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(dot);
    const std::string letters = leftover.substr(leftover.size() - 5);
    return os::FolderPrefixOf(path) + stem + " (unfinished save " + letters + ")" + extension;
}

// Moves leftover to a name of its own; its new path, or empty where it stays as it is.
std::string Keep(const std::string& leftover, const std::string& path) {
    const std::string kept = KeptNameOf(leftover, path);
    std::error_code ec;
    if (os::StatPath(kept).exists) {
        return {};
    }
    os::Replace(leftover, kept, false, ec);
    return ec ? std::string() : kept;
}

// While the list's name holds a list: every leftover goes but one that a save under way holds.
void RemoveUnheld(const std::vector<std::string>& leftovers) {
    for (const std::string& leftover : leftovers) {
        if (!os::HeldBySave(leftover)) {
            os::RemoveFile(leftover);
        }
    }
}

// While it holds nothing: the newest whole leftover takes the empty place; whether one did. That
// goes even where no lock tells a save under way (NFS with no lock service): that save wrote
// this very list, and at worst its own rename fails and says so.
bool PutWholeInPlace(const std::vector<std::string>& leftovers, const std::string& path) {
    const auto whole = std::find_if(leftovers.begin(), leftovers.end(),
                                    [&](const std::string& l) { return IsWhole(l, path); });
    if (whole == leftovers.end()) {
        return false;
    }
    std::error_code ec;
    os::Replace(*whole, path, false, ec);
    if (ec) {
        return false;
    }
    os::SyncFolderOf(path, ec);
    return true;
}

// Else each leftover that no save holds is kept under a name of its own; the note names the
// first so kept.
LeftoverNote KeepUnheld(const std::vector<std::string>& leftovers, const std::string& path) {
    LeftoverNote note;
    for (const std::string& leftover : leftovers) {
        if (os::HeldBySave(leftover)) {
            continue;
        }
        if (std::string kept = Keep(leftover, path); !kept.empty() && note.path.empty()) {
            note.kind = LeftoverNote::Kind::kept;
            note.path = os::FolderPrefixOf(kept).empty() ? os::FullPath(kept) : kept;
        }
    }
    return note;
}

}  // namespace

LeftoverNote SettleLeftovers(const std::string& path) {
    const std::vector<std::string> leftovers = LeftoversOf(path);
    if (os::StatPath(path).exists) {
        RemoveUnheld(leftovers);
        return {};
    }
    if (PutWholeInPlace(leftovers, path)) {
        return {LeftoverNote::Kind::putInPlace, {}};
    }
    return KeepUnheld(leftovers, path);
}

}  // namespace lv
