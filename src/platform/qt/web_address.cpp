#include "platform/qt/web_address.h"

#include <QDir>
#include <QUrl>

namespace lv::qt {

QString WebAddress(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    // A one-letter scheme is a drive, as Windows reads "C:\bank.html".
    if (!url.isValid() || url.isLocalFile() || url.scheme().size() == 1) {
        return {};
    }
    if (QUrl(address, QUrl::TolerantMode).scheme() == url.scheme()) {
        return address;
    }
    return url.toString(QUrl::FullyEncoded);
}

QString OpenerDirectory() {
    const QDir home = QDir::home();
    if (!home.exists() || home.canonicalPath() == QDir::current().canonicalPath()) {
        return QDir::rootPath();
    }
    return home.path();
}

}  // namespace lv::qt
