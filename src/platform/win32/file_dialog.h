#pragma once
// The system's open and save dialogs (comdlg32), owned by a window.

#include "platform/file_dialog.h"
#include "common/windows_api.h"

namespace lv::win32 {

ChosenFile AskOpenFileName(HWND owner, const FileDialogSpec& spec);
// Asks nothing about a file that exists: the caller does.
ChosenFile AskSaveFileName(HWND owner, const FileDialogSpec& spec);

}  // namespace lv::win32
