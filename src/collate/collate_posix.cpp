#include "collate/collate.h"
#include "collate/collate_icu.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <strings.h>

namespace lv {
namespace {

// Bytes that are no character of the locale keep their place as private code points.
void Widen(std::string_view text, std::wstring& wide) {
    wide.clear();
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {  // ASCII stands for itself
            wide.push_back(static_cast<wchar_t>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            ++i;
            continue;
        }
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            wide.push_back(static_cast<wchar_t>(0xF700 + c));
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc))));
        i += n;
    }
}

// C.UTF-8 orders by code point, which is the byte order of UTF-8.
bool IsCodePointOrder(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr ||
        (std::strncmp(name, "C", static_cast<std::size_t>(dot - name)) != 0 &&
         std::strncmp(name, "POSIX", static_cast<std::size_t>(dot - name)) != 0)) {
        return false;
    }
    return strcasecmp(dot + 1, "UTF-8") == 0 || strcasecmp(dot + 1, "utf8") == 0;
}

// glibc's collation through wcscoll: for builds without ICU and locales that are not UTF-8.
// glibc's sort keys hold every level for every character, too large for a million rows.
class WideCollation final : public detail::LocaleCollation {
public:
    int CompareIgnoringCase(std::string_view a, std::string_view b) const override {
        // Speed: no allocation per comparison; guarded by BM_Load built without ICU; Linux only.
        thread_local std::wstring wa, wb;
        Widen(a, wa);
        Widen(b, wb);
        const int c = std::wcscoll(wa.c_str(), wb.c_str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    SortMethod Method() const override { return SortMethod::compare; }
};

bool IsPlainBytes(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           IsCodePointOrder(name);
}

#if LV_HAVE_ICU
bool IsUtf8(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    const std::string codeset(dot + 1, std::strcspn(dot + 1, "@"));
    return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "utf8") == 0;
}
#endif

}  // namespace

namespace detail {

std::unique_ptr<LocaleCollation> MakeLocaleCollation() {
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    if (IsPlainBytes(name)) {
        return nullptr;
    }
#if LV_HAVE_ICU
    if (IsUtf8(name)) {
        if (auto icu = MakeIcuCollation(std::string(name, std::strcspn(name, ".@")))) {
            return icu;
        }
    }
#endif
    return std::make_unique<WideCollation>();
}

}  // namespace detail

LowerCaser::LowerCaser() : m_singleByte(MB_CUR_MAX == 1) {
    m_plainAscii = true;
    for (int c = 0; c < 256; ++c) {
        // In a multibyte locale only ASCII stands for itself; the rest is decoded.
        const bool mapped = m_singleByte || c < 0x80;
        m_table[c] = static_cast<unsigned char>(mapped ? std::tolower(c) : c);
        if (c < 0x80 && m_table[c] != (c >= 'A' && c <= 'Z' ? c + 32 : c)) {
            m_plainAscii = false;
        }
    }
}

void LowerCaser::Into(std::string_view text, std::string& lower) const {
    lower.resize(text.size());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(lower.data());
    const std::size_t n = text.size();
    std::size_t ascii = 0;
    if (m_plainAscii) {
        // Speed: eight ASCII bytes at a time; guarded by BM_FindText; Linux only.
        constexpr std::uint64_t kHigh = 0x8080808080808080u, kOnes = 0x0101010101010101u;
        for (std::uint64_t x; ascii + 8 <= n; ascii += 8) {
            std::memcpy(&x, in + ascii, 8);
            if ((x & kHigh) != 0) {
                break;
            }
            const std::uint64_t fromA = x + (0x80 - 'A') * kOnes;
            const std::uint64_t pastZ = x + (0x80 - 'Z' - 1) * kOnes;
            x |= ((fromA ^ pastZ) & kHigh) >> 2;  // 0x20 on each of A to Z
            std::memcpy(out + ascii, &x, 8);
        }
    }
    // Up to the first byte that is not ASCII every byte maps by the table alone.
    const std::size_t tableEnd = m_singleByte ? n : ascii;
    while (ascii < n && (ascii < tableEnd || in[ascii] < 0x80)) {
        out[ascii] = m_table[in[ascii]];
        ++ascii;
    }
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (std::size_t i = ascii; i < n;) {
        if (in[i] < 0x80) {
            out[i] = m_table[in[i]];
            ++i;
            continue;
        }
        wchar_t wc = 0;
        const std::size_t len = std::mbrtowc(&wc, text.data() + i, n - i, &state);
        if (len == static_cast<std::size_t>(-1) || len == static_cast<std::size_t>(-2) ||
            len == 0) {
            out[i] = in[i];  // not a character of the locale: kept as it is
            ++i;
            state = std::mbstate_t{};
            continue;
        }
        std::mbstate_t outState{};
        const wchar_t lw = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc)));
        const std::size_t m = std::wcrtomb(buffer, lw, &outState);
        const char* from = m == len ? buffer : text.data() + i;  // no change of length
        std::memcpy(out + i, from, len);
        i += len;
    }
}

std::size_t FindFragment(std::string_view text, std::string_view fragment) {
    // Single-byte and UTF-8 texts: a byte match of a whole-character fragment starts at a
    // character boundary.
    return text.find(fragment);
}

}  // namespace lv
