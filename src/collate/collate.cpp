#include "collate/collate.h"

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

Collator::Collator(std::unique_ptr<detail::LocaleCollation> locale) : m_locale(std::move(locale)) {}

Collator::~Collator() = default;

const Collator& Collator::CaseFoldedBytes() {
    static const Collator collator(nullptr);
    return collator;
}

const Collator& Collator::UserLocale() {
    static const Collator collator(detail::MakeLocaleCollation());
    return collator;
}

std::unique_ptr<Collator> Collator::CurrentLocale() {
    return std::unique_ptr<Collator>(new Collator(detail::MakeLocaleCollation()));
}

const Collator& Collator::Default() {
    const Collator* chosen = g_default.load();
    return chosen ? *chosen : UserLocale();
}

void Collator::SetDefault(const Collator& collator) { g_default.store(&collator); }

int Collator::Compare(std::string_view a, std::string_view b) const {
    const int primary = m_locale ? m_locale->CompareIgnoringCase(a, b) : CompareFolded(a, b);
    return primary != 0 ? primary : CompareBytes(a, b);
}

SortMethod Collator::Method() const { return m_locale ? m_locale->Method() : SortMethod::keyParts; }

std::size_t Collator::KeyPart(std::string_view text, std::size_t offset,
                              unsigned char* part) const {
    if (m_locale) {
        return m_locale->KeyPart(text, offset, part);
    }
    // The folded bytes themselves.
    if (offset >= text.size()) {
        return 0;
    }
    const std::size_t n = std::min(kKeyPart, text.size() - offset);
    for (std::size_t i = 0; i < n; ++i) {
        part[i] = Fold(static_cast<unsigned char>(text[offset + i]));
    }
    return n;
}

bool Collator::HasAsciiKeys() const { return m_locale && m_locale->HasAsciiKeys(); }

std::size_t Collator::AsciiKeyPart(std::string_view text, std::size_t offset,
                                   unsigned char* part) const {
    return m_locale ? m_locale->AsciiKeyPart(text, offset, part) : 0;
}

void Collator::SortKey(std::string_view text, std::string& key) const {
    if (m_locale) {
        m_locale->SortKey(text, key);
    } else {
        key.clear();
    }
}

}  // namespace lv
