// Feeds bytes to the store's reader as a sitelist.txt. What the reader and a load make of them
// must match a plain reading of the rules, and a save followed by a load must give the same
// rows and pairs, with bytes that a second save leaves unchanged.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <string_view>
#include <thread>
#include <vector>

#include "store/file/content_hash.h"
#include "store/file/file_error.h"
#include "store/file/store.h"
#include "store/file/text_file.h"

namespace {
namespace fs = std::filesystem;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The reading rules, written out plainly.
struct Model {
    std::vector<std::string> lines;    // each line's text
    std::vector<std::size_t> ends;     // where each line's bytes end, its LF included
    std::size_t textEnd = 0;           // the first 0x1A, or the size
    std::vector<std::string> rows[3];  // URL, user name, password of each record, file order
    bool unread = false;
};

bool HoldsContent(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return c != '\r' && c != '\n' && c != '\x1A'; });
}

Model Read(std::string_view bytes) {
    Model m;
    m.textEnd = std::min(bytes.find('\x1A'), bytes.size());
    for (std::size_t at = 0; at < m.textEnd;) {
        const std::size_t lf = bytes.substr(0, m.textEnd).find('\n', at);
        const bool ended = lf != std::string_view::npos;
        std::string line(bytes.substr(at, (ended ? lf : m.textEnd) - at));
        if (const auto nul = line.find('\0'); nul != std::string::npos) {
            line.resize(nul);
        } else if (ended && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m.lines.push_back(line);
        at = ended ? lf + 1 : m.textEnd;
        m.ends.push_back(at);
    }
    std::size_t next = 0;
    const auto take = [&m, &next]() { return next < m.lines.size() ? m.lines[next++] : ""; };
    std::size_t listEnd = m.textEnd;  // where the load stops reading
    for (;;) {
        const bool atEnd = next == m.lines.size();
        const std::string url = take();
        if (url.empty()) {
            if (!atEnd) {
                listEnd = m.ends[next - 1];
            }
            break;
        }
        m.rows[0].push_back(url);
        m.rows[1].push_back(take());
        m.rows[2].push_back(take());
    }
    m.unread = HoldsContent(bytes.substr(listEnd));
    return m;
}

std::uint64_t HashOf(std::string_view bytes) {
    lv::ContentHash hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Value();
}

// A stream that hands over the bytes in the pieces that the input chooses, from a thread that
// the caller joins once the stream is read.
std::thread FeedInPieces(std::string_view bytes, int& readEnd) {
    int fds[2];
    Check(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) == 0, "socketpair");
    readEnd = fds[0];
    return std::thread([bytes, fd = fds[1]]() {
        std::uint64_t state = HashOf(bytes) | 1;
        for (std::size_t at = 0; at < bytes.size();) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const std::size_t limit = (state >> 60) < 12 ? 4 : 200;
            const std::size_t n =
                std::min<std::size_t>(1 + (state >> 8) % limit, bytes.size() - at);
            Check(::send(fd, bytes.data() + at, n, 0) == static_cast<ssize_t>(n), "send");
            at += n;
        }
        ::close(fd);
    });
}

// The reader line by line, and record by record, on bytes that come in pieces.
void CheckReaderInPieces(std::string_view bytes, const Model& model) {
    int fd = -1;
    std::thread feeder = FeedInPieces(bytes, fd);
    {
        lv::os::File stream(fd);
        lv::TextReader reader(stream, "pieces");
        std::string line;
        for (const std::string& expected : model.lines) {
            Check(reader.ReadString(line), "a line is missing");
            Check(line == expected, "a line reads differently in pieces");
        }
        Check(!reader.ReadString(line) && line.empty(), "a line past the end");
        const std::string_view rest = bytes.substr(model.textEnd);
        Check(reader.RestHoldsContent() == HoldsContent(rest), "content after the end of text");
        Check(reader.Hash() == HashOf(bytes), "the hash depends on the pieces");
    }
    feeder.join();

    feeder = FeedInPieces(bytes, fd);
    {
        lv::os::File stream(fd);
        lv::TextReader reader(stream, "records");
        std::string_view record[3];
        for (std::size_t i = 0; i < model.rows[0].size(); ++i) {
            Check(reader.ReadRecord(record), "a record is missing");
            for (int field = 0; field < 3; ++field) {
                Check(record[field] == model.rows[field][i], "a record reads differently");
            }
        }
        Check(!reader.ReadRecord(record), "a record past the end of the list");
        Check(reader.RestHoldsContent() == model.unread, "content after the list");
    }
    feeder.join();
}

