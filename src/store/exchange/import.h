#pragma once
// Passwords that a browser or another password manager exported, as a CSV file, taken into
// the list: the file read into rows, and those rows merged as a conflict copy is.

#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/memory.h"
#include "store/list/entry_list.h"
#include "store/merge/change_record.h"

namespace lv {

// Whose export a file is, told by its first row's column names.
enum class ImportFormat {
    chromium,  // Chrome, Edge and the other Chromium browsers
    firefox,
    apple,  // Safari and Apple's Passwords
    bitwarden,
    onePassword,
    lastPass,
    protonPass,
    dashlane,  // the credentials.csv of its ZIP
    keePassXc,
    lockvane,  // this program's own export: Chrome's columns, so it reads as chromium
    guessed,   // none of those, but columns that are plainly address, user name and password
};

// Why a file was not read at all.
enum class ImportRefusal {
    none,
    noColumns,        // no column is plainly the address, user name and password
    notText,          // not UTF-8 text, nor a ZIP holding credentials.csv
    unfinishedQuote,  // a quoted field runs to the file's end
};

// Why a row of the file is not taken.
enum class SkipReason {
    lineBreak,  // a field holds a line break, which the list cannot keep
    nul,        // a field holds a NUL
    endOfText,  // a field holds a 0x1A, which ends the store file's text
    codePage,   // a character that the system's code page cannot spell (Windows)
    noAddress,  // neither an address nor a title
};

// Views into the bytes of the ImportRead that holds the row.
struct ImportedRow {
    std::string_view text;  // the address, a blank and the title after it where it says more
    std::string_view userName;
    std::string_view password;
};

// The bytes that a read's rows view: the file's own text, and texts made of it, in chunks that
// never move.
// Speed: three std::strings a row, and their page faults, took a third of the read of a
// 100 000-row export; guarded by bench/run.sh's import; the Windows product runs it.
class ImportBytes {
public:
    ImportBytes() = default;
    // A copy shares the bytes so far, and keeps what it is given later in chunks of its own.
    ImportBytes(const ImportBytes& other) : m_held(other.m_held), m_chunks(other.m_chunks) {}
    ImportBytes& operator=(const ImportBytes& other);
    ImportBytes(ImportBytes&& other) noexcept;
    ImportBytes& operator=(ImportBytes&& other) noexcept;
    ~ImportBytes() = default;

    // Holds text, whose bytes the rows may view from then on.
    std::string_view Hold(std::string text);
    // Holds owner, whose bytes text views, for as long as the rows may view them.
    std::string_view Hold(std::shared_ptr<const void> owner, std::string_view text);
    // A copy of the pieces one after another, that lives as long as this.
    std::string_view Keep(std::initializer_list<std::string_view> pieces);
    // Piece itself where it lies in a held text, else Keep's copy.
    std::string_view Lasting(std::string_view piece);
    // Holds what other holds too, so that views into other's bytes live as long as this.
    void Adopt(const ImportBytes& other);

private:
    static constexpr std::size_t kChunk = std::size_t{64} << 10;
    struct Held {
        std::shared_ptr<const void> owner;
        std::string_view text;  // what owner holds
    };
    std::vector<Held> m_held;
    std::vector<std::shared_ptr<char[]>> m_chunks;
    char* m_free = nullptr;  // in the last chunk, which no copy shares
    std::size_t m_left = 0;
};

struct SkippedRow {
    int line = 0;      // the file's line where the row begins, from 1
    std::string name;  // its address or title, as far as the list could show it
    SkipReason reason = SkipReason::lineBreak;
};

// In large pages once big. Speed: in small ones, the rows and the table of their texts took
// 2 000 faults more in the read of 100 000 rows; guarded by bench/run.sh's import; Windows gets
// small pages.
using ImportedRows = std::vector<ImportedRow, os::PageAllocator<ImportedRow>>;

class FilePairs;

struct ImportRead {
    ImportFormat format = ImportFormat::guessed;
    ImportRefusal refusal = ImportRefusal::none;
    ImportBytes bytes;
    ImportedRows rows;  // in file order
    // Which rows give each text, found once the file's rows are all read, for both the plan and
    // the merge; null where rows were added since.
    std::shared_ptr<const FilePairs> pairs;
    std::vector<SkippedRow> skipped;
    int notes = 0;           // rows whose notes are not kept
    int oneTimeSecrets = 0;  // rows whose one-time-password secret is not kept
    int extraFields = 0;     // rows with other fields that are not kept
    int notLogins = 0;       // rows that hold no login (secure notes, cards): not taken
    // A row of copies of the three.
    void Add(std::string_view text, std::string_view userName, std::string_view password) {
        pairs.reset();
        rows.push_back({bytes.Keep({text}), bytes.Keep({userName}), bytes.Keep({password})});
    }
};

// Reads path: raises a FileError where it cannot be read (missing, another's, too large).
ImportRead ReadImport(const std::string& path);

// What a merge of read into list would do, before anything changes; each row of read counts
// in one of the three.
struct ImportPlan {
    int added = 0;         // entries that the list lacks
    int alreadyThere = 0;  // the same address with the same pair, or one of its marked rows
    int differ = 0;        // the same address with another pair: kept as two rows
};
ImportPlan PlanImport(const ImportRead& read, const EntryList& list,
                      std::time_t when = std::time(nullptr));

// The mark after the address of an imported row kept beside a different one, in local time:
// "(imported 2026-12-18)". The merges take such rows for marked rows of the address, as they
// take their own conflict rows.
std::string ImportMark(std::time_t when);

// Merges read into list as PlanImport said; each text it changes is touched in record first.
ImportPlan ApplyImport(const ImportRead& read, EntryList& list, ChangeRecord& record,
                       std::time_t when);

}  // namespace lv
