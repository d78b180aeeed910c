// The questions before the exit's save: what a save would take from the file, asked in turn.

#include "ui/lockvane_dlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/fill.h"
#include "platform/app.h"
#include "resource.h"
#include "ui/box_types.h"
#include "ui/earlier_accounts.h"
#include "ui/texts.h"

namespace lv {
namespace {

// The addresses that the question names; past them it says only how many there are.
constexpr std::size_t kAddressesNamed = 3;

// The question for these addresses: the one, or how many and the first few.
std::string AskTwoAccounts(const std::string& path, const std::vector<std::string>& addresses) {
    if (addresses.size() == 1) {
        return AfxFormatString2(kAskTwoAccounts, path, addresses.front());
    }
    std::string names;
    for (std::size_t i = 0; i < std::min(kAddressesNamed, addresses.size()); ++i) {
        names.append(i == 0 ? "\"" : ", \"").append(addresses[i]).append("\"");
    }
    if (addresses.size() > kAddressesNamed) {
        names.append(", ...");
    }
    return FillPercents(kAskTwoAccountsMany, {path, std::to_string(addresses.size()), names});
}

}  // namespace

std::vector<CLockvaneDlg::Question> CLockvaneDlg::QuestionsBeforeSaving(bool again) const {
    const std::string path = StoreFile::Path();
    std::vector<Question> questions;
    const auto add = [&](std::string text, bool overwritesChange) {
        questions.push_back({std::move(text) + kSaveAnywayAnswers, overwritesChange});
    };
    if (!again) {
        if (m_file.HasUnreadContent()) {
            add(AfxFormatString1(kAskDropUnread, path), false);
        }
        if (m_file.HasCutText()) {
            add(AfxFormatString1(kAskCutText, path), false);
        }
        if (const auto addresses = AddressesLosingAnAccount(m_entries, m_file.EarlierAccounts());
            !addresses.empty()) {
            add(AskTwoAccounts(path, addresses), false);
        }
        if (m_file.HasOtherNames()) {
            const char* text = m_file.SavesInPlace() ? kAskPartNamesInPlace : kAskPartNames;
            add(AfxFormatString1(text, path), false);
        }
    }
    if (m_file.ChangedOnDisk()) {
        add(AfxFormatString1(kAskOverwriteChanged, path), true);
    }
    return questions;
}

CLockvaneDlg::ExitStep CLockvaneDlg::AskBeforeSaving(bool again) {
    const ExitStep step = AskEachQuestion(again);
    // The session ended while a question was up: its answer is too late.
    return m_sessionEnded ? ExitStep::stay : step;
}

CLockvaneDlg::ExitStep CLockvaneDlg::AskEachQuestion(bool again) {
    for (const Question& q : QuestionsBeforeSaving(again)) {
        switch (MessageBox(q.text, kAttention, kQuestionBox)) {
            case kIdYes:
                if (q.overwritesChange) {
                    m_file.AcceptDiskState();
                }
                break;
            case kIdNo:
                return ExitStep::close;
            default:
                return ExitStep::stay;
        }
    }
    return ExitStep::next;
}

bool CLockvaneDlg::SaveNeedsQuestion() const {
    return m_file.LoadFailed() || m_file.OnReadOnlyVolume() ||
           !QuestionsBeforeSaving(false).empty();
}

}  // namespace lv
