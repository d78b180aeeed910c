/*
 * Streams the lines of a list's save into a text writer.
 */
#include "store/file/list_lines.h"

namespace lv {

void WriteList(const EntryList& entries, TextWriter& writer) {
    // A named variable, since ForEachLine's Line& cannot bind to a temporary.
    auto write = [&writer](std::string_view text) { writer.WriteString(text); };
    ForEachLine(entries, write);
    writer.Flush();
}

}  // namespace lv
