/*
 * Checks that createItem turns a filled-in NewItemSheetState into the right stored Item, using the
 * store and clock that InvestmentFixture supplies. Most tests take a sheet from filledSheet,
 * change the fields they care about, create the item and read it back from the store, so they
 * judge what was saved and not just the returned id. The chosen subtype decides which amounts on
 * the sheet count, and the sheet is deliberately overfilled to show that the others are ignored.
 * Payments, opening balances, notice rules, currency, tax data and links are covered, and so are
 * the sheets that createItem must refuse.
 */
#include "Tallyfern/newitem/logic/NewItemCreation.h"

#include "Model/Records/Percent.h"
#include "Tallyfern/investments/logic/InvestmentFixture.h"

namespace tallyfern::test {
namespace {

class NewItemCreationTest : public InvestmentFixture {
protected:
    // A sheet for the subtype with every amount of every form filled in.
    NewItemSheetState filledSheet(ItemSubtype subtype) {
        NewItemSheetState state;
        // With the folder fixed here, no default folder has to be found for the subtype, so one
        // helper serves subtypes from every category.
        state.folderId = "f-inv";
        state.chooseSubtype(subtype, store->folders());
        // The blanks are there to be trimmed: the stored name has to be "Thing".
        state.name = "  Thing ";
        state.paymentAmount = Decimal(100);
        state.initialBalance = Decimal(500);
        // Held in percent on the sheet but stored as a fraction, so 7.5 becomes 0.075 in the
        // lineOfCredit row below.
        state.interestRatePercent = Decimal::precise("7.5");
        state.dividendAmount = Decimal::precise("0.96");
        state.tickerSymbol = "acme";
        // A ticker without a quote counts as settled only once it is confirmed, so both lines are
        // needed for stock and crypto.
        state.lookupState = StockLookupState::notFound();
        state.tickerConfirmed = true;
        return state;
    }
    // For sheets that are expected to succeed. Tests of a refusal call createItem directly and
    // look at the empty id.
    Item create(const NewItemSheetState& state) {
        const auto id = createItem(state, *store, *clock, {});
        EXPECT_TRUE(id.has_value());
        return *store->item(*id);
    }
    // Expects an item to have at most one rule, so the first one is the whole answer. No rule
    // becomes an empty optional, which compares directly with the notice column of the table.
    std::optional<NoticeType> ruleOf(const Item& item) {
        const auto rules = store->noticeRulesFor(item.itemId);
        EXPECT_LE(rules.size(), 1U);
        return rules.empty() ? std::nullopt : std::optional(rules.front().type);
    }
};

TEST_F(NewItemCreationTest, EverySubtype) {
    using S = ItemSubtype;
    using H = ShareHistory;
    using B = PaymentBasis;
    using N = NoticeType;
    struct Case {
        ItemSubtype subtype;
        ShareHistory history;
        // Empty means that the subtype makes no payment even though the sheet holds amounts; the
        // amount column is then not read.
        std::optional<PaymentBasis> basis;
        const char* amount;
        std::optional<NoticeType> notice;
        // Empty means that the item must have no summary at all, which is different from a balance
        // of zero.
        std::optional<const char*> balance;
    };
    const std::optional<B> none;
    const std::optional<N> noRule;
    // Each row starts from the same sheet, so the differences come from the subtype alone. The
    // opening balance of 500 is stored as -500 for allocated, the payment of lineOfCredit is the
    // interest rate and not the 100, and stock and crypto take the dividend of 0.96.
    const Case kCases[] = {
        {S::salary, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::freelance, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::rental, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::pension, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::socialSecurity, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::cashBack, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::otherIncome, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::expense, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::expenseLog, H::log, B::fixed, "100", noRule, std::nullopt},
        {S::checking, H::simple, B::fixed, "100", N::balanceUpdate, "500"},
        {S::savings, H::simple, B::fixed, "100", N::balanceUpdate, "500"},
        {S::cash, H::simple, none, "", N::balanceUpdate, "500"},
        {S::brokerageCash, H::simple, none, "", N::balanceUpdate, "500"},
        {S::allocated, H::simple, none, "", noRule, "-500"},
        {S::expected, H::simple, none, "", noRule, "500"},
        {S::creditCard, H::simple, none, "", N::balanceUpdate, "500"},
        {S::loan, H::simple, B::fixed, "100", N::billDue, "500"},
        {S::mortgage, H::simple, B::fixed, "100", N::billDue, "500"},
        {S::lineOfCredit, H::simple, B::yearlyShares, "0.075", N::balanceUpdate, "500"},
        {S::stock, H::discrete, B::yearlyShares, "0.96", N::dividendChange, std::nullopt},
        {S::crypto, H::discrete, B::yearlyShares, "0.96", noRule, std::nullopt},
        {S::contribution, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::savingsPlan, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::withdrawal, H::none, B::fixed, "100", noRule, std::nullopt},
        {S::property, H::simple, none, "", N::balanceUpdate, "500"},
        {S::vehicle, H::simple, none, "", N::balanceUpdate, "500"},
        {S::collectible, H::simple, none, "", N::balanceUpdate, "500"},
        {S::otherAsset, H::simple, none, "", N::balanceUpdate, "500"},
    };
    // Makes a newly added subtype fail here until it gets a row of its own.
    ASSERT_EQ(std::size(kCases), kItemSubtypeCount);
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(code(c.subtype)));
        const Item item = create(filledSheet(c.subtype));
        EXPECT_EQ(item.subtype, c.subtype);
        EXPECT_EQ(item.name, "Thing");
        EXPECT_EQ(item.folderId, "f-inv");
        EXPECT_EQ(item.shareHistory, c.history);
        if (c.basis) {
            // This has to be an ASSERT, because the next lines index the first payment.
            ASSERT_EQ(item.payments.size(), 1U);
            EXPECT_EQ(item.payments[0].basis(), *c.basis);
            EXPECT_EQ(item.payments[0].amount(), Decimal::precise(c.amount));
            EXPECT_FALSE(item.payments[0].begin().has_value());
        } else {
            EXPECT_TRUE(item.payments.empty());
        }
        EXPECT_EQ(ruleOf(item), c.notice);
        if (c.balance) {
            ASSERT_TRUE(item.summary.has_value());
            EXPECT_EQ(item.summary->count, Decimal::precise(*c.balance));
            EXPECT_EQ(item.summary->begin, Day(2024, 1, 10));
        } else {
            EXPECT_FALSE(item.summary.has_value());
        }
        // The sheet carries a ticker for every subtype, so this also proves that the ticker is
        // dropped where the item has no use for it.
        EXPECT_EQ(item.symbol.has_value(), item.isInvestmentWithSymbol());
    }
}

