#pragma once

// The per-window PIN lock in front of edits of guarded items and folders. An item is guarded when
// its effective edit rule (its own, or the document's default) is present, whatever the rule.
//
// - Screens ask isLocked()/isFolderLocked() and hide or refuse their editing commands.
// - An editor whose write is guarded calls performGuarded(): the write runs at once when nothing
//   guards it or the editor is unlocked; otherwise it waits as the pending action while the window
//   prompts for the PIN, runs once after the right PIN (with the editor unlocked only while it
//   runs) and is dropped on Cancel.
// - toggleLock() is the sidebar's lock button: it unlocks until locked again.
//
// Only the PIN's hash is stored (lower-case hexadecimal SHA-256) and it is compared in constant
// time. After each wrong PIN the prompt comes back on the next turn, but the next try is refused
// for a wait that doubles with each failure (1, 2, 4 ... seconds, at most 30); the typed PIN is
// wiped after every answer. Main thread only.

#include "Tallyfern/components/logic/TimerScheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class ScenarioStore;
struct Folder;

class EditGuard {
public:
    using PinHashProvider = std::function<std::optional<std::string>()>;
    // Hashes a PIN as the document stores it.
    using PinHasher = std::function<std::string(std::string_view)>;
    using Action = std::function<void()>;
    // Shows the window's PIN prompt; the prompt answers with handlePinResponse().
    using PromptPresenter = std::function<void()>;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    enum class Response : std::uint8_t { unlock, cancel };
    enum class Outcome : std::uint8_t {
        cancelled,  // the pending write was dropped
        noPin,      // the document has no PIN (or is gone): the pending write was dropped
        wrongPin,   // the prompt comes back; the pending write waits
        tooSoon,    // tried before the wait after a wrong PIN ended; the prompt comes back
        unlocked,   // the pending write ran (when there was one)
    };

    static constexpr double kMaxRetryDelaySeconds = 30;

    EditGuard(TimerScheduler& timers, PinHasher hasher);
    ~EditGuard();
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

    [[nodiscard]] bool isEditorUnlocked() const { return m_unlocked; }
    // The settings screen unlocks the editor right after the user sets a PIN.
    void setEditorUnlocked(bool unlocked);
    [[nodiscard]] bool manualUnlock() const { return m_manualUnlock; }
    [[nodiscard]] bool hasPendingAction() const { return static_cast<bool>(m_pending); }
    void setPendingAction(Action action);
    [[nodiscard]] bool isPinAlertShowing() const { return m_alertShowing; }

    void setPinHashProvider(PinHashProvider provider);
    void setPromptPresenter(PromptPresenter presenter);

    // False while unlocked; else true when one id names an item whose effective rule is present.
    [[nodiscard]] bool isLocked(const std::set<std::string>& itemIds,
                                const ScenarioStore& store) const;
    // False while unlocked; else true with a document default rule, or when an item of the folder
    // has an effective rule.
    [[nodiscard]] bool isFolderLocked(const Folder& folder, const ScenarioStore& store) const;

    // Runs the write now when `guarded` is false or the editor is unlocked; otherwise keeps it as
    // the pending action and prompts.
    void performGuarded(bool guarded, Action write);
    // Shows the prompt unless one is showing.
    void promptForPin();
    void toggleLock();
    void lock();

    // The prompt's answer. `entry` is the typed PIN; it is wiped before this returns.
    Outcome handlePinResponse(Response response, std::string& entry);

    enum class Check : std::uint8_t { matches, wrongPin, tooSoon, noPin };
    // Checks a typed PIN against the document's without unlocking anything (the settings screen
    // asks for the current PIN before changing or removing it). Wrong PINs count towards the same
    // wait as the prompt's; `entry` is wiped before this returns.
    Check verifyPin(std::string& entry);
    // The stored form of a PIN.
    [[nodiscard]] std::string digestOf(std::string_view pin) const { return m_hasher(pin); }

    // Consecutive wrong PINs since the last right one.
    [[nodiscard]] int failedAttempts() const { return m_failedAttempts; }
    // True while a wrong PIN's wait runs: the prompt refuses tries until it ends.
    [[nodiscard]] bool isWaitingToRetry() const { return m_waitTimer != 0; }
    // The wait that the next wrong PIN will start.
    [[nodiscard]] static double retryDelaySeconds(int failedAttempts);
    // The wait now running, 0 when none.
    [[nodiscard]] double currentRetryDelay() const { return m_currentDelay; }

    // Equal texts of equal length, compared in time that does not depend on where they differ.
    [[nodiscard]] static bool constantTimeEquals(std::string_view a, std::string_view b);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    void changed();
    void startRetryWait();

    TimerScheduler& m_timers;
    PinHasher m_hasher;
    bool m_unlocked = false;
    PinHashProvider m_pinHashProvider;
    bool m_manualUnlock = false;
    Action m_pending;
    bool m_alertShowing = false;
    PromptPresenter m_presenter;
    int m_failedAttempts = 0;
    double m_currentDelay = 0;
    TimerScheduler::Token m_waitTimer = 0;
    TimerScheduler::Token m_repromptTimer = 0;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
};

} // namespace tallyfern
