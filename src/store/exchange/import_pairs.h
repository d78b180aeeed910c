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

class FilePairs {
public:
    explicit FilePairs(const ImportedRows& rows);
    // With the hash of each row's text, made as the rows were read.
    FilePairs(const ImportedRows& rows, std::span<const std::size_t> hashes);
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
