#include "store/file/text_file.h"

#include <chrono>
#include <cstring>
#include <new>

#include "store/file/file_error.h"

namespace lv {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;  // enough to keep a system call per buffer cheap
constexpr char kEndOfFile = 0x1A;
constexpr std::uint64_t kWriteBackStep = 1 << 20;
constexpr std::uint64_t kSyncStep = std::uint64_t{32} << 20;

// Appends the text of [begin, begin + len) to line, up to a NUL; whether one cut it.
bool AppendUpToNul(std::string& line, const char* begin, std::size_t len) {
    const void* nul = std::memchr(begin, '\0', len);
    line.append(begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : len);
    return nul != nullptr;
}

}  // namespace

TextReader::TextReader(os::File& file, std::string path)
    : m_file(file), m_path(std::move(path)), m_buffer(kBufferSize) {}

bool TextReader::Fill() {
    if (m_atEof) {
        return false;
    }
    std::error_code ec;
    const std::size_t n = m_file.Read(m_buffer.data(), m_buffer.size(), ec);
    if (ec) {
        ThrowFileError(FileError::Cause::generic, m_path, ec);
    }
    m_hash.Update(m_buffer.data(), n);
    if (m_first && n >= 2) {
        const auto b0 = static_cast<unsigned char>(m_buffer[0]);
        const auto b1 = static_cast<unsigned char>(m_buffer[1]);
        // A byte-order mark alone is no proof: a list whose first address begins with those two
        // bytes is saved so too. UTF-16 text has a NUL in each line end; our files have none.
        const bool mark = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
        m_utf16 = mark && (n == 2 || std::memchr(m_buffer.data(), '\0', n) != nullptr);
    }
    m_first = m_first && n == 0;
    m_pos = 0;
    m_end = n;
    const void* sub = std::memchr(m_buffer.data(), kEndOfFile, n);
    m_textEnd = sub ? static_cast<std::size_t>(static_cast<const char*>(sub) - m_buffer.data()) : n;
    m_nulAt = NulFrom(0);
    m_atEof = n == 0;
    return n > 0;
}

std::size_t TextReader::NulFrom(std::size_t pos) const {
    const void* nul = std::memchr(m_buffer.data() + pos, '\0', m_end - pos);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - m_buffer.data()) : m_end;
}

bool TextReader::ReadString(std::string& line) {
    line.clear();
    bool took = false;
    bool cut = false;  // a NUL ended the text; the rest of the line is dropped
    for (;;) {
        if (m_ended) {
            return took;
        }
        if (m_pos == m_textEnd) {
            if (m_textEnd < m_end) {  // at a 0x1A
                m_ended = true;
                return took;
            }
            if (!Fill()) {
                return took;
            }
            continue;
        }
        const char* begin = m_buffer.data() + m_pos;
        const std::size_t avail = m_textEnd - m_pos;
        const char* nl = static_cast<const char*>(std::memchr(begin, '\n', avail));
        const std::size_t len = nl ? static_cast<std::size_t>(nl - begin) : avail;
        if (!cut) {
            cut = AppendUpToNul(line, begin, len);
            m_cutText = m_cutText || cut;
        }
        took = took || len > 0 || nl != nullptr;
        m_pos += len;
        if (nl) {
            ++m_pos;
            if (!cut && !line.empty() && line.back() == '\r') {
                line.pop_back();  // CR LF is one line end
            }
            return true;
        }
    }
}

// A record whose three lines, line ends included, lie in the buffer before any 0x1A and hold
// no NUL: views into the buffer, with no copy. Speed: guarded by BM_Load; the Windows product
// runs it.
bool TextReader::TakeRecordInBuffer(std::string_view (&lines)[3]) {
    const char* const begin = m_buffer.data() + m_pos;
    const char* const end = m_buffer.data() + m_textEnd;
    const char* at = begin;
    for (std::string_view& line : lines) {
        const auto* nl = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (nl == nullptr) {
            return false;
        }
        line = {at, static_cast<std::size_t>(nl - at)};
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);  // CR LF is one line end
        }
        at = nl + 1;
        if (&line == &lines[0] && line.empty()) {
            break;  // the list ends here: the caller looks no further
        }
    }
    // One look for a NUL a buffer, not one a record. Speed: guarded by BM_Load; the Windows
    // product runs it.
    if (m_nulAt < m_pos) {
        m_nulAt = NulFrom(m_pos);
    }
    if (m_nulAt < m_pos + static_cast<std::size_t>(at - begin)) {
        return false;
    }
    m_pos += static_cast<std::size_t>(at - begin);
    return true;
}

