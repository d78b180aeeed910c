#include "platform/qt/message_box.h"

#include <QMessageBox>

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

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
    switch (type & mb::kButtonsMask) {
        case mb::kYesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case mb::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

}  // namespace

int ShowMessageBox(QWidget* owner, std::string_view caption, std::string_view text, unsigned type) {
    QMessageBox box(IconOf(type), ToQt(caption), ToQt(text), ButtonsOf(type), owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);  // a file name may hold "<"
    if ((type & mb::kButtonsMask) == mb::kYesNoCancel) {
        box.setEscapeButton(QMessageBox::Cancel);  // as Windows does: Esc goes back
    }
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
