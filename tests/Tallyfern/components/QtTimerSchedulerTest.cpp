#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/QtTimerScheduler.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <string>

using namespace tallyfern;

namespace {

// Zero-delay timers fire on the next turns of the event loop; a few turns run them all.
void turnEventLoop() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

class QtTimerSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void workRunsOnALaterTurnAndCancelledWorkNever() {
        ui::QtTimerScheduler scheduler;
        std::string ran;
        scheduler.schedule(0, [&] { ran += "a"; });
        const auto cancelled = scheduler.schedule(0, [&] { ran += "x"; });
        scheduler.cancel(cancelled);
        scheduler.cancel(cancelled); // twice does nothing
        scheduler.cancel(12345);     // nor does a token never given out
        QCOMPARE(ran, std::string());
        turnEventLoop();
        QCOMPARE(ran, std::string("a"));
    }

    // Work may schedule more work and cancel other pending work while it runs.
    void workMayScheduleAndCancelWhileRunning() {
        ui::QtTimerScheduler scheduler;
        std::string ran;
        TimerScheduler::Token later = 0;
        scheduler.schedule(0, [&] {
            ran += "a";
            scheduler.cancel(later);
            scheduler.schedule(0, [&] { ran += "c"; });
        });
        later = scheduler.schedule(0, [&] { ran += "x"; });
        turnEventLoop();
        QCOMPARE(ran, std::string("ac"));
    }

    void pendingWorkIsDroppedWithTheScheduler() {
        int runs = 0;
        {
            auto scheduler = std::make_unique<ui::QtTimerScheduler>();
            scheduler->schedule(0, [&] { ++runs; });
        }
        turnEventLoop();
        QCOMPARE(runs, 0);
    }

    // A debounce restarted before it fires runs once.
    void aSingleShotRestartedRunsOnce() {
        ui::QtTimerScheduler scheduler;
        SingleShot wait(scheduler);
        int runs = 0;
        wait.start(0, [&] { ++runs; });
        wait.start(0, [&] { ++runs; });
        turnEventLoop();
        QCOMPARE(runs, 1);
        QVERIFY(!wait.isPending());
    }
};

TALLYFERN_WIDGET_TEST(QtTimerSchedulerTest)
#include "QtTimerSchedulerTest.moc"
