#pragma once

// A short text shown as plain text; a click opens a popover with a text field and "Done". The
// entry is trimmed and handed to the owner through `saved`, only when it differs from the text
// shown. A required field keeps "Done" disabled while the entry is blank; a locked field neither
// highlights nor opens. Closing the popover any other way drops the entry. The owner sets the
// font of the label and hands a saved text back with setText.

#include "Tallyfern/components/logic/EditableTextState.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tallyfern::ui {

class EditableTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString placeholder;
        bool isLocked = false;
        double cornerRadius = 4;
        int popoverWidth = 300;
        bool isRequired = false;
    };
    EditableTextField(QString text, Options options, QWidget* parent = nullptr);
    ~EditableTextField() override;

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    void setLocked(bool locked);
    [[nodiscard]] bool isEditing() const { return m_state.isEditing(); }

    void beginEditing();
    void save();

    // The popover's parts, for tests and for owners that preset the entry.
    [[nodiscard]] QLineEdit* editor() const { return m_editor; }
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }
    [[nodiscard]] QFrame* popover() const { return m_popover; }
    [[nodiscard]] QLabel* label() const { return m_label; }

signals:
    void saved(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showText();

    QString m_text;
    Options m_options;
    EditableTextState m_state;
    bool m_hovered = false;
    QLabel* m_label;
    QFrame* m_popover;
    QLineEdit* m_editor;
    QPushButton* m_done;
};

} // namespace tallyfern::ui
