#include "platform/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdint>

namespace lv::qt {

QFont DialogFont(const FontTemplate& font) {
    const QString face = QString::fromLatin1(font.face.data(), font.face.size());
    // DejaVu Sans descends from Bitstream Vera, drawn to Verdana's metrics; it also stands in
    // for the shell dialog font, which is no installable face at all.
    const QString family = QFontDatabase::hasFamily(face) ? face : QStringLiteral("DejaVu Sans");
    QFont result(family);
    result.setPointSize(font.pointSize);
    result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int number, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

QRect ToPixels(BaseUnits base, int x, int y, int cx, int cy) {
    return {MulDiv(x, base.x, 4), MulDiv(y, base.y, 8), MulDiv(cx, base.x, 4),
            MulDiv(cy, base.y, 8)};
}

}  // namespace lv::qt
