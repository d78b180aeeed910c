// The store under real faults on real files: a full disk, a read-only directory, a file that
// another process holds, and a save killed part way.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/file/file_error.h"
#include "os/file.h"
#include "store/file/store.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include "common/windows_api.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;

using test::kOldBytes;

// Rows of about 72 bytes a record in the file.
void AddRows(EntryList& list, int count, const std::string& tag) {
    for (int i = 0; i < count; ++i) {
        const std::string url =
            "https://www.site-" + tag + "-" + std::to_string(i) + ".example.com/login";
        list.InsertRow(url);
        list.userNames[url] = "user" + std::to_string(i);
        list.passwords[url] = "pw-" + std::to_string(i * 7919);
    }
}

using test::NamesIn;

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }
    test::TempDir dir;
};

// Another process holds the file without sharing while it lives.
class Holder {
public:
    // Never throws on a failed hold: the caller has to ask Holding() before relying on it.
    explicit Holder(const fs::path& path);
    ~Holder() { Release(); }
    // A copy would release the same handle, or wait for the same child, a second time.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Holding() const { return m_holding; }
    // May be called early and again from the destructor: each resource is reset once it is given
    // up, so a second call does nothing.
    void Release();

private:
    bool m_holding = false;
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    // Stays -1 when no child was started, also after a failed fork, and Release then has nothing
    // to wait for.
    pid_t m_child = -1;
    int m_release = -1;  // closed to let the child go
#endif
};

#ifdef _WIN32
// Share modes are checked per handle, so a second handle of ours is refused as another
// program's would be.
Holder::Holder(const fs::path& path) {
    // A share mode of 0 refuses every later open until this handle is closed. OPEN_EXISTING means
    // the file has to be there already; a missing one leaves Holding() false.
    m_handle = CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_holding = m_handle != INVALID_HANDLE_VALUE;
}

