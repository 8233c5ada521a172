// The screenshots' quotes: the sample's tickers open where the sample's history leaves them, so the
// history's Today row, priced by these quotes, follows on from the last stored week without a jump.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/Item.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteProvider.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"

#include <QTest>

#include <cmath>
#include <map>
#include <set>

using namespace tallyfern;
using tallyfern::ui::makeScreenshotQuoteProvider;

namespace {

// Looks the symbol up by exact match and returns the first hit. The pointer points into
// `fetch.quotes`, so it is valid only while `fetch` lives unchanged; null means the fetch holds no
// quote for the symbol.
const FetchedQuote* quoteOf(const QuoteFetch& fetch, const std::string& symbol) {
    for (const FetchedQuote& quote : fetch.quotes) {
        if (quote.symbol == symbol) {
            return &quote;
        }
    }
    return nullptr;
}

} // namespace

class ScreenshotQuotesTest : public QObject {
    Q_OBJECT

private slots:
    void sampleTickersFollowOnFromTheLastStoredWeek();
    void otherSymbols();
};

void ScreenshotQuotesTest::sampleTickersFollowOnFromTheLastStoredWeek() {
    // The clock is fixed so that the sample does not depend on the day the test runs.
    const SampleScenario sample =
        makeSampleScenario(std::make_shared<FakeClock>(Instant::fromUnixSeconds(1797163200)));
    Snapshot lastWeek;
    for (const std::int64_t year : sample.package->snapshotYears()) {
        for (const Snapshot& snapshot : sample.package->snapshots(year)) {
            // An empty `items` marks that nothing has been picked yet, so the first snapshot is
            // taken whatever its day. After that only a strictly later day replaces it, and the
            // years may come in any order.
            if (lastWeek.items.empty() || lastWeek.day < snapshot.day) {
                lastWeek = snapshot;
            }
        }
    }
    QVERIFY(!lastWeek.items.empty());

    std::set<std::string> tickers;
    // The set folds a ticker held by several items into one request.
    for (const Item& item : sample.store->items()) {
        if (item.subtype == ItemSubtype::stock && item.symbol) {
            tickers.insert(*item.symbol);
        }
    }
    QCOMPARE(tickers.size(), std::size_t(12));
    const QuoteFetch fetch = makeScreenshotQuoteProvider()->fetchStockQuotes(
        std::vector<std::string>(tickers.begin(), tickers.end()));
    QVERIFY(fetch.unanswered.empty());
    for (const std::string& ticker : tickers) {
        const FetchedQuote* quote = quoteOf(fetch, ticker);
        // QVERIFY2 leaves the test on failure, so the dereferences below never see a null quote.
        QVERIFY2(quote, ticker.c_str());
        // Half-even rounding to cents sends a tie to the even digit: 10.125 becomes 10.12, and
        // 10.135 becomes 10.14.
        QCOMPARE(quote->previousClose,
                 sampleLatestSharePrice(ticker)->rounded(2, RoundingMode::halfEven));
        QCOMPARE(quote->price, quote->previousClose + quote->change);
        QVERIFY2(std::abs(quote->changePercent().toDouble()) <= 1.5, ticker.c_str());
        QCOMPARE(quote->currencyCode, std::optional<std::string>("USD"));
    }

    // The investments today, priced by the quotes, against the history's last week.
    double today = 0;
    // This sums over items, not tickers, so a ticker held twice counts with both share counts.
    for (const Item& item : sample.store->items()) {
        if (item.subtype == ItemSubtype::stock) {
            today +=
                item.summary->count.toDouble() * quoteOf(fetch, *item.symbol)->price.toDouble();
        }
    }
    double stored = 0;
    for (const ItemSnapshotRef& row : lastWeek.items) {
        if (row->subtype() == ItemSubtype::stock) {
            // A stock row without a market value adds nothing to the total.
            stored += row->marketValue().value_or(Decimal(0)).toDouble();
        }
    }
    // The floor also keeps the division below away from zero.
    QVERIFY(stored > 80000);
    // The same 1.5 percent as for each ticker, now as a fraction: 101,000 today against 100,000
    // stored gives 0.01 and passes, while 102,000 gives 0.02 and fails.
    QVERIFY2(std::abs(today / stored - 1) <= 0.015,
             qPrintable(QStringLiteral("today %1, last week %2").arg(today).arg(stored)));
}

void ScreenshotQuotesTest::otherSymbols() {
    const QuoteFetch fetch =
        makeScreenshotQuoteProvider()->fetchStockQuotes({"COST", "ZZZZ", "BP.L", ""});
    const FetchedQuote* cost = quoteOf(fetch, "COST");
    QVERIFY(cost);
    QCOMPARE(cost->companyName, std::optional<std::string>("Costco Wholesale Corp"));
    const FetchedQuote* other = quoteOf(fetch, "ZZZZ");
    QVERIFY(other);
    QVERIFY(other->price > Decimal(0));
    // The whole set is compared, so this also proves that COST and ZZZZ are not reported as
    // unanswered.
    QCOMPARE(fetch.unanswered, (std::set<std::string>{"BP.L", ""}));
    QCOMPARE(makeScreenshotQuoteProvider()->fetchCryptoQuotes({"BTC"}, "USD").unanswered,
             (std::set<std::string>{"BTC"}));
}

TALLYFERN_WIDGET_TEST(ScreenshotQuotesTest)
#include "ScreenshotQuotesTest.moc"
