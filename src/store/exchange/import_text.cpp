#include "store/exchange/import_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "collate/code_page.h"
#include "store/exchange/ascii.h"
#include "store/exchange/csv_reader.h"
#include "store/exchange/import_formats.h"
#include "store/exchange/import_pairs.h"
#include "store/exchange/import_slices.h"
#include "store/exchange/import_rows.h"
#include "store/exchange/zip_entry.h"

namespace lv {
namespace {

// No export of passwords comes near this; a ZIP's entry that says more is refused unread.
constexpr std::size_t kLargestText = std::size_t{256} << 20;

ImportRead Refused(ImportRefusal refusal) {
    ImportRead read;
    read.refusal = refusal;
    return read;
}

// The read of a file with no columns to take: why it is refused.
ImportRead RefusedUnread(CsvRecords& records) {
    CsvFields record;
    while (records.Next(record)) {
    }
    return Refused(records.Unfinished() ? ImportRefusal::unfinishedQuote
                                        : ImportRefusal::noColumns);
}

// The rows of text, which held holds.
ImportRead ReadCsvText(ImportBytes held, std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Speed: ASCII needs no UTF-8 check and no code page's spelling of each field, which took a
    // third of the read of a 100 000-row export; guarded by bench/run.sh's import; the Windows
    // product runs it.
    const bool ascii = IsAscii(text);
    if (!ascii && !IsUtf8(text)) {
        return Refused(ImportRefusal::notText);
    }
    CsvRecords records(text);
    CsvFields record;
    const std::optional<ImportColumns> columns =
        records.Next(record) ? DetectColumns(record.fields) : std::nullopt;
    if (!columns) {
        return RefusedUnread(records);
    }
    ImportRead read;
    read.bytes = std::move(held);
    read.format = columns->format;
    const std::size_t from = records.Position();
    std::vector<TextKey> keys;
    if (!ReadRecordsInSlices(text, from, records.Line(), *columns, ascii,
                             SlicesFor(text.size() - from), read, keys)) {
        return Refused(ImportRefusal::unfinishedQuote);
    }
    // Speed: found by the plan and again by the merge, the pairs took 20 ms of the import of
    // 100 000 rows; guarded by bench/run.sh's import; the Windows product runs it.
    read.pairs = std::make_shared<const FilePairs>(read.rows, keys);
    return read;
}

}  // namespace

ImportBytes& ImportBytes::operator=(const ImportBytes& other) {
    if (this != &other) {
        m_held = other.m_held;
        m_chunks = other.m_chunks;
        m_free = nullptr;
        m_left = 0;
    }
    return *this;
}

ImportBytes::ImportBytes(ImportBytes&& other) noexcept
    : m_held(std::move(other.m_held)),
      m_chunks(std::move(other.m_chunks)),
      m_free(std::exchange(other.m_free, nullptr)),
      m_left(std::exchange(other.m_left, 0)) {}

ImportBytes& ImportBytes::operator=(ImportBytes&& other) noexcept {
    if (this != &other) {
        m_held = std::move(other.m_held);
        m_chunks = std::move(other.m_chunks);
        m_free = std::exchange(other.m_free, nullptr);
        m_left = std::exchange(other.m_left, 0);
    }
    return *this;
}

std::string_view ImportBytes::Hold(std::string text) {
    auto held = std::make_shared<const std::string>(std::move(text));
    const std::string_view bytes = *held;
    return Hold(std::move(held), bytes);
}

std::string_view ImportBytes::Hold(std::shared_ptr<const void> owner, std::string_view text) {
    m_held.push_back({std::move(owner), text});
    return text;
}

std::string_view ImportBytes::Keep(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    if (size == 0) {
        return "";  // never a null pointer, which the list's copies of a pair may not take
    }
    if (size > m_left) {
        const std::size_t chunk = std::max(size, kChunk);
        m_chunks.push_back(std::shared_ptr<char[]>(new char[chunk]));
        m_free = m_chunks.back().get();
        m_left = chunk;
    }
    char* const start = m_free;
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) {
            std::memcpy(m_free, piece.data(), piece.size());
            m_free += piece.size();
        }
    }
    m_left -= size;
    return {start, size};
}

std::string_view ImportBytes::Lasting(std::string_view piece) {
    const std::less<const char*> before;
    for (const Held& held : m_held) {
        const char* const begin = held.text.data();
        if (!before(piece.data(), begin) &&
            !before(begin + held.text.size(), piece.data() + piece.size())) {
            return piece;
        }
    }
    return Keep({piece});
}

void ImportBytes::Adopt(const ImportBytes& other) {
    for (const Held& held : other.m_held) {
        if (std::none_of(m_held.begin(), m_held.end(),
                         [&](const Held& mine) { return mine.owner == held.owner; })) {
            m_held.push_back(held);
        }
    }
    for (const std::shared_ptr<char[]>& chunk : other.m_chunks) {
        if (std::find(m_chunks.begin(), m_chunks.end(), chunk) == m_chunks.end()) {
            m_chunks.push_back(chunk);
        }
    }
}

ImportRead TakeImportBytes(std::string bytes) {
    ImportBytes held;
    const std::string_view text = held.Hold(std::move(bytes));
    return ReadHeldBytes(std::move(held), text);
}

ImportRead ReadHeldBytes(ImportBytes held, std::string_view text) {
    if (!LooksLikeZip(text)) {
        return ReadCsvText(std::move(held), text);
    }
    std::optional<std::string> credentials = ZipEntry(text, "credentials.csv", kLargestText);
    if (!credentials) {
        return Refused(ImportRefusal::notText);
    }
    ImportBytes entry;
    const std::string_view csv = entry.Hold(std::move(*credentials));
    return ReadCsvText(std::move(entry), csv);
}

ImportRead ReadImportBytes(std::string_view bytes) { return TakeImportBytes(std::string(bytes)); }

}  // namespace lv
