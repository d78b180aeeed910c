#include "platform/qt/qt_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/qt/dialog_host.h"
#include "platform/qt/local_text.h"
#include "platform/qt/message_box.h"
#include "platform/qt/web_address.h"

namespace lv::qt {
namespace {

// The desktop's opener of a file, which shows the help file: there is no help viewer.
constexpr char kFileOpener[] = "xdg-open";

QWidget* WindowOf(DialogHost* host) {
    return host != nullptr ? static_cast<QtDialogHost*>(host)->Window() : nullptr;
}

}  // namespace

bool QtClipboard::Open(DialogHost*) {
    m_pending.reset();
    m_emptied = false;
    return true;
}

bool QtClipboard::Empty() {
    m_pending.reset();
    m_emptied = true;
    return true;
}

bool QtClipboard::Place(std::string_view text, bool sensitive) {
    auto data = std::make_unique<QMimeData>();
    data->setText(ToQt(text));
    if (sensitive) {
        // Klipper, KeePassXC and other clipboard histories keep no copy of such content.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    m_pending = std::move(data);
    return true;
}

bool QtClipboard::Close() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_pending) {
        m_placed = m_pending.get();
        clipboard->setMimeData(m_pending.release(), QClipboard::Clipboard);
    } else if (m_emptied) {
        m_placed = nullptr;
        clipboard->clear(QClipboard::Clipboard);
    }
    m_emptied = false;
    return true;
}

bool QtClipboard::HoldsLastPlaced() {
    // The very object handed over, not its text: another program may copy the same text.
    // ownsClipboard() would not do: the offscreen platform never claims to own it.
    return m_placed != nullptr &&
           QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) == m_placed.data();
}

QtPlatform::QtPlatform(std::span<const IconFile> icons, std::span<const Opener> openers,
                       std::string executablePath)
    : m_iconFiles(icons), m_openers(openers), m_executablePath(std::move(executablePath)) {}

std::unique_ptr<DialogHost> QtPlatform::CreateHost(CDialog& dialog, DialogHost* owner) {
    return std::make_unique<QtDialogHost>(*this, dialog, static_cast<QtDialogHost*>(owner));
}

int QtPlatform::AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                              unsigned type) {
    return ShowMessageBox(WindowOf(owner), caption, text, type);
}

void QtPlatform::Start(const CommandLine& commandLine) {
    QString program = ToQt(commandLine.program);
    QString argument = ToQt(commandLine.argument);
    for (const Opener& opener : m_openers) {
        if (opener.program == commandLine.program) {
            program = QString::fromLatin1(opener.startedAs);
            argument = WebAddress(argument);
            if (argument.isEmpty()) {
                return;  // a local file, or no address: nothing of the list's is opened
            }
            break;
        }
    }
    // No shell, never waited for.
    QProcess::startDetached(program, {argument}, OpenerDirectory());
}

bool QtPlatform::ShowHelp(DialogHost*, const std::string& helpFile, unsigned) {
    // The opener takes no help context: it shows the file from its start.
    return QProcess::startDetached(QString::fromLatin1(kFileOpener), {ToQt(helpFile)},
                                   OpenerDirectory());
}

IconHandle QtPlatform::LoadIcon(int resourceId) {
    m_icons.push_back(Icon(resourceId));
    return static_cast<IconHandle>(m_icons.size());
}

QIcon QtPlatform::Icon(int resourceId) const {
    const auto file = std::find_if(m_iconFiles.begin(), m_iconFiles.end(),
                                   [&](const IconFile& f) { return f.resourceId == resourceId; });
    if (file == m_iconFiles.end()) {
        return {};
    }
    // QIcon's own reading of a file keeps one size of an icon file; this keeps every size,
    // each in its deepest colours.
    QImageReader reader(QString::fromLatin1(file->path));
    std::map<std::pair<int, int>, std::pair<int, QImage>> best;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        const int depth = image.text(QStringLiteral("_q_icoOrigDepth")).toInt();
        auto& slot = best[{image.width(), image.height()}];
        if (!image.isNull() && (slot.second.isNull() || depth > slot.first)) {
            slot = {depth, image};
        }
    }
    QIcon icon;
    for (const auto& [size, entry] : best) {
        icon.addPixmap(QPixmap::fromImage(entry.second));
    }
    return icon;
}

QIcon QtPlatform::IconOf(IconHandle handle) const {
    if (handle <= 0 || static_cast<std::size_t>(handle) > m_icons.size()) {
        return {};
    }
    return m_icons[static_cast<std::size_t>(handle) - 1];
}

std::string QtPlatform::ExecutablePath() {
    if (!m_executablePath.empty()) {
        return m_executablePath;
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace lv::qt
