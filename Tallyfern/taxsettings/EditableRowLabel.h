#pragma once

// The name of a tax row, renamed by clicking it: the label as plain text, or "Untitled" in
// italics when it is empty; underlined while the pointer is over it, with the pointing hand. A
// click opens the row's label editor, which saves the text exactly as typed.

#include <QLabel>

#include <functional>

namespace tallyfern::ui {

class LabelEditPopover;

class EditableRowLabel final : public QLabel {
    Q_OBJECT
public:
    // `onSave` receives the edited text; the owner writes it into its row.
    EditableRowLabel(const QString& editorTitle, const QString& placeholder,
                     std::function<void(const QString&)> onSave, QWidget* parent);

    void setLabel(const QString& label);
    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] bool showsUntitled() const { return m_label.isEmpty(); }
    // Opens the editor as a click does.
    void beginEditing();
    [[nodiscard]] LabelEditPopover* editor() const { return m_editor; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    QString m_label;
    bool m_hovered = false;
    LabelEditPopover* m_editor;
};

} // namespace tallyfern::ui
