// Load, save, the exit's unchanged check, FindRow, Find's walk and InsertRow on store files of
// 10 k, 100 k and 1 M records, the peak memory of a load and of the exit's merge, and the
// start's handling of conflict copies.
//
//   store_bench --make-files DIR     writes DIR/<records>/sitelist.txt for each size
//   store_bench --peak-load DIR      loads DIR/sitelist.txt once and prints its peak memory
//   store_bench --once DIR OUT       one load of DIR/sitelist.txt, one save into OUT and one save
//                                    over that file in place, each timed
//   store_bench --make-other DIR     writes DIR/other/sitelist.txt: DIR's list as another copy
//                                    changed it (300 entries)
//   store_bench --peak-merge DIR     loads DIR/sitelist.txt, makes 300 changes as the window
//                                    does, then reads DIR/other/ and merges; prints its peak
//   store_bench --peak-merge-lists DIR   the same, with the other copy loaded as a list
//   store_bench --make-copies DIR    writes DIR/one-line/ (a small list beside a 512 MB copy of
//                                    one line) and DIR/copy-merge/ (a one-entry list beside a
//                                    copy of 1 M records in row order, under the bound, which
//                                    as-list/ holds as a list)
//   store_bench --first-box DIR      the start's handling of DIR's copies up to the first box:
//                                    FindConflictCopies and ReadConflictCopy; time and peak
//   store_bench --copy-merge DIR     loads DIR/sitelist.txt, then reads and merges its copy as
//                                    a Yes does; time and peak
//   store_bench --export DIR OUT csv|xml   one load of DIR/sitelist.txt, then its export to OUT,
//                                    each timed, and the peak memory of both
//   store_bench --import DIR         writes DIR/chrome-columns.csv from DIR/sitelist.txt as the
//                                    export does, once; a load of DIR/sitelist.txt, then the import
//                                    of that file into a one-entry list as the window does it, each
//                                    timed
//   store_bench [benchmark flags]    runs the benchmarks on the files under $LV_BENCH_DIR

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/exchange/export.h"
#include "store/exchange/import.h"
#include "store/merge/change_record.h"
#include "store/merge/conflict_copies.h"
#include "store/merge/conflict_rows.h"
#include "store/merge/merge.h"
#include "store/merge/merge_copy.h"
#include "store/merge/merge_counts.h"
#include "store/merge/merge_reader.h"
#include "os/seam.h"
#include "store/file/store.h"

