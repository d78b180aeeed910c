#include "store/merge/conflict_rows.h"

namespace lv {

std::string ConflictMark(std::time_t when) {
    // The window's one thread is the only caller: localtime's shared result is safe here.
    const std::tm* local = std::localtime(&when);
    char text[64] = "(conflict)";
    if (local != nullptr) {
        std::strftime(text, sizeof text, "(conflict %Y-%m-%d %H:%M)", local);
    }
    return text;
}

std::string ConflictText(const std::string& text, std::string_view mark, int n) {
    std::string row = text + " ";
    if (n < 2) {
        row.append(mark);
    } else if (mark.ends_with(')')) {
        row.append(mark.substr(0, mark.size() - 1))
            .append(" ")
            .append(std::to_string(n))
            .append(")");
    } else {
        row.append(mark).append(" ").append(std::to_string(n));
    }
    return row;
}

std::string FirstConflictText(const std::string& text, std::string_view mark,
                              const std::function<bool(const std::string&)>& stop) {
    for (int n = 1;; ++n) {
        std::string row = ConflictText(text, mark, n);
        if (stop(row)) {
            return row;
        }
    }
}

std::string ConflictPlace(const EntryList& list, const std::string& text, std::string_view mark,
                          const TextVersion& version,
                          const std::function<bool(const std::string&)>& skip) {
    return FirstConflictText(text, mark, [&](const std::string& row) {
        if (skip && skip(row)) {
            return false;
        }
        const TextVersion there = VersionOf(list, row);
        return there.rows == 0 || SamePair(there, version);
    });
}

}  // namespace lv
