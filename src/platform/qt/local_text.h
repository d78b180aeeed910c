#pragma once
// The core's texts are byte strings in the locale's code page; Qt's are QStrings.

#include <QString>
#include <string>
#include <string_view>

namespace lv::qt {

inline QString ToQt(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace lv::qt
