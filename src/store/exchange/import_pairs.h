#pragma once
// An import's rows by their text: the row that gives each text first, and the rows that give it
// other pairs.

#include <unordered_map>
#include <vector>

#include "store/exchange/import.h"

namespace lv {

class FilePairs {
public:
    explicit FilePairs(const std::vector<ImportedRow>& rows);
    // The rows that give a text first, in file order.
    const std::vector<int>& Firsts() const { return m_firsts; }
    // The rows after first that give its text a pair it had not, each pair once, in file order:
    // none for most texts.
    const std::vector<int>& More(int first) const;

private:
    std::vector<int> m_firsts;
    std::unordered_map<int, std::vector<int>> m_more;  // by first: only texts given again
};

}  // namespace lv
