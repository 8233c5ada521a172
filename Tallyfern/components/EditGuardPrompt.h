#pragma once

// The window's PIN prompt for its edit lock: "Enter PIN" with a password field, "Unlock" and
// "Cancel", shown as a window-modal sheet. After a wrong PIN it comes back empty and keeps
// "Unlock" disabled until the lock's wait has passed. The typed PIN is cleared from the field
// as soon as it has been answered.

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tallyfern {
class EditGuard;
}

namespace tallyfern::ui {

class EditGuardPrompt final : public QDialog {
    Q_OBJECT
public:
    EditGuardPrompt(EditGuard& guard, QWidget* window);
    ~EditGuardPrompt() override;

    // Opens the prompt (the lock's presenter).
    void present();

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QPushButton* unlockButton() const { return m_unlock; }
    [[nodiscard]] QLabel* waitLabel() const { return m_wait; }

    // Answer as the buttons do (also for tests).
    void answerUnlock();
    void answerCancel();

protected:
    void reject() override;

private:
    void refreshWait();
    void wipeField();

    EditGuard& m_guard;
    QLineEdit* m_field = nullptr;
    QPushButton* m_unlock = nullptr;
    QLabel* m_wait = nullptr;
    std::uint64_t m_listener = 0;
    bool m_answering = false;
};

} // namespace tallyfern::ui
