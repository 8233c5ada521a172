/*
 * Drives NewItemSheetState through the steps of creating an item, from category to subtype to
 * form, without any user interface. A ticker lookup has two halves: startLookup hands out a
 * request with a generation, and finishLookup applies an answer only while that generation is
 * current, so going back or editing the ticker makes a pending answer void. canCreate brings the
 * rest together, as it needs a name, a folder, readable amounts and, for a stock, a settled
 * ticker. The folders come from the store of InvestmentFixture, and the company names from a map
 * in the test class.
 */
#include "Tallyfern/newitem/logic/NewItemSheetState.h"
#include "Tallyfern/components/logic/SubtypeDescriptions.h"
#include "Tallyfern/components/logic/TickerLookup.h"

#include "Tallyfern/investments/logic/InvestmentFixture.h"

namespace tallyfern::test {
namespace {

// The currency is passed as raw text, so that a test can use a code such as "GBp" that is no known
// currency. Company and dividend stay absent unless given, which matters because an absent
// dividend clears the one on the sheet.
FetchedQuote quote(std::string symbol, const char* price, std::optional<std::string> currency,
                   std::optional<std::string> company = std::nullopt,
                   std::optional<const char*> dividend = std::nullopt) {
    FetchedQuote result;
    result.symbol = std::move(symbol);
    result.price = Decimal::precise(price);
    result.currencyCode = std::move(currency);
    result.companyName = std::move(company);
    if (dividend) {
        result.dividendRate = Decimal::precise(*dividend);
    }
    return result;
}

class NewItemSheetStateTest : public InvestmentFixture {
protected:
    // The cached company names the lookup compares the name with.
    std::map<std::string, std::string> companies;
    // Looks in the map at the time of each call, so names that answer adds later are found too. An
    // unknown symbol gives an empty result.
    std::function<std::optional<std::string>(const std::string&)> companyNameOf =
        [this](const std::string& symbol) -> std::optional<std::string> {
        const auto found = companies.find(symbol);
        return found == companies.end() ? std::nullopt : std::optional(found->second);
    };