namespace {
namespace fs = std::filesystem;

constexpr int kSizes[] = {10'000, 100'000, 1'000'000};

const char* const kWords[] = {
    "acme",   "bank",   "mail",  "shop",   "news",  "cloud", "git",    "forum", "wiki",
    "pay",    "book",   "trip",  "photo",  "music", "game",  "learn",  "city",  "home",
    "energy", "health", "jobs",  "market", "media", "tax",   "secure", "my",    "online",
    "north",  "blue",   "green", "rapid",  "star",  "post",  "data",   "net",   "store"};
const char* const kSchemes[] = {"https://", "https://www.", "http://", "www.", ""};
const char* const kTlds[] = {".com", ".org", ".de", ".net", ".co.uk", ".fr", ".io"};
const char* const kPaths[] = {"", "", "/login", "/account", "/signin"};
const char* const kComments[] = {"work", "home", "old account", "shared", "2nd"};
const char* const kMailHosts[] = {"@mail.com", "@web.de", "@post.net", "", ""};

template <typename T, std::size_t N>
const T& Pick(std::mt19937_64& random, const T (&items)[N]) {
    return items[random() % N];
}

// A URL as users type them: with and without scheme, path and comment.
std::string RandomUrl(std::mt19937_64& random) {
    std::string url = Pick(random, kSchemes);
    url += Pick(random, kWords);
    url += Pick(random, kWords);
    url += std::to_string(random() % 100000);
    url += Pick(random, kTlds);
    url += Pick(random, kPaths);
    if (random() % 10 < 3) {
        url += ' ';
        url += Pick(random, kComments);
    }
    return url;
}

std::string RandomRecord(std::mt19937_64& random) {
    static const char kPasswordChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#%&*+-=?@_";
    std::string record = RandomUrl(random) + "\r\n";
    record += Pick(random, kWords);
    record += '.';
    record += Pick(random, kWords);
    record += std::to_string(random() % 1000);
    record += Pick(random, kMailHosts);
    record += "\r\n";
    for (std::size_t n = 14 + random() % 9; n > 0; --n) {
        record += kPasswordChars[random() % (sizeof kPasswordChars - 1)];
    }
    record += "\r\n";
    return record;
}

fs::path DataDir() {
    const char* dir = std::getenv("LV_BENCH_DIR");
    return dir ? fs::path(dir) : fs::temp_directory_path() / "lockvane-bench";
}

fs::path SourceDir(int records) { return DataDir() / std::to_string(records); }

void MakeFiles(const fs::path& dir) {
    for (int records : kSizes) {
        fs::create_directories(dir / std::to_string(records));
        std::ofstream out(dir / std::to_string(records) / lv::kStoreFileName, std::ios::binary);
        std::mt19937_64 random(records);
        std::uint64_t bytes = 0;
        for (int i = 0; i < records; ++i) {
            const std::string record = RandomRecord(random);
            bytes += record.size();
            out << record;
        }
        std::printf("%d records, %.1f bytes a record\n", records, double(bytes) / records);
    }
}

// The working directory for the store while it lives.
class InDir {
public:
    explicit InDir(const fs::path& dir) : m_previous(fs::current_path()) {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~InDir() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

std::unique_ptr<lv::EntryList> Load(int records) {
    InDir in(SourceDir(records));
    auto list = std::make_unique<lv::EntryList>();
    lv::StoreFile file;
    lv::LoadStore(*list, file);
    return list;
}

void BM_Load(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    InDir in(SourceDir(records));
    for (auto _ : state) {
        auto list = std::make_unique<lv::EntryList>();
        lv::StoreFile file;
        lv::LoadStore(*list, file);
        state.PauseTiming();
        list.reset();
        malloc_trim(0);  // the program loads once, into a fresh heap: so does each round here
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(lv::kStoreFileName)));
}

// The real save: a new file, flushed, synced and renamed over the old one.
void BM_Save(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    auto list = Load(records);
    InDir in(DataDir() / ("save-" + std::to_string(records)));
    lv::StoreFile file;
    for (auto _ : state) {
        lv::SaveStore(*list, file);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(lv::kStoreFileName)));
}

// The next save finds no new file allowed beside the list (a folder this user may not add to)
// and writes over the list itself, after a synced journal of its old bytes.
void RefuseTheNewFile() {
    lv::os::seam::Reset();  // the seam counts uses since the last reset
    lv::os::seam::FailAt(lv::os::seam::Call::create, 1,
                         std::make_error_code(std::errc::permission_denied));
}

ino_t InodeOf(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? st.st_ino : 0;
}

// The save where no new file may take the list's place: the old bytes into a synced journal,
// the list written over the file and synced, the journal removed.
void BM_SaveInPlace(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    auto list = Load(records);
    InDir in(DataDir() / ("save-in-place-" + std::to_string(records)));
    lv::StoreFile file;
    lv::SaveStore(*list, file);  // the list that each round writes over
    const ino_t written = InodeOf(lv::kStoreFileName);
    for (auto _ : state) {
        RefuseTheNewFile();
        lv::SaveStore(*list, file);
    }
    lv::os::seam::Reset();
    if (InodeOf(lv::kStoreFileName) != written) {
        state.SkipWithError("a new file took the list's place: the save was not in place");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(lv::kStoreFileName)));
}

