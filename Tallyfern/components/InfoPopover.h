#pragma once

// A small information symbol placed after a field's label; pressing it shows an explanation in a
// popup whose text wraps at a fixed width (the popup grows in height, never in width). A press
// while the explanation is shown closes it, and so does a click outside.

#include "Tallyfern/components/logic/InfoPopoverState.h"

#include <QPointer>
#include <QToolButton>

class QFrame;
class QLabel;

namespace tallyfern::ui {

class InfoPopover final : public QToolButton {
    Q_OBJECT

public:
    InfoPopover(QString text, int width, QWidget* parent = nullptr);
    ~InfoPopover() override;

    [[nodiscard]] bool isPresented() const { return m_state.isPresented(); }
    // The popup while it exists (made on the first press).
    [[nodiscard]] QFrame* popup() const { return m_popup; }
    [[nodiscard]] QLabel* textLabel() const { return m_label; }

private:
    void toggle();
    void present();

    QString m_text;
    int m_width;
    InfoPopoverState m_state;
    QPointer<QFrame> m_popup;
    QLabel* m_label = nullptr;
};

} // namespace tallyfern::ui
