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

}  // namespace lv
