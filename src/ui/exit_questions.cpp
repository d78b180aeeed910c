// The questions before the exit's save: what a save would take from the file, asked in turn.

#include "ui/lockvane_dlg.h"

#include <utility>

#include "platform/app.h"
#include "resource.h"
#include "ui/texts.h"

namespace lv {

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
        if (const std::string& address = m_file.AddressWithTwoAccounts(); !address.empty()) {
            add(AfxFormatString2(kAskTwoAccounts, path, address), false);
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
        switch (MessageBox(q.text, kAttention, mb::kYesNoCancel)) {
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
