#pragma once
// The dialog templates of the main window (102) and the About box (100).

#include "platform/dialog_template.h"

namespace lv {

extern const DialogTemplate kLockvaneDialogTemplate;
extern const DialogTemplate kAboutDialogTemplate;

}  // namespace lv
