// KeePass 2's XML: KeePassFile, its Meta, and a Root with one Group of an Entry per text, each
// holding String elements of a Key and a Value. KeePass and KeePassXC import it as it is.

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "store/exchange/ascii.h"
#include "store/exchange/export_formats.h"
#include "store/exchange/export_row.h"

namespace lv {
namespace {

// The name of the database and of its group, as KeePass shows them.
constexpr char kDatabaseName[] = "Lockvane";

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The bytes that go out as they are: the escape's look at each byte is one load.
constexpr std::array<bool, 256> PlainBytes() {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>' && c != 0xEF;
    }
    return plain;
}
constexpr std::array<bool, 256> kPlain = PlainBytes();

// Whether one of the eight bytes in word is not plain: below 0x20, '&', '<', '>', or 0xEF,
// which begins U+FFFE and U+FFFF. Each test is exact for the word as a whole.
constexpr bool AnyNotPlain(std::uint64_t word) {
    return (BytesBelow(word, 0x20) | BytesOf(word, '&') |
            BytesOf(word | (0x0101010101010101u * 2), '>') |  // '<' is '>' less its bit 1
            BytesOf(word, 0xEF)) != 0;
}

// Copies text, of eight bytes or more, to out eight bytes at a time, the last eight
// overlapping those before, while they are plain; whether all were.
// Speed: a look and a copy a byte took 198 ms of the XML export of 1 M entries, this 175 (its
// entries alone, the best of 40); guarded by bench/run.sh's export; the Windows product runs it.
bool PutAllPlain(char* out, std::string_view text) {
    const std::size_t last = text.size() - 8;
    for (std::size_t i = 0;; i += 8) {
        const std::size_t at = i < last ? i : last;
        const std::uint64_t word = WordAt(text.data() + at);
        if (AnyNotPlain(word)) {
            return false;
        }
        std::memcpy(out + at, &word, sizeof word);
        if (at == last) {
            return true;
        }
    }
}

// Puts the first byte of rest, which is not plain, at out as XML carries it: an escape, a CR
// as a reference, which a reader would otherwise make a LF, or the byte itself. Returns the
// end, or nullptr where XML 1.0 cannot carry it even as a reference: a control character but
// tab, CR and LF, or U+FFFE or U+FFFF.
char* PutNotPlain(char* out, std::string_view rest) {
    switch (static_cast<unsigned char>(rest[0])) {
        case '&':
            return Put(out, "&amp;");
        case '<':
            return Put(out, "&lt;");
        case '>':
            return Put(out, "&gt;");
        case '\r':
            return Put(out, "&#13;");
        case '\t':
        case '\n':
            break;
        case 0xEF:
            if (rest.substr(1, 2) == "\xBF\xBE" || rest.substr(1, 2) == "\xBF\xBF") {
                return nullptr;
            }
            break;
        default:
            return nullptr;
    }
    *out = rest[0];
    return out + 1;
}

// Puts text at out as element content; out has room for kMostPerByte bytes a byte of text.
// Returns the end, or nullptr where XML cannot carry text.
constexpr std::size_t kMostPerByte = 5;  // "&amp;"
char* PutEscaped(char* out, std::string_view text) {
    if (text.size() >= 8 && PutAllPlain(out, text)) {
        return out + text.size();
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kPlain[static_cast<unsigned char>(text[i])]) {
            *out++ = text[i];
        } else if ((out = PutNotPlain(out, text.substr(i))) == nullptr) {
            return nullptr;
        }
    }
    return out;
}

// The entries' UUIDs: random for each export, so that two exports merged into one database
// do not take each other's entries for the same; distinct within one, as splitmix64 is a
// bijection of the count.
class Uuids {
public:
    static constexpr std::size_t kSize = 24;  // in base64
    Uuids() {
        std::random_device random;
        for (std::uint64_t& half : m_base) {
            half = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        }
    }
    // Puts the n-th UUID at out, in base64; returns its end.
    char* Put(char* out, std::uint64_t n) const {
        std::array<unsigned char, 18> bytes{};  // 16 and two zeros, which base64 leaves out
        for (int half = 0; half < 2; ++half) {
            const std::uint64_t value = Mix(m_base[half] + n);
            for (int i = 0; i < 8; ++i) {
                bytes[static_cast<std::size_t>(half * 8 + i)] =
                    static_cast<unsigned char>(value >> (56 - 8 * i));
            }
        }
        static constexpr char kDigits[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < 18; i += 3) {
            const unsigned triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            for (std::size_t k = 0; k < 4; ++k) {
                *out++ = kDigits[(triple >> (18 - 6 * k)) & 63];
            }
        }
        out[-2] = out[-1] = '=';
        return out;
    }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_base[2] = {};
};

// Each String element's start, through its Value's opening tag, as one piece of known size.
// Speed: four appends of C strings an element made the XML export of 1 M entries 1428 ms, this
// 1362 (the best of five); guarded by bench/run.sh's export; the Windows product runs it.
constexpr std::string_view kTitle = "<String><Key>Title</Key><Value>";
constexpr std::string_view kUrl = "<String><Key>URL</Key><Value>";
constexpr std::string_view kUserName = "<String><Key>UserName</Key><Value>";
constexpr std::string_view kPassword =
    "<String><Key>Password</Key><Value ProtectInMemory=\"True\">";