void Holder::Release() {
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    m_holding = false;
}
#else
// The child takes the lock and reports one byte through the ready pipe; the constructor waits for
// that byte, so once it returns the lock is either held or known to have failed. Nothing is ever
// written to the release pipe: closing its write end is the signal to go.
Holder::Holder(const fs::path& path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) {
        return;
    }
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // Left open on purpose: the lock belongs to this open file and lasts until the child
        // exits.
        const int fd = ::open(path.c_str(), O_RDWR);
        // LOCK_NB makes a lock that is already taken come back as 0. A blocking call would leave
        // the parent stuck in its read.
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
        char c;
        // The read returns 0 only when every write end is closed. That is why the child closed its
        // own copy of release[1] first; with it open, the child would keep itself waiting for
        // ever.
        while (::read(release[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char ok = 0;
    // The parent has closed its copy of ready[1], so a child that dies before reporting gives a
    // read of 0 and not a hang. Holding() then stays false.
    m_holding = m_child > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
}

// The pipe has to be closed before the wait, because the child exits only when it sees the pipe
// end. After waitpid the child is gone and its lock with it, so the caller can use the file at
// once.
void Holder::Release() {
    if (m_release >= 0) {
        ::close(m_release);
        m_release = -1;
    }
    if (m_child > 0) {
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    m_holding = false;
}
#endif

TEST_F(FaultTest, AFileHeldByAnotherProcessIsNeitherReadNorReplaced) {
    const fs::path store = dir.File(kStoreFileName);
    test::WriteBytes(store, kOldBytes);
    {
        Holder holder(store);
        ASSERT_TRUE(holder.Holding());

        EntryList list;
        StoreFile file;
        try {
            LoadStore(list, file);
            ADD_FAILURE() << "the load read a file that another process holds";
        } catch (const FileError& e) {
            // Compared with a freshly made error, so the text has to carry both the cause and the
            // path of the list.
            EXPECT_EQ(std::string(e.what()),
                      FileError(FileError::Cause::sharingViolation, StoreFile::Path()).what());
        }
        EXPECT_TRUE(file.LoadFailed());
        EXPECT_EQ(list.GetRowCount(), 0);

        EntryList other;
        AddRows(other, 3, "new");
        // This one never loaded anything, so the refusal has to come from the save itself.
        StoreFile otherFile;
        EXPECT_THROW(SaveStore(other, otherFile), FileError);
        // Let go before the bytes are checked: on Windows the holder's share mode would refuse
        // this read too.
        holder.Release();
        EXPECT_EQ(test::ReadBytes(store), kOldBytes);
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
    }

    // Once the other program lets go, both work again.
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_FALSE(file.LoadFailed());
    EXPECT_EQ(list.GetRowCount(), 2);
    AddRows(list, 1, "new");
    SaveStore(list, file);
    // The two old records come back byte for byte at the front, and the added row follows them.
    EXPECT_EQ(test::ReadBytes(store).substr(0, kOldBytes.size()), kOldBytes);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

TEST_F(FaultTest, ATemporaryFileThatARunningCopyIsWritingIsLeftAlone) {
    test::WriteBytes(dir.File(kStoreFileName), kOldBytes);
    const std::string temp = std::string(kStoreFileName) + os::kTempMarker + "k3y5ofl1v3";
    test::WriteBytes(dir.File(temp), "being written\r\n");
    {
        Holder saving(dir.File(temp));
        ASSERT_TRUE(saving.Holding());
        EntryList list;
        StoreFile file;
        LoadStore(list, file);
        // The temporary file has the same name and content here and in the second load below; the
        // lock alone decides whether a load removes it.
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{kStoreFileName, temp}));
    }
    // Killed: nothing holds it any more, and the next start removes it.
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{kStoreFileName});
}

#ifndef _WIN32

// A tmpfs mounted inside the test's directory; unmounted before that directory goes.
class Mount {
public:
    Mount() = default;
    // MNT_DETACH works even while the current directory is still inside the mount, as it is when a
    // test has moved there. An ordinary unmount would be refused as busy.
    ~Mount() {
        if (!m_at.empty()) {
            ::umount2(m_at.c_str(), MNT_DETACH);
        }
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // False with the reason in why when this process may not mount.
    bool Tmpfs(const fs::path& at, const char* options, std::string& why) {
        fs::create_directory(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) {
            why = std::string("mounting a tmpfs needs root: ") + std::strerror(errno);
            return false;
        }
        // Set only after the mount worked, so the destructor never unmounts a place this object
        // did not mount.
        m_at = at;
        return true;
    }
    bool ReadOnlyBind(const fs::path& from, const fs::path& at, std::string& why) {
        fs::create_directory(at);
        if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why = std::string("a bind mount needs root: ") + std::strerror(errno);
            return false;
        }
        // Recorded before the remount, so the bind is undone even if making it read-only fails.
        m_at = at;
        // Linux ignores MS_RDONLY on the call that makes a bind, so it takes a second one. MS_BIND
        // in the remount limits the change to this mount point and leaves the source directory
        // writable.
        return Remount(MS_BIND | MS_RDONLY, why);
    }
    // Without MS_BIND the remount makes the whole tmpfs read-only, so everything the test needs in
    // it has to be written before this call.
    bool MakeReadOnly(std::string& why) { return Remount(MS_RDONLY, why); }

private:
    bool Remount(unsigned long flags, std::string& why) {
        if (::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | flags, nullptr) != 0) {
            why = std::string("remounting read-only failed: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    fs::path m_at;
};

struct FullDiskCase {
    const char* name;
    bool tmpfs;             // else a file size limit on this process
    // Under the file size limit this caps the size of each file written, not the space they share.
    std::size_t roomBytes;  // what is left for the new file
};

class FullDiskTest : public FaultTest, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    // The limit holds for the whole process, so it is lifted here as well, for a test that stopped
    // at a failed assertion before FreeSpace.
    ~FullDiskTest() override { LiftSizeLimit(); }

    // Leaves roomBytes free in the current directory; false with a reason when it cannot.
    bool FillDisk(const FullDiskCase& c, std::string& why) {
        if (!c.tmpfs) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            ::getrlimit(RLIMIT_FSIZE, &m_saved);
            // Only the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again without special rights.
            rlimit limit = m_saved;
            limit.rlim_cur = c.roomBytes;
            m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            why = "cannot set a file size limit";
            return m_limited;
        }
        // The name is relative: the current directory must already be the tmpfs, or this would
        // fill the disk the tests run on.
        const int fd = ::open("filler", O_WRONLY | O_CREAT, 0600);
        const std::string page(4096, 'f');
        std::size_t size = 0;
        // Ends at the first write that fails or comes up short; size counts whole pages only.
        while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
            size += page.size();
        }
        // Cutting the end off gives back the room asked for: 8192 bytes are the last two writes of
        // 4096, and 0 leaves the disk full.
        const bool ok = ::ftruncate(fd, static_cast<off_t>(size - c.roomBytes)) == 0;
        ::close(fd);
        // Set whether or not it worked; the caller reads it only after a false.
        why = "cannot size the filler";
        return ok;
    }
    void FreeSpace(const FullDiskCase& c) {
        if (c.tmpfs) {
            fs::remove("filler");
        }
        LiftSizeLimit();
    }
    void LiftSizeLimit() {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
            ::signal(SIGXFSZ, SIG_DFL);
            m_limited = false;
        }
    }

    // Declared in the derived class, so it is destroyed, and unmounted, before the base class
    // removes the directory around it.
    Mount mount;
    rlimit m_saved{};
    bool m_limited = false;
};

