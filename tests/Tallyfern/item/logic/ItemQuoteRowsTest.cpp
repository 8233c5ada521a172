/*
 * Checks the price and fund value rows built for an item from cached quotes. A fake provider feeds
 * a real QuoteService; refresh() queues the fetch, and only running the executor by hand puts the
 * quotes where ItemQuoteRows::make finds them. The order is therefore refresh, run, then make, and
 * the last test leaves out the first two steps to show that no rows come back.
 */
#include "Tallyfern/item/logic/ItemQuoteRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteService.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tallyfern {
namespace {

// FND quotes at 101.25 (up 1.25 from 100) in the given currency; XNAV, its fund value, at 100.
class FundQuotes final : public QuoteProvider {
public:
    explicit FundQuotes(std::string currency) : m_currency(std::move(currency)) {}
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        // A symbol it does not know is left out of the answer without an error, so the service
        // ends up with no quote for it. The currency passed in applies to FND alone; XNAV stays in
        // USD.
        for (const auto& symbol : symbols) {
            if (symbol == "FND")
                fetch.quotes.push_back({"FND", Decimal::precise("101.25"), Decimal::precise("1.25"),
                                        Decimal(100), std::nullopt, m_currency, std::nullopt,
                                        std::nullopt, Instant{}});
            else if (symbol == "XNAV")
                fetch.quotes.push_back({"XNAV", Decimal(100), Decimal(0), Decimal(100),
                                        std::nullopt, "USD", std::nullopt, std::nullopt,
                                        Instant{}});
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>&, const std::string&) override {
        return {};
    }

private:
    std::string m_currency;
};

// One row of the table: the item's own fund value settings and the texts expected from them.
// navLabel also says whether a fund value row is expected at all, so navText has to be set
// whenever navLabel is.
struct QuoteCase {
    const char* name;
    const char* quoteCurrency;
    std::optional<const char*> navValue;
    std::optional<const char*> navSymbol;
    const char* priceText;
    std::optional<std::string> navLabel;
    std::optional<std::string> navText;
    std::optional<std::string> premium;
};

class ItemQuoteRowsTest : public ::testing::TestWithParam<QuoteCase> {
protected:
    // The fixture's address in the folder name keeps fixtures that are alive at the same time in
    // one process from sharing a cache.
    std::filesystem::path caches =
        std::filesystem::temp_directory_path() /
        ("item-quote-rows-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant{756'000'000});
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    // The QuoteService is local to the test body, so it is already gone when its cache folder is
    // deleted here.
    ~ItemQuoteRowsTest() override { std::filesystem::remove_all(caches); }
};

TEST_P(ItemQuoteRowsTest, PriceAndFundValueRows) {
    const auto& c = GetParam();
    QuoteService quotes(std::make_shared<FundQuotes>(c.quoteCurrency), caches, clock, executor);
    // Both symbols are fetched for every case, also where the item does not use XNAV, so a missing
    // fund value row is due to the item's settings and not to a missing quote.
    quotes.refresh({"FND", "XNAV"});
    // Until this runs, the fetch is only queued and the service has nothing to return.
    executor->runAll();
    Item item = Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND");
    // An unset value leaves the item's field empty, which is not the same as the "0" in one of the
    // cases.
    if (c.navValue)
        item.navValue = Decimal::precise(*c.navValue);
    if (c.navSymbol)
        item.navSymbol = *c.navSymbol;
    const auto rows =
        ItemQuoteRows::make(item, quotes, CurrencyFormatter::shared("en_US"), "en_US", *clock);
    // An ASSERT rather than an EXPECT, because the lines below dereference rows.
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->priceText, c.priceText);
    EXPECT_EQ(rows->change.amount, Decimal::precise("1.25"));
    // Compares presence in both directions, so an unexpected row fails as well as a missing one.
    EXPECT_EQ(rows->netAssetValue.has_value(), c.navLabel.has_value());
    if (rows->netAssetValue) {
        EXPECT_EQ(rows->netAssetValue->label, *c.navLabel);
        EXPECT_EQ(rows->netAssetValue->valueText, *c.navText);
        EXPECT_EQ(rows->netAssetValue->premiumText, c.premium);
    }
}

// The premium is the price against the fund value: 101.25 ÷ 100 − 1 = +1.25%. The closing lambda
// names each case after its first field, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemQuoteRowsTest,
    ::testing::Values(QuoteCase{"noFundValue", "USD", std::nullopt, std::nullopt, "$101.25",
                                std::nullopt, std::nullopt, std::nullopt},
                      QuoteCase{"typedValue", "USD", "100", std::nullopt, "$101.25", "NAV",
                                "$100.00", "+1.25%"},
                      // A typed value of zero gives way to the value symbol's quote.
                      QuoteCase{"zeroTypedFallsBackToSymbol", "USD", "0", "XNAV", "$101.25",
                                "NAV (XNAV)", "$100.00", "+1.25%"},
                      QuoteCase{"unknownSymbolNoRow", "USD", std::nullopt, "NOPE", "$101.25",
                                std::nullopt, std::nullopt, std::nullopt},
                      // The price is written in the quote's currency.
                      QuoteCase{"euroQuote", "EUR", std::nullopt, std::nullopt, "€101.25",
                                std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ways to end up without rows: the first item has no symbol to look up, the second has one,
// but nothing was refreshed and the executor is never run, so the cache has no quote for it.
TEST(ItemQuoteRowsNoQuoteTest, NoSymbolOrNoCachedQuoteGivesNoRows) {
    const auto caches = std::filesystem::temp_directory_path() / "item-quote-rows-none";
    auto clock = std::make_shared<FakeClock>(Instant{756'000'000});
    QuoteService quotes(std::make_shared<FundQuotes>("USD"), caches, clock,
                        std::make_shared<ManualExecutor>());
    const Item bare = Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::simple);
    const Item uncached =
        Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::simple, "FND");
    const auto& money = CurrencyFormatter::shared("en_US");
    EXPECT_FALSE(ItemQuoteRows::make(bare, quotes, money, "en_US", *clock));
    EXPECT_FALSE(ItemQuoteRows::make(uncached, quotes, money, "en_US", *clock));
    std::filesystem::remove_all(caches);
}

} // namespace
} // namespace tallyfern
