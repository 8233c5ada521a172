/*
 * Joins a row of buttons visually by giving each a style sheet that depends on its position in the
 * list.
 */
#include "Tallyfern/components/SegmentedButtons.h"

#include <QAbstractButton>
#include <QString>

namespace tallyfern::ui {

// Pass the whole row at once, with no null entries: the ends are found by index, so a button added
// later needs the row styled again.
void styleSegmentedButtons(const std::vector<QAbstractButton*>& buttons) {
    constexpr int kRadius = 6;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        // With three buttons, index 0 rounds its left corners, index 1 none and index 2 its right
        // ones; a lone button is both first and last and rounds all four.
        const bool first = index == 0;
        const bool last = index + 1 == buttons.size();
        // Neighbours share one edge: every segment but the first leaves out its leading border.
        buttons[index]->setStyleSheet(
            QStringLiteral("QAbstractButton { border: 1px solid rgba(0, 0, 0, 60);%1"
                           " border-top-left-radius: %2px; border-bottom-left-radius: %2px;"
                           " border-top-right-radius: %3px; border-bottom-right-radius: %3px;"
                           " background: palette(button);"
                           " padding: 3px 12px; }"
                           "QAbstractButton:pressed { background: palette(midlight); }"
                           "QAbstractButton:checked { background: palette(highlight);"
                           " color: palette(highlighted-text); border-color: palette(highlight); }")
                .arg(first ? QString() : QStringLiteral(" border-left: none;"))
                .arg(first ? kRadius : 0)
                .arg(last ? kRadius : 0));
    }
}

} // namespace tallyfern::ui
