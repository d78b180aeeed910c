// KeePass 2's XML: KeePassFile, its Meta, and a Root with one Group of an Entry per text, each
// holding String elements of a Key and a Value. KeePass and KeePassXC import it as it is.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "store/exchange/export_formats.h"
#include "store/exchange/export_row.h"

namespace lv {
namespace {

// The name of the database and of its group, as KeePass shows them.
constexpr char kDatabaseName[] = "Lockvane";

// Whether XML 1.0 can carry text: no control character but tab, CR and LF, and neither
// U+FFFE nor U+FFFF, even as a reference.
bool XmlCarries(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            return false;
        }
        if (c == 0xEF && text.substr(i + 1, 2) == "\xBF\xBE") {
            return false;
        }
        if (c == 0xEF && text.substr(i + 1, 2) == "\xBF\xBF") {
            return false;
        }
    }
    return true;
}

bool XmlCarries(const ExportRow& row) {
    return XmlCarries(row.url) && XmlCarries(row.name) && XmlCarries(row.userName) &&
           XmlCarries(row.password) && XmlCarries(row.note);
}

// text as element content; a CR as a reference, which a reader would otherwise make a LF.
void WriteEscaped(TextWriter& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
            case '&':
                escaped = "&amp;";
                break;
            case '<':
                escaped = "&lt;";
                break;
            case '>':
                escaped = "&gt;";
                break;
            case '\r':
                escaped = "&#13;";
                break;
            default:
                continue;
        }
        out.WriteString(text.substr(from, i - from));
        out.WriteString(escaped);
        from = i + 1;
    }
    out.WriteString(text.substr(from));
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
    // The n-th UUID, in base64.
    std::string Base64(std::uint64_t n) const {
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
        std::string out;
        for (std::size_t i = 0; i < 18; i += 3) {
            const unsigned triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            for (int k = 3; k >= 0; --k) {
                out += kDigits[(triple >> (6 * k)) & 63];
            }
        }
        out.resize(22);
        return out + "==";
    }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_base[2] = {};
};

void WriteString(TextWriter& out, const char* key, std::string_view value, bool protect) {
    out.WriteString("\t\t\t\t<String><Key>");
    out.WriteString(key);
    out.WriteString(protect ? "</Key><Value ProtectInMemory=\"True\">" : "</Key><Value>");
    WriteEscaped(out, value);
    out.WriteString("</Value></String>\n");
}

void WriteEntry(TextWriter& out, const ExportRow& row, const std::string& uuid) {
    out.WriteString("\t\t\t<Entry>\n\t\t\t\t<UUID>");
    out.WriteString(uuid);
    out.WriteString("</UUID>\n");
    WriteString(out, "Title", row.name, false);
    WriteString(out, "URL", row.url, false);
    WriteString(out, "UserName", row.userName, false);
    WriteString(out, "Password", row.password, true);
    WriteString(out, "Notes", row.note, false);
    out.WriteString("\t\t\t</Entry>\n");
}

void WriteHead(TextWriter& out, const std::string& groupUuid) {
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
    WriteHead(out, uuids.Base64(0));
    std::uint64_t next = 1;
    const ExportCounts counts = ForEachExportRow(list, [&](const ExportRow& row) {
        if (!XmlCarries(row)) {
            return false;
        }
        WriteEntry(out, row, uuids.Base64(next++));
        return true;
    });
    WriteTail(out);
    return counts;
}

}  // namespace lv