std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows and pairs in row order, as the save writes them.
std::string Expected(const lv::EntryList& list) {
    std::string bytes;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        for (std::string_view text : {list.RowText(i), list.RowUserName(i), list.RowPassword(i)}) {
            bytes += text;
            bytes += "\r\n";
        }
    }
    return bytes;
}

void CheckLoadAndSave(std::string_view bytes, const Model& model) {
    {
        std::ofstream out(lv::kStoreFileName, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    lv::EntryList list;
    lv::StoreFile file;
    // UTF-16: a byte-order mark, then nothing or a NUL in the first read (64 KiB).
    const bool mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (mark && (bytes.size() == 2 || bytes.substr(0, 1 << 16).find('\0') != bytes.npos)) {
        try {
            lv::LoadStore(list, file);
        } catch (const lv::FileError& e) {
            Check(e.cause() == lv::FileError::Cause::unicodeText, "a UTF-16 file's failure");
        }
        Check(file.LoadFailed() && list.GetRowCount() == 0, "a UTF-16 file loaded");
        return;
    }
    lv::LoadStore(list, file);
    Check(!file.LoadFailed(), "the load failed");
    Check(file.HasUnreadContent() == model.unread, "content past the end of the list");
    Check(!file.ChangedOnDisk(), "changed on disk right after the load");

    // Rows: every URL read, in sort order; pairs: each URL's last record.
    std::vector<std::string> urls = model.rows[0];
    const lv::Collator& order = lv::Collator::CaseFoldedBytes();
    std::sort(urls.begin(), urls.end(),
              [&order](const std::string& a, const std::string& b) { return order.Less(a, b); });
    std::map<std::string, std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < model.rows[0].size(); ++i) {
        pairs[model.rows[0][i]] = {model.rows[1][i], model.rows[2][i]};
    }
    Check(list.GetRowCount() == static_cast<int>(urls.size()), "row count");
    for (int i = 0; i < list.GetRowCount(); ++i) {
        const std::string url(list.RowText(i));
        Check(url == urls[static_cast<std::size_t>(i)], "rows out of order");
        Check(!url.empty(), "an empty row");
        Check(list.FindRow(url) != lv::kNoRow, "FindRow misses a row");
        Check(list.RowUserName(i) == pairs[url].first, "user name");
        Check(list.RowPassword(i) == pairs[url].second, "password");
        for (std::string_view text :
             {std::string_view(url), list.RowUserName(i), list.RowPassword(i)}) {
            Check(lv::CanStoreText(text), "a text holds LF or 0x1A");
        }
    }

    lv::SaveStore(list, file);
    const std::string saved = ReadFile(lv::kStoreFileName);
    Check(saved == Expected(list), "the saved bytes");
    Check(!file.ChangedOnDisk(), "changed on disk right after the save");

    lv::EntryList again;
    lv::StoreFile file2;
    lv::LoadStore(again, file2);
    Check(!file2.HasUnreadContent(), "a saved file holds content past its list");
    Check(again.GetRowCount() == list.GetRowCount(), "rows after a round trip");
    for (int i = 0; i < again.GetRowCount(); ++i) {
        Check(again.RowText(i) == list.RowText(i), "a row after a round trip");
        Check(again.RowUserName(i) == list.RowUserName(i), "a user name after a round trip");
        Check(again.RowPassword(i) == list.RowPassword(i), "a password after a round trip");
    }
    lv::SaveStore(again, file2);
    Check(ReadFile(lv::kStoreFileName) == saved, "a second save changed the bytes");
}

// A directory of our own for the store file, on a RAM disk when there is one: every input
// is saved twice. The fuzzer's own paths are relative to where it started, so each input
// goes there and back.
fs::path g_dir;
fs::path g_home;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lv::Collator::SetDefault(lv::Collator::CaseFoldedBytes());
    const char* base = std::getenv("LV_FUZZ_DIR");
    const fs::path root =
        base ? fs::path(base)
             : (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    g_home = fs::current_path();
    g_dir = root / ("lockvane-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Model model = Read(bytes);
    CheckReaderInPieces(bytes, model);
    fs::current_path(g_dir);
    CheckLoadAndSave(bytes, model);
    fs::current_path(g_home);
    return 0;
}
