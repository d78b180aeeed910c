#include "store/exchange/export_row.h"

#include <array>
#include <optional>

#include "collate/code_page.h"
#include "store/exchange/ascii.h"
#include "store/file/store.h"

namespace lv {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether address begins with a scheme (RFC 3986: a letter, then letters, digits, + - .) and
// its colon; "example.com:8080" is a host and its port, not a scheme.
bool HasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(address[0])) {
        return false;
    }
    for (const char c : address.substr(0, colon)) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    const std::string_view rest = address.substr(colon + 1);
    return rest.starts_with("//") || (!rest.empty() && !IsAsciiDigit(rest[0]));
}

// bytes in UTF-8 as out: themselves where they are ASCII, else in own; false where they are no
// text of the code page.
bool InUtf8(std::string_view bytes, std::string& own, std::string_view& out) {
    if (IsAscii(bytes)) {
        out = bytes;
        return true;
    }
    std::optional<std::string> utf8 = ToUtf8(bytes);
    if (!utf8) {
        return false;
    }
    own = std::move(*utf8);
    out = own;
    return true;
}

// What VisitRecords hands each record to.
struct Walk {
    const std::function<bool(const ExportRow&)>& write;
    ExportCounts counts;
    ExportRow row;
    std::string_view previous;
    bool first = true;
};

void VisitRecord(void* context, std::string_view text, std::string_view userName,
                 std::string_view password) {
    Walk& walk = *static_cast<Walk*>(context);
    // Rows of one text are adjacent and share one pair: the text goes out once.
    if (!walk.first && text == walk.previous) {
        return;
    }
    walk.first = false;
    walk.previous = text;
    if (!MakeExportRow(text, userName, password, walk.row) || !walk.write(walk.row)) {
        ++walk.counts.notText;
        return;
    }
    ++walk.counts.entries;
    if (walk.row.password.empty()) {
        ++walk.counts.withoutPassword;
    }
}

// What a byte of a URL's authority says of its host: in it, past it (the path, query or
// fragment begins), or a mark that moves its bounds.
enum class HostByte : unsigned char { inHost, pastHost, userEnd, bracket, colon };
constexpr std::array<HostByte, 256> HostBytes() {
    std::array<HostByte, 256> kinds{};
    kinds['/'] = kinds['?'] = kinds['#'] = HostByte::pastHost;
    kinds['@'] = HostByte::userEnd;  // a user before the host
    kinds[']'] = HostByte::bracket;  // an IPv6 address holds colons of its own
    kinds[':'] = HostByte::colon;
    return kinds;
}
constexpr std::array<HostByte, 256> kHostBytes = HostBytes();

}  // namespace

std::string_view AddressOf(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string_view UrlOf(std::string_view address, std::string& own) {
    if (address.empty() || HasScheme(address)) {
        return address;
    }
    own.assign("https://").append(address);
    return own;
}

// One pass to the path, marking the last "@" before it and the last "]" and ":" after that,
// each byte's kind by a table. Speed: a scan and three searches back took 7% of the XML export
// of 1 M entries; six comparisons a byte in one pass 82 ms of it, the table 47 (HostOf alone,
// the best of 7); guarded by bench/run.sh's export; the Windows product runs it.
std::string_view HostOf(std::string_view url) {
    const std::size_t slashes = url.find("://");
    if (slashes == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = url.substr(slashes + 3);
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t begin = 0, end = 0, bracket = kNone, colon = kNone;
    for (; end < rest.size(); ++end) {
        const HostByte kind = kHostBytes[static_cast<unsigned char>(rest[end])];
        if (kind == HostByte::inHost) {
            continue;
        }
        if (kind == HostByte::pastHost) {
            break;
        }
        if (kind == HostByte::userEnd) {
            begin = end + 1;
            bracket = colon = kNone;
        } else if (kind == HostByte::bracket) {
            bracket = end;
        } else {
            colon = end;
        }
    }
    if (colon != kNone && (bracket == kNone || colon > bracket)) {
        end = colon;
    }
    return rest.substr(begin, end - begin);
}

bool MakeExportRow(std::string_view text, std::string_view userName, std::string_view password,
                   ExportRow& row) {
    std::string_view utf8Text;
    const auto given = [](std::string_view value, std::string_view none) {
        return value == none ? std::string_view() : value;
    };
    if (!InUtf8(text, row.ownText, utf8Text) ||
        !InUtf8(given(userName, kNoUserName), row.ownUserName, row.userName) ||
        !InUtf8(given(password, kNoPassword), row.ownPassword, row.password)) {
        return false;
    }
    const std::string_view address = AddressOf(utf8Text);
    row.url = UrlOf(address, row.ownUrl);
    row.note =
        address.size() < utf8Text.size() ? utf8Text.substr(address.size() + 1) : std::string_view();
    const std::string_view host = HostOf(row.url);
    row.name = host.empty() ? utf8Text : host;
    return true;
}

ExportCounts ForEachExportRow(const EntryList& list,
                              const std::function<bool(const ExportRow&)>& write) {
    Walk walk{write, {}, {}, {}, true};
    list.VisitRecords(&VisitRecord, &walk);
    return walk.counts;
}

}  // namespace lv
