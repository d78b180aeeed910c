/*
 * Takes one entry out of a ZIP archive held in memory, as a copy whose checksum was compared.
 * ZipEntry has FindEntry look for the name: FindEnd finds the end record from the back, which says
 * where the central directory starts, and the directory is walked from there. Sizes, method and
 * checksum come from the directory; the local header only tells where the data begins. Bytes reads
 * what lies past the end as zeros, so an archive cut short fails a signature or range check.
 */
#include "store/exchange/zip_entry.h"

#include <zlib.h>

#include <climits>
#include <cstdint>

namespace lv {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;    // the end of the central directory
constexpr std::uint32_t kEntrySignature = 0x02014b50;  // a central directory's entry
constexpr std::uint32_t kLocalSignature = 0x04034b50;  // a local header

// Little-endian fields at their offsets, none past the end.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}
    bool Has(std::size_t at, std::size_t size) const {
        // Subtracts instead of adding, so that a huge size cannot wrap round and pass: of 100
        // bytes, 90 leaves 10, and a size of 11 fails.
        return at <= m_bytes.size() && size <= m_bytes.size() - at;
    }
    std::uint32_t U16(std::size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
    std::string_view Slice(std::size_t at, std::size_t size) const {
        // substr throws where at is past the end, so a range read from the archive goes through
        // Has first.
        return m_bytes.substr(at, size);
    }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::uint32_t Byte(std::size_t at) const {
        // Through unsigned char, or a byte from 0x80 up would be sign-extended into the bits of
        // its neighbours.
        return at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[at]) : 0;
    }
    std::string_view m_bytes;
};

std::optional<std::size_t> FindEnd(const Bytes& zip) {
    if (zip.Size() < 22) {
        return std::nullopt;
    }
    // The end record is 22 bytes and a comment of up to 64 KiB.
    const std::size_t lowest = zip.Size() > 22 + 0xFFFF ? zip.Size() - 22 - 0xFFFF : 0;
    // The loop has no condition because at is unsigned and lowest may be 0: the test at its end
    // returns before --at could wrap.
    for (std::size_t at = zip.Size() - 22;; --at) {
        if (zip.U32(at) == kEndSignature) {
            return at;
        }
        if (at == lowest) {
            return std::nullopt;
        }
    }
}

struct Entry {
    std::uint32_t method = 0, crc = 0, packed = 0, size = 0, local = 0;
};

std::optional<Entry> FindEntry(const Bytes& zip, std::string_view name) {
    const std::optional<std::size_t> end = FindEnd(zip);
    if (!end) {
        return std::nullopt;
    }
    const std::uint32_t count = zip.U16(*end + 10);
    std::size_t at = zip.U32(*end + 16);
    for (std::uint32_t i = 0; i < count && zip.Has(at, 46) && zip.U32(at) == kEntrySignature; ++i) {
        const std::size_t nameSize = zip.U16(at + 28);
        // A record is 46 fixed bytes, then the name, extra field and comment: with a name of 15
        // and neither of the others, the next is 61 bytes on.
        const std::size_t next = at + 46 + nameSize + zip.U16(at + 30) + zip.U16(at + 32);
        if (!zip.Has(at + 46, nameSize)) {
            return std::nullopt;
        }
        const std::string_view entryName = zip.Slice(at + 46, nameSize);
        // The size test comes before the index, which would wrap for a shorter name. For
        // credentials.csv, export/credentials.csv matches and old-credentials.csv does not.
        if (entryName == name || (entryName.size() > name.size() && entryName.ends_with(name) &&
                                  entryName[entryName.size() - name.size() - 1] == '/')) {
            return Entry{zip.U16(at + 10), zip.U32(at + 16), zip.U32(at + 20), zip.U32(at + 24),
                         zip.U32(at + 42)};
        }
        at = next;
    }
    return std::nullopt;
}

// The output has room for size bytes and no more, so a stream that unpacks to more fails instead
// of growing, and total_out catches one that ends early.
std::optional<std::string> Inflate(std::string_view packed, std::size_t size) {
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits mean raw deflate: a ZIP's data has no zlib header or checksum, so
    // ZipEntry compares the CRC itself.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

}  // namespace

bool LooksLikeZip(std::string_view bytes) { return Bytes(bytes).U32(0) == kLocalSignature; }

std::optional<std::string> ZipEntry(std::string_view bytes, std::string_view name,
                                    std::size_t limit) {
    const Bytes zip(bytes);
    const std::optional<Entry> entry = FindEntry(zip, name);
    // Checked before Inflate allocates size bytes; the bound of UINT_MAX / 2 also keeps the casts
    // to zlib's uInt from cutting the size.
    if (!entry || entry->size > limit || entry->size > UINT_MAX / 2 || !zip.Has(entry->local, 30) ||
        zip.U32(entry->local) != kLocalSignature) {
        return std::nullopt;
    }
    // The local header's own name and extra lengths count here, as they may differ from the
    // directory's: at offset 0, with 15 and 28, the data starts at 73.
    const std::size_t data =
        std::size_t{entry->local} + 30 + zip.U16(entry->local + 26) + zip.U16(entry->local + 28);
    if (!zip.Has(data, entry->packed)) {
        return std::nullopt;
    }
    const std::string_view packed = zip.Slice(data, entry->packed);
    std::optional<std::string> out;
    if (entry->method == 0 && entry->packed == entry->size) {
        out = std::string(packed);
    } else if (entry->method == 8) {
        out = Inflate(packed, entry->size);
    }
    // Another method, or a stored entry whose two sizes differ, has left out empty and ends here
    // too.
    if (!out || crc32(0, reinterpret_cast<const Bytef*>(out->data()),
                      static_cast<uInt>(out->size())) != entry->crc) {
        return std::nullopt;
    }
    return out;
}

}  // namespace lv
