#pragma once

// Any badge with a small dismiss button that appears while the pointer is over it. Without a
// dismiss action the button never shows.

#include <QWidget>

#include <functional>

class QToolButton;

namespace tallyfern::ui {

class DismissableBadge final : public QWidget {
    Q_OBJECT

public:
    DismissableBadge(QWidget* label, std::function<void()> onDismiss, QWidget* parent = nullptr);

    [[nodiscard]] bool isHovering() const { return m_hovering; }
    [[nodiscard]] QToolButton* dismissButton() const { return m_button; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    std::function<void()> m_onDismiss;
    QToolButton* m_button;
    bool m_hovering = false;
};

} // namespace tallyfern::ui
