#pragma once

// The one source of "now", "today" and sleeping. Everything that reads the time takes a Clock, so
// tests run on a fixed or stepped clock and never sleep.

#include "Platform/Instant.h"

#include <mutex>

namespace tallyfern {

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual Instant now() const = 0;
    // Seconds east of UTC of the user's zone at an instant; "today" is the user's local day.
    [[nodiscard]] virtual int utcOffsetSeconds(Instant at) const = 0;
    // Blocks the calling (background) thread; fakes return at once.
    virtual void sleep(double seconds) const = 0;
};

// The machine's clock and local zone.
class SystemClock final : public Clock {
public:
    [[nodiscard]] Instant now() const override;
    [[nodiscard]] int utcOffsetSeconds(Instant at) const override;
    void sleep(double seconds) const override;
};

// A clock the test sets; sleeping advances it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Instant start = Instant{}, int utcOffsetSeconds = 0)
        : m_now(start), m_offset(utcOffsetSeconds) {}

    [[nodiscard]] Instant now() const override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    [[nodiscard]] int utcOffsetSeconds(Instant) const override {
        std::lock_guard lock(m_mutex);
        return m_offset;
    }
    void sleep(double seconds) const override { advance(seconds); }

    void set(Instant now) {
        std::lock_guard lock(m_mutex);
        m_now = now;
    }
    void advance(double seconds) const {
        std::lock_guard lock(m_mutex);
        m_now = m_now.adding(seconds);
    }
    void setUtcOffset(int seconds) {
        std::lock_guard lock(m_mutex);
        m_offset = seconds;
    }

private:
    mutable std::mutex m_mutex;
    mutable Instant m_now;
    int m_offset;
};

} // namespace tallyfern
