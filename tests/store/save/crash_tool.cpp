// A save that the crash tests kill at any of its system calls, and the load of the next start:
//   crash_tool make DIR N       a list of N entries in DIR/sitelist.txt
//   crash_tool save DIR [--kill-at CALL NTH] [--in-place] [--list-calls]
//   crash_tool load DIR         prints rows=N digest=HEX recovery=WORD, or error=TEXT (exit 3)
//   crash_tool recover DIR      a session's end unsaved: one entry added, a recovery copy written
//   crash_tool offers DIR       the recovery copies that the next start offers, a line each:
//                               copy=PATH whole=yes|no rows=N digest=HEX list=new|other, then
//                               offers=N; list=new where the copy holds what recover would write
// The save's changes depend only on the list it loads, so every save of one old list writes the
// same new list; every recovery copy of it holds the same list too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/file/file_error.h"
#include "os/file.h"
#include "os/seam.h"
#include "store/file/recovery_copy.h"
#include "store/file/store.h"
#include "store/file/text_file.h"
#include "store/merge/conflict_copies.h"

#ifdef _WIN32
#include "common/windows_api.h"
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace lv {
namespace {

using os::seam::Call;

constexpr int kUsage = 2;
constexpr int kFileError = 3;
constexpr int kHeldBack = 4;

bool CallNamed(std::string_view name, Call& call) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Call::count); ++i) {
        if (name == os::seam::NameOf(static_cast<Call>(i))) {
            call = static_cast<Call>(i);
            return true;
        }
    }
    return false;
}

// Ends the process at once, as a kill or a crash would: nothing is flushed or unwound.
[[noreturn]] void DieNow() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 9);
#else
    ::raise(SIGKILL);
#endif
    std::_Exit(9);
}

// A cheap system call that marks, in a trace, where the save's own calls begin.
void MarkSaveBegins() {
#ifdef _WIN32
    GetFileAttributesA("C:\\lockvane-save-begins");
#else
    ::access("/lockvane-save-begins", F_OK);
#endif
}

// Printable bytes of varied length, from a counter: no line end, NUL or end-of-file mark.
std::string Filler(std::uint64_t seed, std::size_t length) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!#";
    std::string text(length, ' ');
    for (char& c : text) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        c = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    return text;
}

void AddEntry(EntryList& list, const std::string& url, const std::string& user,
              const std::string& password) {
    list.InsertRow(url);
    list.userNames[url] = user;
    list.passwords[url] = password;
}

// Entry i of a made list: a few dozen bytes, up to about a hundred and fifty.
void AddMadeEntry(EntryList& list, std::uint64_t i) {
    const std::string url = "https://site-" + std::to_string(i) + "." + Filler(i, 3 + i * 7 % 41) +
                            ".example.com/login";
    AddEntry(list, url, "user" + std::to_string(i) + Filler(i + 1, i % 13),
             Filler(i * 31 + 7, 8 + i * 11 % 33));
}

// The bytes that a save of list writes, each text and "\n" as the save hands them on.
void WriteRecords(const EntryList& list, TextWriter& writer) {
    list.VisitRecords(
        [](void* context, std::string_view url, std::string_view userName,
           std::string_view password) {
            auto& out = *static_cast<TextWriter*>(context);
            for (std::string_view text : {url, userName, password}) {
                out.WriteString(text);
                out.WriteString("\n");
            }
        },
        &writer);
    writer.Flush();
}

int Make(const std::string& dir, long count) {
    EntryList list;
    for (long i = 0; i < count; ++i) {
        AddMadeEntry(list, static_cast<std::uint64_t>(i));
    }
    const std::string path = (std::filesystem::path(dir) / kStoreFileName).string();
    std::filesystem::remove(path);
    std::error_code ec;
    os::File file = os::CreateNew(path, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(), ec.message().c_str());
        return kFileError;
    }
    TextWriter writer(file, path);
    WriteRecords(list, writer);
    file.Sync(ec);
    file.Close(ec);
    return ec ? kFileError : 0;
}

// What the window's commands might have done: some rows deleted, some passwords changed, some
// entries added; the result depends on the loaded list alone.
void Change(EntryList& list) {
    for (int row = list.GetRowCount() - 1; row >= 0; row -= 11) {
        list.DeleteRow(row);
    }
    for (int row = 3; row < list.GetRowCount(); row += 7) {
        const std::string text(list.RowText(row));
        list.passwords[text] = std::string(list.RowPassword(row)) + "-changed";
    }
    for (std::uint64_t i = 0; i < 300; ++i) {
        AddEntry(list, "https://added-" + std::to_string(i) + ".example.org/" + Filler(i, i % 29),
                 "added" + std::to_string(i), Filler(i + 99, 12 + i % 17));
    }
}

void ListCalls() {
    int uses[static_cast<std::size_t>(Call::count)] = {};
    for (Call call : os::seam::Calls()) {
        const auto i = static_cast<std::size_t>(call);
        std::printf("%s %d\n", os::seam::NameOf(call), ++uses[i]);
    }
}

struct SaveOptions {
    bool inPlace = false;
    bool listCalls = false;
    bool kill = false;
    Call killCall = Call::write;
    int killNth = 0;
};

