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

#include <QLocale>
#include <QObject>

#include <functional>
#include <memory>

namespace tallyfern::testing {

using WidgetTestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerWidgetTest(const char* name, WidgetTestFactory factory);

// The interface's locale, which the application takes from the system, set for one scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_before); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_before;
};

} // namespace tallyfern::testing

#define TALLYFERN_WIDGET_TEST(TestClass)                                                          \
    namespace {                                                                                    \
    [[maybe_unused]] const bool registered##TestClass = tallyfern::testing::registerWidgetTest(   \
        #TestClass, [] { return std::make_unique<TestClass>(); });                                 \
    }
