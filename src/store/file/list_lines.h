#pragma once
// The lines that a save of a list writes: what the save, its plan and the exit's look at
// whether a save would change anything all go through.

#include <string_view>

#include "store/file/text_file.h"
#include "store/list/entry_list.h"

namespace lv {

// Hands line the texts that a save of entries writes, in order, a "\n" after each.
template <typename Line>
void ForEachLine(const EntryList& entries, Line& line) {
    entries.VisitRecords(
        [](void* context, std::string_view url, std::string_view userName,
           std::string_view password) {
            auto& each = *static_cast<Line*>(context);
            for (std::string_view text : {url, userName, password}) {
                each(text);
                each("\n");
            }
        },
        &line);
}

// Writes entries' lines through writer and flushes it.
void WriteList(const EntryList& entries, TextWriter& writer);

}  // namespace lv
