#pragma once

// The small popups of the notices screen, anchored under the button that opened them: a choice of
// snooze lengths, and a question with its confirming button. A popup closes before its action
// runs, and clicking outside closes it without effect. Texts are plain text.

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tallyfern::ui {

class NoticePopover final : public QFrame {
    Q_OBJECT
public:
    // `maxWidth` 0 lets the popup take the width of its content.
    explicit NoticePopover(QWidget* anchor, int maxWidth = 0);

    // "Snooze for…" and one plain button per length ("1 day", "3 days" …).
    static NoticePopover* presentSnoozeChoices(QWidget* anchor, const QString& header,
                                               const std::vector<std::int64_t>& days,
                                               std::function<void(std::int64_t)> choose);

    struct Confirmation {
        QString question;
        // A secondary line under the question; none when empty.
        QString hint;
        QString actionTitle;
        // Offers "Cancel" beside the action.
        bool cancellable = true;
        // The action is the default, prominent button (tinted red when destructive).
        bool prominent = true;
        bool destructive = false;
        // Wraps the question at this width instead of widening the popup.
        int maxWidth = 0;
    };
    static NoticePopover* presentConfirmation(QWidget* anchor, const Confirmation& confirmation,
                                              std::function<void()> confirm);

    // The buttons, in order (the snooze lengths, or Cancel and the action).
    [[nodiscard]] const std::vector<QPushButton*>& buttons() const { return m_buttons; }

private:
    QPushButton* addButton(const QString& title, std::function<void()> action);
    void present();

    QWidget* m_anchor;
    QVBoxLayout* m_layout;
    std::vector<QPushButton*> m_buttons;
};

} // namespace tallyfern::ui
