#include "store/exchange/import_slices.h"

#include <algorithm>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "store/exchange/csv_reader.h"
#include "store/exchange/import_pairs.h"
#include "store/exchange/import_rows.h"

namespace lv {
namespace {

// Less than this a slice would wait more on its thread than it saves.
// Speed: in one slice, the records of 100 000 rows took 58 ms to read, in four 26 ms; guarded by
// bench/run.sh's import; the Windows product runs it.
constexpr std::size_t kLeastSlice = std::size_t{1} << 20;
constexpr int kMostSlices = 4;

// Adds from's items after to's, or takes them whole where to has none and no room.
template <typename Items>
void AppendItems(Items& to, Items& from) {
    if (to.empty() && to.capacity() == 0) {
        to = std::move(from);
    } else {
        to.insert(to.end(), from.begin(), from.end());
    }
}

struct Slice {
    std::size_t from = 0, limit = 0;  // where its records begin
    ImportRead read;
    std::vector<TextKey> keys;  // of its rows' texts
    std::size_t end = 0;        // where its last record ended
    int lines = 0;              // the lines from from to end
    bool unfinished = false;
};

// Room for a row a line, so that the rows move never.
// Speed: the rows grown as they came took 7% of the import of 100 000 rows; guarded by
// bench/run.sh's import; the Windows product runs it.
void ReadSlice(std::string_view text, const ImportColumns& columns, bool ascii, Slice& slice) {
    const std::string_view range = text.substr(slice.from, slice.limit - slice.from);
    slice.read.rows.reserve(static_cast<std::size_t>(std::count(range.begin(), range.end(), '\n')));
    CsvRecords records(text, slice.from, slice.limit);
    CsvFields record;
    slice.keys.reserve(slice.read.rows.capacity());
    while (records.Next(record)) {
        TakeRecord(record, columns, ascii, slice.read);
        // Speed: hashed here, on the slice's thread, while the text is at hand, the file's texts
        // took 4 ms less of the import of 100 000 rows; guarded by bench/run.sh's import; the
        // Windows product runs it.
        for (std::size_t row = slice.keys.size(); row < slice.read.rows.size(); ++row) {
            slice.keys.push_back(TextKeyOf(slice.read.rows[row].text));
        }
    }
    slice.end = records.Position();
    slice.lines = records.Line() - 1;
    slice.unfinished = records.Unfinished();
}

// From from, then the line starts nearest to each further share of the text.
std::vector<std::size_t> Starts(std::string_view text, std::size_t from, int slices) {
    std::vector<std::size_t> starts{from};
    const std::size_t share = (text.size() - from) / static_cast<std::size_t>(slices);
    for (int k = 1; k < slices; ++k) {
        const std::size_t at = text.find('\n', std::max(starts.back(), from + k * share));
        if (at == text.npos || at + 1 >= text.size()) {
            break;
        }
        starts.push_back(at + 1);
    }
    return starts;
}

// Slice's rows, skipped rows and counts after read's, its lines counted from line.
void Append(ImportRead& read, std::vector<TextKey>& keys, Slice& slice, int line) {
    read.bytes.Adopt(slice.read.bytes);
    AppendItems(read.rows, slice.read.rows);
    AppendItems(keys, slice.keys);
    for (SkippedRow& skipped : slice.read.skipped) {
        skipped.line += line - 1;
        read.skipped.push_back(std::move(skipped));
    }
    read.notes += slice.read.notes;
    read.oneTimeSecrets += slice.read.oneTimeSecrets;
    read.extraFields += slice.read.extraFields;
    read.notLogins += slice.read.notLogins;
}

}  // namespace

int SlicesFor(std::size_t bytes) {
    const auto cores = static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(std::clamp<std::size_t>(
        std::min({cores, bytes / kLeastSlice, std::size_t{kMostSlices}}), 1, kMostSlices));
}

bool ReadRecordsInSlices(std::string_view text, std::size_t from, int line,
                         const ImportColumns& columns, bool ascii, int slices, ImportRead& read,
                         std::vector<TextKey>& keys) {
    const std::vector<std::size_t> starts = Starts(text, from, std::max(slices, 1));
    std::vector<Slice> all(starts.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        all[k].from = starts[k];
        all[k].limit = k + 1 < starts.size() ? starts[k + 1] : text.size();
        all[k].read.bytes = read.bytes;  // a copy: the file's text shared, chunks of its own
    }
    {
        std::vector<std::future<void>> others;
        for (std::size_t k = 1; k < all.size(); ++k) {
            others.push_back(std::async(std::launch::async, ReadSlice, text, std::cref(columns),
                                        ascii, std::ref(all[k])));
        }
        ReadSlice(text, columns, ascii, all[0]);
        for (std::future<void>& other : others) {
            other.get();  // a thread's exception comes out here
        }
    }
    // The rows counted on the slices' threads: a count of the whole text's lines here took 5 ms of
    // the read of 100 000 rows; guarded by bench/run.sh's import; the Windows product runs it.
    if (all.size() > 1) {
        std::size_t rows = read.rows.size();
        for (const Slice& slice : all) {
            rows += slice.read.rows.size();
        }
        read.rows.reserve(rows);
        keys.reserve(rows);
    }
    // A slice counts where the one before it ended where it began; else the rest is read again.
    for (std::size_t k = 0; k < all.size(); ++k) {
        Append(read, keys, all[k], line);
        line += all[k].lines;
        if (k + 1 < all.size() && all[k].end != all[k + 1].from) {
            Slice rest;
            rest.from = all[k].end;
            rest.limit = text.size();
            rest.read.bytes = read.bytes;
            ReadSlice(text, columns, ascii, rest);
            Append(read, keys, rest, line);
            return !all[k].unfinished && !rest.unfinished;
        }
    }
    return !all.back().unfinished;
}

}  // namespace lv
