#pragma once
// The window tests, one class for each subject in a file of its own, run in turn by one
// program (suites.cpp). Each file registers its class with LV_QT_SUITE.

#include <QObject>
#include <memory>
#include <vector>

namespace lv::qttest {

using SuiteFactory = std::unique_ptr<QObject> (*)();

// The registered classes, in the order their files registered them.
std::vector<SuiteFactory>& Suites();

struct SuiteRegistration {
    explicit SuiteRegistration(SuiteFactory make) { Suites().push_back(make); }
};

}  // namespace lv::qttest

#define LV_QT_SUITE(Class)                                            \
    static const lv::qttest::SuiteRegistration lvRegistration##Class( \
        [] { return std::unique_ptr<QObject>(std::make_unique<Class>().release()); })
