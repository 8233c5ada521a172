#include "Tallyfern/app/StoreUndo.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/logic/StoreUndoStep.h"

#include <QPointer>
#include <QUndoStack>

#include <utility>

namespace tallyfern::ui {

StoreUndoCommand::StoreUndoCommand(std::weak_ptr<ScenarioStore> store, StoreEdit edit)
    : m_store(std::move(store)), m_edit(std::move(edit)) {
    setText(QString::fromStdString(undoStepName(m_edit)));
}

void StoreUndoCommand::undo() {
    if (const auto store = m_store.lock()) {
        store->applyEdit(m_edit, ScenarioStore::EditDirection::backward);
    }
}

void StoreUndoCommand::redo() {
    if (std::exchange(m_made, false)) {
        return; // the edit was made before the step was pushed
    }
    if (const auto store = m_store.lock()) {
        store->applyEdit(m_edit, ScenarioStore::EditDirection::forward);
    }
}

StoreUndo::StoreUndo(std::shared_ptr<ScenarioStore> store, QUndoStack& stack, Gate gate)
    : m_store(store), m_stack(stack), m_gate(std::move(gate)) {
    QPointer<QUndoStack> target(&stack);
    std::weak_ptr<ScenarioStore> weak = store;
    store->startRecordingEdits(
        [target, weak](StoreEdit edit) {
            if (target) {
                target->push(new StoreUndoCommand(weak, std::move(edit)));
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
