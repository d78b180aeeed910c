#include "platform/win32/file_dialog.h"

#include <commdlg.h>

#include <string>

namespace lv::win32 {
namespace {

constexpr DWORD kPathSize = MAX_PATH * 4;

// Each filter as its name and patterns, each closed by a NUL, and one more NUL at the end.
std::string FilterText(const FileDialogOptions& options) {
    std::string text;
    for (const FileFilter& filter : options.filters) {
        text += filter.name;
        text += '\0';
        text += filter.patterns;
        text += '\0';
    }
    text += '\0';
    return text;
}

ChosenFile Ask(HWND owner, const FileDialogOptions& options, DWORD flags,
               BOOL(WINAPI* ask)(LPOPENFILENAMEA)) {
    const std::string filters = FilterText(options);
    std::string path(kPathSize, '\0');
    options.fileName.copy(path.data(), kPathSize - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = options.filters.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathSize;
    dialog.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
    dialog.lpstrDefExt =
        options.defaultExtension.empty() ? nullptr : options.defaultExtension.c_str();
    dialog.Flags = flags;
    // A failure (CommDlgExtendedError tells which) leaves the window as a Cancel does.
    if (!ask(&dialog)) {
        return {};
    }
    path.resize(path.find('\0'));
    return {path, dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0};
}

}  // namespace

ChosenFile AskOpenFileName(HWND owner, const FileDialogOptions& options) {
    return Ask(owner, options,
               OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
               ::GetOpenFileNameA);
}

ChosenFile AskSaveFileName(HWND owner, const FileDialogOptions& options) {
    return Ask(owner, options, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
               ::GetSaveFileNameA);
}

}  // namespace lv::win32