    NewItemSheetState stockSheet() {
        NewItemSheetState state;
        state.chooseCategory(ItemCategory::investment);
        state.chooseSubtype(ItemSubtype::stock, store->folders());
        return state;
    }
    // Runs one whole lookup, from request to applied answer. It returns void because ASSERT_TRUE
    // can only be used in such a function; the result is read from the state passed in.
    void answer(NewItemSheetState& state, const std::vector<FetchedQuote>& quotes,
                Currency currency = Currency::USD) {
        const auto request = state.startLookup(currency);
        ASSERT_TRUE(request.has_value());
        // The names go into the map before finishLookup gets companyNameOf. Earlier entries stay,
        // so the name of the previous company can still be recognised when the next ticker is
        // looked up.
        for (const auto& q : quotes) {
            if (q.companyName) {
                companies[q.symbol] = *q.companyName;
            }
        }
        // No other lookup starts in between, so the generation is still current and the answer has
        // to be accepted.
        EXPECT_TRUE(state.finishLookup(request->generation, lookupStateFromQuotes(quotes, nullptr),
                                       currency, companyNameOf));
    }
};

TEST_F(NewItemSheetStateTest, StepsTitlesAndBackButtons) {
    NewItemSheetState state;
    EXPECT_EQ(state.step(), NewItemStep::category);
    EXPECT_EQ(state.title(), "New Item");

    state.chooseCategory(ItemCategory::bucket);
    EXPECT_EQ(state.step(), NewItemStep::subtype);
    EXPECT_EQ(state.title(), "Savings & Planning");
    EXPECT_EQ(state.backLabel(), "All Categories");
    // Comparing vectors also fixes the order in which the subtypes are listed.
    EXPECT_EQ(NewItemCatalog::subtypes(*state.listedCategory()),
              (std::vector<ItemSubtype>{ItemSubtype::contribution, ItemSubtype::withdrawal,
                                        ItemSubtype::savingsPlan, ItemSubtype::allocated,
                                        ItemSubtype::expected}));
    state.backToCategories();
    state.chooseCategory(ItemCategory::balance);
    EXPECT_EQ(state.listedCategory(), ItemCategory::balance);

    EXPECT_TRUE(state.chooseSubtype(ItemSubtype::checking, store->folders()));
    EXPECT_EQ(state.step(), NewItemStep::form);
    EXPECT_EQ(state.title(), "Checking Account");
    EXPECT_EQ(state.backLabel(), "Account");
    // Sets up what going back does to each kind of field: the name is emptied and the units label
    // returns to its default "items", while the linked item and the selected folder survive.
    state.name = "Chase";
    state.paymentUnitsLabel = "hours";
    state.linkedItemId = "x";
    state.backToSubtypes();
    EXPECT_EQ(state.step(), NewItemStep::subtype);
    EXPECT_EQ(state.name, "");
    EXPECT_EQ(state.paymentUnitsLabel, "items");
    EXPECT_EQ(state.linkedItemId, "x");
    EXPECT_TRUE(state.selectedFolderId.has_value());
}

TEST_F(NewItemSheetStateTest, PresetsOpenTheRightStep) {
    NewItemSheetState bucket;
    // The preset type is balance, but the bucket flag takes precedence and opens the list of the
    // bucket category.
    bucket.autoSelectCategory = ItemType::balance;
    bucket.autoSelectIsBucket = true;
    bucket.applyPresets(store->folders());
    EXPECT_EQ(bucket.step(), NewItemStep::subtype);
    EXPECT_EQ(bucket.title(), "Savings & Planning");

    NewItemSheetState subtypeOnly;
    // No category is preset, so the form has no subtype list behind it: the button just says
    // "Back" and leads to the category step.
    subtypeOnly.autoSelectSubtype = ItemSubtype::salary;
    subtypeOnly.applyPresets(store->folders());
    EXPECT_EQ(subtypeOnly.step(), NewItemStep::form);
    EXPECT_EQ(subtypeOnly.backLabel(), "Back");
    subtypeOnly.backToSubtypes();
    EXPECT_EQ(subtypeOnly.step(), NewItemStep::category);

    NewItemSheetState transfer;
    // A transfer has no category in the sheet, so the preset is ignored and the sheet opens at its
    // first step.
    transfer.autoSelectCategory = ItemType::transfer;
    transfer.applyPresets(store->folders());
    EXPECT_EQ(transfer.title(), "New Item");
    EXPECT_FALSE(transfer.listedCategory().has_value());
}

TEST_F(NewItemSheetStateTest, DefaultFolderFollowsTheSubtypeUnlessTheSheetHasOne) {
    NewItemSheetState state;
    state.chooseSubtype(ItemSubtype::checking, store->folders());
    EXPECT_EQ(state.selectedFolderId, "f-acc2"); // lowest sort order among the Accounts folders
    // Even a folder set by hand is given up when the subtype changes. Keeping f-inc would file the
    // property under a folder that does not suit it.
    state.selectedFolderId = "f-inc";
    state.chooseSubtype(ItemSubtype::property, store->folders());
    EXPECT_FALSE(state.selectedFolderId.has_value()); // no Assets folder
    EXPECT_FALSE(state.canCreate());

    NewItemSheetState fixed;
    // A sheet opened for a certain folder keeps it in folderId. selectedFolderId then stays empty,
    // and canCreate accepts the fixed folder instead.
    fixed.folderId = "f-inc";
    fixed.chooseSubtype(ItemSubtype::checking, store->folders());
    EXPECT_FALSE(fixed.selectedFolderId.has_value());
    fixed.name = "Pay";
    EXPECT_TRUE(fixed.canCreate());
}

TEST_F(NewItemSheetStateTest, CreateNeedsANameAFolderAndASettledTicker) {
    NewItemSheetState state;
    EXPECT_FALSE(state.chooseSubtype(ItemSubtype::stock, store->folders()));
    state.name = "Acme";
    // Name and default folder are there; only the ticker is still missing.
    EXPECT_FALSE(state.canCreate());
    state.tickerSymbol = "acme";
    ASSERT_TRUE(state.startLookup(Currency::USD).has_value());
    EXPECT_FALSE(state.canCreate()); // loading
    // Written directly, to skip the answer. A symbol that was not found does not settle the ticker
    // until the user confirms it.
    state.lookupState = StockLookupState::notFound();
    EXPECT_FALSE(state.canCreate());
    state.confirmTicker();
    EXPECT_TRUE(state.canCreate());
    // Blanks and tabs alone count as no name, although the ticker is still confirmed.
    state.name = " \t ";
    EXPECT_TRUE(state.isNameEmpty());
    EXPECT_FALSE(state.canCreate());
}

TEST_F(NewItemSheetStateTest, LookupNormalisesTheTickerAndTheNameFollowsIt) {
    NewItemSheetState state = stockSheet();
    state.tickerSymbol = " acme\t";
    answer(state, {quote("ACME", "180", "USD", "Acme Corp", "0.96")});
    // The ticker was typed as " acme" with a tab after it: it is trimmed and put in upper case.
    EXPECT_EQ(state.tickerSymbol, "ACME");
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>());
    EXPECT_EQ(state.name, "Acme Corp");
    EXPECT_EQ(state.dividendAmount, Decimal::precise("0.96"));

