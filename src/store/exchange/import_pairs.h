#pragma once
// An import's rows by their text: the row that gives each text first, the rows that give it
// other pairs, and which texts the file alone says no more of.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/exchange/import.h"

namespace lv {

// The text that text keeps a second version of, as RootText, sooner: every mark ends in ")".
std::string_view RootOf(std::string_view text);

// The hash of a row's text, as FilePairs takes it.
std::size_t TextHashOf(std::string_view text);

// What FilePairs takes of a row's text, made where the row was read, while the text is at hand:
// its hash, and whether it ends as a mark does.
// Speed: a second look at each text's end took 3 ms of the pairs of 100 000 rows; guarded by
// bench/run.sh's import; the Windows product runs it.
struct TextKey {
    std::size_t hash = 0;
    bool mayBeMarked = false;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};
TextKey TextKeyOf(std::string_view text);

class FilePairs {
public:
    explicit FilePairs(const ImportedRows& rows);
    // With the key of each row's text, made as the rows were read.
    FilePairs(const ImportedRows& rows, std::span<const TextKey> keys);
    ~FilePairs();
    FilePairs(const FilePairs&) = delete;
    FilePairs& operator=(const FilePairs&) = delete;

    // The rows that give a text first, in file order: those of Lone, then the others.
    const std::vector<int>& Firsts() const { return m_firsts; }
    // The first rows of texts that the file gives one pair, that are their own roots, and whose
    // marked rows the file gives none of: most texts, whose merge looks at nothing else of the
    // file.
    std::span<const int> Lone() const { return {m_firsts.data(), m_lone}; }
    // The rows after first that give its text a pair it had not, each pair once, in file order:
    // none for most texts.
    const std::vector<int>& More(int first) const;
    // The row that gives text first; -1 where none of rows, which these pairs were made of, does.
    int FirstOf(std::string_view text, const ImportedRows& rows) const;

private:
    class Table;
    std::unique_ptr<Table> m_table;
    std::vector<int> m_firsts;
    std::size_t m_lone = 0;                            // how many of m_firsts are Lone
    std::unordered_map<int, std::vector<int>> m_more;  // by first: only texts given again
};

}  // namespace lv
