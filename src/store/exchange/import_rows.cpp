#include "store/exchange/import_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "collate/code_page.h"

namespace lv {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The case of ASCII letters, a byte at a time: the fields are UTF-8, whose other bytes no
// single-byte locale's std::tolower may change.
// Speed: a lower-case copy of the title, the address and its host took 67 ms of the import of
// 100 000 rows; compared in place, no copy; and std::tolower's calls 15% of the read after that;
// guarded by bench/run.sh's import; the Windows product runs it.
char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LowerEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerByte(x) == LowerByte(y);
           });
}

// Whether text in lower case starts with lower, a lower-case word.
bool LowerStartsWith(std::string_view text, std::string_view lower) {
    return text.size() >= lower.size() &&
           std::equal(lower.begin(), lower.end(), text.begin(),
                      [](char l, char c) { return l == LowerByte(c); });
}

// Whether piece, in lower case, stands anywhere in text in lower case, as an empty piece does.
bool LowerHolds(std::string_view text, std::string_view piece) {
    const auto same = [](char x, char y) { return LowerByte(x) == LowerByte(y); };
    return piece.empty() ||
           std::search(text.begin(), text.end(), piece.begin(), piece.end(), same) != text.end();
}

// The host of an address, without a leading "www." in any case.
std::string_view HostOf(std::string_view address) {
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        address.remove_prefix(scheme + 3);
    }
    const auto path = std::find_if(address.begin(), address.end(),
                                   [](char c) { return c == '/' || c == '?' || c == '#'; });
    address = address.substr(0, static_cast<std::size_t>(path - address.begin()));
    if (const std::size_t at = address.rfind('@'); at != std::string_view::npos) {
        address.remove_prefix(at + 1);
    }
    address = address.substr(0, address.find(':'));
    return LowerStartsWith(address, "www.") ? address.substr(4) : address;
}

// Speed: find_first_of, a look through the set for each byte, took 8% of the import of 100 000
// rows; guarded by bench/run.sh's import; the Windows product runs it.
bool HasLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// A record's fields by column, "" past its end.
class Fields {
public:
    explicit Fields(const CsvFields& record) : m_record(record) {}
    std::string_view operator[](int column) const {
        const auto at = static_cast<std::size_t>(column);
        return column >= 0 && at < m_record.fields.size() ? m_record.fields[at]
                                                          : std::string_view();
    }
    bool AnyOf(const std::vector<int>& columns) const {
        return std::any_of(columns.begin(), columns.end(),
                           [this](int column) { return !(*this)[column].empty(); });
    }
    bool Empty() const {
        return std::all_of(m_record.fields.begin(), m_record.fields.end(),
                           [](std::string_view field) { return field.empty(); });
    }

private:
    const CsvFields& m_record;
};

// What one record holds, in UTF-8, before the checks. Its text is base, and said and comment
// after a blank each where they are not empty.
struct Pieces {
    std::string_view base, said, comment;
    std::string_view userName, password;
    bool notes = false, oneTimeSecret = false, extraFields = false;
};

// The address, a blank and whatever of the title and the comment tells more.
// Chrome's columns hold this program's own export too, which writes a row's comment, the text
// after the address's first blank, as the note: a note of one line is taken back as it.
Pieces PiecesOf(const Fields& fields, const ImportColumns& columns) {
    Pieces pieces;
    std::string_view address = Trim(fields[columns.address]);
    if (columns.addressList) {
        // The first of an item's addresses is its address; the others are not kept, and the
        // row counts as one with other fields.
        const std::size_t comma = address.find(',');
        pieces.extraFields = comma != address.npos && !Trim(address.substr(comma + 1)).empty();
        address = Trim(address.substr(0, comma));
    }
    const std::string_view title = Trim(fields[columns.title]);
    std::string_view comment;
    for (int column : columns.notes) {
        const std::string_view note = fields[column];
        if (columns.format == ImportFormat::chromium && comment.empty() && !HasLineBreak(note)) {
            comment = Trim(note);
        } else if (!note.empty()) {
            pieces.notes = true;
        }
    }
    pieces.base = address.empty() ? title : address;
    if (!address.empty() && TitleSaysMore(title, address) && comment.find(title) == comment.npos) {
        pieces.said = title;
    }
    if (!pieces.base.empty()) {
        pieces.comment = comment;
    }
    for (int column : columns.userNames) {
        if (!fields[column].empty()) {
            pieces.userName = fields[column];
            break;
        }
    }
    pieces.password = fields[columns.password];
    pieces.oneTimeSecret = fields.AnyOf(columns.oneTimeSecrets);
    pieces.extraFields = pieces.extraFields || fields.AnyOf(columns.extraFields);
    return pieces;
}

std::string JoinedText(const Pieces& pieces) {
    std::string text(pieces.base);
    for (const std::string_view more : {pieces.said, pieces.comment}) {
        if (!more.empty()) {
            text.append(" ").append(more);
        }
    }
    return text;
}

