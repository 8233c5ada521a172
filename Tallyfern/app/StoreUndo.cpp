/*
 * Turns each edit the store records into a command on a QUndoStack and plays it back or forward on
 * request. StoreUndo hands the store one callback that pushes commands and one that clears the
 * stack. Its undo and redo send the stack call through the gate; the stack then calls the command,
 * which applies the edit to the store. Commands hold the store weakly and do nothing once it is
 * gone.
 */
#include "Tallyfern/app/StoreUndo.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/StoreEditAutomaticFields.h"
#include "Tallyfern/app/logic/StoreUndoStep.h"

#include <QPointer>
#include <QUndoStack>

#include <utility>

namespace tallyfern::ui {

StoreUndoCommand::StoreUndoCommand(std::weak_ptr<ScenarioStore> store, StoreEdit edit,
                                   std::shared_ptr<const ItemWindowHooks> windows)
    : m_store(std::move(store)), m_edit(std::move(edit)), m_windows(std::move(windows)) {
    setText(QString::fromStdString(undoStepName(m_edit)));
}

void StoreUndoCommand::undo() {
    apply(false);
}

void StoreUndoCommand::redo() {
    // QUndoStack::push calls redo at once, and that first call only clears m_made; applying here
    // would make the recorded edit a second time.
    if (std::exchange(m_made, false)) {
        return; // the edit was made before the step was pushed
    }
    apply(true);
}

void StoreUndoCommand::apply(bool forward) {
    const auto store = m_store.lock();
    if (!store) {
        return;
    }
    // Collected before applyEdit, because the windows close as their items go and isOpen could no
    // longer report them.
    std::vector<std::string> closing;
    if (m_windows && m_windows->isOpen) {
        // Going forward takes away the items the edit removed; going back, those it added.
        for (const auto& change : m_edit.items.records) {
            const auto& gone = forward ? change.before : change.after;
            const auto& kept = forward ? change.after : change.before;
            // Only records that vanish in this direction count: a changed item has both sides, so
            // its window stays.
            if (!gone || kept) {
                continue;
            }
            const std::string& itemId = gone.isHeld() ? gone.heldId() : gone->itemId;
            if (m_windows->isOpen(itemId)) {
                closing.push_back(itemId);
            }
        }
    }
    const auto direction =
        forward ? ScenarioStore::EditDirection::forward : ScenarioStore::EditDirection::backward;
    carryAutomaticFields(m_edit, *store, direction);
    store->applyEdit(m_edit, direction);
    // A redo reopens what the last undo closed, and an undo what the last redo closed; each list
    // is used once.
    auto& reopening = forward ? m_closedByUndo : m_closedByRedo;
    if (m_windows && m_windows->open) {
        for (const std::string& itemId : reopening) {
            if (store->item(itemId)) {
                m_windows->open(itemId);
            }
        }
    }
    reopening.clear();
    (forward ? m_closedByRedo : m_closedByUndo) = std::move(closing);
}

StoreUndo::StoreUndo(std::shared_ptr<ScenarioStore> store, QUndoStack& stack, Gate gate,
                     ItemWindowHooks windows)
    : m_store(store), m_stack(stack), m_gate(std::move(gate)) {
    QPointer<QUndoStack> target(&stack);
    // Weak, so that the callbacks handed to the store do not keep it alive.
    std::weak_ptr<ScenarioStore> weak = store;
    auto hooks = std::make_shared<const ItemWindowHooks>(std::move(windows));
    store->startRecordingEdits(
        [target, weak, hooks](StoreEdit edit) {
            if (target) {
                target->push(new StoreUndoCommand(weak, std::move(edit), hooks));
            }
        },
        [target] {
            if (target) {
                target->clear();
            }
        });
}

StoreUndo::~StoreUndo() {
    if (const auto store = m_store.lock()) {
        store->stopRecordingEdits();
    }
}

bool StoreUndo::isGuarded(int index) const {
    const auto store = m_store.lock();
    const auto* command = dynamic_cast<const StoreUndoCommand*>(m_stack.command(index));
    return store && command && undoStepIsGuarded(command->edit(), store->scenario());
}

void StoreUndo::undo() {
    if (!m_stack.canUndo()) {
        return;
    }
    QPointer<QUndoStack> stack(&m_stack);
    // With the stack's index at 3, command 2 is the next to undo and command 3 the next to redo.
    m_gate(isGuarded(m_stack.index() - 1), [stack] {
        if (stack) {
            stack->undo();
        }
    });
}

void StoreUndo::redo() {
    if (!m_stack.canRedo()) {
        return;
    }
    QPointer<QUndoStack> stack(&m_stack);
    m_gate(isGuarded(m_stack.index()), [stack] {
        if (stack) {
            stack->redo();
        }
    });
}

} // namespace tallyfern::ui
