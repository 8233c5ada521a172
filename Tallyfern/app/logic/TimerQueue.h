#pragma once

// Timed work on the main thread: waits, debounces and later turns of the event loop. The
// application runs the tasks with Qt timers; tests use ManualTimerQueue and step time, so no test
// sleeps.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tallyfern {

class TimerQueue {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    virtual ~TimerQueue() = default;
    // Runs the task once, `seconds` from now (0: on a later turn of the event loop).
    virtual TimerId schedule(double seconds, Task task) = 0;
    // Cancelling a timer that ran or never existed does nothing.
    virtual void cancel(TimerId id) = 0;
};

// Time stands still until the test advances it; due tasks then run in order of their due time,
// then of scheduling.
class ManualTimerQueue final : public TimerQueue {
public:
    TimerId schedule(double seconds, Task task) override;
    void cancel(TimerId id) override;

    // Moves time on and runs every task due by then, also those the tasks schedule.
    void advance(double seconds);
    // Runs the tasks due now (a later turn of the event loop).
    void runDue() { advance(0); }
    [[nodiscard]] std::size_t pendingCount() const { return m_tasks.size(); }
    [[nodiscard]] double now() const { return m_now; }

private:
    double m_now = 0;
    TimerId m_nextId = 1;
    // By (due time, id).
    std::map<std::pair<double, TimerId>, Task> m_tasks;
};

// One restartable wait: every trigger cancels the waiting task and starts the wait anew.
class Debounce {
public:
    Debounce(TimerQueue& queue, double seconds) : m_queue(queue), m_seconds(seconds) {}
    ~Debounce() { cancel(); }
    Debounce(const Debounce&) = delete;
    Debounce& operator=(const Debounce&) = delete;

    void trigger(TimerQueue::Task task);
    void cancel();
    [[nodiscard]] bool isPending() const { return m_pending != 0; }

private:
    TimerQueue& m_queue;
    double m_seconds;
    TimerQueue::TimerId m_pending = 0;
};

} // namespace tallyfern
