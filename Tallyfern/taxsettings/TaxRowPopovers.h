#pragma once

// The two popovers the rows of the tax editors share, so that renaming a row and confirming a
// deletion look and behave the same everywhere. Neither writes anything: each reports the user's
// choice through its callbacks, and the row decides what happens. Both are popups anchored below a
// widget of the row; a click outside closes them as a cancel would, without calling anything.

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QRect;
class QPushButton;
class QScrollArea;

namespace tallyfern::ui {

// A title, one line of text and "Cancel" / "Save". Return in the field saves as "Save" does; the
// text is handed over exactly as typed, spaces and emptiness included.
class LabelEditPopover final : public QFrame {
    Q_OBJECT
public:
    LabelEditPopover(const QString& title, const QString& placeholder,
                     std::function<void(const QString&)> onSave, QWidget* parent);

    // Shows the popover under `anchor` with the row's current label to edit.
    void present(QWidget* anchor, const QString& label);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QPushButton* saveButton() const { return m_save; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

private:
    void save();

    std::function<void(const QString&)> m_onSave;
    QLineEdit* m_field;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

// One question and "Cancel" / "Delete". No key deletes: Return does nothing here.
class DeleteConfirmPopover final : public QFrame {
    Q_OBJECT
public:
    DeleteConfirmPopover(const QString& message, std::function<void()> onDelete, QWidget* parent);

    void present(QWidget* anchor);

    [[nodiscard]] QLabel* message() const { return m_message; }
    [[nodiscard]] QPushButton* deleteButton() const { return m_delete; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

private:
    std::function<void()> m_onDelete;
    QLabel* m_message;
    QPushButton* m_delete;
    QPushButton* m_cancel;
};

// Places a popup below the anchor, kept on the anchor's screen. A popup whose content lives in
// `scroller` is never taller than the screen's free area: the content scrolls inside it instead.
void presentBelow(QFrame& popup, QWidget& anchor, QScrollArea* scroller = nullptr);

// The same within a given area of the screen (global coordinates).
void presentBelowWithin(QFrame& popup, QWidget& anchor, const QRect& area,
                        QScrollArea* scroller = nullptr);

} // namespace tallyfern::ui
