#pragma once
// The texts that this window's Add, Edit and Delete changed since the file was read, for the
// exit's merge with another copy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os/memory.h"
#include "store/list/entry_list.h"
#include "store/merge/text_version.h"

namespace lv {

// Each changed text as it was before its first change since the file was read. Grows with the
// changes, never with the list.
class ChangeRecord {
public:
    // Before a command changes text in list: keeps what it holds now, the first time only.
    void Touch(const EntryList& list, std::string_view text);
    // The same for texts that no row of the list shows, several in a go.
    void TouchAbsent(std::span<const std::string_view> texts);
    bool Touched(std::string_view text) const {
        return m_absent.Contains(text) || (!m_before.empty() && m_before.contains(text));
    }
    // Room for more texts that held nothing, touched in one go.
    void Reserve(std::size_t more) { m_absent.Reserve(more); }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const { return m_absent.Count() + m_before.size(); }
    void Clear();
    // Each changed text and what it held before, in no order; both stay where they are until
    // the record changes.
    void ForEach(const std::function<void(std::string_view, const TextVersion&)>& visit) const;

private:
    // Texts packed one after another in blocks, found through a table of their places.
    // Speed: a std::string in a map for each of the 1 M texts that a copy's merge adds took
    // 1.75 s and 188 MB; guarded by bench/run.sh's copy merge; the Windows product runs it.
    class TextSet {
    public:
        bool Contains(std::string_view text) const;
        // Adds text, whose hash this is, unless the set holds it.
        void Insert(std::string_view text, std::size_t hash);
        // Readies the slot where a look for a text of this hash starts.
        void Fetch(std::size_t hash) const;
        std::size_t Count() const { return m_count; }
        void Reserve(std::size_t more);
        void ForEach(const std::function<void(std::string_view)>& visit) const;

    private:
        std::size_t SlotOf(std::string_view text, std::size_t hash) const;
        std::string_view TextAt(std::uint64_t place) const;
        void Grow(std::size_t slots);

        using Block = std::vector<char, os::PageAllocator<char>>;
        std::vector<Block> m_blocks;  // each text: its length, 7 bits a byte, then it
        std::size_t m_bytes = 0;      // in the blocks
        // A hash's tag, block + 1 and offset; 0: free. Speed: in large pages once big, the
        // table's share of a 1 M-text copy merge fell from 23 % to 16 %; guarded by
        // bench/run.sh's copy merge; the Windows product runs it in small pages.
        std::vector<std::uint64_t, os::PageAllocator<std::uint64_t>> m_slots;
        std::size_t m_count = 0;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    TextSet m_absent;  // the texts that held no row: most of what a merge adds
    std::unordered_map<std::string, TextVersion, TextHash, std::equal_to<>> m_before;
};

}  // namespace lv
