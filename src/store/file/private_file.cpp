#include "store/file/private_file.h"

#include "store/file/file_error.h"
#include "store/file/temp_file.h"

namespace lv {
namespace {

void ThrowIfFailed(const std::string& path, std::error_code ec) {
    if (ec) {
        ThrowFileError(FileError::CauseOf(ec), path, ec);
    }
}

}  // namespace

void WritePrivateFile(const std::string& path, const std::function<void(TextWriter&)>& write) {
    if (os::KindAt(path) == os::PathKind::other) {
        ThrowIfFailed(path, std::make_error_code(os::kNotARegularFile));
    }
    std::error_code ec;
    std::string tempPath;
    os::File created = os::CreatePrivateBeside(path, tempPath, ec);
    ThrowIfFailed(path, ec);
    TempFile temp(std::move(created), tempPath, std::string());  // never the only copy
    WriteSyncClose(temp, path, [&](TextWriter& out) {
        out.LeaveUnhashed();  // no stamp is kept of another program's file
        out.SyncAsItGoes();
        write(out);
    });
    os::PutInPlace(temp.Path(), path, ec);
    ThrowIfFailed(path, ec);
    temp.Keep();
    // The new file is in place and whole: a folder that will not sync its entry is as safe as
    // it gets, and no failure may say that the old file still stands.
    std::error_code ignored;
    os::SyncFolderOf(path, ignored);
}

}  // namespace lv
