#pragma once

// One balance change on the window's undo stack. The change is already written when it is
// pushed; undoing it runs the restore once and then drops the command, so there is no redo.

#include <QUndoCommand>

#include <functional>

namespace tallyfern::ui {

class BalanceUndoCommand final : public QUndoCommand {
public:
    explicit BalanceUndoCommand(std::function<void()> restore);
    void redo() override {}
    void undo() override;

private:
    std::function<void()> m_restore;
};

} // namespace tallyfern::ui
