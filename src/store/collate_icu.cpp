#include "store/collate_icu.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <climits>
#include <new>

namespace lv::detail {
namespace {

// ICU takes 32-bit lengths; a longer text is ordered by its first 2 GB, then by its bytes.
std::int32_t Length(std::string_view text) {
    return static_cast<std::int32_t>(text.size() < INT32_MAX ? text.size() : INT32_MAX);
}

// Secondary strength: accents count, case does not. Bytes that are not UTF-8 read as U+FFFD
// both in keys and in comparisons, so the two agree.
class IcuCollation final : public LocaleCollation {
public:
    explicit IcuCollation(UCollator* collator) : m_collator(collator) {}
    ~IcuCollation() override { ucol_close(m_collator); }
    IcuCollation(const IcuCollation&) = delete;
    IcuCollation& operator=(const IcuCollation&) = delete;

    int CompareIgnoringCase(std::string_view a, std::string_view b) const override {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            ucol_strcollUTF8(m_collator, a.data(), Length(a), b.data(), Length(b), &status);
        Check(status);
        return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    }

    SortMethod Method() const override { return SortMethod::keyParts; }

    std::size_t NextKeyPart(std::string_view text, std::uint32_t state[2],
                            unsigned char* part) const override {
        UCharIterator iterator;
        uiter_setUTF8(&iterator, text.data(), Length(text));
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t n =
            ucol_nextSortKeyPart(m_collator, &iterator, state, part, Collator::kKeyPart, &status);
        Check(status);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    void SortKey(std::string_view text, std::string& key) const override {
        key.clear();
        std::uint32_t state[2] = {0, 0};
        unsigned char part[Collator::kKeyPart];
        std::size_t n;
        do {
            n = NextKeyPart(text, state, part);
            key.append(reinterpret_cast<const char*>(part), n);
        } while (n == Collator::kKeyPart);
    }

private:
    // Only a lack of memory makes these calls fail on well-formed arguments.
    static void Check(UErrorCode status) {
        if (U_FAILURE(status)) {
            throw std::bad_alloc();
        }
    }

    UCollator* m_collator;
};

}  // namespace

std::unique_ptr<LocaleCollation> MakeIcuCollation(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status) || collator == nullptr) {
        return nullptr;
    }
    auto collation = std::make_unique<IcuCollation>(collator);
    ucol_setStrength(collator, UCOL_SECONDARY);
    return collation;
}

}  // namespace lv::detail
