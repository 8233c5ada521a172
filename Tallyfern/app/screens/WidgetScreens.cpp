#include "Tallyfern/app/screens/WidgetScreens.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/WidgetPreview.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdlib>
#include <memory>

namespace tallyfern::ui {

namespace {

// A coffee log with two entries this month, so the expense log card has figures.
void addExpenseLog(ScenarioStore& store, const Day& today) {
    const auto& folders = store.folders();
    if (folders.empty())
        return;
    Item log = Item::make(folders.front().folderId, "Coffee", ItemSubtype::expenseLog);
    log.currency = store.currency();
    log.shareHistory = ShareHistory::log;
    store.insertItem(log);
    ShareStore shares = store.shareStore(log);
    shares.insertShare(newExpenseEntry("Latte", Decimal::precise("4.5"), today));
    shares.insertShare(newExpenseEntry("Beans", Decimal(18), today));
}

// Quotes for the screenshots, which never go to the network: every symbol gets a price and a
// day's change of its own, the same on every run.
class ScreenshotQuotes final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            int seed = 0;
            for (const char c : symbol)
                seed = seed * 31 + static_cast<unsigned char>(c);
            seed = std::abs(seed);
            FetchedQuote quote;
            quote.symbol = symbol;
            quote.previousClose = Decimal(40 + seed % 300);
            quote.change = Decimal((seed % 13) - 6) * Decimal::precise("0.37");
            quote.price = quote.previousClose + quote.change;
            quote.currencyCode = "USD";
            fetch.quotes.push_back(quote);
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

QWidget* boardFor(DocumentWindow* window, bool addLog) {
    DocumentContext& context = window->context();
    const Day today = Day::today(context.clock());
    if (addLog)
        addExpenseLog(context.store(), today);
    // The window brings its live rows up to date on the next turns of the event loop.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    static auto alive = std::make_shared<bool>(true);
    const WidgetScopeData scope = dashboardScope(context, std::nullopt, alive);
    auto* board = new WidgetPreviewBoard(everyWidgetKind(scope), scope, documentServices(context));
    // Stored years load in the background; the cards then show what they read, as a dashboard
    // redraws when a year arrives.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    board->refresh(dashboardScope(context, std::nullopt, alive));
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->setAutoFillBackground(true);
    board->show();
    return board;
}

} // namespace

QWidget* sampleWidgetsScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (!window)
        return nullptr;
    if (QuoteService* quotes = environment.services.quotes) {
        quotes->setProvider(std::make_shared<ScreenshotQuotes>());
        quotes->refresh(QuoteServiceBridge::trackedQuoteSymbols(window->session().store().items())
                            .stockSymbols);
    }
    return boardFor(window, true);
}

QWidget* emptyWidgetsScreen(ScreenshotEnvironment& environment) {
    return boardFor(environment.controller.newDocument(), false);
}

} // namespace tallyfern::ui
