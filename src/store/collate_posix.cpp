#include "store/collate.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace lv {
namespace {

// Bytes that are no character of the locale keep their place as private code points.
std::wstring Widen(std::string_view text, bool fold) {
    std::wstring wide;
    wide.reserve(text.size());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            wide.push_back(static_cast<wchar_t>(0xF700 + static_cast<unsigned char>(text[i])));
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        wide.push_back(fold ? static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc))) : wc);
        i += n;
    }
    return wide;
}

}  // namespace

namespace detail {

bool LocaleIsPlainBytes() {
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

int LocaleCompareIgnoringCase(std::string_view a, std::string_view b) {
    const int c = std::wcscoll(Widen(a, true).c_str(), Widen(b, true).c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace detail

void LowerCaseInto(std::string_view text, std::string& lower) {
    lower.resize(text.size());
    if (MB_CUR_MAX == 1) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
        return;
    }
    std::mbstate_t state{};
    char out[MB_LEN_MAX];
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {  // ASCII stands for itself in every multibyte locale we meet
            lower[i++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            continue;
        }
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            lower[i] = text[i];
            ++i;
            state = std::mbstate_t{};
            continue;
        }
        std::mbstate_t outState{};
        const wchar_t lw = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc)));
        const std::size_t m = std::wcrtomb(out, lw, &outState);
        const char* from = m == n ? out : text.data() + i;  // no change of length
        std::copy(from, from + n, lower.begin() + static_cast<std::ptrdiff_t>(i));
        i += n;
    }
}

std::string LowerCase(std::string_view text) {
    std::string lower;
    LowerCaseInto(text, lower);
    return lower;
}

std::size_t FindFragment(std::string_view text, std::string_view fragment) {
    // Single-byte and UTF-8 texts: a byte match of a whole-character fragment starts at a
    // character boundary.
    return text.find(fragment);
}

}  // namespace lv
