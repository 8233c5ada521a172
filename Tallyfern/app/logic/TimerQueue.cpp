/*
 * Runs delayed tasks on a clock moved by hand, and builds a restartable wait on top of a timer
 * queue.
 */
#include "Tallyfern/app/logic/TimerQueue.h"

#include <algorithm>

namespace tallyfern {

TimerQueue::TimerId ManualTimerQueue::schedule(double seconds, Task task) {
    const TimerId id = m_nextId++;
    m_tasks.emplace(std::pair(m_now + std::max(0.0, seconds), id), std::move(task));
    return id;
}

void ManualTimerQueue::cancel(TimerId id) {
    std::erase_if(m_tasks, [id](const auto& entry) { return entry.first.second == id; });
}

void ManualTimerQueue::advance(double seconds) {
    const double until = m_now + std::max(0.0, seconds);
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= until) {
        // Taken out of the map before it runs, so the task can schedule or cancel others without
        // disturbing the loop.
        auto node = m_tasks.extract(m_tasks.begin());
        m_now = std::max(m_now, node.key().first);
        node.mapped()();
    }
    m_now = until;
}

void Debounce::trigger(TimerQueue::Task task) {
    cancel();
    m_pending = m_queue.schedule(m_seconds, [this, task = std::move(task)] {
        // Cleared first, so the task sees no pending wait and may trigger a new one.
        m_pending = 0;
        task();
    });
}

void Debounce::cancel() {
    if (m_pending != 0) {
        m_queue.cancel(m_pending);
        m_pending = 0;
    }
}

} // namespace tallyfern
