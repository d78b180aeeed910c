// The file layer's portable part: the seam before every call that can fail, the File object's
// ownership of its handle, the naming of temporary files and the path helpers. Each half does
// the rest (file_native.h).

#include "os/file.h"

#include "os/file_native.h"
#include "os/seam.h"

namespace lv::os {

using seam::Call;

namespace {

// Where path's folder part ends; npos for a bare name.
std::size_t LastSeparatorOf(const std::string& path) { return path.find_last_of(kPathSeparators); }

}  // namespace

// With NameOf this splits a path without loss: "a/b" gives "a/" here and "b" there, and the two
// joined are path again.
std::string FolderPrefixOf(const std::string& path) {
    const auto at = LastSeparatorOf(path);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string NameOf(const std::string& path) {
    const auto at = LastSeparatorOf(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Unlike FolderPrefixOf this drops the separator, so "a/b" gives "a". A separator at index 0 is
// kept, since "/x" lies in "/" and an empty string would name no folder.
std::string DirectoryOf(const std::string& path) {
    const auto at = LastSeparatorOf(path);
    return at == std::string::npos ? "." : (at == 0 ? path.substr(0, 1) : path.substr(0, at));
}

// An error from the close is lost here. A caller that must know of it calls Close first, after
// which this finds no handle and does nothing.
File::~File() {
    std::error_code ignored;
    Close(ignored);
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        std::error_code ignored;
        // The handle held so far goes first, or overwriting m_handle would leak it. The self check
        // above keeps a self-move from closing the very handle it should keep.
        Close(ignored);
        m_handle = other.m_handle;
        other.m_handle = kNone;
    }
    return *this;
}

// Where the seam injects a failure, ec is set and the native call is skipped; the other wrappers
// here follow the same pattern. A result of 0 means either end of file or failure, so only ec
// tells them apart.
std::size_t File::Read(char* buffer, std::size_t size, std::error_code& ec) {
    return seam::Fails(Call::read, ec) ? 0 : native::Read(m_handle, buffer, size, ec);
}

void File::Write(const char* data, std::size_t size, std::error_code& ec) {
    if (!seam::Fails(Call::write, ec)) {
        native::Write(m_handle, data, size, ec);
    }
}

void File::Seek(std::uint64_t offset, std::error_code& ec) {
    if (!seam::Fails(Call::seek, ec)) {
        native::Seek(m_handle, offset, ec);
    }
}

void File::Truncate(std::uint64_t size, std::error_code& ec) {
    if (!seam::Fails(Call::truncate, ec)) {
        native::Truncate(m_handle, size, ec);
    }
}

void File::Sync(std::error_code& ec) {
    if (!seam::Fails(Call::sync, ec)) {
        native::Sync(m_handle, ec);
    }
}

FileStat File::Stat() const {
    std::error_code ignored;
    return seam::Fails(Call::stat, ignored) ? FileStat{} : native::Stat(m_handle);
}

void File::Close(std::error_code& ec) {
    // Makes a second Close harmless: it neither passes the seam nor touches ec.
    if (m_handle == kNone) {
        return;
    }
    // The native close runs even when a failure is injected, so that a simulated error does not
    // leak the handle. If both fail, the injected error is the one reported.
    const bool injected = seam::Fails(Call::close, ec);
    const std::error_code closed = native::Close(m_handle);
    if (closed && !injected) {
        ec = closed;
    }
    m_handle = kNone;
}

std::string ResolveStore(const std::string& name, std::error_code& ec) {
    return seam::Fails(Call::resolve, ec) ? std::string() : native::ResolveStore(name, ec);
}

File OpenForReading(const std::string& path, std::error_code& ec) {
    return seam::Fails(Call::open, ec) ? File() : native::OpenExisting(path, false, ec);
}

File OpenForUpdate(const std::string& path, std::error_code& ec) {
    return seam::Fails(Call::open, ec) ? File() : native::OpenExisting(path, true, ec);
}

File CreateNew(const std::string& path, std::error_code& ec) {
    return seam::Fails(Call::create, ec) ? File() : native::CreateNew(path, ec);
}

// An injected failure counts as no permission.
bool MayWrite(const std::string& path) {
    std::error_code ignored;
    return !seam::Fails(Call::mayWrite, ignored) && native::MayWrite(path);
}

namespace {

// A new file beside path, made by make under the first temporary name that is free.
File CreateBesideWith(const std::string& path, const native::TempMaker& make, std::string& tempPath,
                      std::error_code& ec) {
    // A taken name is no error: each round draws a new seed and tries again. After 100 taken names
    // it gives up with file_exists. tempPath is written only on success.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TempNameFor(path, native::Seed());
        bool taken = false;
        File file = make(candidate, taken, ec);
        if (taken) {
            continue;
        }
        // ec must come in clear, as an error left over from before would drop the file that make
        // has just created.
        if (ec) {
            return {};
        }
        tempPath = candidate;
        return file;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

// Passes the seam as the temporary file's create; false, with ec set, where it is to fail.
bool TempCreatePasses(const std::string& path, std::error_code& ec) {
    // Kept apart from ec so that the caller sees only the translated error. The name with seed 0
    // serves that translation alone; no file is made under it. The seam is passed once here,
    // before the loop, so retries over taken names do not count as further creates.
    std::error_code injected;
    if (seam::Fails(Call::create, injected)) {
        ec = native::InjectedCreateFailure(TempNameFor(path, 0), injected);
        return false;
    }
    return true;
}

}  // namespace

File CreateTempBeside(const std::string& path, const File* old, std::string& tempPath,
                      std::error_code& ec) {
    if (!TempCreatePasses(path, ec)) {
        return {};
    }
    return CreateBesideWith(path, native::TempMakerFor(old), tempPath, ec);
}

File CreatePrivateBeside(const std::string& path, std::string& tempPath, std::error_code& ec) {
    if (!TempCreatePasses(path, ec)) {
        return {};
    }
    return CreateBesideWith(path, native::PrivateTempMaker(), tempPath, ec);
}

// The caller's exact name is used, so there is no other name to try and a taken one ends as
// file_exists. On POSIX the mode is 0600 masked by that of like: 0444 gives 0400.
File CreateLike(const std::string& path, const File* like, std::error_code& ec) {
    if (seam::Fails(Call::create, ec)) {
        return {};
    }
    bool taken = false;
    File file = native::TempMakerFor(like)(path, taken, ec);
    if (taken) {
        ec = std::make_error_code(std::errc::file_exists);
    }
    return file;
}

void MarkWhole(const std::string& tempPath, const std::string& wholePath, std::error_code& ec) {
    if (!seam::Fails(Call::markWhole, ec)) {
        native::MarkWhole(tempPath, wholePath, ec);
    }
}

bool HeldBySave(const std::string& path) { return native::HeldBySave(path); }

// A failure, injected or real, yields a File that is not open, so callers learn of it only through
// IsOpen.
File KeepLockOf(const File& file) noexcept {
    std::error_code ignored;
    return seam::Fails(Call::keepLock, ignored) ? File() : native::KeepLockOf(file);
}

void KeepAccess(const File& old, File& temp, std::error_code& ec) {
    if (!seam::Fails(Call::keepAccess, ec)) {
        native::KeepAccess(old, temp, ec);
    }
}

void Replace(const std::string& source, const std::string& target, bool targetExists,
             std::error_code& ec) {
    std::error_code injected;
    // An injected error has two ways to go. If the native half does not recognise it as a failure
    // it handles, the replace stops here with source and target untouched. Otherwise it is passed
    // on by pointer, to be met like a real one; null means nothing was injected. The POSIX half
    // recognises none, so there it always stops.
    const bool fails = seam::Fails(Call::replace, injected);
    if (fails && !native::ReplaceMeets(injected, targetExists)) {
        ec = injected;
        return;
    }
    native::Replace(source, target, targetExists, fails ? &injected : nullptr, ec);
}

// Shares Call::replace with Replace, so a failure injected for one can strike the other.
void PutInPlace(const std::string& source, const std::string& target, std::error_code& ec) {
    if (!seam::Fails(Call::replace, ec)) {
        native::PutInPlace(source, target, ec);
    }
}

// Close leaves held without a handle, so its destructor has nothing more to do.
void ReleaseBeforeReplace(File& held) noexcept {
    std::error_code ignored;
    held.Close(ignored);
}

void SyncFolderOf(const std::string& path, std::error_code& ec) {
    if (!seam::Fails(Call::dirSync, ec)) {
        native::SyncFolderOf(path, ec);
    }
}

PathKind KindAt(const std::string& path) {
    std::error_code ignored;
    return seam::Fails(Call::statPath, ignored) ? PathKind::nothing : native::KindAt(path);
}

// An injected failure leaves the file in place and nobody is told, so callers cannot count on the
// name being free afterwards.
void RemoveFile(const std::string& path) noexcept {
    std::error_code ignored;
    if (!seam::Fails(Call::remove, ignored)) {
        native::RemoveFile(path);
    }
}

FileStat StatPath(const std::string& path) {
    std::error_code ignored;
    return seam::Fails(Call::statPath, ignored) ? FileStat{} : native::StatPath(path);
}

// On an injected failure name comes back unchanged, just as when the current folder cannot be
// told, so the result may still be relative.
std::string FullPath(const std::string& name) {
    std::error_code ignored;
    return seam::Fails(Call::fullPath, ignored) ? name : native::FullPath(name);
}

}  // namespace lv::os
