#pragma once

// Draws a window's toast: a capsule floating 24 points above the bottom centre of the widget it
// covers, with the optional symbol and the message as plain text. It lets clicks through.

#include <QWidget>

#include <cstdint>

class QLabel;

namespace tallyfern {
class Toast;
}

namespace tallyfern::ui {

class ToastOverlay final : public QWidget {
    Q_OBJECT
public:
    // Covers `host` and follows its size.
    ToastOverlay(Toast& toast, QWidget* host);
    ~ToastOverlay() override;

    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool isShowingToast() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    Toast& m_toast;
    QWidget* m_capsule = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    std::uint64_t m_listener = 0;
};

} // namespace tallyfern::ui
