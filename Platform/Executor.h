#pragma once

// Where background work runs and how its results come back to the main thread. The application
// runs it on a thread pool and posts through the Qt event loop; tests use ManualExecutor and run
// the queues step by step, so nothing races or sleeps.

#include <deque>
#include <functional>
#include <mutex>

namespace tallyfern {

class Executor {
public:
    using Task = std::function<void()>;
    virtual ~Executor() = default;
    virtual void runInBackground(Task task) = 0;
    virtual void postToMain(Task task) = 0;
};

// Holds both queues until the test drains them.
class ManualExecutor final : public Executor {
public:
    void runInBackground(Task task) override {
        std::lock_guard lock(m_mutex);
        m_background.push_back(std::move(task));
    }
    void postToMain(Task task) override {
        std::lock_guard lock(m_mutex);
        m_main.push_back(std::move(task));
    }

    // Each runs the tasks queued so far, and those they queue, until the queue is empty;
    // returns how many ran.
    std::size_t runBackground() { return drain(m_background); }
    std::size_t runMain() { return drain(m_main); }
    // Alternates until both queues are empty.
    std::size_t runAll() {
        std::size_t total = 0;
        for (std::size_t ran = 1; ran != 0; total += ran) {
            ran = runBackground() + runMain();
        }
        return total;
    }
    [[nodiscard]] std::size_t pendingBackground() const {
        std::lock_guard lock(m_mutex);
        return m_background.size();
    }
    [[nodiscard]] std::size_t pendingMain() const {
        std::lock_guard lock(m_mutex);
        return m_main.size();
    }

private:
    std::size_t drain(std::deque<Task>& queue) {
        std::size_t ran = 0;
        while (true) {
            Task task;
            {
                std::lock_guard lock(m_mutex);
                if (queue.empty()) {
                    return ran;
                }
                task = std::move(queue.front());
                queue.pop_front();
            }
            task();
            ++ran;
        }
    }

    mutable std::mutex m_mutex;
    std::deque<Task> m_background;
    std::deque<Task> m_main;
};

} // namespace tallyfern
