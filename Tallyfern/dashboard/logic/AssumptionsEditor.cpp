/*
 * Delays saving edited amounts until the timer fires, with each new edit replacing both the
 * pending value and the running wait. A token of 0 means that no timer runs, and every change of
 * the pending value goes through setPending so that the listener hears of it.
 */
#include "Tallyfern/dashboard/logic/AssumptionsEditor.h"

namespace tallyfern {

void AssumptionsEditor::schedule(const Assumptions& amounts, Save save) {
    setPending(amounts);
    cancelWait();
    m_token = m_timers.schedule(kDebounceSeconds, [this, save = std::move(save)] {
        m_token = 0;
        if (m_pending) {
            // Copied first, because clearing m_pending destroys the value that save still needs.
            const Assumptions amounts = *m_pending;
            setPending(std::nullopt);
            save(amounts);
        }
    });
}

void AssumptionsEditor::flush(const Save& save) {
    cancelWait();
    if (m_pending) {
        const Assumptions amounts = *m_pending;
        setPending(std::nullopt);
        save(amounts);
    }
}

void AssumptionsEditor::discard() {
    cancelWait();
    setPending(std::nullopt);
}

void AssumptionsEditor::cancelWait() {
    if (m_token != 0) {
        m_timers.cancel(m_token);
        m_token = 0;
    }
}

void AssumptionsEditor::setPending(std::optional<Assumptions> amounts) {
    // Equal amounts do not call the listener, though schedule still restarts the wait.
    if (amounts == m_pending) {
        return;
    }
    m_pending = std::move(amounts);
    if (m_listener) {
        m_listener();
    }
}

} // namespace tallyfern