// The text of pieces, kept in bytes: the base itself where nothing follows it.
std::string_view TextOf(const Pieces& pieces, ImportBytes& bytes) {
    if (pieces.said.empty() && pieces.comment.empty()) {
        return bytes.Lasting(pieces.base);
    }
    if (pieces.comment.empty()) {
        return bytes.Keep({pieces.base, " ", pieces.said});
    }
    if (pieces.said.empty()) {
        return bytes.Keep({pieces.base, " ", pieces.comment});
    }
    return bytes.Keep({pieces.base, " ", pieces.said, " ", pieces.comment});
}

// What of the list cannot keep a field holds, in one pass over it.
// Speed: a search for each of the four took 5% of the import of 100 000 rows in the profile;
// guarded by bench/run.sh's import; the Windows product runs it.
struct Unkept {
    bool lineBreak = false, nul = false, endOfText = false;
    Unkept operator|(const Unkept& other) const {
        return {lineBreak || other.lineBreak, nul || other.nul, endOfText || other.endOfText};
    }
};
Unkept UnkeptIn(std::string_view field) {
    Unkept unkept;
    for (const char c : field) {
        if (static_cast<unsigned char>(c) <= 0x1A) {
            unkept.lineBreak = unkept.lineBreak || c == '\r' || c == '\n';
            unkept.nul = unkept.nul || c == '\0';
            unkept.endOfText = unkept.endOfText || c == '\x1A';
        }
    }
    return unkept;
}

// A line break in any field first; then, field by field, a NUL before a 0x1A. A plain record's
// fields hold none of them.
std::optional<SkipReason> ReasonToSkip(const Pieces& pieces, bool plain) {
    if (pieces.base.empty()) {
        return SkipReason::noAddress;
    }
    if (plain) {
        return std::nullopt;
    }
    const Unkept fields[] = {
        UnkeptIn(pieces.base) | UnkeptIn(pieces.said) | UnkeptIn(pieces.comment),
        UnkeptIn(pieces.userName), UnkeptIn(pieces.password)};
    for (const Unkept& field : fields) {
        if (field.lineBreak) {
            return SkipReason::lineBreak;
        }
    }
    for (const Unkept& field : fields) {
        if (field.nul) {
            return SkipReason::nul;
        }
        if (field.endOfText) {
            return SkipReason::endOfText;
        }
    }
    return std::nullopt;
}

// The name of a skipped row, as far as the list can show it: its first line, where the code
// page spells it.
std::string NameOf(const Fields& fields, const ImportColumns& columns) {
    for (int column : {columns.address, columns.title}) {
        std::string_view name = Trim(fields[column]);
        name = name.substr(0, std::min(name.find_first_of("\r\n"), name.find('\0')));
        if (name.empty()) {
            continue;
        }
        if (std::optional<std::string> local = FromUtf8(name)) {
            return *local;
        }
    }
    return {};
}

bool IsLogin(const Fields& fields, const ImportColumns& columns) {
    const std::string_view type = Trim(fields[columns.type]);
    if (!type.empty() && !(type.size() == 5 && LowerStartsWith(type, "login"))) {
        return false;
    }
    return columns.notLoginAddress.empty() ||
           Trim(fields[columns.address]) != columns.notLoginAddress;
}

}  // namespace

bool TitleSaysMore(std::string_view title, std::string_view address) {
    const std::string_view said = Trim(title);
    if (said.empty() || LowerEqual(said, address)) {
        return false;
    }
    const std::string_view bare = LowerStartsWith(said, "www.") ? said.substr(4) : said;
    return said.find(' ') != said.npos || !LowerHolds(HostOf(address), bare);
}

void TakeRecord(const CsvFields& record, const ImportColumns& columns, bool ascii,
                ImportRead& read) {
    const Fields fields(record);
    if (fields.Empty()) {
        return;
    }
    if (!IsLogin(fields, columns)) {
        ++read.notLogins;
        return;
    }
    const Pieces pieces = PiecesOf(fields, columns);
    std::optional<SkipReason> skip = ReasonToSkip(pieces, record.plain);
    if (!skip && !ascii) {
        std::optional<std::string> text = FromUtf8(JoinedText(pieces));
        std::optional<std::string> userName = FromUtf8(pieces.userName);
        std::optional<std::string> password = FromUtf8(pieces.password);
        if (text && userName && password) {
            read.Add(*text, *userName, *password);
        } else {
            skip = SkipReason::codePage;
        }
    } else if (!skip) {
        read.rows.push_back({TextOf(pieces, read.bytes), read.bytes.Lasting(pieces.userName),
                             read.bytes.Lasting(pieces.password)});
    }
    if (skip) {
        read.skipped.push_back({record.line, NameOf(fields, columns), *skip});
        return;
    }
    read.notes += pieces.notes ? 1 : 0;
    read.oneTimeSecrets += pieces.oneTimeSecret ? 1 : 0;
    read.extraFields += pieces.extraFields ? 1 : 0;
}

}  // namespace lv