// The exit's look at whether a save would change the file, which then is in the program's own
// form: unchanged (every byte hashed), one password changed as long (the same), one row more
// (told by the size alone).
void BM_WouldRewriteSame(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const auto change = state.range(1);
    auto list = Load(records);
    InDir in(DataDir() / ("exit-" + std::to_string(records)));
    lv::StoreFile file;
    lv::SaveStore(*list, file);
    if (change == 1) {
        std::string& password = list->passwords[std::string(list->RowText(records / 2))];
        password[0] = password[0] == 'x' ? 'y' : 'x';
    } else if (change == 2) {
        list->InsertRow("added.example.com");
    }
    if (lv::WouldRewriteSame(*list, file) != (change == 0)) {
        state.SkipWithError("wrong answer");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(lv::WouldRewriteSame(*list, file));
    }
}

void BM_FindRow(benchmark::State& state) {
    auto list = Load(static_cast<int>(state.range(0)));
    std::mt19937_64 random(7);
    std::vector<std::string> wanted;
    for (int i = 0; i < 1024; ++i) {
        wanted.emplace_back(list->RowText(static_cast<int>(random() % list->GetRowCount())));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->FindRow(wanted[i++ & 1023]));
    }
}

// Find URL's walk: every row lower-cased and searched for a fragment that none holds.
void BM_FindText(benchmark::State& state) {
    auto list = Load(static_cast<int>(state.range(0)));
    const lv::LowerCaser lower;
    const std::string fragment = lower("NOWHERE-\xc3\x89");
    std::string row;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            list->FirstRowWhere(0, list->GetRowCount(), [&](std::string_view text) {
                lower.Into(text, row);
                return lv::FindFragment(row, fragment) != std::string::npos;
            }));
    }
}

// A thousand new rows into the loaded list: it grows by at most a tenth.
void BM_InsertRow(benchmark::State& state) {
    auto list = Load(static_cast<int>(state.range(0)));
    std::mt19937_64 random(11);
    std::vector<std::string> urls;
    for (int i = 0; i < 1000; ++i) {
        urls.push_back(RandomUrl(random));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->InsertRow(urls[i++]));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int records : kSizes) {
        b->Arg(records);
    }
}

