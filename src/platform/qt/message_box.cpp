#include "platform/qt/message_box.h"

#include <QMessageBox>

#include "platform/qt/local_text.h"
#include "platform/win_types.h"

namespace lv::qt {
namespace {

constexpr unsigned kButtonsMask = 0x000F;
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

}  // namespace

int ShowMessageBox(QWidget* owner, std::string_view caption, std::string_view text, unsigned type) {
    const bool yesNo = (type & kButtonsMask) == mb::kYesNo;
    QMessageBox box(IconOf(type), ToQt(caption), ToQt(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);  // a file name may hold "<"
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        default:
            return kIdOk;
    }
}

}  // namespace lv::qt
