// Runs one window test class, as QTEST_MAIN would run it.

#include "suites.h"

#include <QApplication>
#include <QTest>

namespace lv::qttest {

int RunSuite(SuiteFactory make, int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does: the layout pins rely on it
    const std::unique_ptr<QObject> suite = make();  // after the application, as QTEST_MAIN does
    return QTest::qExec(suite.get(), argc, argv);
}

}  // namespace lv::qttest
