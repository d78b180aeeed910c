#pragma once
// The system's open and save dialogs (comdlg32), owned by a window.

#include "platform/file_dialog.h"
#include "common/windows_api.h"

namespace lv::win32 {

ChosenFile AskOpenFileName(HWND owner, const FileDialogOptions& options);
// Asks nothing about a file that exists: the caller does.
ChosenFile AskSaveFileName(HWND owner, const FileDialogOptions& options);

}  // namespace lv::win32