    // The name still equals the previous company, so it follows the next lookup.
    state.tickerSymbol = "bolt";
    answer(state, {quote("BOLT", "10", "USD", "Bolt Inc")});
    EXPECT_EQ(state.name, "Bolt Inc");
    // The BOLT quote has no dividend, so the 0.96 of ACME must not stay behind.
    EXPECT_FALSE(state.dividendAmount.has_value());

    // A name the user typed stays; a failed lookup keeps the dividend.
    state.name = "My Bolt";
    state.dividendAmount = Decimal(1);
    state.tickerSymbol = "zzz";
    const auto request = state.startLookup(Currency::USD);
    // An error is still a valid answer to this request, but it brings no quote and so has nothing
    // to replace the name or dividend with.
    state.finishLookup(request->generation, StockLookupState::error(), Currency::USD,
                       companyNameOf);
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Error>());
    EXPECT_EQ(state.name, "My Bolt");
    EXPECT_EQ(state.dividendAmount, Decimal(1));
    // The symbol is remembered even though its lookup failed.
    EXPECT_EQ(state.lastLookedUpSymbol, "ZZZ");
}

TEST_F(NewItemSheetStateTest, LateAnswersNeverOverwriteNewerOnes) {
    NewItemSheetState state = stockSheet();
    state.tickerSymbol = "old";
    // Two requests are under way at once; starting the second makes the generation of the first
    // out of date.
    const auto first = state.startLookup(Currency::USD);
    state.tickerSymbol = "new";
    const auto second = state.startLookup(Currency::USD);
    // The answers arrive in reverse order: the newer one is applied first, and the older one must
    // then be refused without touching the state, ticker or name.
    EXPECT_TRUE(state.finishLookup(second->generation,
                                   StockLookupState::found(quote("NEW", "2", "USD", "New Co")),
                                   Currency::USD, companyNameOf));
    EXPECT_FALSE(state.finishLookup(first->generation, StockLookupState::notFound(), Currency::USD,
                                    companyNameOf));
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>());
    EXPECT_EQ(state.tickerSymbol, "NEW");
    EXPECT_EQ(state.name, "New Co");

    // Going back drops an answer still on its way.
    state.tickerSymbol = "late";
    const auto third = state.startLookup(Currency::USD);
    // The sheet has left the form, so an accepted answer would fill in fields that were just
    // cleared.
    state.backToSubtypes();
    EXPECT_FALSE(state.finishLookup(third->generation,
                                    StockLookupState::found(quote("LATE", "1", "USD")),
                                    Currency::USD, companyNameOf));
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Idle>());
}

