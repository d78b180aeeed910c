// Times Find URL in the real window over the rows of DIR/sitelist.txt: qt_find DIR FRAGMENT.
// Each press starts after the current row and, for a fragment that only the last row holds,
// goes over every row once. Prints the median of seven presses in milliseconds.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "app/lockvane_app.h"
#include "platform/app.h"
#include "platform/qt/qt_platform.h"
#include "resource.h"

int main(int argc, char** argv) {
    if (argc != 3 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: qt_find DIR FRAGMENT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // a figure that scripts read, in every locale
    lv::qt::QtPlatform platform;
    lv::SetPlatform(&platform);
    lv::CLockvaneApp app;

    std::vector<double> ms;
    int found = -1;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* main = QApplication::activeModalWidget();
        auto* url = main->findChild<QLineEdit*>(QStringLiteral("control_%1").arg(IDC_URL));
        auto* find = main->findChild<QPushButton*>(QStringLiteral("control_%1").arg(IDC_FIND_URL));
        url->setText(QString::fromLocal8Bit(argv[2]));
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer clock;
            clock.start();
            find->click();
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        auto* list = main->findChild<QListView*>(QStringLiteral("control_%1").arg(IDC_URL_LIST));
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        found = selected.isEmpty() ? -1 : selected.first().row();
        rows = list->model()->rowCount();
        qobject_cast<QDialog*>(main)->done(0);  // leaves the file as it is: no save
    });
    lv::AfxWinMain();
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || found != rows - 1) {
        std::fprintf(stderr, "qt_find: the presses did not end on the last row\n");
        return 1;
    }
    std::printf("%.2f\n", ms[ms.size() / 2]);
    return 0;
}
