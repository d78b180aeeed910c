/*
 * Words the import's box from the counts that the reading and the plan produced; it shows no box
 * and keeps no state. ImportBoxText opens with a question or a notice, chosen by
 * ImportChangesList, the same test by which the caller decides whether to ask. Below that it puts
 * the plan's counts first, then what the reading left out, and a count of nought gives no line.
 * The lines on skipped rows and on data not kept are built by helpers that join several parts into
 * one.
 */
#include "ui/import_text.h"

#include <utility>
#include <vector>

#include "common/fill.h"
#include "ui/merge_counts_text.h"
#include "ui/texts.h"

namespace lv {
namespace {

// How many skipped rows the box names by their address: enough to find them, not a page.
constexpr std::size_t kNamedSkips = 3;

std::string SkippedLine(const std::vector<SkippedRow>& skipped) {
    static constexpr std::pair<SkipReason, const char*> kReasons[] = {
        {SkipReason::lineBreak, kSkippedLineBreak}, {SkipReason::nul, kSkippedNul},
        {SkipReason::endOfText, kSkippedEndOfText}, {SkipReason::codePage, kSkippedCodePage},
        {SkipReason::noAddress, kSkippedNoAddress},
    };
    std::vector<std::string> parts;
    // One pass over the skipped rows for each reason, so the parts come in the order of this
    // table, not in that of the file.
    for (const auto& [reason, text] : kReasons) {
        int count = 0;
        std::vector<std::string> names;
        for (const SkippedRow& row : skipped) {
            if (row.reason != reason) {
                continue;
            }
            ++count;
            // A row without a name is counted but takes up none of the three places.
            if (names.size() < kNamedSkips && !row.name.empty()) {
                names.push_back("\"" + row.name + "\"");
            }
        }
        if (count > 0) {
            std::string part = FillPercent1(text, Entries(count));
            if (!names.empty()) {
                // Five rows with names give three names and ", ...". Two rows of which one has no
                // name give one name and ", ..." as well, since 2 > 1.
                const bool more = count > static_cast<int>(names.size());
                part += FillPercent1(kSkippedSuch, Joined(names) + (more ? ", ..." : ""));
            }
            parts.push_back(std::move(part));
        }
    }
    // The total is the number of skipped rows whatever their reason; the parts break it down.
    return FillPercents(kImportSkipped, {Entries(static_cast<int>(skipped.size())), Joined(parts)});
}

// Each table entry pairs a counter of ImportRead, as a pointer to member, with its text, so
// read.*count reads one counter after the other. With all at nought the result is empty, which
// tells ImportBoxText to leave the line out.
std::string NotKeptLine(const ImportRead& read) {
    static constexpr std::pair<int ImportRead::*, const char*> kLost[] = {
        {&ImportRead::notes, kNotKeptNotes},
        {&ImportRead::oneTimeSecrets, kNotKeptSecrets},
        {&ImportRead::extraFields, kNotKeptFields},
    };
    std::vector<std::string> parts;
    for (const auto& [count, text] : kLost) {
        if (read.*count > 0) {
            parts.push_back(FillPercent1(text, Entries(read.*count)));
        }
    }
    return parts.empty() ? std::string() : FillPercent1(kImportNotKept, Joined(parts));
}

}  // namespace

const char* ImportSource(ImportFormat format) {
    static constexpr std::pair<ImportFormat, const char*> kSources[] = {
        {ImportFormat::chromium, kFromChromium},
        {ImportFormat::firefox, kFromFirefox},
        {ImportFormat::apple, kFromApple},
        {ImportFormat::bitwarden, kFromBitwarden},
        {ImportFormat::onePassword, kFromOnePassword},
        {ImportFormat::lastPass, kFromLastPass},
        {ImportFormat::protonPass, kFromProtonPass},
        {ImportFormat::dashlane, kFromDashlane},
        {ImportFormat::keePassXc, kFromKeePassXc},
        {ImportFormat::lockvane, kFromLockvane},
    };
    for (const auto& [known, text] : kSources) {
        if (known == format) {
            return text;
        }
    }
    // Reached for a format without an entry in the table, so the box has a source to name in any
    // case.
    return kFromUnknown;
}

// Rows already there do not count: 0 added, 12 already there and 0 that differ give false.
bool ImportChangesList(const ImportPlan& plan) { return plan.added > 0 || plan.differ > 0; }

std::string ImportBoxText(const std::string& path, const ImportRead& read, const ImportPlan& plan,
                          const std::string& mark) {
    const char* const source = ImportSource(read.format);
    std::string text =
        FillPercents(ImportChangesList(plan) ? kAskImport : kImportNothingNew, {path, source});
    std::vector<std::string> lines;
    if (plan.added > 0) {
        lines.push_back(FillPercent1(kImportAdded, Entries(plan.added)));
    }
    if (plan.alreadyThere > 0) {
        lines.push_back(FillPercent1(kImportAlreadyThere, Entries(plan.alreadyThere)));
    }
    if (plan.differ > 0) {
        lines.push_back(FillPercents(kImportDiffer, {Entries(plan.differ), mark}));
    }
    if (!read.skipped.empty()) {
        lines.push_back(SkippedLine(read.skipped));
    }
    if (read.notLogins > 0) {
        lines.push_back(FillPercent1(kImportNotLogins, Entries(read.notLogins)));
    }
    if (std::string notKept = NotKeptLine(read); !notKept.empty()) {
        lines.push_back(std::move(notKept));
    }
    // A blank line sets the first line off from the opening; the others follow directly. With no
    // lines the opening stands alone.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "\n\n" : "\n") + lines[i];
    }
    return text;
}

}  // namespace lv