TEST_F(NewItemSheetStateTest, CandidateOrdering) {
    struct Case {
        const char* name;
        std::vector<FetchedQuote> quotes;
        std::vector<std::string> order;
    };
    // Only the currency of the suffixed second listing decides. It moves to the front whether the
    // first one is in USD or in GBP, but not when its own code is EUR or the unrecognised "GBp".
    const Case kCases[] = {
        {"suffixed listing in the document currency comes first",
         {quote("SHEL", "1", "USD"), quote("SHEL.L", "1", "GBP")},
         {"SHEL.L", "SHEL"}},
        {"both in the document currency: the second still moves",
         {quote("A", "1", "GBP"), quote("A.L", "1", "GBP")},
         {"A.L", "A"}},
        {"neither: the service's order stays",
         {quote("B", "1", "USD"), quote("B.L", "1", "EUR")},
         {"B", "B.L"}},
        {"unknown currency code does not move",
         {quote("C", "1", "USD"), quote("C.L", "1", "GBp")},
         {"C", "C.L"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> symbols;
        for (const auto& q : NewItemSheetState::orderCandidates(c.quotes, Currency::GBP)) {
            symbols.push_back(q.symbol);
        }
        EXPECT_EQ(symbols, c.order);
    }
}

TEST_F(NewItemSheetStateTest, AlternativeListingAndOtherExchanges) {
    NewItemSheetState state = stockSheet();
    state.tickerSymbol = "shel";
    // The quotes arrive with SHEL first, but the document currency is GBP, so SHEL.L becomes the
    // listing in use and SHEL the alternative.
    answer(state,
           {quote("SHEL", "60", "USD", "Shell ADR", "2"),
            quote("SHEL.L", "25", "GBP", "Shell plc", "1")},
           Currency::GBP);
    EXPECT_TRUE(state.lookupState.is<StockLookupState::FoundMultiple>());
    EXPECT_EQ(state.tickerSymbol, "SHEL.L");
    EXPECT_EQ(state.name, "Shell plc");
    state.useAlternative(companyNameOf);
    EXPECT_EQ(state.tickerSymbol, "SHEL");
    // The name was never edited and still equals the cached "Shell plc", so it follows the swap,
    // as does the dividend.
    EXPECT_EQ(state.name, "Shell ADR");
    EXPECT_EQ(state.dividendAmount, Decimal(2));
    // A second call returns to the first listing: the two change places and neither is lost.
    state.useAlternative(companyNameOf);
    EXPECT_EQ(state.tickerSymbol, "SHEL.L");
    EXPECT_EQ(state.dividendAmount, Decimal(1));

    struct Case {
        const char* ticker;
        const char* result;
    };
    // Whatever follows the dot is replaced and a bare ticker gets the suffix added. The B of BRK.B
    // is therefore treated like an exchange suffix and gives way to .L.
    const Case kCases[] = {{"BRK.B", "BRK.L"}, {"VOD", "VOD.L"}, {"RY.TO", "RY.L"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.ticker);
        state.tickerSymbol = c.ticker;
        state.tryExchange(StockExchange::fromRawValue(".L").value());
        EXPECT_EQ(state.tickerSymbol, c.result);
    }
}

TEST_F(NewItemSheetStateTest, CryptoKeepsTheTickerText) {
    NewItemSheetState state;
    state.chooseSubtype(ItemSubtype::crypto, store->folders());
    state.tickerSymbol = "btc";
    answer(state, {quote("BTC-USD", "40000", "USD", "Bitcoin USD")});
    // The quote's symbol is BTC-USD, yet the ticker keeps the typed text and only its case
    // changes. A stock would take over the symbol of the quote, as SHEL.L does above.
    EXPECT_EQ(state.tickerSymbol, "BTC");
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>());
}

// Create must never pair an edited ticker with what the lookup found for the previous one.
TEST_F(NewItemSheetStateTest, EditingTheTickerDropsTheEarlierLookup) {
    NewItemSheetState state = stockSheet();
    state.tickerSymbol = "acme";
    answer(state, {quote("ACME", "180", "USD", "Acme Corp", "0.96")});
    ASSERT_TRUE(state.canCreate());

    // Trimmed and in upper case this is still ACME, so the quote found for it remains valid.
    state.tickerEdited(" acme ");
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>()) << "the same symbol";

    // Assigned directly, without tickerEdited, so the ACME quote and its dividend are still there
    // until the lookup and the edit that follow.
    state.tickerSymbol = "BOLT";
    const auto pending = state.startLookup(Currency::USD);
    state.tickerEdited("BOLTX");
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Idle>());
    // This was the 0.96 from the ACME quote; it goes along with the lookup result.
    EXPECT_FALSE(state.dividendAmount.has_value());
    EXPECT_FALSE(state.quoteInUse().has_value());
    EXPECT_FALSE(state.canCreate());
    // The edit made the pending generation out of date, just as a newer lookup would have done.
    EXPECT_FALSE(state.finishLookup(pending->generation,
                                    StockLookupState::found(quote("BOLT", "9", "EUR", "Bolt")),
                                    Currency::USD, companyNameOf))
        << "the answer for the text before the edit";

    state.tickerSymbol = "xyz";
    const auto missing = state.startLookup(Currency::USD);
    state.finishLookup(missing->generation, StockLookupState::notFound(), Currency::USD,
                       companyNameOf);
    state.confirmTicker();
    ASSERT_TRUE(state.canCreate());
    state.tickerEdited("XYZW");
    // A confirmation holds only for the text that was confirmed, so XYZW has to be looked up or
    // confirmed again.
    EXPECT_FALSE(state.tickerConfirmed);
    EXPECT_FALSE(state.canCreate());
}

