#include "store/collate_icu.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <climits>
#include <cstring>
#include <memory>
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

    // ICU makes a part by writing the key from its start and dropping the bytes before it, so a
    // part asked for by its offset costs what one asked for by ICU's state does, and the sort
    // keeps no state: 20 bytes a key, not 28 (peak of a load, 1 M, en_US.UTF-8: 125 -> 118 MB).
    std::size_t KeyPart(std::string_view text, std::size_t offset,
                        unsigned char* part) const override {
        constexpr std::size_t kOnStack = 256;
        unsigned char onStack[kOnStack];
        std::unique_ptr<unsigned char[]> onHeap;
        const std::size_t want = offset + Collator::kKeyPart;
        if (want > INT32_MAX) {
            return 0;  // past what ICU can count: such keys are told apart by Compare
        }
        unsigned char* bytes = onStack;
        if (want > kOnStack) {
            onHeap.reset(new unsigned char[want]);
            bytes = onHeap.get();
        }
        UCharIterator iterator;
        uiter_setUTF8(&iterator, text.data(), Length(text));
        UErrorCode status = U_ZERO_ERROR;
        std::uint32_t state[2] = {0, 0};
        const std::int32_t n = ucol_nextSortKeyPart(m_collator, &iterator, state, bytes,
                                                    static_cast<std::int32_t>(want), &status);
        Check(status);
        const std::size_t written = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (written <= offset) {
            return 0;
        }
        std::memcpy(part, bytes + offset, written - offset);
        return written - offset;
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
