#pragma once

// Checkable buttons side by side drawn as one segmented control: joined into one rounded shape,
// the checked segment filled with the selection colour so the choice reads at a glance.

#include <vector>

class QAbstractButton;

namespace tallyfern::ui {

// Styles the buttons, in their order from the leading edge; the caller lays them out with no
// spacing and keeps them in an exclusive button group.
void styleSegmentedButtons(const std::vector<QAbstractButton*>& buttons);

} // namespace tallyfern::ui