BENCHMARK(BM_Load)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Save)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveInPlace)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WouldRewriteSame)
    ->ArgsProduct({{1'000'000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRow)->Apply(Sizes)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindText)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->Iterations(1000);

long MaxRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// What the process holds now, from /proc: the peak less what the load let go.
long CurrentRssBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What bench/run.sh times in turn with sort: the load of a fresh process, then the save, then
// the save in place over the file that it wrote.
int Once(const fs::path& dir, const fs::path& out) {
    lv::EntryList list;
    double loadMs, saveMs, inPlaceMs;
    {
        InDir in(dir);
        lv::StoreFile file;
        const auto start = Clock::now();
        lv::LoadStore(list, file);
        loadMs = MsSince(start);
    }
    InDir in(out);
    lv::StoreFile file;
    auto start = Clock::now();
    lv::SaveStore(list, file);
    saveMs = MsSince(start);
    const ino_t written = InodeOf(lv::kStoreFileName);
    RefuseTheNewFile();
    start = Clock::now();
    lv::SaveStore(list, file);
    inPlaceMs = MsSince(start);
    lv::os::seam::Reset();
    if (InodeOf(lv::kStoreFileName) != written) {
        std::fprintf(stderr, "the save in place put a new file in the list's place\n");
        return 1;
    }
    std::printf("load_ms %.1f save_ms %.1f in_place_ms %.1f\n", loadMs, saveMs, inPlaceMs);
    return 0;
}

// What bench/run.sh sets against the load: the export of the list that a fresh process loaded.
int Export(const fs::path& dir, const fs::path& out, const char* format) {
    lv::EntryList list;
    double loadMs = 0;
    {
        InDir in(dir);
        lv::StoreFile file;
        const auto start = Clock::now();
        lv::LoadStore(list, file);
        loadMs = MsSince(start);
    }
    const auto start = Clock::now();
    const lv::ExportCounts counts = lv::ExportList(
        list, fs::absolute(out).string(),
        std::strcmp(format, "xml") == 0 ? lv::ExportFormat::keePassXml : lv::ExportFormat::csv);
    const double exportMs = MsSince(start);
    std::printf("load_ms %.1f export_ms %.1f peak_rss_bytes %ld file_bytes %ld entries %d\n",
                loadMs, exportMs, MaxRssBytes(),
                static_cast<long>(fs::file_size(dir / lv::kStoreFileName)), counts.entries);
    return 0;
}

// DIR's records in Chrome's columns, as this program's export writes them, which the browsers
// import: a text's host as its name, its address with a scheme as the url, its comment as the note.
void WriteChromeExport(const fs::path& dir, const fs::path& csv) {
    lv::EntryList list;
    {
        InDir in(dir);
        lv::StoreFile file;
        lv::LoadStore(list, file);
    }
    lv::ExportList(list, csv.string(), lv::ExportFormat::csv);
}

// What bench/run.sh sets against the load: read, plan and merge, as the window's Yes does them.
int Import(const fs::path& dir) {
    const fs::path csv = fs::absolute(dir / "chrome-columns.csv");
    if (!fs::exists(csv)) {
        WriteChromeExport(dir, csv);
    }
    double loadMs = 0;
    {
        lv::EntryList loaded;
        InDir in(dir);
        lv::StoreFile file;
        const auto start = Clock::now();
        lv::LoadStore(loaded, file);
        loadMs = MsSince(start);
    }
    lv::EntryList list;
    list.InsertRow("only.example");
    lv::ChangeRecord record;
    const auto start = Clock::now();
    const lv::ImportRead read = lv::ReadImport(csv.string());
    const double readMs = MsSince(start);
    const std::time_t now = std::time(nullptr);
    const lv::ImportPlan plan = lv::PlanImport(read, list, now);
    const double planMs = MsSince(start) - readMs;
    lv::ApplyImport(read, list, record, now);
    const double importMs = MsSince(start);
    // The three steps' shares after the fields that bench/run.sh reads.
    std::printf(
        "load_ms %.1f import_ms %.1f peak_rss_bytes %ld added %d read_ms %.1f plan_ms %.1f "
        "apply_ms %.1f\n",
        loadMs, importMs, MaxRssBytes(), plan.added, readMs, planMs, importMs - readMs - planMs);
    return 0;
}

int PeakLoad(const fs::path& dir) {
    const long before = MaxRssBytes();
    InDir in(dir);
    lv::EntryList list;
    lv::StoreFile file;
    const auto start = Clock::now();
    lv::LoadStore(list, file);
    const double took = MsSince(start);
    const long peak = MaxRssBytes();
    const auto size = static_cast<long>(fs::file_size(lv::kStoreFileName));
    std::printf("rows %d file_bytes %ld peak_rss_bytes %ld rss_before_load %ld load_ms %.0f\n",
                list.GetRowCount(), size, peak, before, took);
    return 0;
}

// changes entries of list, a third each added, deleted and given a new password, with the list
// operations of the window's commands and the record's touch before each.
void ChangeAsTheWindowDoes(lv::EntryList& list, lv::ChangeRecord& record, int changes,
                           std::uint64_t seed, const char* password) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < changes; ++i) {
        const int count = list.GetRowCount();
        const int row = static_cast<int>(random() % static_cast<std::uint64_t>(count));
        const std::string text(list.RowText(row));
        record.Touch(list, text);
        switch (i % 3) {
            case 0: {
                const std::string url = RandomUrl(random);
                record.Touch(list, url);
                list.InsertRow(url);
                list.userNames[url] = "added";
                list.passwords[url] = password;
                break;
            }
            case 1:
                list.DeleteRow(row);
                if (!list.HoldsRow(text)) {
                    list.userNames.RemoveKey(text);
                    list.passwords.RemoveKey(text);
                }
                break;
            default:
                list.passwords[text] = password;
                break;
        }
    }
}

