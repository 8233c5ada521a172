#pragma once

// Runs a piece of work once after a delay, on the thread that owns the scheduler (the main thread
// in the application). Every wait of the interface goes through it (autosave, the edit lock's
// back-off, toasts, debounces, later turns of the event loop) so that tests step time by hand
// instead of sleeping.
//
// The application uses the QTimer-backed scheduler of the widgets layer (QtTimerScheduler); tests
// use ManualTimerScheduler and call advance() or runDue().

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tallyfern {

class TimerScheduler {
public:
    using Token = std::uint64_t;

    virtual ~TimerScheduler() = default;
    // Runs `work` once, `seconds` from now (0: on a later turn of the event loop). The token
    // cancels it until it has run.
    virtual Token schedule(double seconds, std::function<void()> work) = 0;
    // Does nothing for a token that already ran, was cancelled or was never given out.
    virtual void cancel(Token token) = 0;
};

// A scheduler whose time moves only when the test says so.
class ManualTimerScheduler final : public TimerScheduler {
public:
    Token schedule(double seconds, std::function<void()> work) override;
    void cancel(Token token) override;

    // Moves time forward and runs, in order of their due time, every task that falls due.
    // Work may schedule further work; what falls due within the same advance runs too.
    void advance(double seconds);
    // Runs the work due now, as a later turn of the event loop would.
    void runDue() { advance(0); }
    [[nodiscard]] double now() const { return m_now; }
    [[nodiscard]] std::size_t pendingCount() const { return m_tasks.size(); }

private:
    struct Task {
        double due;
        std::function<void()> work;
    };
    double m_now = 0;
    Token m_nextToken = 1;
    std::map<Token, Task> m_tasks;
};

// Holds at most one pending task: scheduling again cancels the earlier one. The common shape of a
// debounce. The scheduler must outlive it; the destructor cancels what is pending.
class SingleShot {
public:
    explicit SingleShot(TimerScheduler& scheduler) : m_scheduler(scheduler) {}
    ~SingleShot() { cancel(); }
    SingleShot(const SingleShot&) = delete;
    SingleShot& operator=(const SingleShot&) = delete;

    void start(double seconds, std::function<void()> work);
    void cancel();
    [[nodiscard]] bool isPending() const { return m_token != 0; }

private:
    TimerScheduler& m_scheduler;
    TimerScheduler::Token m_token = 0;
};

} // namespace tallyfern