// A field whose text does not read as a number holds back Create and the preview figure.
TEST_F(NewItemSheetStateTest, UnreadableAmountBlocksCreateAndPreview) {
    NewItemSheetState state;
    state.folderId = "f-inc";
    state.chooseSubtype(ItemSubtype::salary, store->folders());
    state.name = "Salary";
    // A readable amount comes first, so that the refusal below is due to the unreadable text and
    // not to a missing amount.
    state.paymentAmount = Decimal(1);
    ASSERT_TRUE(state.canCreate());
    ASSERT_TRUE(state.amountDescription(Currency::USD, formatter).has_value());
    // The last argument marks the text as refused. A valid amount was entered before, and neither
    // Create nor the preview may use it while the field shows "12x".
    state.amountTyped(NewItemAmount::payment, "12x", true);
    EXPECT_FALSE(state.canCreate());
    EXPECT_FALSE(state.amountDescription(Currency::USD, formatter).has_value());
    state.backToSubtypes();
    EXPECT_FALSE(state.refusesAmount()) << "a new form starts readable";
}

// Refused text belongs to the amount, not to the field that showed it: another basis or folder
// builds a new field, which must show the text again, never the amount last read.
TEST_F(NewItemSheetStateTest, RefusedTextStaysWithItsAmountUntilCorrectedOrANewForm) {
    NewItemSheetState state;
    state.folderId = "f-inc";
    state.chooseSubtype(ItemSubtype::expense, store->folders());
    state.name = "Parking";
    state.paymentAmount = Decimal(1250);
    state.amountTyped(NewItemAmount::payment, "1250.50", true);
    // An emptied field is not refused, so it must not add a block of its own.
    state.amountTyped(NewItemAmount::annualDeduction, "", false);
    // Ends on fixed, so the refusal is shown to outlast leaving a basis and coming back to
    // another.
    for (const PaymentBasis basis :
         {PaymentBasis::yearlyFixed, PaymentBasis::units, PaymentBasis::fixed}) {
        state.paymentBasis = basis;
        EXPECT_EQ(state.refusedText(NewItemAmount::payment), std::optional<std::string>("1250.50"));
        EXPECT_FALSE(state.canCreate());
    }
    state.selectedFolderId = "f-other";
    EXPECT_EQ(state.refusedText(NewItemAmount::payment), std::optional<std::string>("1250.50"));
    EXPECT_EQ(state.refusedText(NewItemAmount::initialBalance), std::nullopt);
    // Comparing addresses proves that amount hands out the member itself and not a copy, so a
    // field that writes through it changes the sheet.
    EXPECT_EQ(&state.amount(NewItemAmount::payment), &state.paymentAmount);

    // Text that can be read clears the refusal for this amount, and Create is free again.
    state.amountTyped(NewItemAmount::payment, "1250,50", false);
    EXPECT_EQ(state.refusedText(NewItemAmount::payment), std::nullopt);
    EXPECT_TRUE(state.canCreate());

    // The refusal is now on a different amount. Going back has to clear refusals for all amounts,
    // even when the same subtype is chosen again.
    state.amountTyped(NewItemAmount::initialBalance, "5,0.0", true);
    state.backToSubtypes();
    state.chooseSubtype(ItemSubtype::expense, store->folders());
    EXPECT_EQ(state.refusedText(NewItemAmount::initialBalance), std::nullopt);
    EXPECT_FALSE(state.refusesAmount());
}

