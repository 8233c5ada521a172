#include "Tallyfern/app/screens/ScreenshotQuotes.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Instant.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cstdlib>

namespace tallyfern::ui {

namespace {

constexpr int kLongestWaitMs = 5000;

class ScreenshotQuoteProvider final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            if (symbol == "COST")
                fetch.quotes.push_back({"COST", Decimal::precise("912.40"),
                                        Decimal::precise("6.85"), Decimal::precise("905.55"),
                                        Decimal::precise("4.64"), "USD", "Costco Wholesale Corp",
                                        std::nullopt, Instant::fromUnixSeconds(1797163200)});
            else if (symbol.empty() || symbol.find('.') != std::string::npos)
                fetch.unanswered.insert(symbol);
            else
                fetch.quotes.push_back(seeded(symbol));
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }

private:
    static FetchedQuote seeded(const std::string& symbol) {
        int seed = 0;
        for (const char c : symbol)
            seed = seed * 31 + static_cast<unsigned char>(c);
        seed = std::abs(seed);
        FetchedQuote quote;
        quote.symbol = symbol;
        quote.currencyCode = "USD";
        // A ticker of the sample closed where the sample's history leaves it and moves by at most
        // 1.5 % today, so today follows on from the history's last week without a jump.
        if (const auto latest = sampleLatestSharePrice(symbol)) {
            quote.previousClose = latest->rounded(2, RoundingMode::halfEven);
            const Decimal percent = Decimal((seed % 13) - 6) * Decimal::precise("0.25");
            quote.change =
                (quote.previousClose * percent / Decimal(100)).rounded(2, RoundingMode::halfEven);
        } else {
            quote.previousClose = Decimal(40 + seed % 300);
            quote.change = Decimal((seed % 13) - 6) * Decimal::precise("0.37");
        }
        quote.price = quote.previousClose + quote.change;
        return quote;
    }
};

// A share holding whose quote has not reached the live rows yet; crypto is never answered here.
bool awaitsQuote(const ItemSnapshot& row, const QuoteService& quotes) {
    if (row.subtype() != ItemSubtype::stock || !row.symbol() || row.symbol()->empty() ||
        row.symbol()->find('.') != std::string::npos)
        return false;
    const auto quote = QuoteServiceBridge::quoteForSnapshot(row, quotes);
    if (!quote)
        return true;
    const auto currency = quote->currencyCode
                              ? QuoteServiceBridge::currencyFromQuoteCode(*quote->currencyCode)
                              : std::nullopt;
    return currency == row.currency() && row.marketPrice() != quote->price;
}

// The live rows are rebuilt a moment after the items change; until then they still hold an item
// deleted or lack one added, one row per item in the store's order.
bool rowsFollowItems(const ItemSnapshotRows& rows, const std::vector<Item>& items) {
    if (rows.size() != items.size())
        return false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (!rows[index] || rows[index]->itemId() != items[index].itemId)
            return false;
    }
    return true;
}

bool documentsPriced(DocumentController& controller, const QuoteService& quotes) {
    for (DocumentWindow* window : controller.windows()) {
        const auto rows = window->session().snapshots().snapshots();
        const ItemSnapshotRows& live = rows ? *rows : ItemSnapshotRows{};
        if (!rowsFollowItems(live, window->session().store().items()))
            return false;
        for (const auto& row : live) {
            if (row && awaitsQuote(*row, quotes))
                return false;
        }
    }
    return true;
}

void settleEvents() {
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

std::shared_ptr<QuoteProvider> makeScreenshotQuoteProvider() {
    return std::make_shared<ScreenshotQuoteProvider>();
}

void settleQuotes(ScreenshotEnvironment& environment) {
    const QuoteService* quotes = environment.services.quotes;
    if (environment.runQueuedWork) {
        // The caller's own queues: the fetches and their answers, then the rows they rebuild.
        for (int round = 0; round < 2; ++round)
            environment.runQueuedWork();
        settleEvents();
        return;
    }
    if (!environment.awaitBackgroundWork || !quotes)
        return;
    QElapsedTimer waited;
    waited.start();
    // The fetches run in the background; their answers come back as events.
    while (!documentsPriced(environment.controller, *quotes) && waited.elapsed() < kLongestWaitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    settleEvents();
}

DocumentWindow* openPricedSample(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (window)
        settleQuotes(environment);
    return window;
}

} // namespace tallyfern::ui
