/*
 * Holds the lock state of an editor and decides whether a guarded write runs now, waits for a PIN
 * or is dropped. A waiting write goes from performGuarded() into m_pending, the presenter opens
 * the prompt, and handlePinResponse() runs or drops the write. Each prompt has to be answered
 * through handlePinResponse(), because nothing else clears m_alertShowing and lets another prompt
 * open. Wrong PINs given there and to verifyPin() share one failure count and one wait timer,
 * whose non-zero token marks the wait as running.
 */
#include "Tallyfern/components/logic/EditGuard.h"

#include "Model/Records/Folder.h"
#include "Model/Store/ScenarioStore.h"

#include <algorithm>
#include <cmath>

namespace tallyfern {

namespace {

// Overwrites a typed PIN or its digest before the text is let go; the volatile writes keep the
// compiler from dropping stores to memory about to be released.
void wipe(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = '\0';
    }
    text.clear();
}

} // namespace

EditGuard::EditGuard(TimerScheduler& timers, PinHasher hasher)
    : m_timers(timers), m_hasher(std::move(hasher)) {}

EditGuard::~EditGuard() {
    // Both callbacks capture this, so neither timer may fire after the guard is gone.
    m_timers.cancel(m_waitTimer);
    m_timers.cancel(m_repromptTimer);
}

void EditGuard::setEditorUnlocked(bool unlocked) {
    if (unlocked == m_unlocked) {
        return;
    }
    m_unlocked = unlocked;
    changed();
}

void EditGuard::setPendingAction(Action action) {
    m_pending = std::move(action);
    changed();
}

void EditGuard::setPinHashProvider(PinHashProvider provider) {
    m_pinHashProvider = std::move(provider);
}

void EditGuard::setPromptPresenter(PromptPresenter presenter) { m_presenter = std::move(presenter); }

bool EditGuard::isLocked(const std::set<std::string>& itemIds, const ScenarioStore& store) const {
    if (m_unlocked) {
        return false;
    }
    // Ids that the store does not know are passed over, and an empty set is not locked.
    return std::ranges::any_of(itemIds, [&store](const std::string& id) {
        const auto item = store.item(id);
        return item && store.effectiveEditRule(*item).has_value();
    });
}

bool EditGuard::isFolderLocked(const Folder& folder, const ScenarioStore& store) const {
    if (m_unlocked) {
        return false;
    }
    // Tested before the items, so that a folder without items is locked by the default rule too.
    if (store.scenario().defaultEditRule) {
        return true;
    }
    return std::ranges::any_of(store.itemsIn(folder.folderId), [&store](const Item& item) {
        return store.effectiveEditRule(item).has_value();
    });
}

void EditGuard::performGuarded(bool guarded, Action write) {
    if (!guarded || m_unlocked) {
        write();
        return;
    }
    // There is one slot: a second guarded write made while the prompt is open replaces the first,
    // and promptForPin() then returns without opening another prompt.
    setPendingAction(std::move(write));
    promptForPin();
}

void EditGuard::promptForPin() {
    if (m_alertShowing) {
        return;
    }
    // Set before listeners and presenter run, so a call back into promptForPin() from either of
    // them stops at the test above.
    m_alertShowing = true;
    changed();
    if (m_presenter) {
        m_presenter();
    }
}

void EditGuard::toggleLock() {
    if (m_unlocked) {
        lock();
        return;
    }
    // Records the wish before the PIN is known; handlePinResponse() reads it after a right PIN to
    // leave the editor unlocked. The waiting write is dropped, so that PIN unlocks and runs
    // nothing.
    m_manualUnlock = true;
    m_pending = nullptr;
    changed();
    promptForPin();
}

void EditGuard::lock() {
    // A manual unlock still waiting for its PIN is withdrawn as well, not just an unlock in force.
    if (!m_unlocked && !m_manualUnlock) {
        return;
    }
    m_unlocked = false;
    m_manualUnlock = false;
    changed();
}

