#pragma once

// Installs the investment sections into the item detail: the holdings summary, the share count,
// the tax classification and the list of trades. Called once when the application starts (and by
// tests that show an investment's detail).

namespace tallyfern::ui {

void installInvestmentSections();

} // namespace tallyfern::ui
