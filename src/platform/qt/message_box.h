#pragma once
// The window system's message box: caption, text, buttons and icon from a box type.

#include <QWidget>
#include <string_view>

namespace lv::qt {

// Modal over owner (or the whole program when null); returns kIdOk, kIdYes, kIdNo or kIdCancel.
int ShowMessageBox(QWidget* owner, std::string_view caption, std::string_view text, unsigned type);

}  // namespace lv::qt
