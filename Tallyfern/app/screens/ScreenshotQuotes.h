#pragma once

// The quotes of the screenshots, which never go to the network, and the wait that lets them reach
// a document before its screen is captured, so every screen of the sample shows one priced state.

#include <memory>

namespace tallyfern {
class QuoteProvider;
}

namespace tallyfern::ui {

class DocumentWindow;
struct ScreenshotEnvironment;

// Every plain share symbol gets a price and a day's change of its own, the same on every run; a
// ticker the sample holds is quoted within 1.5 % of the sample's latest stored price for it;
// "COST", a ticker the sample does not hold, answers as the new item sheet's found quote with its
// company name. Symbols with an exchange suffix and crypto-currencies get no answer.
[[nodiscard]] std::shared_ptr<QuoteProvider> makeScreenshotQuoteProvider();

// When the environment awaits background work: runs the event loop until the live rows of every
// open document carry the quotes of its share holdings (a few seconds at most), then lets the views
// catch up. When the environment runs its own queued work: runs it until the answers reach the
// rows.
void settleQuotes(ScreenshotEnvironment& environment);

// A new sample document whose holdings are priced.
[[nodiscard]] DocumentWindow* openPricedSample(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