TEST_F(NewItemCreationTest, ZeroAmountsMakeNoPaymentAndUnitsKeepTheirLabel) {
    auto salary = filledSheet(ItemSubtype::salary);
    // Only the payment is left out; the item itself is still created.
    salary.paymentAmount = Decimal(0);
    EXPECT_TRUE(create(salary).payments.empty());

    auto expense = filledSheet(ItemSubtype::expense);
    // The sheet's period of one week has to come out as a weekly occurrence, with the 4 units and
    // their label carried over unchanged.
    expense.paymentBasis = PaymentBasis::units;
    expense.paymentUnits = 4;
    expense.paymentUnitsPeriod = UnitsPeriod::week;
    expense.paymentUnitsLabel = "lessons";
    const Item item = create(expense);
    ASSERT_EQ(item.payments.size(), 1U);
    EXPECT_EQ(item.payments[0].units(), 4.0);
    EXPECT_EQ(item.payments[0].occurs(), PaymentOccurs::weekly());
    EXPECT_EQ(item.payments[0].unitsLabel(), "lessons");

    auto credit = filledSheet(ItemSubtype::lineOfCredit);
    // The sheet still has a paymentAmount of 100. An absent rate must not fall back to it, so no
    // payment is made.
    credit.interestRatePercent.reset();
    EXPECT_TRUE(create(credit).payments.empty());
}

TEST_F(NewItemCreationTest, CurrencyOfAShareItem) {
    struct Case {
        const char* name;
        ItemSubtype subtype;
        const char* ticker;
        // Empty stands for a failed lookup that the user confirmed by hand, so that only the
        // ticker's suffix is left to go by.
        std::optional<std::string> quoteCurrency;
        Currency expected;
    };
    // For stock the order is quote currency, then exchange. "GBp" differs from "GBP" in case alone
    // and is not accepted as a currency, so VOD.L gets GBP from its suffix. Crypto ignores the EUR
    // of its quote.
    const Case kCases[] = {
        {"quote currency wins", ItemSubtype::stock, "SAP", "EUR", Currency::EUR},
        {"exchange of the suffix without a quote", ItemSubtype::stock, "VOD.L", std::nullopt,
         Currency::GBP},
        {"no suffix is the US exchange", ItemSubtype::stock, "ACME", std::nullopt, Currency::USD},
        {"quote code outside the list falls to the exchange", ItemSubtype::stock, "VOD.L", "GBp",
         Currency::GBP},
        {"crypto takes the document currency", ItemSubtype::crypto, "BTC", "EUR", Currency::CHF},
    };
    Scenario scenario;
    // No stock row expects CHF, so a stock that wrongly took the document currency would be
    // noticed.
    scenario.scenario.currency = Currency::CHF;
    // The sheets below name no folder, so chooseSubtype needs this one to select as the default;
    // without a folder nothing would be created.
    scenario.folders = {folder("f", "Investments", 1)};
    store->loadScenario(scenario);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        NewItemSheetState state;
        state.chooseSubtype(c.subtype, store->folders());
        state.name = "X";
        state.tickerSymbol = c.ticker;
        if (c.quoteCurrency) {
            FetchedQuote quote;
            quote.symbol = c.ticker;
            quote.currencyCode = c.quoteCurrency;
            state.lookupState = StockLookupState::found(quote);
        } else {
            state.lookupState = StockLookupState::notFound();
            state.tickerConfirmed = true;
        }
        EXPECT_EQ(create(state).currency, c.expected);
    }
}

