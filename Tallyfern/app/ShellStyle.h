#pragma once

// The application's style: the platform's own, with the few spacing rules the shell relies on.

#include <QProxyStyle>

namespace tallyfern::ui {

class ShellStyle final : public QProxyStyle {
public:
    // The room between a button's frame and an icon and text drawn side by side, and the room
    // between the two.
    static constexpr int kIconAndTextInset = 4;
    static constexpr int kIconAndTextGap = 4;

    ShellStyle();

    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& contentsSize,
                                         const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Makes the shell style the application's, before any window is made.
void installShellStyle();

} // namespace tallyfern::ui
