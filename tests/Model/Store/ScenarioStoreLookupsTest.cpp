/*
 * Checks the read side of the scenario store: searching items, suggesting defaults and link
 * partners, working out yields, and answering questions about edit rules, tags, dashboards and
 * currencies. Nearly every test builds a Scenario by hand, hands it to open, and then queries the
 * fixture's store, so the records must be complete before open is called. The few tests that write
 * (header updates, removing the PIN, a batch) also watch the stamps or the count of handler calls.
 * The last test shows how lookups lag behind the records while a batch is running.
 */
#include "ScenarioStoreTestSupport.h"

namespace tallyfern::test {
namespace {

// Keeps the order of the results, so comparing its output with an expected list checks the sorting
// as well as the matches.
std::vector<std::string> namesOf(const std::vector<ItemSearchResult>& results) {
    std::vector<std::string> names;
    for (const auto& result : results) {
        names.push_back(result.item.name);
    }
    return names;
}

class ScenarioStoreLookupsTest : public ScenarioStoreTest {};

TEST_F(ScenarioStoreLookupsTest, SearchMatchesTheStartOfAWordOrOfTheSymbol) {
    Scenario scenario = emptyScenario();
    scenario.folders = {storeFolder("f")};
    scenario.folders[0].name = "Banking";
    // No word of "Index Fund" starts with "sav", so this item can be found by that query only
    // through its symbol SAVX.
    Item symbol = storeItem("x", "f", ItemSubtype::stock, "Index Fund");
    symbol.symbol = "SAVX";
    // "Unsaved" holds "sav" in the middle of a word and must stay out of the first case. "alpha"
    // names a folder that the document does not have, and "Café  Fund" has two spaces between its
    // words.
    scenario.items = {
        storeItem("j", "f", ItemSubtype::savings, "Joint Savings"),
        symbol,
        storeItem("u", "f", ItemSubtype::checking, "Unsaved"),
        storeItem("c", "f", ItemSubtype::checking, "Café  Fund"),
        storeItem("z", "f", ItemSubtype::checking, "Zeta"),
        storeItem("a", "nowhere", ItemSubtype::checking, "alpha"),
    };
    open(scenario);

    struct Case {
        const char* name;
        const char* query;
        std::vector<std::string> found;
    };
    // The expected lists are in name order, not in the order of the items: "Index Fund" precedes
    // "Joint Savings" although it is stored second. The order is case-sensitive, which puts "Zeta"
    // before "alpha". Matching ignores case even for the accented letter, so "CAFÉ" finds "Café",
    // while a plain "e" does not match "é".
    const std::vector<Case> cases = {
        {"word starts and symbol, in name order", "sav", {"Index Fund", "Joint Savings"}},
        {"case is ignored", "JOINT", {"Joint Savings"}},
        {"only from a word's start", "aved", {}},
        {"accents are not ignored", "cafe", {}},
        {"accented query", "CAFÉ", {"Café  Fund"}},
        {"a space never matches a name", "joint sav", {}},
        {"capitals sort first",
         "",
         {"Café  Fund", "Index Fund", "Joint Savings", "Unsaved", "Zeta", "alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(store->searchItems(c.query)), c.found);
    }
    // An item whose folder is missing is still found. The size is asserted first because the next
    // line indexes the result.
    const auto alpha = store->searchItems("alp");
    ASSERT_EQ(alpha.size(), 1U);
    EXPECT_EQ(alpha[0].folderName, "");
    EXPECT_EQ(store->searchItems("joint")[0].folderName, "Banking");
}

TEST_F(ScenarioStoreLookupsTest, ASymbolMayMatchAQueryWithASpace) {
    Scenario scenario = emptyScenario();
    Item item = storeItem("x", "f", ItemSubtype::stock, "Fund");
    // The query is compared with the symbol as a whole, space included. A name is matched word by
    // word, which is why "joint sav" finds nothing in the test above while "brk b" succeeds here.
    item.symbol = "BRK B";
    scenario.items = {item};
    open(scenario);
    EXPECT_EQ(store->searchItems("brk b").size(), 1U);
}

TEST_F(ScenarioStoreLookupsTest, DefaultPaymentCategoryFollowsTheFoldersStockItems) {
    const auto stock = [](std::string id, std::string folder,
                          std::optional<PaymentCategory> category) {
        Item item = storeItem(std::move(id), std::move(folder), ItemSubtype::stock);
        item.paymentCategory = category;
        return item;
    };
    Scenario scenario = emptyScenario();
    // Folder "f" has two income items against one reinvestment item. The item in "bare" has no
    // category, and the one in "other" is there to show that a neighbouring folder has no
    // influence.
    scenario.items = {
        stock("1", "f", PaymentCategory::income), stock("2", "f", PaymentCategory::income),
        stock("3", "f", PaymentCategory::reinvestment), stock("4", "bare", std::nullopt),
        stock("5", "other", PaymentCategory::income)};
    open(scenario);
    EXPECT_EQ(store->defaultPaymentCategory(ItemSubtype::stock, "f"), PaymentCategory::income);
    // A stock item without a category gives no hint, so the answer falls back to reinvestment, the
    // same as for a folder without items just below.
    EXPECT_EQ(store->defaultPaymentCategory(ItemSubtype::stock, "bare"),
              PaymentCategory::reinvestment);
    EXPECT_EQ(store->defaultPaymentCategory(ItemSubtype::stock, "empty"),
              PaymentCategory::reinvestment);
    // For other subtypes the folder's stock items do not decide: salary gives income, and crypto
    // gives no default even though "f" has stock items with categories.
    EXPECT_EQ(store->defaultPaymentCategory(ItemSubtype::salary, "f"), PaymentCategory::income);
    EXPECT_EQ(store->defaultPaymentCategory(ItemSubtype::crypto, "f"), std::nullopt);
}

TEST_F(ScenarioStoreLookupsTest, LinkCandidatesByLinkingSubtypeAndCurrency) {
    // Differs from "check" in its currency but not in its subtype, so its absence from the USD
    // lists is due to the currency alone.
    Item euro = storeItem("euro", "f", ItemSubtype::checking);
    euro.currency = Currency::EUR;
    Scenario scenario = emptyScenario();
    scenario.items = {storeItem("check", "f", ItemSubtype::checking),
                      storeItem("alloc", "f", ItemSubtype::allocated), euro,
                      storeItem("stock", "f", ItemSubtype::stock)};
    open(scenario);
    const auto ids = [](const std::vector<Item>& items) {
        std::vector<std::string> result;
        for (const Item& item : items) {
            result.push_back(item.itemId);
        }
        return result;
    };
    using Ids = std::vector<std::string>;
    // A savings plan may link to checking and allocated items, a contribution only to the checking
    // one here. The expected ids follow the order of the stored items, so a change of order fails
    // the test too.
    EXPECT_EQ(ids(store->linkCandidates(ItemSubtype::savingsPlan, Currency::USD)),
              (Ids{"check", "alloc"}));
    EXPECT_EQ(ids(store->linkCandidates(ItemSubtype::contribution, Currency::USD)), (Ids{"check"}));
    EXPECT_EQ(ids(store->linkCandidates(ItemSubtype::withdrawal, Currency::EUR)), (Ids{"euro"}));
    // Stock has no link partners at all, although items in the right currency exist.
    EXPECT_TRUE(store->linkCandidates(ItemSubtype::stock, Currency::USD).empty());
}

TEST_F(ScenarioStoreLookupsTest, DividendYield) {
    const auto summary = [](int count, int cost) {
        ShareSummary s;
        s.begin = storeDay("2020-01-01");
        s.end = storeDay("2020-01-01");
        s.count = Decimal(count);
        s.cost = Decimal(cost);
        return s;
    };
    // 0.25 a share each month: 120 a year for 40 shares.
    Item held = storeItem("held", "f", ItemSubtype::stock);
    // The payment is per share, so the yearly amount depends on the share count in the summary:
    // 0.25 × 12 months × 40 shares = 120.
    held.payments = {monthlyPayment("d", Decimal::precise("0.25"), std::nullopt, std::nullopt,
                                    PaymentBasis::shares)};
    // The 40 shares cost 2000 in total, not 2000 each. That total is what the yield is measured
    // against when no market price is given.
    held.summary = summary(40, 2000);
    // 1 a share each month: 12 a year for one share, and no summary.
    Item unheld = storeItem("unheld", "f", ItemSubtype::stock);
    unheld.payments = {
        monthlyPayment("d", Decimal(1), std::nullopt, std::nullopt, PaymentBasis::shares)};
    // Has shares and a cost but no payments, which separates "no income" from "no price" in the
    // cases below.
    Item unpaid = storeItem("unpaid", "f", ItemSubtype::stock);
    unpaid.summary = summary(40, 2000);
    Scenario scenario = emptyScenario();
    scenario.items = {held, unheld, unpaid};
    open(scenario);
    // The yields below are built on this amount, so the test stops here if it is wrong. The
    // document has to be open by now, because an item the store has no cached amounts for counts
    // as zero.
    ASSERT_EQ(store->mqy(held).yearly(), Decimal(120));

    struct Case {
        const char* name;
        Item item;
        std::optional<MarketPrice> price;
        std::optional<Decimal> yield;
    };
    // The yield is the yearly amount over the value. Held at 100 a share: 120 / (40 × 100) = 0.03.
    // Held without a price: 120 / 2000 = 0.06. Unheld at 300: 12 / 300 = 0.04, one share against
    // one share's price. A price in another currency is not converted and does not fall back to
    // the cost. A price of zero gives no yield instead of a division by zero.
    const std::vector<Case> cases = {
        {"priced in its currency", held, MarketPrice{Decimal(100), Currency::USD},
         Decimal::precise("0.03")},
        {"priced in another currency", held, MarketPrice{Decimal(100), Currency::EUR},
         std::nullopt},
        {"priced from its cost", held, std::nullopt, Decimal::precise("0.06")},
        {"without shares, per share", unheld, MarketPrice{Decimal(300), Currency::USD},
         Decimal::precise("0.04")},
        {"without shares or price", unheld, std::nullopt, std::nullopt},
        {"price zero", unheld, MarketPrice{Decimal(0), Currency::USD}, std::nullopt},
        {"no payments", unpaid, MarketPrice{Decimal(100), Currency::USD}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->dividendYield(c.item, c.price), c.yield);
    }
}

TEST_F(ScenarioStoreLookupsTest, AmountsOfAnUncachedItemAreZeroInItsCurrency) {
    Item coin = storeItem("coin", "f", ItemSubtype::crypto);
    coin.currency = Currency::EUR;
    // The coin is never added to the store. Asking for its amounts is still allowed and gives a
    // zero in the item's own currency, not in the document's.
    EXPECT_EQ(store->mqy(coin), MonthQuarterYear::zero(Currency::EUR));
}

TEST_F(ScenarioStoreLookupsTest, PinAndEditRules) {
    Scenario scenario = emptyScenario();
    scenario.scenario.pinHash = "";
    open(scenario);
    EXPECT_TRUE(store->hasPin());

    ScenarioInfo info = store->scenario();
    info.pinHash = "5994471abb01112afcc18159f6cc74b4f511b99806da59b3caf5a9c173cacfc5";
    info.defaultEditRule = EditRule::readOnly;
    store->updateScenario(info);
    // The comparison covers the whole length: the hash short of its last character and the hash
    // with one more character are both refused below.
    EXPECT_TRUE(store->pinHashMatches(*info.pinHash));
    EXPECT_FALSE(store->pinHashMatches(info.pinHash->substr(0, 63)));
    EXPECT_FALSE(store->pinHashMatches(*info.pinHash + "0"));
    EXPECT_FALSE(store->pinHashMatches(""));

    Item own = storeItem("own", "f");
    own.editRule = EditRule::increaseOnly;
    // An item's own rule wins over the document's default; the plain item has none and takes
    // readOnly from the header. Neither item was inserted, so the rule is worked out from the item
    // passed in and the header.
    EXPECT_EQ(store->effectiveEditRule(own), EditRule::increaseOnly);
    EXPECT_EQ(store->effectiveEditRule(storeItem("plain", "f")), EditRule::readOnly);
}

TEST_F(ScenarioStoreLookupsTest, RemovingThePinStampsOnlyItemsThatHadARule) {
    Scenario scenario = emptyScenario();
    scenario.scenario.pinHash = "hash";
    scenario.scenario.defaultEditRule = EditRule::readOnly;
    Item ruled = storeItem("ruled", "f");
    ruled.editRule = EditRule::readOnly;
    // "free" has no rule of its own and is only covered by the document's default, so removing the
    // PIN changes nothing in its record.
    scenario.items = {ruled, storeItem("free", "f")};
    open(scenario);
    const Instant now = tick();
    store->removePin();
    EXPECT_FALSE(store->hasPin());
    EXPECT_FALSE(store->scenario().defaultEditRule.has_value());
    EXPECT_EQ(store->scenario().modified, now);
    EXPECT_FALSE(store->items()[0].editRule.has_value());
    EXPECT_EQ(store->items()[0].modified, now);
    // Clearing the default changes what applies to this item but not the item itself, so its stamp
    // stays at the starting value.
    EXPECT_EQ(store->items()[1].modified, Instant::distantPast());
    EXPECT_EQ(store->effectiveEditRule(store->items()[1]), std::nullopt);
    // The header and the items change together and are announced once.
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreLookupsTest, AnEqualHeaderIsStillStamped) {
    const Instant now = tick();
    // Nothing differs from the stored header, yet the update is not skipped: it stamps the header
    // and calls the handler.
    store->updateScenario(store->scenario());
    EXPECT_EQ(store->scenario().modified, now);
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreLookupsTest, TagCountsAndAssociations) {
    Scenario scenario = emptyScenario();
    Item twice = storeItem("twice", "f");
    // The count is of uses, not of items: "t" twice here and once on the other item makes 3.
    // "gone" has no tag record and is counted all the same.
    twice.tagIds = {"t", "t", "gone"};
    Item once = storeItem("once", "f");
    once.tagIds = {"t"};
    scenario.items = {twice, once};
    scenario.tags = {storeTag("t", 1)};
    open(scenario);
    const auto counts = store->itemCountsPerTag();
    EXPECT_EQ(counts.at("t"), 3);
    EXPECT_EQ(counts.at("gone"), 1);
    EXPECT_TRUE(store->tagAssociations({}).empty());
    // An unknown item id is passed over without an error, and "twice" is absent because only the
    // requested items are looked at.
    const auto associations = store->tagAssociations({"once", "unknown"});
    ASSERT_EQ(associations.size(), 1U);
    EXPECT_EQ(associations.at("t"), (std::set<std::string>{"once"}));
}

TEST_F(ScenarioStoreLookupsTest, DashboardsAndWidgets) {
    Scenario scenario = emptyScenario();
    Dashboard folderBoard = storeDashboard("fd", "f");
    folderBoard.widgets = {storeWidget("w", "fd")};
    // Both dashboards belong to folder "f", so the lookup by folder has to choose and gives the
    // first stored one, "fd". It also means that no dashboard without a folder is left.
    scenario.dashboards = {folderBoard, storeDashboard("fd2", "f")};
    open(scenario);
    EXPECT_TRUE(store->widgetsFor("none").empty());
    EXPECT_EQ(store->widgetsFor("fd").size(), 1U);
    EXPECT_TRUE(store->nonFolderDashboards().empty());
    EXPECT_EQ(store->dashboardFor("f")->dashboardId, "fd");
    EXPECT_FALSE(store->dashboardFor("g").has_value());
}

TEST_F(ScenarioStoreLookupsTest, CurrenciesInUseIncludeTheDocumentsOwn) {
    Item yen = storeItem("yen", "f");
    yen.currency = Currency::JPY;
    Scenario scenario = emptyScenario();
    scenario.scenario.currency = Currency::GBP;
    scenario.items = {yen};
    open(scenario);
    // No item uses GBP; it is in the set because it is the header's currency.
    EXPECT_EQ(store->activeCurrencies(), (std::set<Currency>{Currency::GBP, Currency::JPY}));
}

TEST_F(ScenarioStoreLookupsTest, InsideABatchTheIndexesShowTheEarlierState) {
    store->performBatchUpdates([&] {
        store->insertFolder(storeFolder("f"));
        Item item = storeItem("i", "f", ItemSubtype::checking, "Inside");
        store->insertItem(item);
        // Lookup by folder id goes through an index that is not brought up to date until the batch
        // ends, so the folder just inserted is not found yet.
        EXPECT_FALSE(store->folder("f").has_value());
        // Search goes over the current items but takes the folder's name from the index. The new
        // item is therefore found inside the batch, and its folder's name appears only after the
        // batch, as the last line of the test checks.
        const auto found = store->searchItems("ins");
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].folderName, "");
        // The share store still finds items added in the batch.
        ASSERT_NE(store->itemById("i"), nullptr);
        EXPECT_EQ(store->itemById("i")->name, "Inside");
    });
    EXPECT_EQ(store->searchItems("ins")[0].folderName, "f");
}

} // namespace
} // namespace tallyfern::test
