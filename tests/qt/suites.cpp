// Runs every window test class, as QTEST_MAIN would run one.

#include "suites.h"

#include <QApplication>
#include <QTest>

namespace lv::qttest {

std::vector<SuiteFactory>& Suites() {
    static std::vector<SuiteFactory> suites;
    return suites;
}

}  // namespace lv::qttest

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does: the layout pins rely on it
    int failed = 0;
    for (const lv::qttest::SuiteFactory make : lv::qttest::Suites()) {
        const std::unique_ptr<QObject> suite = make();
        failed += QTest::qExec(suite.get(), argc, argv);
    }
    return failed;
}
