#include "collate/collate_icu.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uset.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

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
    // keeps no state. Speed: 20 bytes a key, not 28, for a load's peak memory; guarded by the
    // peak of a load in a full locale; Linux only (Windows collates without ICU).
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

    bool HasAsciiKeys() const override { return m_asciiKeys; }

    // The primary rank of each character that counts: where every text is ASCII and each of
    // its characters is one collation element, texts whose ranks differ are ordered by them,
    // as ICU orders them. Speed: a load of ASCII texts without ICU's keys; guarded by BM_Load in
    // a full locale; Linux only.
    std::size_t AsciiKeyPart(std::string_view text, std::size_t offset,
                             unsigned char* part) const override {
        std::size_t n = 0;
        for (const char c : text) {
            const unsigned char rank = m_asciiRank[static_cast<unsigned char>(c) & 0x7F];
            if (rank == 0) {
                continue;  // ignored at every level that counts here
            }
            if (offset > 0) {
                --offset;
                continue;
            }
            part[n++] = rank;
            if (n == Collator::kKeyPart) {
                break;
            }
        }
        return n;
    }

    // The ranks, asked of ICU one character at a time through a collator of the same locale
    // at primary strength; none where a contraction of ASCII characters, an expansion of one,
    // or numeric order could make a text more than its characters one by one.
    void RankAscii(const UCollator* primary) {
        UErrorCode status = U_ZERO_ERROR;
        if (ucol_getAttribute(m_collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
            U_FAILURE(status) || MakesAsciiMoreThanOneByOne()) {
            return;
        }
        std::vector<char> counted;
        for (int c = 1; c < 0x80; ++c) {
            const char one = static_cast<char>(c);
            if (ucol_strcollUTF8(primary, &one, 1, "", 0, &status) != UCOL_EQUAL) {
                counted.push_back(one);
            }
        }
        const auto less = [&](char a, char b) {
            return ucol_strcollUTF8(primary, &a, 1, &b, 1, &status) == UCOL_LESS;
        };
        std::sort(counted.begin(), counted.end(), less);
        unsigned char rank = 0;
        for (std::size_t i = 0; i < counted.size(); ++i) {
            if (i == 0 || less(counted[i - 1], counted[i])) {
                ++rank;
            }
            m_asciiRank[static_cast<unsigned char>(counted[i])] = rank;
        }
        m_asciiKeys = U_SUCCESS(status);
    }

private:
    // The root collation joins and splits no ASCII characters; a locale that tailors any of
    // them might, and keeps ICU's keys.
    bool MakesAsciiMoreThanOneByOne() const {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<USet, decltype(&uset_close)> tailored(
            ucol_getTailoredSet(m_collator, &status), uset_close);
        if (U_FAILURE(status) || !tailored) {
            return true;
        }
        for (std::int32_t i = 0, n = uset_getItemCount(tailored.get()); i < n; ++i) {
            UChar32 first = 0, last = 0;
            UChar text[64];
            const std::int32_t length =
                uset_getItem(tailored.get(), i, &first, &last, text, 64, &status);
            if (U_FAILURE(status) || length > 64) {
                return true;
            }
            const bool ascii =
                length > 0 ? std::all_of(text, text + length, [](UChar c) { return c < 0x80; })
                           : first < 0x80;
            if (ascii) {
                return true;
            }
        }
        return false;
    }

    // Only a lack of memory makes these calls fail on well-formed arguments.
    static void Check(UErrorCode status) {
        if (U_FAILURE(status)) {
            throw std::bad_alloc();
        }
    }

    UCollator* m_collator;
    unsigned char m_asciiRank[128] = {};  // 0: ignored
    bool m_asciiKeys = false;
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
    const std::unique_ptr<UCollator, decltype(&ucol_close)> primary(
        ucol_open(locale.c_str(), &status), ucol_close);
    if (U_SUCCESS(status) && primary) {
        ucol_setStrength(primary.get(), UCOL_PRIMARY);
        collation->RankAscii(primary.get());
    }
    return collation;
}

}  // namespace lv::detail
