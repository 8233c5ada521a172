/*
 * Undo empties the stored callback before running it, so a nested or repeated undo finds nothing
 * left to restore.
 */
#include "Tallyfern/item/BalanceUndoCommand.h"

#include <utility>

namespace tallyfern::ui {

BalanceUndoCommand::BalanceUndoCommand(std::function<void()> restore)
    : m_restore(std::move(restore)) {
    setText(QStringLiteral("Change Balance"));
}

void BalanceUndoCommand::undo() {
    if (auto restore = std::exchange(m_restore, nullptr))
        restore();
    setObsolete(true);
}

} // namespace tallyfern::ui