bool TextReader::ReadRecord(std::string_view (&lines)[3]) {
    if (!m_ended && TakeRecordInBuffer(lines)) {
        return !lines[0].empty();
    }
    if (!ReadString(m_spill[0]) || m_spill[0].empty()) {
        return false;
    }
    ReadString(m_spill[1]);
    ReadString(m_spill[2]);
    for (int i = 0; i < 3; ++i) {
        lines[i] = m_spill[i];
    }
    return true;
}

bool TextReader::RestHoldsContent() {
    bool content = false;
    for (;;) {
        for (; m_pos < m_end; ++m_pos) {
            const char c = m_buffer[m_pos];
            content = content || (c != '\r' && c != '\n' && c != kEndOfFile);
        }
        if (!Fill()) {
            return content;
        }
    }
}

TextWriter::TextWriter(os::File& file, std::string path)
    : m_file(&file), m_path(std::move(path)), m_buffer(kBufferSize) {}

TextWriter::TextWriter() : m_file(nullptr), m_buffer(kBufferSize) {}

void TextWriter::Put(const char* data, std::size_t size) {
    while (size > 0) {
        if (m_used == m_buffer.size()) {
            Flush();
        }
        const std::size_t n = std::min(size, m_buffer.size() - m_used);
        std::memcpy(m_buffer.data() + m_used, data, n);
        m_used += n;
        data += n;
        size -= n;
    }
}

void TextWriter::WriteInPieces(std::string_view text) {
    while (!text.empty()) {
        const auto nl = text.find('\n');
        Put(text.data(), nl == std::string_view::npos ? text.size() : nl);
        if (nl == std::string_view::npos) {
            return;
        }
        Put("\r\n", 2);
        text.remove_prefix(nl + 1);
    }
}

void TextWriter::Flush() {
    if (m_used == 0) {
        return;
    }
    if (m_file != nullptr) {
        std::error_code ec;
        m_file->Write(m_buffer.data(), m_used, ec);
        if (ec) {
            ThrowFileError(FileError::Cause::diskFull, m_path, ec);
        }
    }
    if (m_hashed) {
        m_hash.Update(m_buffer.data(), m_used);
    }
    m_size += m_used;
    m_used = 0;
    // The disk writes while the rest is made, and the sync waits for the last step alone.
    // Speed: guarded by BM_Save; on Windows StartWriteBack does nothing.
    if (m_file != nullptr && m_size - m_writeBackFrom >= kWriteBackStep) {
        m_file->StartWriteBack(m_writeBackFrom, m_size - m_writeBackFrom);
        m_writeBackFrom = m_size;
    }
    // A sync at a time; where the last is still going, the next waits for more bytes.
    if (m_syncAsItGoes && m_file != nullptr && m_size - m_syncFrom >= kSyncStep &&
        (!m_syncing.valid() ||
         m_syncing.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        TakeSync();
        m_syncFrom = m_size;
        m_syncing = std::async(std::launch::async, [file = m_file] {
            std::error_code ec;
            file->Sync(ec);
            return ec;
        });
    }
}

void TextWriter::TakeSync() {
    if (m_syncing.valid()) {
        const std::error_code ec = m_syncing.get();
        m_syncFailed = m_syncFailed ? m_syncFailed : ec;
    }
}

void TextWriter::WaitForSyncs() {
    TakeSync();
    if (m_syncFailed) {
        ThrowFileError(FileError::Cause::diskFull, m_path, m_syncFailed);
    }
}

}  // namespace lv
