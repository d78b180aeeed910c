#include "store/exchange/import_formats.h"

#include <algorithm>
#include <cctype>

namespace lv {
namespace {

using Names = std::vector<std::string_view>;

// A row of the table: the columns that tell the format (all of them, lower case), and which
// column holds what.
struct FormatRow {
    ImportFormat format;
    Names tells;
    std::string_view address, title;
    Names userNames;
    std::string_view password;
    Names notes, oneTimeSecrets, extraFields;
    std::string_view type;
    bool addressList = false;
    std::string_view notLoginAddress;
};

// The most particular first: 1Password's columns hold Apple's, and most hold Chrome's.
const std::vector<FormatRow>& Formats() {
    static const std::vector<FormatRow> formats = {
        // Bitwarden: a personal vault starts with folder,favorite; an organisation's with
        // collections. login_uri holds each of an item's addresses, comma separated.
        {ImportFormat::bitwarden,
         {"type", "name", "login_uri", "login_username", "login_password"},
         "login_uri",
         "name",
         {"login_username"},
         "login_password",
         {"notes"},
         {"login_totp"},
         {"fields"},
         "type",
         true,
         {}},
        {ImportFormat::firefox,
         {"url", "username", "password", "httprealm", "formactionorigin", "guid"},
         "url",
         {},
         {"username"},
         "password",
         {},
         {},
         {},
         {},
         false,
         {}},
        // Proton Pass: older exports lack type; the user name is username, else email.
        {ImportFormat::protonPass,
         {"name", "url", "email", "username", "password", "note", "totp"},
         "url",
         "name",
         {"username", "email"},
         "password",
         {"note"},
         {"totp"},
         {},
         "type",
         false,
         {}},
        // LastPass writes its secure notes with the address http://sn.
        {ImportFormat::lastPass,
         {"url", "username", "password", "extra", "name", "grouping"},
         "url",
         "name",
         {"username"},
         "password",
         {"extra"},
         {"totp"},
         {},
         {},
         false,
         "http://sn"},
        {ImportFormat::onePassword,
         {"title", "url", "username", "password", "otpauth", "favorite", "archived"},
         "url",
         "title",
         {"username"},
         "password",
         {"notes"},
         {"otpauth"},
         {},
         {},
         false,
         {}},
        {ImportFormat::apple,
         {"title", "url", "username", "password", "otpauth"},
         "url",
         "title",
         {"username"},
         "password",
         {"notes"},
         {"otpauth"},
         {},
         {},
         false,
         {}},
        {ImportFormat::keePassXc,
         {"group", "title", "username", "password", "url"},
         "url",
         "title",
         {"username"},
         "password",
         {"notes"},
         {"totp"},
         {},
         {},
         false,
         {}},
        // Dashlane's credentials.csv: older exports name the one-time secret otpSecret.
        {ImportFormat::dashlane,
         {"username", "username2", "title", "password", "url"},
         "url",
         "title",
         {"username", "username2", "username3"},
         "password",
         {"note"},
         {"otpurl", "otpsecret"},
         {},
         {},
         false,
         {}},
        // Chrome, Edge and the other Chromium browsers; older ones write no note. This program's
        // own export writes these columns too, and nothing in the file tells the two apart: it
        // reads as Chrome's, whose one-line notes come back as comments (import_rows.cpp).
        {ImportFormat::chromium,
         {"name", "url", "username", "password"},
         "url",
         "name",
         {"username"},
         "password",
         {"note"},
         {},
         {},
         {},
         false,
         {}},
    };
    return formats;
}

std::string Lower(std::string_view name) {
    std::size_t begin = 0, end = name.size();
    while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) {
        --end;
    }
    std::string lower(name.substr(begin, end - begin));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

class Header {
public:
    explicit Header(const std::vector<std::string_view>& names) {
        for (std::string_view name : names) {
            m_names.push_back(Lower(name));
        }
    }
    int Find(std::string_view name) const {
        if (name.empty()) {
            return -1;
        }
        const auto it = std::find(m_names.begin(), m_names.end(), name);
        return it == m_names.end() ? -1 : static_cast<int>(it - m_names.begin());
    }
    int FindAny(const Names& names) const {
        for (std::string_view name : names) {
            if (const int at = Find(name); at >= 0) {
                return at;
            }
        }
        return -1;
    }
    std::vector<int> FindEach(const Names& names) const {
        std::vector<int> found;
        for (std::string_view name : names) {
            if (const int at = Find(name); at >= 0) {
                found.push_back(at);
            }
        }
        return found;
    }
    bool HoldsAll(const Names& names) const {
        return std::all_of(names.begin(), names.end(),
                           [this](std::string_view name) { return Find(name) >= 0; });
    }
    int Count() const { return static_cast<int>(m_names.size()); }

private:
    std::vector<std::string> m_names;
};

ImportColumns ColumnsOf(const FormatRow& row, const Header& header) {
    ImportColumns columns;
    columns.format = row.format;
    columns.address = header.Find(row.address);
    columns.title = header.Find(row.title);
    columns.password = header.Find(row.password);
    columns.type = header.Find(row.type);
    columns.userNames = header.FindEach(row.userNames);
    columns.notes = header.FindEach(row.notes);
    columns.oneTimeSecrets = header.FindEach(row.oneTimeSecrets);
    columns.extraFields = header.FindEach(row.extraFields);
    columns.addressList = row.addressList;
    columns.notLoginAddress = row.notLoginAddress;
    return columns;
}

// Columns that are plainly the address, the user name and the password; every other column
// with something in it is a field that is not kept.
std::optional<ImportColumns> Guess(const Header& header) {
    ImportColumns columns;
    columns.address = header.FindAny({"url", "uri", "website", "web site", "login_uri", "login url",
                                      "login_url", "address", "site", "hostname"});
    const int user = header.FindAny(
        {"username", "user name", "login", "user", "email", "login_username", "login name"});
    columns.password = header.FindAny({"password", "login_password", "pass"});
    if (columns.address < 0 || user < 0 || columns.password < 0) {
        return std::nullopt;
    }
    columns.userNames = {user};
    columns.title = header.FindAny({"name", "title"});
    columns.notes = header.FindEach({"notes", "note", "comment", "comments"});
    columns.oneTimeSecrets = header.FindEach({"totp", "otp", "otpauth"});
    for (int at = 0; at < header.Count(); ++at) {
        const bool used =
            at == columns.address || at == user || at == columns.password || at == columns.title ||
            std::ranges::find(columns.notes, at) != columns.notes.end() ||
            std::ranges::find(columns.oneTimeSecrets, at) != columns.oneTimeSecrets.end();
        if (!used) {
            columns.extraFields.push_back(at);
        }
    }
    return columns;
}

}  // namespace

std::optional<ImportColumns> DetectColumns(const std::vector<std::string_view>& names) {
    const Header header(names);
    for (const FormatRow& row : Formats()) {
        if (header.HoldsAll(row.tells)) {
            return ColumnsOf(row, header);
        }
    }
    return Guess(header);
}

}  // namespace lv
