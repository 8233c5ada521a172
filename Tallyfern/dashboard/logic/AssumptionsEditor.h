#pragma once

// Holds the what-if amounts being edited and saves them only once they have been still for 0.3
// seconds, so a burst of stepper presses is one write of the last value. The page can save the
// pending amounts at once (a popover closes) or drop them (another dashboard is shown). Waits go
// through the injected scheduler; main thread only.

#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/document/logic/Assumptions.h"

#include <functional>
#include <optional>

namespace tallyfern {

class AssumptionsEditor {
public:
    using Save = std::function<void(const Assumptions&)>;
    static constexpr double kDebounceSeconds = 0.3;

    explicit AssumptionsEditor(TimerScheduler& timers) : m_timers(timers) {}
    ~AssumptionsEditor() { cancelWait(); }
    AssumptionsEditor(const AssumptionsEditor&) = delete;
    AssumptionsEditor& operator=(const AssumptionsEditor&) = delete;

    [[nodiscard]] const std::optional<Assumptions>& pending() const { return m_pending; }
    [[nodiscard]] bool isWaiting() const { return m_token != 0; }
    // Told whenever the pending amounts change.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // Makes the amounts pending and restarts the wait; `save` runs with the last amounts.
    void schedule(const Assumptions& amounts, Save save);
    // Saves the pending amounts now (nothing when none wait).
    void flush(const Save& save);
    // Drops the pending amounts unsaved.
    void discard();

private:
    void cancelWait();
    void setPending(std::optional<Assumptions> amounts);

    TimerScheduler& m_timers;
    std::optional<Assumptions> m_pending;
    TimerScheduler::Token m_token = 0;
    std::function<void()> m_listener;
};

} // namespace tallyfern
