/*
 * Shows one message at a time and clears it through the timer scheduler. Each show() schedules its
 * own clearing and leaves earlier ones pending; clearIfShowing() decides on expiry whether the
 * text still matches. Listeners are told only when the visible content changes.
 */
#include "Tallyfern/components/logic/Toast.h"

#include <algorithm>

namespace tallyfern {

Toast::~Toast() {
    // Clearings that come due after the window closed must find nothing to do.
    for (const auto id : m_clearings) {
        m_timers.cancel(id);
    }
}

void Toast::show(std::string message, std::optional<std::string> icon,
                 std::optional<ColorSetting> iconColor) {
    // Compared before the fields are overwritten; a repeat schedules another clearing but notifies
    // nobody.
    const bool same = m_message == message && m_icon == icon && m_iconColor == iconColor;
    m_message = message;
    m_icon = std::move(icon);
    m_iconColor = iconColor;
    // The token is known only after schedule() returns, so the task reads it from this shared cell
    // to remove itself from m_clearings.
    auto id = std::make_shared<TimerScheduler::Token>(0);
    *id = m_timers.schedule(kDisplaySeconds, [this, id, text = std::move(message)] {
        std::erase(m_clearings, *id);
        clearIfShowing(text);
    });
    m_clearings.push_back(*id);
    if (!same) {
        changed();
    }
}

void Toast::clearIfShowing(const std::string& text) {
    if (!m_message || *m_message != text) {
        return;
    }
    m_message.reset();
    m_icon.reset();
    m_iconColor.reset();
    changed();
}

Toast::ListenerId Toast::addListener(Listener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Toast::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void Toast::changed() {
    // Iterates over a copy, so listeners may add or remove entries while being called; one removed
    // meanwhile is still called in this round.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

} // namespace tallyfern
