#pragma once
// Passwords that a browser or another password manager exported, as a CSV file, taken into
// the list: the file read into rows, and those rows merged as a conflict copy is.

#include <ctime>
#include <string>
#include <vector>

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

struct ImportedRow {
    std::string text;  // the address, a blank and the title after it where it says more
    std::string userName;
    std::string password;
};

struct SkippedRow {
    int line = 0;      // the file's line where the row begins, from 1
    std::string name;  // its address or title, as far as the list could show it
    SkipReason reason = SkipReason::lineBreak;
};

struct ImportRead {
    ImportFormat format = ImportFormat::guessed;
    ImportRefusal refusal = ImportRefusal::none;
    std::vector<ImportedRow> rows;  // in file order
    std::vector<SkippedRow> skipped;
    int notes = 0;           // rows whose notes are not kept
    int oneTimeSecrets = 0;  // rows whose one-time-password secret is not kept
    int extraFields = 0;     // rows with other fields that are not kept
    int notLogins = 0;       // rows that hold no login (secure notes, cards): not taken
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
