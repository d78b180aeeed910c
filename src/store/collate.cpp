#include "store/collate.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace lv {
namespace {

constexpr unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::atomic<const Collator*> g_default{nullptr};

}  // namespace

const Collator& Collator::CaseFoldedBytes() {
    static const Collator collator(false);
    return collator;
}

const Collator& Collator::UserLocale() {
    static const Collator collator(!detail::LocaleIsPlainBytes());
    return collator;
}

const Collator& Collator::Default() {
    const Collator* chosen = g_default.load();
    return chosen ? *chosen : UserLocale();
}

void Collator::SetDefault(const Collator& collator) { g_default.store(&collator); }

int Collator::Compare(std::string_view a, std::string_view b) const {
    const int primary = m_useLocale ? detail::LocaleCompareIgnoringCase(a, b) : CompareFolded(a, b);
    return primary != 0 ? primary : CompareBytes(a, b);
}

std::uint64_t Collator::PrefixKey(std::string_view text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char c = i < text.size() ? Fold(static_cast<unsigned char>(text[i])) : 0;
        key = (key << 8) | c;
    }
    return key;
}

}  // namespace lv