TEST_F(NewItemCreationTest, FolderTaxStatusLinksAndWithdrawalRule) {
    // This account does two jobs: it gives its folder a tax status for a new item to take over,
    // and it is the target of the links below.
    Item advantaged = Item::make("f-inc", "IRA", ItemSubtype::checking);
    advantaged.taxStatus = AccountTaxStatus::taxAdvantaged;
    store->insertItem(advantaged);
    auto salary = filledSheet(ItemSubtype::salary);
    salary.folderId = "f-inc";
    EXPECT_EQ(create(salary).taxStatus, AccountTaxStatus::taxAdvantaged);

    auto withdrawal = filledSheet(ItemSubtype::withdrawal);
    withdrawal.taxFreePercent = 100;
    withdrawal.linkedItemId = advantaged.itemId;
    const Item made = create(withdrawal);
    ASSERT_TRUE(made.taxRule.has_value());
    // A tax-free share of 100 percent is stored as an allocation of 100 to return of capital. With
    // 0 percent, further down, there is no rule at all.
    EXPECT_EQ(made.taxRule->allocation().find(IncomeTaxCategory::returnOfCapital)->decimal(),
              Decimal(100));
    EXPECT_EQ(made.linkedItemId, advantaged.itemId);
    withdrawal.taxFreePercent = 0;
    EXPECT_FALSE(create(withdrawal).taxRule.has_value());

    auto salaryLinked = filledSheet(ItemSubtype::salary);
    // The sheet can hold a link left from another subtype, so createItem has to drop it for a
    // salary.
    salaryLinked.linkedItemId = advantaged.itemId;
    EXPECT_FALSE(create(salaryLinked).linkedItemId.has_value());
}

TEST_F(NewItemCreationTest, StockRuleSeedsTheQuotesDividendAndTheCallbackSeesTheWholeItem) {
    auto stock = filledSheet(ItemSubtype::stock);
    FetchedQuote quote;
    quote.symbol = "ACME";
    quote.currencyCode = "USD";
    quote.dividendRate = Decimal::precise("1.2");
    stock.lookupState = StockLookupState::found(quote);
    // Zeroed just before the call, so that the single change expected below is due to createItem
    // alone, with the item and its rule counted together.
    changes = 0;
    std::optional<Item> seen;
    const auto id = createItem(stock, *store, *clock,
                               [&](const std::string& itemId) { seen = store->item(itemId); });
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->symbol, "ACME");
    const auto rule = store->noticeRule(*id, NoticeType::dividendChange);
    ASSERT_TRUE(rule.has_value());
    // The sheet's own dividendAmount is still 0.96, so 1.2 can only have come from the quote.
    EXPECT_EQ(rule->lastSeenDividendValue, Decimal::precise("1.2"));
    // The toast quotes the name as typed, blanks included, unlike the stored name.
    EXPECT_EQ(addedToastText(stock), "Added '  Thing '");
}

TEST_F(NewItemCreationTest, NothingIsStoredWithoutASubtypeOrAFolder) {
    // Two refusals on one sheet: first there is no subtype, then there is a subtype but neither a
    // fixed nor a default folder.
    NewItemSheetState state;
    state.name = "X";
    EXPECT_FALSE(createItem(state, *store, *clock, {}).has_value());
    state.chooseSubtype(ItemSubtype::property, store->folders()); // no Assets folder
    EXPECT_FALSE(createItem(state, *store, *clock, {}).has_value());
    // An empty id is not enough; a refusal must leave no item behind either.
    EXPECT_TRUE(store->items().empty());
}

} // namespace
} // namespace tallyfern::test
