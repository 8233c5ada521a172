#pragma once

// A short confirmation that floats over the bottom of a document window and goes away by itself,
// one per window. show() replaces what is shown; the clearing 3 seconds later is keyed on the
// text, so a newer toast with another text stays its own 3 seconds, while showing the same text
// again does not prolong it. Main thread only.

#include "Model/Records/ColorSetting.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Toast {
public:
    static constexpr double kDisplaySeconds = 3.0;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    explicit Toast(TimerScheduler& timers) : m_timers(timers) {}
    ~Toast();
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    // `icon` is a symbol name; an absent colour draws the icon in the secondary colour.
    void show(std::string message, std::optional<std::string> icon = std::nullopt,
              std::optional<ColorSetting> iconColor = std::nullopt);

    [[nodiscard]] const std::optional<std::string>& message() const { return m_message; }
    [[nodiscard]] const std::optional<std::string>& icon() const { return m_icon; }
    [[nodiscard]] const std::optional<ColorSetting>& iconColor() const { return m_iconColor; }

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    void clearIfShowing(const std::string& text);
    void changed();

    TimerScheduler& m_timers;
    std::optional<std::string> m_message;
    std::optional<std::string> m_icon;
    std::optional<ColorSetting> m_iconColor;
    std::vector<TimerScheduler::Token> m_clearings;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
};

} // namespace tallyfern