int MakeOther(const fs::path& dir) {
    lv::EntryList list;
    {
        InDir in(dir);
        lv::StoreFile file;
        lv::LoadStore(list, file);
    }
    lv::ChangeRecord record;
    ChangeAsTheWindowDoes(list, record, 300, 7, "theirs");
    InDir in(dir / "other");
    lv::StoreFile file;
    fs::remove(lv::kStoreFileName);
    lv::SaveStore(list, file);
    return 0;
}

// The exit's merge at its peak: the window's list, and the other copy's records compared with
// it as they are read, as the window does; or, with lists, the other copy's list beside it.
int PeakMerge(const fs::path& relative, bool lists) {
    const fs::path dir = fs::absolute(relative);
    InDir in(dir);
    lv::EntryList mine;
    lv::StoreFile file;
    lv::LoadStore(mine, file);
    const long loaded = MaxRssBytes(), held = CurrentRssBytes();
    lv::ChangeRecord record;
    ChangeAsTheWindowDoes(mine, record, 300, 11, "mine");
    const auto start = Clock::now();
    InDir other(dir / "other");
    lv::EntryList theirs;
    lv::StoreFile theirFile;
    lv::MergeReader reader(mine);
    const std::string mark = lv::ConflictMark(std::time(nullptr));
    lv::MergeCounts counts;
    bool read = false, compared = false;
    if (lists) {
        read = lv::ReadStoreAgain(theirs, theirFile);
        counts = lv::MergeChanges(mine, record, theirs, mark);
    } else {
        read = lv::ReadStoreRecords(reader, theirFile);
        compared = reader.Compared();
        if (compared) {
            const lv::MergeReader::Plan plan = reader.MergeInto(record, mark);
            lv::ApplyPlan(mine, plan);
            counts = plan.counts;
        }
    }
    if (!read || (!lists && !compared)) {
        std::fprintf(stderr, "no %s in row order: run --make-other first\n",
                     (dir / "other").c_str());
        return 1;
    }
    const double took = MsSince(start);
    const long peak = MaxRssBytes(), both = CurrentRssBytes();
    const auto size = static_cast<long>(fs::file_size(lv::kStoreFileName));
    std::printf(
        "rows %d file_bytes %ld peak_rss_bytes %ld peak_after_load %ld rss_after_load %ld "
        "rss_after_merge %ld read_and_merge_ms %.0f recorded %zu conflicts %d ratio %.2f\n",
        lists ? theirs.GetRowCount() : mine.GetRowCount(), size, peak, loaded, held, both, took,
        record.Count(), counts.conflicts, static_cast<double>(peak) / static_cast<double>(size));
    return 0;
}

constexpr char kCopyName[] = "sitelist.sync-conflict-20261217-083502-HD2C4H3.txt";

void WriteSmallList(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / lv::kStoreFileName, std::ios::binary) << "mine.example.com\r\nme\r\npw\r\n";
}

// A copy that no sync service makes: one line of 512 MB, beside a list of one entry; and a copy
// of 1 M records beside such a list.
int MakeCopies(const fs::path& relative) {
    const fs::path dir = fs::absolute(relative);
    const fs::path oneLine = dir / "one-line";
    WriteSmallList(oneLine);
    {
        std::ofstream out(oneLine / kCopyName, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 512; ++i) {
            out << block;
        }
    }
    // As another machine's copy of this program saved it: in row order, one account a text.
    // Shorter records than the other files', so that 1 M of them keep under the bound beside a
    // list of one entry (MaxCopySize).
    const fs::path merge = dir / "copy-merge";
    WriteSmallList(merge);
    lv::EntryList list;
    {
        lv::EntryList::Loader loader(list);
        std::mt19937_64 random(29);
        for (int i = 0; i < 1'000'000; ++i) {
            const std::string url = RandomUrl(random);
            const std::string user = std::string(Pick(random, kWords)) + std::to_string(i % 1000);
            loader.Add(url, user, std::to_string(random() % 1'000'000'000'000));
        }
        loader.Finish();
    }
    InDir asList(merge / "as-list");
    lv::StoreFile file;
    fs::remove(lv::kStoreFileName);
    lv::SaveStore(list, file);
    fs::copy_file(lv::kStoreFileName, merge / kCopyName, fs::copy_options::overwrite_existing);
    if (fs::file_size(lv::kStoreFileName) >
        lv::MaxCopySize(fs::file_size(merge / lv::kStoreFileName))) {
        std::fprintf(stderr, "the copy is larger than the bound: it would not be read\n");
        return 1;
    }
    return 0;
}

