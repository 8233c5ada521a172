/*
 * Runs delayed work on single-shot QTimers, with a map from token to timer that holds just the
 * pending ones, since firing and cancelling both remove the entry.
 */
#include "Tallyfern/components/QtTimerScheduler.h"

#include <QTimer>

#include <cmath>

namespace tallyfern::ui {

TimerScheduler::Token QtTimerScheduler::schedule(double seconds, std::function<void()> work) {
    const Token token = m_nextToken++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, token, timer, work = std::move(work)] {
        // The entry goes before the work runs, so cancelling this token from inside the work finds
        // nothing.
        m_timers.erase(token);
        timer->deleteLater();
        work();
    });
    m_timers.emplace(token, timer);
    timer->start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
    return token;
}

void QtTimerScheduler::cancel(Token token) {
    const auto found = m_timers.find(token);
    if (found == m_timers.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    m_timers.erase(found);
}

} // namespace tallyfern::ui
