/*
 * Passes the item gate's lock calls to the window's guard, storing the held write before prompting
 * for the PIN.
 */
#include "Tallyfern/item/logic/WindowEditLock.h"

#include "Tallyfern/components/logic/EditGuard.h"

#include <utility>

namespace tallyfern {

bool WindowEditLock::isEditorUnlocked() const {
    return m_guard.isEditorUnlocked();
}

void WindowEditLock::holdForPin(std::function<void()> write) {
    m_guard.setPendingAction(std::move(write));
    m_guard.promptForPin();
}

} // namespace tallyfern
