#pragma once
// The order of the list's rows, and the lower-case mapping that Find uses.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lv {

// How a sort is best done in a collation.
enum class SortMethod {
    keyParts,  // sixteen key bytes at a time, as KeyPart gives them
    fullKeys,  // one whole key per text, as SortKey gives it
    compare,   // only Compare: no keys
};

namespace detail {
// A platform's collation of the user's locale: case-insensitive, without the tie-break.
class LocaleCollation {
public:
    virtual ~LocaleCollation() = default;
    virtual int CompareIgnoringCase(std::string_view a, std::string_view b) const = 0;
    virtual SortMethod Method() const = 0;
    virtual std::size_t KeyPart(std::string_view, std::size_t, unsigned char*) const { return 0; }
    virtual bool HasAsciiKeys() const { return false; }
    virtual std::size_t AsciiKeyPart(std::string_view, std::size_t, unsigned char*) const {
        return 0;
    }
    virtual void SortKey(std::string_view, std::string& key) const { key.clear(); }
};

// The user's collation as LC_COLLATE stands now; null where that is a plain byte order.
std::unique_ptr<LocaleCollation> MakeLocaleCollation();
}  // namespace detail

// Ignores letter case and is one consistent total order: texts that differ only in case
// sort next to each other, and only identical bytes compare equal.
class Collator {
public:
    static constexpr std::size_t kKeyPart = 16;

    // ASCII letters folded, then plain bytes: the same on every machine (tests use it).
    static const Collator& CaseFoldedBytes();
    // The user's collation, as the locale stood when it was first asked for.
    static const Collator& UserLocale();
    // The collation of the locale as it stands now (tests that switch locales use it).
    static std::unique_ptr<Collator> CurrentLocale();
    // What new lists use: the user's collation unless a program or test chose another.
    static const Collator& Default();
    static void SetDefault(const Collator& collator);

    ~Collator();
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    int Compare(std::string_view a, std::string_view b) const;
    bool Less(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }

    SortMethod Method() const;
    // For keyParts: the kKeyPart bytes of text's key that start at byte offset. Returns how
    // many it wrote; fewer when the key ended. Keys that differ order texts as Compare does;
    // where equal parts end in a zero byte, only Compare can tell the texts apart.
    std::size_t KeyPart(std::string_view text, std::size_t offset, unsigned char* part) const;
    // Whether, for keyParts, AsciiKeyPart may stand in for KeyPart in a sort where every text
    // is ASCII: its keys keep KeyPart's promise among such texts, for far less work.
    bool HasAsciiKeys() const;
    std::size_t AsciiKeyPart(std::string_view text, std::size_t offset, unsigned char* part) const;
    // For fullKeys: a key whose byte order is the collation's order.
    void SortKey(std::string_view text, std::string& key) const;

private:
    explicit Collator(std::unique_ptr<detail::LocaleCollation> locale);
    std::unique_ptr<detail::LocaleCollation> m_locale;  // null: case-folded bytes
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
    bool m_plainAscii = false;  // the table folds A to Z and keeps the rest of ASCII
};

inline std::string LowerCase(std::string_view text) { return LowerCaser()(text); }

// Where fragment stands in text, starting at a character boundary; npos when nowhere.
std::size_t FindFragment(std::string_view text, std::string_view fragment);

}  // namespace lv
