#include "collate/collate.h"

#include "common/windows_api.h"

#include <climits>
#include <memory>

namespace lv {
namespace {

int Length(std::string_view text) {
    return static_cast<int>(text.size() < INT_MAX ? text.size() : INT_MAX);
}

// The user's collation through CompareStringA, with LCMapStringA keys that agree with it.
class WindowsCollation final : public detail::LocaleCollation {
public:
    int CompareIgnoringCase(std::string_view a, std::string_view b) const override {
        const int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), Length(a),
                                     b.data(), Length(b));
        return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
    }

    SortMethod Method() const override { return SortMethod::fullKeys; }

    void SortKey(std::string_view text, std::string& key) const override {
        constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
        const int n = Length(text);
        const int size = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), n, nullptr, 0);
        key.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        if (size > 0) {
            LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), n, key.data(), size);
        }
    }
};

}  // namespace

namespace detail {

std::unique_ptr<LocaleCollation> MakeLocaleCollation() {
    return std::make_unique<WindowsCollation>();
}

}  // namespace detail

LowerCaser::LowerCaser() : m_singleByte(false) {
    for (int c = 0; c < 256; ++c) {
        m_table[c] = static_cast<unsigned char>(c);
    }
}

void LowerCaser::Into(std::string_view text, std::string& lower) const {
    lower.assign(text);
    if (!lower.empty()) {
        CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    }
}

std::size_t FindFragment(std::string_view text, std::string_view fragment) {
    // Step over whole characters so that a match never starts on a trail byte.
    for (std::size_t i = 0; i + fragment.size() <= text.size();) {
        if (text.compare(i, fragment.size(), fragment) == 0) {
            return i;
        }
        i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace lv
