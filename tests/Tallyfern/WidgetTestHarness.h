#pragma once

// Registration of the application's QtTest classes. Each test file defines one QObject class named
// after the file and registers it:
//
//     class SidebarTest : public QObject { Q_OBJECT private slots: void showsFolders(); };
//     TALLYFERN_WIDGET_TEST(SidebarTest)
//     #include "SidebarTest.moc"
//
// The one program runs the class named by its first argument (ctest gives each class its own
// test), or every class when none is named. Each run gets fresh, empty settings and cache folders.

#include <QObject>

#include <functional>
#include <memory>

namespace tallyfern::testing {

using WidgetTestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerWidgetTest(const char* name, WidgetTestFactory factory);

} // namespace tallyfern::testing

#define TALLYFERN_WIDGET_TEST(TestClass)                                                          \
    namespace {                                                                                    \
    [[maybe_unused]] const bool registered##TestClass = tallyfern::testing::registerWidgetTest(   \
        #TestClass, [] { return std::make_unique<TestClass>(); });                                 \
    }
