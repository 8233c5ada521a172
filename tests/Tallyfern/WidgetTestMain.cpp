#include "Tallyfern/WidgetTestHarness.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>

namespace tallyfern::testing {
namespace {

std::map<std::string, WidgetTestFactory>& registry() {
    static std::map<std::string, WidgetTestFactory> tests;
    return tests;
}

} // namespace

bool registerWidgetTest(const char* name, WidgetTestFactory factory) {
    registry().emplace(name, std::move(factory));
    return true;
}

} // namespace tallyfern::testing

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    // Settings, caches and the trash go to a folder of this run only.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    QApplication::setOrganizationName("TallyfernTests");
    QApplication::setApplicationName("TallyfernTests");

    const std::string only = argc > 1 ? argv[1] : "";
    auto& tests = tallyfern::testing::registry();
    if (!only.empty() && !tests.contains(only)) {
        std::fprintf(stderr, "No widget test class named %s\n", only.c_str());
        return 2;
    }
    int failures = 0;
    for (const auto& [name, make] : tests) {
        if (!only.empty() && name != only) {
            continue;
        }
        const auto test = make();
        // QTest reads its own options from the arguments after the class name.
        char* testArgs[] = {argv[0]};
        failures += QTest::qExec(test.get(), 1, testArgs);
    }
    return failures == 0 ? 0 : 1;
}
