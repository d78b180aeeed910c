#pragma once
// One text of the list as the exports give it out: its address made a URL that other
// programs take, its host, its comment, and its pair, all in UTF-8.

#include <functional>
#include <string>
#include <string_view>

#include "store/exchange/export.h"

namespace lv {

// Its fields are views into the list's bytes, where those are ASCII, or into its own.
// Speed: a std::string for each field of 1 M rows, converted to UTF-8 where it was ASCII, took
// a third of the CSV export; guarded by bench/run.sh's export; the Windows product runs it.
struct ExportRow {
    std::string_view url;   // the address, with https:// before one that names no scheme
    std::string_view name;  // the address's host, or the whole text where it names none
    std::string_view userName;
    std::string_view password;  // empty where the list holds none
    std::string_view note;      // the comment: the text after its first blank

    // Where the views stand when they are not the list's bytes.
    std::string ownText, ownUserName, ownPassword, ownUrl;
};

// The address in a row's text: up to its first blank, where Open URL cuts it.
std::string_view AddressOf(std::string_view text);
// address as a URL: https:// before one with no scheme, which the browsers would skip; in own
// where it is not address itself.
std::string_view UrlOf(std::string_view address, std::string& own);
// The host that url names: no scheme, user, port or path; empty where it names none.
std::string_view HostOf(std::string_view url);

// Fills row from a text of the list and its pair; false where their bytes are no text of the
// code page.
bool MakeExportRow(std::string_view text, std::string_view userName, std::string_view password,
                   ExportRow& row);

// Hands write each text of list once (rows of one text share one pair) as a row, in row order.
// write says whether its format could carry the row; a row it could not, or whose bytes are no
// text, counts as notText.
ExportCounts ForEachExportRow(const EntryList& list,
                              const std::function<bool(const ExportRow&)>& write);

}  // namespace lv