constexpr std::string_view kNotes = "<String><Key>Notes</Key><Value>";
constexpr std::string_view kEnd = "</Value></String>";
constexpr std::string_view kEntryStart = "\t\t\t<Entry><UUID>";
constexpr std::string_view kUuidEnd = "</UUID>";
constexpr std::string_view kEntryEnd = "</Entry>";

// The most bytes an entry of row takes.
std::size_t EntryBound(const ExportRow& row) {
    constexpr std::size_t kMarkup =
        kEntryStart.size() + Uuids::kSize + kUuidEnd.size() + kTitle.size() + kUrl.size() +
        kUserName.size() + kPassword.size() + kNotes.size() + 5 * kEnd.size() + kEntryEnd.size();
    return kMarkup + kMostPerByte * (row.name.size() + row.url.size() + row.userName.size() +
                                     row.password.size() + row.note.size());
}

// A String element at out: kStart, the escaped value and kEnd. An empty user name, password or
// note goes out as no element, which KeePass reads as empty. A nullptr out, an earlier text
// that failed, stays. Speed: the empty elements made the XML export of 1 M entries 412 MB, not
// 379 MB; kStart passed as a value, a copy of a size known only then, took 175 ms of it, as a
// template argument 159 (its entries alone, the best of 40); guarded by bench/run.sh's export;
// the Windows product runs it.
template <const std::string_view& kStart, bool kOptional = true>
char* PutString(char* out, std::string_view value) {
    if (out == nullptr || (kOptional && value.empty())) {
        return out;
    }
    out = PutEscaped(Put(out, kStart), value);
    return out == nullptr ? nullptr : Put(out, kEnd);
}

// The entry as one line at out, which has room for EntryBound(row) bytes; the line holds no
// line break of its own (no text of the list does). Returns its end, or nullptr where XML
// cannot carry one of its texts.
char* PutEntry(char* out, const ExportRow& row, const Uuids& uuids, std::uint64_t n) {
    out = Put(uuids.Put(Put(out, kEntryStart), n), kUuidEnd);
    out = PutString<kTitle, false>(out, row.name);
    out = PutString<kUrl, false>(out, row.url);
    out = PutString<kUserName>(out, row.userName);
    out = PutString<kPassword>(out, row.password);
    out = PutString<kNotes>(out, row.note);
    return out == nullptr ? nullptr : Put(out, kEntryEnd);
}

// Writes the entry and its line end; false, with nothing written, where XML cannot carry it.
// Speed: each entry made in a std::string, then copied to the writer, took 303 ms of the XML
// export of 1 M entries, made in the writer's buffer 198 (its entries alone, the best of 40);
// guarded by bench/run.sh's export; the Windows product runs it.
bool WriteEntry(TextWriter& out, std::string& aside, const ExportRow& row, const Uuids& uuids,
                std::uint64_t n) {
    const std::size_t bound = EntryBound(row);
    if (bound > out.Capacity()) {  // texts of kilobytes: the entry is made aside
        aside.resize(bound);
        const char* const end = PutEntry(aside.data(), row, uuids, n);
        if (end == nullptr) {
            return false;
        }
        out.WriteString({aside.data(), static_cast<std::size_t>(end - aside.data())});
    } else {
        char* const start = out.Reserve(bound);
        const char* const end = PutEntry(start, row, uuids, n);
        if (end == nullptr) {
            return false;
        }
        out.Commit(static_cast<std::size_t>(end - start));
    }
    out.WriteString("\n");
    return true;
}

void WriteHead(TextWriter& out, const Uuids& uuids) {
    char groupUuid[Uuids::kSize];
    uuids.Put(groupUuid, 0);
    out.WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    out.WriteString("<KeePassFile>\n\t<Meta>\n\t\t<Generator>");
    out.WriteString(kDatabaseName);
    out.WriteString("</Generator>\n\t\t<DatabaseName>");
    out.WriteString(kDatabaseName);
    out.WriteString("</DatabaseName>\n\t</Meta>\n\t<Root>\n\t\t<Group>\n\t\t\t<UUID>");
    out.WriteString({groupUuid, sizeof groupUuid});
    out.WriteString("</UUID>\n\t\t\t<Name>");
    out.WriteString(kDatabaseName);
    out.WriteString("</Name>\n");
}

void WriteTail(TextWriter& out) { out.WriteString("\t\t</Group>\n\t</Root>\n</KeePassFile>\n"); }

}  // namespace

ExportCounts WriteKeePassXml(const EntryList& list, TextWriter& out) {
    const Uuids uuids;
    WriteHead(out, uuids);
    std::uint64_t next = 1;
    std::string aside;
    const ExportCounts counts = ForEachExportRow(list, [&](const ExportRow& row) {
        if (!WriteEntry(out, aside, row, uuids, next)) {
            return false;
        }
        ++next;
        return true;
    });
    WriteTail(out);
    return counts;
}

}  // namespace lv