EditGuard::Outcome EditGuard::handlePinResponse(Response response, std::string& entry) {
    // The typed PIN does not outlive the answer, neither in the caller's buffer nor here.
    std::string typed(entry);
    wipe(entry);
    std::string digest;
    Outcome outcome;

    m_alertShowing = false;
    if (response != Response::unlock) {
        m_pending = nullptr;
        m_manualUnlock = false;
        outcome = Outcome::cancelled;
    } else if (isWaitingToRetry()) {
        // A try during the wait is neither hashed nor counted, so it does not lengthen the wait.
        outcome = Outcome::tooSoon;
    } else {
        const auto stored = m_pinHashProvider ? m_pinHashProvider() : std::nullopt;
        if (!stored) {
            m_pending = nullptr;
            outcome = Outcome::noPin;
        } else {
            digest = m_hasher(typed);
            outcome = constantTimeEquals(digest, *stored) ? Outcome::unlocked : Outcome::wrongPin;
        }
    }
    wipe(typed);
    wipe(digest);

    switch (outcome) {
    case Outcome::wrongPin:
        ++m_failedAttempts;
        startRetryWait();
        [[fallthrough]];
    case Outcome::tooSoon:
        changed();
        // The new prompt opens once the closing one has gone.
        m_timers.cancel(m_repromptTimer);
        m_repromptTimer = m_timers.schedule(0, [this] {
            // The timer has fired, so its token is forgotten before the prompt opens.
            m_repromptTimer = 0;
            promptForPin();
        });
        break;
    case Outcome::unlocked: {
        m_failedAttempts = 0;
        m_unlocked = true;
        // Moved out and cleared before it runs, so hasPendingAction() is already false for
        // listeners and for the action itself. The explicit nullptr is needed because a moved-from
        // std::function is in an unspecified state.
        Action action = std::move(m_pending);
        m_pending = nullptr;
        changed();
        if (action) {
            action();
        }
        // The editor had to be unlocked while the action ran, so that a nested performGuarded()
        // writes at once. Without a manual unlock it is locked again here.
        if (!m_manualUnlock) {
            m_unlocked = false;
            changed();
        }
        break;
    }
    case Outcome::cancelled:
    case Outcome::noPin:
        changed();
        break;
    }
    return outcome;
}

double EditGuard::retryDelaySeconds(int failedAttempts) {
    if (failedAttempts <= 0) {
        return 0;
    }
    // The cap keeps the power small and still lies above the limit: 2^10 is 1024. One failure
    // gives 1 second, five give 16, and six give 32, cut to 30.
    const int exponent = std::min(failedAttempts - 1, 10);
    return std::min(kMaxRetryDelaySeconds, std::ldexp(1.0, exponent));
}

EditGuard::Check EditGuard::verifyPin(std::string& entry) {
    std::string typed(entry);
    wipe(entry);
    Check check = Check::noPin;
    if (isWaitingToRetry()) {
        check = Check::tooSoon;
    } else if (const auto stored = m_pinHashProvider ? m_pinHashProvider() : std::nullopt) {
        std::string digest = m_hasher(typed);
        check = constantTimeEquals(digest, *stored) ? Check::matches : Check::wrongPin;
        wipe(digest);
    }
    wipe(typed);
    if (check == Check::matches) {
        // A match is reached only when no wait is running, so the count is all there is to reset.
        m_failedAttempts = 0;
    } else if (check == Check::wrongPin) {
        ++m_failedAttempts;
        startRetryWait();
        changed();
    }
    return check;
}

void EditGuard::startRetryWait() {
    m_timers.cancel(m_waitTimer);
    // The delay comes from the failure count, so callers raise the count first.
    m_currentDelay = retryDelaySeconds(m_failedAttempts);
    m_waitTimer = m_timers.schedule(m_currentDelay, [this] {
        m_waitTimer = 0;
        m_currentDelay = 0;
        changed();
    });
}

bool EditGuard::constantTimeEquals(std::string_view a, std::string_view b) {
    // A length difference is recorded up front instead of returning early. The loop then runs over
    // the longer text and reads missing bytes as 0; without this bit, a text and the same text
    // with a zero byte added would compare equal.
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

EditGuard::ListenerId EditGuard::addListener(Listener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void EditGuard::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void EditGuard::changed() {
    // Iterates over a copy, so a listener may add or remove listeners while it runs. One removed
    // during the round is still called in that round.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

} // namespace tallyfern
