#pragma once
// Dialog units to pixels, by the rule of the window system whose templates these are.

#include <QFont>
#include <QRect>

#include "platform/dialog_template.h"

namespace lv::qt {

struct BaseUnits {
    int x = 0;  // four horizontal dialog units
    int y = 0;  // eight vertical dialog units
};

// The template's face where it is installed, else one of like metrics, at its point size.
QFont DialogFont(const FontTemplate& font);
BaseUnits MeasureBaseUnits(const QFont& font);
// Rounds as the window system's MulDiv does: half away from zero.
int MulDiv(int number, int numerator, int denominator);
QRect ToPixels(BaseUnits base, int x, int y, int cx, int cy);

}  // namespace lv::qt
