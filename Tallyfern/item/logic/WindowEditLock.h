#pragma once

// The item gate's view of a document window's PIN lock. A held write becomes the lock's one
// pending action and the window is asked to prompt; the lock runs it once after the right PIN,
// with the editor unlocked only while it runs, and drops it on Cancel.

#include "Tallyfern/document/logic/ItemEditGate.h"

namespace tallyfern {

class EditGuard;

class WindowEditLock final : public ItemEditLock {
public:
    explicit WindowEditLock(EditGuard& guard) : m_guard(guard) {}

    [[nodiscard]] bool isEditorUnlocked() const override;
    void holdForPin(std::function<void()> write) override;

private:
    EditGuard& m_guard;
};

} // namespace tallyfern
