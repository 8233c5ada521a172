#pragma once

// The popover that edits an item's notes. What the user typed is kept however the popover closes
// ("Done", a click outside it, or the closing of the window it belongs to, Quit included); only
// Escape drops it. The window's own close is watched, so the notes are in the store before the
// window asks whether to save.

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace tallyfern::ui {

class NotesEditorPopover final : public QDialog {
    Q_OBJECT
public:
    // `keep` receives the typed text when the popover closes, at most once.
    NotesEditorPopover(const QString& notes, std::function<void(const QString&)> keep,
                       QWidget* parent);

    [[nodiscard]] QPlainTextEdit* editor() const { return m_text; }
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_text = nullptr;
    std::function<void(const QString&)> m_keep;
    bool m_escaped = false;
    bool m_finished = false;
};

} // namespace tallyfern::ui
