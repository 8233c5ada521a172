#include "Tallyfern/components/logic/TimerScheduler.h"

#include <algorithm>

namespace tallyfern {

TimerScheduler::Token ManualTimerScheduler::schedule(double seconds, std::function<void()> work) {
    const Token token = m_nextToken++;
    m_tasks.emplace(token, Task{m_now + (seconds > 0 ? seconds : 0), std::move(work)});
    return token;
}

void ManualTimerScheduler::cancel(Token token) {
    m_tasks.erase(token);
}

void ManualTimerScheduler::advance(double seconds) {
    // Steps such as 0.2 + 0.4 do not add up to 0.6 exactly in binary; a task due within a
    // nanosecond of the end counts as due.
    const double end = m_now + seconds + 1e-9;
    for (;;) {
        // The earliest due task; among equal due times the one scheduled first (lowest token).
        auto next = m_tasks.end();
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->second.due <= end &&
                (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_tasks.end())
            break;
        m_now = next->second.due;
        auto work = std::move(next->second.work);
        m_tasks.erase(next);
        work();
    }
    m_now = std::max(m_now, end - 1e-9);
}

void SingleShot::start(double seconds, std::function<void()> work) {
    cancel();
    m_token = m_scheduler.schedule(seconds, [this, work = std::move(work)] {
        m_token = 0;
        work();
    });
}

void SingleShot::cancel() {
    if (m_token != 0) {
        m_scheduler.cancel(m_token);
        m_token = 0;
    }
}

} // namespace tallyfern
