/*
 * Asks for a file name with Qt's own file dialog, for opening or saving. Both entry points go
 * through Ask, which sets up the dialog from the options, runs it modally and returns the chosen
 * path with the index of the chosen filter.
 */
#include "platform/qt/file_dialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include "platform/qt/local_text.h"

namespace lv::qt {
namespace {

// A filter as Qt reads one, "name (patterns)": the patterns that a name already shows at its
// end give way to the filter's own, which Qt separates by blanks.
QString NameFilter(const FileFilter& filter) {
    // The name "Text (*.txt)" with the patterns "*.txt;*.md" is cut to "Text" and becomes "Text
    // (*.txt *.md)". Empty parts, as after a trailing semicolon, are dropped.
    QString name = ToQt(filter.name);
    name.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    const QString patterns = ToQt(filter.patterns).split(u';', Qt::SkipEmptyParts).join(u' ');
    return name + QStringLiteral(" (") + patterns + u')';
}

ChosenFile Ask(QWidget* owner, const FileDialogOptions& options, QFileDialog::AcceptMode mode,
               const char* defaultName) {
    QFileDialog dialog(owner, ToQt(options.title));
    dialog.setObjectName(options.name.empty() ? QString::fromLatin1(defaultName)
                                              : ToQt(options.name));
    dialog.setAcceptMode(mode);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Set before exec, which would otherwise block all the program's windows and not just the
    // owner's.
    dialog.setWindowModality(Qt::WindowModal);
    QStringList filters;
    for (const FileFilter& filter : options.filters) {
        filters << NameFilter(filter);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ToQt(options.defaultExtension));
    if (!options.fileName.empty()) {
        dialog.selectFile(ToQt(options.fileName));
    }
    // Cancelling gives a default ChosenFile.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The index counts from 0, so the second filter gives 1. A filter that is not found gives -1,
    // which becomes 0, the same as the first.
    const auto chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return {FromQt(dialog.selectedFiles().constFirst()), chosen > 0 ? chosen : 0};
}

}  // namespace

ChosenFile AskOpenFileName(QWidget* owner, const FileDialogOptions& options) {
    return Ask(owner, options, QFileDialog::AcceptOpen, "openFileDialog");
}

ChosenFile AskSaveFileName(QWidget* owner, const FileDialogOptions& options) {
    return Ask(owner, options, QFileDialog::AcceptSave, "saveFileDialog");
}

}  // namespace lv::qt