TEST_P(FullDiskTest, ASaveThatRunsOutOfSpaceLeavesTheOldFileAndNoTemporaryFile) {
    const FullDiskCase& c = GetParam();
    std::string why;
    fs::path home = dir.path();
    if (c.tmpfs) {
        home = dir.File("disk");
        if (!mount.Tmpfs(home, "size=64k", why)) {
            GTEST_SKIP() << why;
        }
        fs::current_path(home);
    }
    test::WriteBytes(home / kStoreFileName, kOldBytes);
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    AddRows(list, 500, "full");  // about 36 KB: fits an empty disk, not the room left
    // The disk is filled last, since the old file needs room of its own and the load should meet
    // an ordinary disk.
    ASSERT_TRUE(FillDisk(c, why)) << why;

    try {
        SaveStore(list, file);
        ADD_FAILURE() << "the save fitted into " << c.roomBytes << " bytes";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), FileError::Cause::diskFull);
        EXPECT_EQ(std::string(e.what()), "Disk full while accessing " + StoreFile::Path() + ".");
    }
    // Comes before the checks because the filler would show up among the names in the folder.
    FreeSpace(c);
    EXPECT_EQ(test::ReadBytes(home / kStoreFileName), kOldBytes);
    EXPECT_EQ(NamesIn(home), std::set<std::string>{kStoreFileName});
    EXPECT_FALSE(file.ChangedOnDisk());

    // A later save starts from a clean state and succeeds.
    SaveStore(list, file);
    EntryList again;
    StoreFile file2;
    LoadStore(again, file2);
    EXPECT_EQ(again.GetRowCount(), list.GetRowCount());
    EXPECT_EQ(NamesIn(home), std::set<std::string>{kStoreFileName});
}

// The three cases stop the save at different points: with no free page for data, after part of the
// roughly 36 KB is written, and at a size limit, where the system reports EFBIG instead of a full
// disk. All three must end in the same cause.
INSTANTIATE_TEST_SUITE_P(Faults, FullDiskTest,
                         ::testing::Values(FullDiskCase{"TmpfsWithNoRoomLeft", true, 0},
                                           FullDiskCase{"TmpfsThatFillsPartWay", true, 8192},
                                           FullDiskCase{"FileSizeLimit", false, 8192}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
    const char* name;
    bool bind;  // a read-only bind of a directory on the disk, else a tmpfs remounted read-only
};

class ReadOnlyDirTest : public FaultTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    Mount mount;
};

