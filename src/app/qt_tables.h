#pragma once
// What the Linux program hands the Qt backend: its icons, and the programs that open what
// the command lines name.

#include "platform/qt/qt_platform.h"
#include "resource.h"
#include "ui/texts.h"

namespace lv {

// Built into the executable from res/ (src/platform/qt/CMakeLists.txt).
inline constexpr qt::IconFile kQtIcons[] = {
    {IDR_MAINFRAME, ":/lockvane/sitelist.ico"},
};

// The desktop's opener takes explorer's place: an address goes to the browser.
inline constexpr qt::Opener kQtOpeners[] = {
    {kExplorer, "xdg-open"},
};

}  // namespace lv
