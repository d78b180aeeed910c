#include "store/exchange/export_row.h"

#include <optional>

#include "collate/code_page.h"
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

// In UTF-8 into out; false where bytes are no text of the code page.
bool IntoUtf8(std::string_view bytes, std::string& out) {
    std::optional<std::string> utf8 = ToUtf8(bytes);
    if (!utf8) {
        return false;
    }
    out = std::move(*utf8);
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

}  // namespace

std::string_view AddressOf(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string UrlOf(std::string_view address) {
    if (address.empty() || HasScheme(address)) {
        return std::string(address);
    }
    std::string url = "https://";
    url += address;
    return url;
}

std::string_view HostOf(std::string_view url) {
    const std::size_t slashes = url.find("://");
    if (slashes == std::string_view::npos) {
        return {};
    }
    std::string_view host = url.substr(slashes + 3);
    std::size_t end = 0;  // a loop, not find_first_of, which searches the three for each byte
    while (end < host.size() && host[end] != '/' && host[end] != '?' && host[end] != '#') {
        ++end;
    }
    host = host.substr(0, end);
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    const std::size_t bracket = host.rfind(']');  // an IPv6 address holds colons of its own
    const std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = host.substr(0, colon);
    }
    return host;
}

bool MakeExportRow(std::string_view text, std::string_view userName, std::string_view password,
                   ExportRow& row) {
    std::string utf8Text;
    const auto given = [](std::string_view value, std::string_view none) {
        return value == none ? std::string_view() : value;
    };
    if (!IntoUtf8(text, utf8Text) || !IntoUtf8(given(userName, kNoUserName), row.userName) ||
        !IntoUtf8(given(password, kNoPassword), row.password)) {
        return false;
    }
    const std::string_view address = AddressOf(utf8Text);
    row.url = UrlOf(address);
    row.note =
        address.size() < utf8Text.size() ? utf8Text.substr(address.size() + 1) : std::string();
    const std::string_view host = HostOf(row.url);
    row.name = host.empty() ? utf8Text : std::string(host);
    return true;
}

ExportCounts ForEachExportRow(const EntryList& list,
                              const std::function<bool(const ExportRow&)>& write) {
    Walk walk{write, {}, {}, {}, true};
    list.VisitRecords(&VisitRecord, &walk);
    return walk.counts;
}

}  // namespace lv
