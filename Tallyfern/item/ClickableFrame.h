#pragma once

// A frame that answers a click anywhere outside its own buttons: the payment and dividend cards
// open their editor this way.

#include <QFrame>

namespace tallyfern::ui {

class ClickableFrame final : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tallyfern::ui