TEST_F(NewItemSheetStateTest, ConfirmWithoutAQuote) {
    NewItemSheetState state = stockSheet();
    state.tickerSymbol = "xyz";
    // With no company name to use, an empty name is filled with the ticker in upper case. A name
    // that is already there, such as "Mine", is left alone.
    state.confirmTicker();
    EXPECT_EQ(state.name, "XYZ");
    state.name = "Mine";
    state.confirmTicker();
    EXPECT_EQ(state.name, "Mine");
}

TEST_F(NewItemSheetStateTest, ExistingItemUsingTheTicker) {
    addStock(ShareHistory::simple);
    NewItemSheetState state = stockSheet();
    // The typed ticker is trimmed and compared without regard to case, so it still matches the
    // stock added above.
    state.tickerSymbol = " acme ";
    EXPECT_EQ(state.existingItemNameForTicker(store->items()), "Acme");
    state.tickerSymbol = "other";
    EXPECT_FALSE(state.existingItemNameForTicker(store->items()).has_value());
}

// The catalog needs neither store nor sheet, so this is a plain TEST without the fixture.
TEST(NewItemCatalogTest, NameHintsAndTitles) {
    for (const auto subtype : allItemSubtypes()) {
        SCOPED_TRACE(std::string(code(subtype)));
        // Exactly these four subtypes go without a name hint. A new subtype needs a hint, or a
        // place in this list, as well as a title and a description.
        const bool noHint = subtype == ItemSubtype::cashBack || subtype == ItemSubtype::stock ||
                            subtype == ItemSubtype::crypto || subtype == ItemSubtype::withdrawal;
        EXPECT_EQ(NewItemCatalog::namePlaceholder(subtype).has_value(), !noHint);
        EXPECT_FALSE(NewItemCatalog::subtypeTitle(subtype).empty());
        EXPECT_FALSE(SubtypeDescriptions::subtypeDescription(subtype).empty());
    }
    // The title for expense is a phrase that helps the user choose, not the name of the subtype.
    EXPECT_EQ(NewItemCatalog::subtypeTitle(ItemSubtype::expense), "I know the amount");
    EXPECT_EQ(NewItemCatalog::subtypeTitle(ItemSubtype::cash), "Cash");
    EXPECT_EQ(NewItemCatalog::subtypeTitle(ItemSubtype::otherAsset), "Other Asset");
}

} // namespace
} // namespace tallyfern::test
