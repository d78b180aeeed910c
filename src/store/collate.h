#pragma once
// The order of the list's rows, and the lower-case mapping that Find uses.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

namespace detail {
// Platform halves: the user's case-insensitive collation (no tie-break), whether the user's
// locale is a plain byte order, for which the fast path serves, and its sort keys where the
// platform makes compact ones.
int LocaleCompareIgnoringCase(std::string_view a, std::string_view b);
bool LocaleIsPlainBytes();
bool LocaleHasSortKeys();
void LocaleSortKey(std::string_view text, std::string& key);
}  // namespace detail

// Ignores letter case and is one consistent total order: texts that differ only in case
// sort next to each other, and only identical bytes compare equal.
class Collator {
public:
    // ASCII letters folded, then plain bytes: the same on every machine (tests use it).
    static const Collator& CaseFoldedBytes();
    // The user's collation over case-folded text, as the platform gives it.
    static const Collator& UserLocale();
    // What new lists use: the user's collation unless a program or test chose another.
    static const Collator& Default();
    static void SetDefault(const Collator& collator);

    int Compare(std::string_view a, std::string_view b) const;
    bool Less(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }

    // When true, SortKey gives keys whose byte order is the user's collation, so that a sort
    // compares each text's key instead of asking the platform every time.
    bool HasSortKey() const { return m_useLocale && detail::LocaleHasSortKeys(); }
    static void SortKey(std::string_view text, std::string& key) {
        detail::LocaleSortKey(text, key);
    }

    // When true, PrefixKey orders texts as Compare does wherever two keys differ.
    bool HasPrefixKey() const { return !m_useLocale; }
    static std::uint64_t PrefixKey(std::string_view text);

private:
    explicit Collator(bool useLocale) : m_useLocale(useLocale) {}
    bool m_useLocale;
};

// The code page's lower-case mapping, letter by letter; a character keeps its byte length.
// It takes the locale as it stands when constructed, so one serves a whole search.
class LowerCaser {
public:
    LowerCaser();
    void Into(std::string_view text, std::string& lower) const;
    std::string operator()(std::string_view text) const {
        std::string lower;
        Into(text, lower);
        return lower;
    }

private:
    unsigned char m_table[256];
    bool m_singleByte;
};

inline std::string LowerCase(std::string_view text) { return LowerCaser()(text); }

// Where fragment stands in text, starting at a character boundary; npos when nowhere.
std::size_t FindFragment(std::string_view text, std::string_view fragment);

}  // namespace lv
