#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/ShellStyle.h"
#include "Tallyfern/components/ShellPalette.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
    // The application's own style and palette, so the tests see what the user does.
    tallyfern::ui::installShellStyle();
    tallyfern::ui::ShellPalette::installReadablePalette();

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
        // QTest reads its own options (a test function, -v2, ...) from the arguments after the
        // class name.
        std::vector<char*> testArgs{argv[0]};
        for (int i = 2; i < argc; ++i) {
            testArgs.push_back(argv[i]);
        }
        failures += QTest::qExec(test.get(), static_cast<int>(testArgs.size()), testArgs.data());
    }
    return failures == 0 ? 0 : 1;
}
