#pragma once
// The window tests, one class for each subject in a file of its own, each file a program of
// its own, so that one subject runs alone. Each file makes its class its program with
// LV_QT_SUITE.

#include <QObject>
#include <memory>

namespace lv::qttest {

using SuiteFactory = std::unique_ptr<QObject> (*)();

// Runs the class that make gives, as QTEST_MAIN would run it, with the program's arguments.
int RunSuite(SuiteFactory make, int argc, char** argv);

}  // namespace lv::qttest

#define LV_QT_SUITE(Class)                                                                       \
    int main(int argc, char** argv) {                                                            \
        return lv::qttest::RunSuite(                                                             \
            []() -> std::unique_ptr<QObject> { return std::make_unique<Class>(); }, argc, argv); \
    }
