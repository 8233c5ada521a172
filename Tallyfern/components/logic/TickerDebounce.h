#pragma once

// The pause-in-typing rule of the ticker search field: every change of the text cancels the
// pending wait; a text that is not empty once trimmed and, upper-cased, differs from the last
// automatic lookup starts a new 0.6 s wait, after which the field asks its owner to look up.
// Return and the go button ask at once and leave the pending wait and `lastLookedUp` alone.

#include "Tallyfern/components/logic/TimerScheduler.h"

#include <functional>
#include <string>
#include <string_view>

namespace tallyfern {

class TickerDebounce {
public:
    static constexpr double kDelaySeconds = 0.6;

    TickerDebounce(TimerScheduler& scheduler, std::function<void()> onLookup)
        : m_wait(scheduler), m_onLookup(std::move(onLookup)) {}

    void textChanged(std::string_view symbol);
    // Return or the go button.
    void lookupNow() const;

    [[nodiscard]] const std::string& lastLookedUp() const { return m_lastLookedUp; }
    [[nodiscard]] bool isWaiting() const { return m_wait.isPending(); }

private:
    SingleShot m_wait;
    std::function<void()> m_onLookup;
    std::string m_lastLookedUp;
};

} // namespace tallyfern
