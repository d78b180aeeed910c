#pragma once
// Qt's own open and save dialogs, modal to a window: the same dialog on every desktop, which
// tests can drive.

#include <QWidget>

#include "platform/file_dialog.h"

namespace lv::qt {

ChosenFile AskOpenFileName(QWidget* owner, const FileDialogOptions& options);
// Asks nothing about a file that exists: the caller does.
ChosenFile AskSaveFileName(QWidget* owner, const FileDialogOptions& options);

}  // namespace lv::qt