int Save(const SaveOptions& options) {
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    Change(list);
    os::seam::Reset();
    if (options.inPlace) {  // as where the folder lets no new file be made
        os::seam::FailAt(Call::create, 1, std::make_error_code(std::errc::permission_denied));
    }
    if (options.kill) {
        os::seam::BeforeCall(options.killCall, options.killNth, [] { DieNow(); });
    }
    MarkSaveBegins();
    SaveStore(list, file);
    if (options.listCalls) {
        ListCalls();
    }
    if (file.SaveHeldBack()) {
        std::fprintf(stderr, "the save was held back\n");
        return kHeldBack;
    }
    return 0;
}

// What this start did about a save that was interrupted, as one word.
std::string RecoveryOf(const StoreFile& file) {
    switch (file.Repair()) {
        case StartRepair::putBack:
            return "putBack";
        case StartRepair::leftoverPutInPlace:
            return "leftoverPutInPlace";
        case StartRepair::leftoverKept:
            return "leftoverKept";
        case StartRepair::none:
            break;
    }
    return "none";
}

// The hash of the bytes that a save of list writes.
unsigned long long DigestOf(const EntryList& list) {
    TextWriter bytes;  // counts and hashes, writes nothing
    WriteRecords(list, bytes);
    return static_cast<unsigned long long>(bytes.Hash());
}

int Load() {
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    std::printf("rows=%d digest=%016llx recovery=%s\n", list.GetRowCount(), DigestOf(list),
                RecoveryOf(file).c_str());
    return 0;
}

// What the window added before its session ended with a question pending.
void AddBeforeTheEnd(EntryList& list) {
    AddEntry(list, "https://added-before-the-logout.example.net/", "kept", Filler(5, 24));
}

int Recover() {
    EntryList list;
    StoreFile file;
    LoadStore(list, file);
    AddBeforeTheEnd(list);
    MarkSaveBegins();
    const RecoveryCopy copy = WriteRecoveryCopy(list);
    if (copy.path.empty()) {
        std::fprintf(stderr, "no recovery copy was written\n");
        return kFileError;
    }
    std::printf("copy=%s\n", copy.path.c_str());
    return 0;
}

// A copy's line: how the start's read takes it, and whether it holds the list that recover
// writes, expected.
void PrintOffer(const RecoveryCopy& found, const EntryList& expected) {
    EntryList copy;
    std::printf("copy=%s ", found.path.c_str());
    try {
        const CopyRead read = ReadConflictCopy({found.path, found.list, found.stat}, copy);
        const bool same =
            copy.GetRowCount() == expected.GetRowCount() && DigestOf(copy) == DigestOf(expected);
        std::printf("whole=%s rows=%d digest=%016llx list=%s\n",
                    read.refused == CopyRefusal::none && read.whole ? "yes" : "no",
                    copy.GetRowCount(), DigestOf(copy), same ? "new" : "other");
    } catch (const FileError& e) {
        std::printf("whole=no error=%s\n", e.what());
    }
}

// The list as the start left it, read again with nothing mended, and the copies as the start
// finds them.
int Offers() {
    EntryList expected;
    StoreFile file;
    ReadStoreAgain(expected, file);
    AddBeforeTheEnd(expected);
    const std::vector<RecoveryCopy> found = FindRecoveryCopies();
    for (const RecoveryCopy& copy : found) {
        PrintOffer(copy, expected);
    }
    std::printf("offers=%d\n", static_cast<int>(found.size()));
    return 0;
}

bool ParseSave(int argc, char** argv, SaveOptions& options) {
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--in-place") {
            options.inPlace = true;
        } else if (arg == "--list-calls") {
            options.listCalls = true;
        } else if (arg == "--kill-at" && i + 2 < argc && CallNamed(argv[i + 1], options.killCall)) {
            options.kill = true;
            options.killNth = std::atoi(argv[i + 2]);
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: crash_tool make DIR N\n"
                 "       crash_tool save DIR [--kill-at CALL NTH] [--in-place] [--list-calls]\n"
                 "       crash_tool load DIR\n"
                 "       crash_tool recover DIR\n"
                 "       crash_tool offers DIR\n");
    return kUsage;
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const std::string_view command = argv[1];
    const std::string dir = argv[2];
    if (command == "make" && argc == 4) {
        return Make(dir, std::atol(argv[3]));
    }
    std::filesystem::current_path(dir);
    if (command == "load" && argc == 3) {
        return Load();
    }
    if (command == "recover" && argc == 3) {
        return Recover();
    }
    if (command == "offers" && argc == 3) {
        return Offers();
    }
    SaveOptions options;
    if (command == "save" && ParseSave(argc, argv, options)) {
        return Save(options);
    }
    return Usage();
}

}  // namespace
}  // namespace lv

int main(int argc, char** argv) {
    lv::Collator::SetDefault(lv::Collator::CaseFoldedBytes());  // one order on every system
    try {
        return lv::Run(argc, argv);
    } catch (const lv::FileError& e) {
        std::printf("error=%s\n", e.what());
        return lv::kFileError;
    } catch (const std::exception& e) {
        std::printf("error=%s\n", e.what());
        return lv::kFileError;
    }
}
