#pragma once

// The window's undo: every edit the store records becomes one step on the window's QUndoStack,
// named for what it did, and the menu's Undo and Redo pass the window's PIN lock before they
// change anything. A whole reload of the document (Revert, a merged conflict copy) empties the
// stack, since its steps no longer describe the records. An item's own window closes when an
// undo or redo takes the item away; the step that comes back the other way opens it again.

#include "Model/Store/StoreEdit.h"

#include <QUndoCommand>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QUndoStack;

namespace tallyfern {
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

// The item windows of the document, as the undo steps see them.
struct ItemWindowHooks {
    std::function<bool(const std::string& itemId)> isOpen;
    std::function<void(const std::string& itemId)> open;
};

// One recorded edit. Pushed after the edit is made, so its first redo does nothing.
class StoreUndoCommand final : public QUndoCommand {
public:
    StoreUndoCommand(std::weak_ptr<ScenarioStore> store, StoreEdit edit,
                     std::shared_ptr<const ItemWindowHooks> windows = nullptr);

    void undo() override;
    void redo() override;
    [[nodiscard]] const StoreEdit& edit() const { return m_edit; }

private:
    // Applies the edit one way: the windows of the items it takes away close (they watch their
    // item), the ones the other way closed open again.
    void apply(bool forward);

    std::weak_ptr<ScenarioStore> m_store;
    StoreEdit m_edit;
    std::shared_ptr<const ItemWindowHooks> m_windows;
    // The items whose windows the last undo (or redo) closed, for the redo (or undo) to reopen.
    std::vector<std::string> m_closedByUndo;
    std::vector<std::string> m_closedByRedo;
    bool m_made = true;
};

class StoreUndo {
public:
    // The window's lock: runs the write now when it is not guarded or the editor is unlocked,
    // else holds it for the PIN (EditGuard::performGuarded).
    using Gate = std::function<void(bool guarded, std::function<void()> write)>;

    // Records the store's edits onto the stack until destroyed.
    StoreUndo(std::shared_ptr<ScenarioStore> store, QUndoStack& stack, Gate gate,
              ItemWindowHooks windows = {});
    ~StoreUndo();
    StoreUndo(const StoreUndo&) = delete;
    StoreUndo& operator=(const StoreUndo&) = delete;

    // Edit ▸ Undo and Edit ▸ Redo: at once, or after the PIN when the step is guarded.
    void undo();
    void redo();

private:
    [[nodiscard]] bool isGuarded(int index) const;

    std::weak_ptr<ScenarioStore> m_store;
    QUndoStack& m_stack;
    Gate m_gate;
};

} // namespace tallyfern::ui
