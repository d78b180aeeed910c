#include "store/merge/conflict_rows.h"

#include <algorithm>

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
    return ConflictPlace([&](std::string_view row) { return VersionOf(list, row); }, text, mark,
                         version, skip);
}

std::string ConflictPlace(const VersionLookup& versionOf, const std::string& text,
                          std::string_view mark, const TextVersion& version,
                          const std::function<bool(const std::string&)>& skip) {
    return FirstConflictText(text, mark, [&](const std::string& row) {
        if (skip && skip(row)) {
            return false;
        }
        const TextVersion there = versionOf(row);
        return there.rows == 0 || SamePair(there, version);
    });
}

namespace {

// The marks of rows that keep a second version: the merges' own, with a time, and the import's,
// "(imported 2026-12-18)", with a date.
struct MarkShape {
    std::string_view open;
    std::string_view time;
};
constexpr MarkShape kMarks[] = {{" (conflict", " 0000-00-00 00:00"}, {" (imported", " 0000-00-00"}};

// Whether text is the mark's time as shape gives it, digit for digit.
bool IsMarkTime(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// Whether text is a row's number, " 2", or nothing.
bool IsRowNumber(std::string_view text) {
    return text.empty() ||
           (text.size() > 1 && text[0] == ' ' &&
            std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// The text that row keeps a second version of, by the mark of shape.
std::optional<std::string_view> MarkedRowOf(std::string_view row, const MarkShape& shape) {
    const std::size_t open = row.rfind(shape.open);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    // Between the mark's word and ")": its time, as ConflictMark gives it, then the number.
    std::string_view inside = row.substr(open + shape.open.size());
    inside.remove_suffix(1);
    const std::size_t timeSize = shape.time.size();
    if (inside.size() >= timeSize && IsMarkTime(inside.substr(0, timeSize), shape.time)) {
        inside.remove_prefix(timeSize);
    }
    if (!IsRowNumber(inside)) {
        return std::nullopt;
    }
    return row.substr(0, open);
}

}  // namespace

std::optional<std::string_view> ConflictRowOf(std::string_view row) {
    // The end first: most rows a merge asks about end in no parenthesis. Speed: the search
    // first took 0.02 s of 1 M texts' copy merge; guarded by bench/run.sh's copy merge; the
    // Windows product runs it.
    if (!row.ends_with(')')) {
        return std::nullopt;
    }
    // The mark that ends the row, where a row holds both.
    std::optional<std::string_view> of;
    for (const MarkShape& shape : kMarks) {
        const std::optional<std::string_view> marked = MarkedRowOf(row, shape);
        if (marked && (!of || marked->size() > of->size())) {
            of = marked;
        }
    }
    return of;
}

std::string_view RootText(std::string_view row) {
    while (const std::optional<std::string_view> of = ConflictRowOf(row)) {
        row = *of;
    }
    return row;
}

HeldPairs::HeldPairs(const EntryList& list) {
    const int count = list.GetRowCount();
    for (int row = 0; row < count; row += RowsOfText(list, row)) {
        Note(list.RowText(row));
    }
}

void HeldPairs::Note(std::string_view text) {
    const std::string_view root = RootText(text);
    if (root.size() == text.size()) {
        return;
    }
    std::vector<std::string>& rows = m_rows[std::string(root)];
    if (std::find(rows.begin(), rows.end(), text) == rows.end()) {
        rows.emplace_back(text);
    }
}

bool HeldPairs::Holds(const EntryList& list, std::string_view text,
                      const TextVersion& version) const {
    return Holds([&](std::string_view row) { return VersionOf(list, row); }, text, version);
}

bool HeldPairs::Holds(const VersionLookup& versionOf, std::string_view text,
                      const TextVersion& version) const {
    const auto holds = [&](std::string_view row) {
        const TextVersion there = versionOf(row);
        return there.rows > 0 && SamePair(there, version);
    };
    const std::string root(RootText(text));
    if (holds(root)) {
        return true;
    }
    const auto it = m_rows.find(root);
    return it != m_rows.end() && std::any_of(it->second.begin(), it->second.end(), holds);
}

}  // namespace lv