// From the start of the copies' handling to the point where the first copy's box would show.
int FirstBox(const fs::path& dir) {
    InDir in(dir);
    const long before = MaxRssBytes();
    const auto start = Clock::now();
    const std::vector<lv::ConflictCopy> copies = lv::FindConflictCopies();
    if (copies.empty()) {
        std::fprintf(stderr, "no copy in %s: run --make-copies first\n", dir.c_str());
        return 1;
    }
    lv::EntryList copy;
    lv::CopyRead read;
    try {
        read = lv::ReadConflictCopy(copies.front(), copy);
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());  // a box all the same
    }
    const double took = MsSince(start);
    std::printf("first_box_ms %.1f peak_rss_bytes %ld rss_before %ld refused %d rows %d\n", took,
                MaxRssBytes(), before, static_cast<int>(read.refused), copy.GetRowCount());
    return 0;
}

// The start's Yes to a copy: the list loaded, then the copy read and merged into it.
int CopyMerge(const fs::path& dir) {
    InDir in(dir);
    lv::EntryList list;
    lv::StoreFile file;
    lv::LoadStore(list, file);
    const std::vector<lv::ConflictCopy> copies = lv::FindConflictCopies();
    if (copies.empty()) {
        std::fprintf(stderr, "no copy in %s: run --make-copies first\n", dir.c_str());
        return 1;
    }
    lv::ChangeRecord record;
    const auto start = Clock::now();
    lv::MergeCounts counts;
    double readMs = 0;
    {
        lv::EntryList copy;
        const lv::CopyRead read = lv::ReadConflictCopy(copies.front(), copy);
        readMs = MsSince(start);
        if (read.refused != lv::CopyRefusal::none || !read.whole) {
            std::fprintf(stderr, "the copy was not read whole\n");
            return 1;
        }
        counts = lv::MergeCopy(std::move(copy), list, record, lv::ConflictMark(std::time(nullptr)));
    }
    const double took = MsSince(start);
    std::printf(
        "read_and_merge_ms %.1f peak_rss_bytes %ld read_ms %.1f rows %d added %d recorded %zu\n",
        took, MaxRssBytes(), readMs, list.GetRowCount(), counts.added, record.Count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");       // as the program does: the user's collation
    std::setlocale(LC_NUMERIC, "C");  // figures that scripts read
    if (argc == 3 && std::strcmp(argv[1], "--make-files") == 0) {
        MakeFiles(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--peak-load") == 0) {
        return PeakLoad(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--make-other") == 0) {
        return MakeOther(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--peak-merge") == 0) {
        return PeakMerge(argv[2], false);
    }
    if (argc == 3 && std::strcmp(argv[1], "--peak-merge-lists") == 0) {
        return PeakMerge(argv[2], true);
    }
    if (argc == 3 && std::strcmp(argv[1], "--make-copies") == 0) {
        return MakeCopies(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--first-box") == 0) {
        return FirstBox(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--copy-merge") == 0) {
        return CopyMerge(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--import") == 0) {
        return Import(argv[2]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--export") == 0) {
        return Export(argv[2], argv[3], argv[4]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) {
        return Once(argv[2], argv[3]);
    }
    const char* collation = std::setlocale(LC_COLLATE, nullptr);
    benchmark::AddCustomContext("locale", collation ? collation : "?");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
