#include "Tallyfern/app/QtTimerQueue.h"

#include <algorithm>
#include <cmath>

namespace tallyfern::ui {

QtTimerQueue::~QtTimerQueue() = default;

TimerQueue::TimerId QtTimerQueue::schedule(double seconds, Task task) {
    const TimerId id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, task = std::move(task)] {
        // The timer goes before the task runs, so the task may schedule or cancel freely.
        const auto found = m_timers.find(id);
        if (found == m_timers.end()) {
            return;
        }
        found->second.release()->deleteLater();
        m_timers.erase(found);
        task();
    });
    timer->start();
    m_timers.emplace(id, std::move(timer));
    return id;
}

void QtTimerQueue::cancel(TimerId id) {
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        found->second->stop();
        m_timers.erase(found);
    }
}

} // namespace tallyfern::ui