TEST_P(ReadOnlyDirTest, LoadsWhatIsThereAndRefusesToWrite) {
    std::string why;
    const fs::path ro = dir.File("ro");
    bool mounted = false;
    if (GetParam().bind) {
        const fs::path source = dir.File("source");
        fs::create_directory(source);
        // Made while the directory can still be written; the last part of the test needs a folder
        // without a list in it.
        fs::create_directory(source / "empty");
        test::WriteBytes(source / kStoreFileName, kOldBytes);
        mounted = mount.ReadOnlyBind(source, ro, why);
    } else if (mount.Tmpfs(ro, "size=1m", why)) {
        fs::create_directory(ro / "empty");
        test::WriteBytes(ro / kStoreFileName, kOldBytes);
        mounted = mount.MakeReadOnly(why);
    }
    if (!mounted) {
        GTEST_SKIP() << why;
    }
    fs::current_path(ro);

    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    EXPECT_FALSE(file.LoadFailed());
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.RowPassword(1), "pb");

    AddRows(list, 2, "ro");
    try {
        SaveStore(list, file);
        ADD_FAILURE() << "the save wrote to a read-only directory";
    } catch (const FileError& e) {
        // Only the path is checked here, not the cause.
        EXPECT_EQ(e.path(), StoreFile::Path());
    }
    EXPECT_EQ(test::ReadBytes(ro / kStoreFileName), kOldBytes);
    EXPECT_EQ(NamesIn(ro), (std::set<std::string>{"empty", kStoreFileName}));

    // No file, and none can be made: the load says so.
    fs::current_path(ro / "empty");
    EntryList none;
    StoreFile noneFile;
    try {
        LoadStore(none, noneFile);
        ADD_FAILURE() << "the load did not report that it could not create the file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), StoreFile::Path());
        EXPECT_NE(std::string(e.what()).find(StoreFile::Path()), std::string::npos);
    }
    EXPECT_EQ(none.GetRowCount(), 0);
    EXPECT_TRUE(fs::is_empty(ro / "empty"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyDirTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyTmpfs", false},
                                           ReadOnlyCase{"ReadOnlyBindMount", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same rows as a file, in the order made.
std::string RecordBytes(int count, const std::string& tag) {
    // Each record is three lines ending in CRLF: address, user name, password.
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "https://www.site-" + tag + "-" + std::to_string(i) +
                 ".example.com/login\r\nuser" + std::to_string(i) + "\r\npw-" +
                 std::to_string(i * 7919) + "\r\n";
    }
    return bytes;
}

// Large files in one read: the byte-wise helper is slow on an unoptimised build.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Runs a save in a child process, killed after killAfter if given. Returns the child's exit
// code, or -1 when the kill came before the save finished.
int SaveInChild(const EntryList& list, std::optional<std::chrono::microseconds> killAfter) {
    // The child works on its own copy of the list from the fork, so nothing it does changes the
    // parent's. It leaves through _exit, which skips the exit handlers and buffered output
    // inherited from the test program; code 2 means the save threw.
    const pid_t child = ::fork();
    if (child == 0) {
        StoreFile file;
        try {
            SaveStore(list, file);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    // The kill may come after the child has finished. That is harmless: its process id stays
    // reserved until waitpid, which then still gives the real exit code.
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FaultTest, ASaveKilledAtAnyPointLeavesTheOldFileOrTheNewOneWhole) {
    const fs::path store = dir.File(kStoreFileName);
    test::WriteBytes(store, RecordBytes(60000, "new"));  // about 4.5 MB
    EntryList newList;
    StoreFile file;
    LoadStore(newList, file);
    SaveStore(newList, file);
    // The expected bytes come from a real save, not from RecordBytes, so the comparison does not
    // depend on the save writing rows exactly as that helper does.
    const std::string newBytes = ReadWhole(store);
    // Differs from the new list in both tag and length, so a mixed or cut file can equal neither.
    const std::string oldBytes = RecordBytes(40000, "old");  // about 3 MB

    // How long a whole save takes in a child, fork and exit included.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveInChild(newList, std::nullopt), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(ReadWhole(store) == newBytes);

    // A new seed each run spreads the kill times; the trace prints it with a failure so the same
    // delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From 0 to the time of a whole save, so kills can fall at the start, during the writing or
    // around the replace.
    std::uniform_int_distribution<long> delay(0, whole.count());
    int cutMidway = 0;  // kills that left a temporary file: the save was under way
    // Stops after ten kills that left a temporary file, or after 100 attempts on a machine where
    // they seldom land there.
    for (int attempt = 0; attempt < 100 && cutMidway < 10; ++attempt) {
        test::WriteBytes(store, oldBytes);
        const long us = delay(random);
        const int code = SaveInChild(newList, std::chrono::microseconds(us));
        const std::string bytes = ReadWhole(store);
        EXPECT_TRUE(bytes == oldBytes || bytes == newBytes)
            << "killed after " << us << " us: " << bytes.size() << " bytes";
        // An exit code means the kill came too late, so the new list must be in place. After -1
        // either file is right, since the kill may fall on either side of the replace.
        if (code != -1) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(bytes == newBytes) << "a finished save left the old file";
        }
        for (const std::string& name : NamesIn(dir.path())) {
            if (name != kStoreFileName) {
                ++cutMidway;
                // Removed so that the next attempt does not count the same file again.
                fs::remove(dir.File(name));
            }
        }
    }
    // Without this the test could pass with every kill landing before or after the writing, having
    // shown nothing.
    EXPECT_GT(cutMidway, 0) << "no kill landed while the save was under way";
}

#endif  // _WIN32

}  // namespace
}  // namespace lv
