#include "platform/qt/message_box.h"

#include <QMessageBox>
#include <vector>

#include "platform/qt/local_text.h"
#include "platform/win_types.h"

namespace lv::qt {
namespace {

constexpr unsigned kIconQuestion = 0x0020;
constexpr unsigned kIconInformation = 0x0040;

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & mb::kIconMask) {
        case mb::kIconStop:
            return QMessageBox::Critical;
        case kIconQuestion:
            return QMessageBox::Question;
        case mb::kIconExclamation:
            return QMessageBox::Warning;
        case kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The buttons in Windows' order, which the default-button flags count in.
std::vector<QMessageBox::StandardButton> ButtonsOf(unsigned type) {
    switch (type & mb::kButtonsMask) {
        case mb::kYesNoCancel:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case mb::kYesNo:
            return {QMessageBox::Yes, QMessageBox::No};
        case mb::kOkCancel:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        default:
            return {QMessageBox::Ok};
    }
}

QMessageBox::StandardButton DefaultOf(unsigned type,
                                      const std::vector<QMessageBox::StandardButton>& buttons) {
    const std::size_t nth = (type & mb::kDefButtonMask) / mb::kDefButton2;
    return nth < buttons.size() ? buttons[nth] : buttons.front();
}

// Esc as Windows has it: Cancel where there is one, else the last answer (No, or the one OK).
QMessageBox::StandardButton EscapeOf(const std::vector<QMessageBox::StandardButton>& buttons) {
    return buttons.back();
}

}  // namespace

int ShowMessageBox(QWidget* owner, std::string_view caption, std::string_view text, unsigned type) {
    const std::vector<QMessageBox::StandardButton> buttons = ButtonsOf(type);
    QMessageBox::StandardButtons all;
    for (const QMessageBox::StandardButton button : buttons) {
        all |= button;
    }
    QMessageBox box(IconOf(type), ToQt(caption), ToQt(text), all, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);  // a file name may hold "<"
    // Set, not left to Qt: its own choice for Yes and No is Yes for Enter.
    box.setDefaultButton(DefaultOf(type, buttons));
    box.setEscapeButton(EscapeOf(buttons));
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        case QMessageBox::Cancel:
            return kIdCancel;
        default:
            return kIdOk;
    }
}

}  // namespace lv::qt
