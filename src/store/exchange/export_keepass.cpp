// KeePass 2's XML: KeePassFile, its Meta, and a Root with one Group of an Entry per text, each
// holding String elements of a Key and a Value. KeePass and KeePassXC import it as it is.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "store/exchange/export_formats.h"
#include "store/exchange/export_row.h"

namespace lv {
namespace {

// The name of the database and of its group, as KeePass shows them.
constexpr char kDatabaseName[] = "Lockvane";

// Appends text to out as element content, a CR as a reference, which a reader would
// otherwise make a LF; false where XML 1.0 cannot carry it: a control character but tab, CR and
// LF, or U+FFFE or U+FFFF, even as a reference. One pass, runs of plain bytes appended whole.
// Speed: a check, then a pass that appended each escape apart, took a quarter of the XML export
// of 1 M entries; guarded by bench/run.sh's export; the Windows product runs it.
constexpr std::array<bool, 256> PlainBytes() {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>' && c != 0xEF;
    }
    return plain;
}
// The bytes that go out as they are: the escape's look at each byte is one load.
constexpr std::array<bool, 256> kPlain = PlainBytes();

bool AppendEscaped(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kPlain[c]) {
            continue;
        }
        const char* escaped = nullptr;
        if (c == '&') {
            escaped = "&amp;";
        } else if (c == '<') {
            escaped = "&lt;";
        } else if (c == '>') {
            escaped = "&gt;";
        } else if (c == '\r') {
            escaped = "&#13;";
        } else if (c == 0xEF) {
            const std::string_view next = text.substr(i + 1, 2);
            if (next == "\xBF\xBE" || next == "\xBF\xBF") {
                out.resize(start);
                return false;
            }
            continue;
        } else if (c != '\t' && c != '\n') {
            out.resize(start);
            return false;
        } else {
            continue;
        }
        out.append(text.substr(from, i - from)) += escaped;
        from = i + 1;
    }
    out.append(text.substr(from));
    return true;
}

// The entries' UUIDs: random for each export, so that two exports merged into one database
// do not take each other's entries for the same; distinct within one, as splitmix64 is a
// bijection of the count.
class Uuids {
public:
    Uuids() {
        std::random_device random;
        for (std::uint64_t& half : m_base) {
            half = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        }
    }
    // Appends the n-th UUID, in base64.
    void AppendBase64(std::string& out, std::uint64_t n) const {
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
        char digits[24];
        for (std::size_t i = 0; i < 18; i += 3) {
            const unsigned triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            for (std::size_t k = 0; k < 4; ++k) {
                digits[i / 3 * 4 + k] = kDigits[(triple >> (18 - 6 * k)) & 63];
            }
        }
        digits[22] = digits[23] = '=';
        out.append(digits, sizeof digits);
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

// An empty user name, password or note goes out as no element, which KeePass reads as empty.
// Speed: the empty elements made the XML export of 1 M entries 412 MB, not 379 MB;
// guarded by bench/run.sh's export; the Windows product runs it.
bool AppendString(std::string& out, std::string_view start, std::string_view value,
                  bool optional = true) {
    if (optional && value.empty()) {
        return true;
    }
    out += start;
    if (!AppendEscaped(out, value)) {
        return false;
    }
    out += kEnd;
    return true;
}

// The entry as one line in entry, which holds no line break of its own (no text of the list
// does); false, with entry unfinished, where XML cannot carry one of its texts.
bool MakeEntry(std::string& entry, const ExportRow& row, const Uuids& uuids, std::uint64_t n) {
    entry.assign(std::string_view("\t\t\t<Entry><UUID>"));
    uuids.AppendBase64(entry, n);
    entry += std::string_view("</UUID>");
    if (!AppendString(entry, kTitle, row.name, false) ||
        !AppendString(entry, kUrl, row.url, false) ||
        !AppendString(entry, kUserName, row.userName) ||
        !AppendString(entry, kPassword, row.password) || !AppendString(entry, kNotes, row.note)) {
        return false;
    }
    entry += std::string_view("</Entry>");
    return true;
}

void WriteHead(TextWriter& out, const Uuids& uuids) {
    std::string groupUuid;
    uuids.AppendBase64(groupUuid, 0);
    out.WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    out.WriteString("<KeePassFile>\n\t<Meta>\n\t\t<Generator>");
    out.WriteString(kDatabaseName);
    out.WriteString("</Generator>\n\t\t<DatabaseName>");
    out.WriteString(kDatabaseName);
    out.WriteString("</DatabaseName>\n\t</Meta>\n\t<Root>\n\t\t<Group>\n\t\t\t<UUID>");
    out.WriteString(groupUuid);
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
    std::string entry;
    const ExportCounts counts = ForEachExportRow(list, [&](const ExportRow& row) {
        if (!MakeEntry(entry, row, uuids, next)) {
            return false;
        }
        ++next;
        out.WriteString(entry);
        out.WriteString("\n");
        return true;
    });
    WriteTail(out);
    return counts;
}

}  // namespace lv
