#pragma once
// The store file's text stream: lines end in CR LF or LF, a 0x1A byte ends the file,
// and written line feeds become CR LF.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "store/file/content_hash.h"
#include "os/file.h"

namespace lv {

class TextReader {
public:
    // Failures raise a FileError for path.
    TextReader(os::File& file, std::string path);
    // Sets line to the next line's text without its line end; false at the end of the file,
    // with line empty. A NUL ends the text and drops the rest of its line.
    bool ReadString(std::string& line);
    // The three lines of the next record, as three calls of ReadString would read them; false,
    // as ReadString would stop, at the end of the file or at an empty first line. The views
    // hold until the next call.
    bool ReadRecord(std::string_view (&lines)[3]);
    // Reads what is left, past a 0x1A too, and tells whether it holds anything but line
    // ends and 0x1A bytes.
    bool RestHoldsContent();
    std::uint64_t Hash() const { return m_hash.Value(); }
    // A line read so far held a NUL: text that a save cannot give back.
    bool CutText() const { return m_cutText; }
    // The file is UTF-16 text (Notepad's "Unicode"): a byte-order mark, then NULs or nothing.
    // Known once the first read has been made.
    bool BeginsAsUtf16() const { return m_utf16; }

private:
    bool Fill();
    bool TakeRecordInBuffer(std::string_view (&lines)[3]);
    std::size_t NulFrom(std::size_t pos) const;
    os::File& m_file;
    std::string m_path;
    std::vector<char> m_buffer;
    std::string m_spill[3];  // a record's lines where they do not lie whole in the buffer
    ContentHash m_hash;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_textEnd = 0;  // m_end, or the first 0x1A in the buffer
    std::size_t m_nulAt = 0;    // the first NUL from m_pos on, or m_end; stale once behind m_pos
    bool m_atEof = false;       // the file has no more bytes
    bool m_ended = false;       // a 0x1A was met: the text has ended
    bool m_first = true;        // the next fill reads the file's first bytes
    bool m_cutText = false;
    bool m_utf16 = false;
};

class TextWriter {
public:
    TextWriter(os::File& file, std::string path);
    // Writes nowhere: Hash and Size tell what it would have written.
    TextWriter();
    // The bytes that WriteString puts out for text.
    static std::uint64_t SizeWritten(std::string_view text) {
        if (text.empty() || std::memchr(text.data(), '\n', text.size()) == nullptr) {
            return text.size();
        }
        return text.size() + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    }
    // Each LF is written as CR LF.
    void WriteString(std::string_view text) {
        // A save writes millions of short texts and line ends: those that fit go straight in.
        // Speed: guarded by BM_Save; the Windows product runs it.
        const std::size_t room = m_buffer.size() - m_used;
        if (text.size() == 1 && text[0] == '\n' && room >= 2) {
            m_buffer[m_used] = '\r';
            m_buffer[m_used + 1] = '\n';
            m_used += 2;
        } else if (!text.empty() && text.size() <= room &&
                   std::memchr(text.data(), '\n', text.size()) == nullptr) {
            std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
            m_used += text.size();
        } else if (!text.empty()) {
            WriteInPieces(text);
        }
    }
    // For a writer that makes its text in place: room for size bytes (at most Capacity()) in
    // the buffer, flushed first where it lacks them. The text written there must hold no LF.
    char* Reserve(std::size_t size) {
        if (m_buffer.size() - m_used < size) {
            Flush();
        }
        return m_buffer.data() + m_used;
    }
    // Puts out the first size bytes of the room that Reserve gave.
    void Commit(std::size_t size) { m_used += size; }
    std::size_t Capacity() const { return m_buffer.size(); }
    // Writes what is buffered; the stream's errors come out here or in WriteString.
    void Flush();
    // For bytes of which no stamp is kept: Hash then tells nothing.
    // Speed: the hash took 39 ms of the XML export of 1 M entries; guarded by bench/run.sh's
    // export; the Windows product runs it.
    void LeaveUnhashed() { m_hashed = false; }
    // For a large file written once: what is written goes to the disk on a thread of its own
    // while the rest is made, so that the last sync waits for little; WaitForSyncs then reports
    // a failure of any of them.
    // Speed: the sync of the XML export of 1 M entries, 379 MB, waited 590 ms at the end;
    // guarded by bench/run.sh's export; the Windows product runs it.
    void SyncAsItGoes() { m_syncAsItGoes = true; }
    // Waits for the syncs that SyncAsItGoes started; raises the first one's failure.
    void WaitForSyncs();
    std::uint64_t Hash() const { return m_hash.Value(); }
    std::uint64_t Size() const { return m_size; }

private:
    void WriteInPieces(std::string_view text);
    // Waits for the sync under way, if any, and keeps its failure unless one came before.
    void TakeSync();
    void Put(const char* data, std::size_t size);
    os::File* m_file;  // none: the bytes are only counted and hashed
    std::string m_path;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    ContentHash m_hash;
    bool m_hashed = true;
    std::uint64_t m_size = 0;
    std::uint64_t m_writeBackFrom = 0;  // the bytes before it are on their way to the disk
    bool m_syncAsItGoes = false;
    std::uint64_t m_syncFrom = 0;            // the bytes before it are synced, or being synced
    std::future<std::error_code> m_syncing;  // joined before the writer goes
    std::error_code m_syncFailed;
};

}  // namespace lv
