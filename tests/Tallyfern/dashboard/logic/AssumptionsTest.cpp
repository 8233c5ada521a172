/*
 * Follows five assumed amounts per dashboard from storage to use. Assumptions keeps them as one
 * JSON text under a key that ends in the dashboard id, and turns them into synthetic items.
 * AssumptionsEditor holds a change back until no further one has come for a while and then calls
 * the save callback; the tests move its time by hand through ManualTimerScheduler.
 * DashboardSettingsStore keeps an entry per dashboard on top of the stored preferences, so its
 * answer depends on whether the entry was made before or after a preference changed.
 */
#include "Platform/Defaults.h"
#include "Tallyfern/dashboard/logic/AssumptionsEditor.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid number.
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

TEST(Assumptions, StoredFormReadsForgivingly) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        Assumptions expected;
    };
    // The values are positional: income, expense, savings, investments, debt.
    Assumptions full{dec("1200"), dec("350.75"), dec("-5000"), dec("0.1"), dec("3")};
    // Reading is all or nothing. Without "debt" the other four values are dropped as well, and one
    // member that is text has the same effect; only an extra member does no harm. The 5000 opening
    // brackets have to end in the same zero result, however deep the nesting.
    const Case kCases[] = {
        {"nothing stored", std::nullopt, {}},
        {"all five", R"({"income":1200,"expense":350.75,"savings":-5000,"investments":0.1,"debt":3})",
         full},
        {"an extra member is ignored",
         R"({"income":1200,"expense":350.75,"savings":-5000,"investments":0.1,"debt":3,"x":"y"})",
         full},
        {"a missing member reads as zero",
         R"({"income":1200,"expense":350.75,"savings":-5000,"investments":0.1})", {}},
        {"a member that is text", R"({"income":"1","expense":0,"savings":0,"investments":0,"debt":0})",
         {}},
        {"not JSON", "{income", {}},
        {"not an object", "[1,2,3]", {}},
        {"deeply nested", std::string(5000, '['), {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        if (c.stored) {
            defaults.setString("dashboardAssumptions.v2.D1", *c.stored);
        }
        EXPECT_EQ(Assumptions::load(defaults, std::string("D1")), c.expected);
        EXPECT_EQ(defaults.string("dashboardAssumptions.v2.D1"), c.stored); // left as it was
    }
}

TEST(Assumptions, SaveWritesAllFiveOrRemovesTheKey) {
    MemoryDefaults defaults;
    Assumptions debtOnly;
    debtOnly.debt = dec("2500.5");
    debtOnly.save(defaults, std::string("D1"));
    // Zeros are written out too, because a text that lacks a member would load as all zero. The
    // members come out in alphabetical order, so the text can be compared as a whole.
    EXPECT_EQ(defaults.string("dashboardAssumptions.v2.D1"),
              R"({"debt":2500.5,"expense":0,"income":0,"investments":0,"savings":0})");
    EXPECT_EQ(Assumptions::load(defaults, std::string("D1")), debtOnly);

    // Five zeros equal what a missing key loads as, so the key is removed instead of storing them.
    Assumptions{}.save(defaults, std::string("D1"));
    EXPECT_FALSE(defaults.string("dashboardAssumptions.v2.D1"));

    // Without a dashboard id the key is just the prefix with nothing after it.
    debtOnly.save(defaults, std::nullopt);
    EXPECT_TRUE(defaults.string("dashboardAssumptions.v2."));
}

TEST(Assumptions, SyntheticItemsInTheirOrder) {
    const Day day(2026, 3, 14);
    EXPECT_TRUE(Assumptions{}.items(Currency::EUR, day).empty());

    // The items come in another order than these members. Investments (5000) and debt (250) go
    // before savings (-7), so row 3 is the debt and row 4 the savings.
    const Assumptions all{dec("-500"), dec("100"), dec("-7"), dec("5000"), dec("250")};
    const auto rows = all.items(Currency::EUR, day);
    ASSERT_EQ(rows.size(), 5u);
    const char* ids[] = {"assumption-income", "assumption-expense", "assumption-investments",
                         "assumption-debt", "assumption-savings"};
    const ItemSubtype subtypes[] = {ItemSubtype::salary, ItemSubtype::expense, ItemSubtype::stock,
                                    ItemSubtype::loan, ItemSubtype::savings};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(rows[i].itemId(), ids[i]);
        EXPECT_EQ(rows[i].subtype(), subtypes[i]);
        EXPECT_EQ(rows[i].currency(), Currency::EUR);
        EXPECT_EQ(rows[i].day(), day);
        EXPECT_TRUE(rows[i].tagIds().empty());
    }
    // Income is carried by one payment and has no summary, while the debt is a summary cost
    // without payments. The -500 keeps its sign and still counts as income.
    ASSERT_EQ(rows[0].payments().size(), 1u);
    EXPECT_EQ(rows[0].payments()[0].amount(), dec("-500"));
    EXPECT_EQ(rows[0].paymentCategory(), PaymentCategory::income);
    EXPECT_FALSE(rows[0].summary());
    EXPECT_EQ(rows[3].summary()->cost, dec("250"));
    EXPECT_TRUE(rows[3].payments().empty());
    EXPECT_EQ(rows[4].summary()->cost, dec("-7"));

    // A fresh payment id every call.
    EXPECT_NE(all.items(Currency::EUR, day)[0].payments()[0].paymentId(),
              rows[0].payments()[0].paymentId());
}

TEST(AssumptionsEditor, ABurstIsSavedOnceWithItsLastValue) {
    ManualTimerScheduler timers;
    AssumptionsEditor editor(timers);
    std::vector<Assumptions> saved;
    const auto save = [&](const Assumptions& a) { saved.push_back(a); };
    Assumptions amounts;
    // Each press comes 0.2 s after the one before and restarts the wait. When the loop ends 0.6 s
    // have passed, but only 0.2 s since the last press, so nothing is saved yet. Another 0.1 s
    // completes the 0.3 s wait and saves 3 x 500 = 1500.
    for (int press = 0; press < 3; ++press) {
        amounts.income = amounts.income + 500;
        editor.schedule(amounts, save);
        timers.advance(0.2);
    }
    EXPECT_TRUE(saved.empty());
    // The newest value can be read while it waits, before it is saved.
    EXPECT_EQ(editor.pending()->income, Decimal(1500));
    timers.advance(0.1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].income, Decimal(1500));
    EXPECT_FALSE(editor.pending());
    timers.advance(5);
    EXPECT_EQ(saved.size(), 1u);
}

TEST(AssumptionsEditor, FlushSavesAtOnceAndDiscardNever) {
    ManualTimerScheduler timers;
    AssumptionsEditor editor(timers);
    int saves = 0;
    const auto save = [&](const Assumptions&) { ++saves; };
    // With nothing pending, a flush does not call save at all.
    editor.flush(save);
    EXPECT_EQ(saves, 0);

    Assumptions amounts;
    amounts.debt = 10;
    editor.schedule(amounts, save);
    // The flush also ends the wait; otherwise the second that follows would save the same amounts
    // again.
    editor.flush(save);
    EXPECT_EQ(saves, 1);
    timers.advance(1);
    EXPECT_EQ(saves, 1);

    editor.schedule(amounts, save);
    editor.discard();
    timers.advance(1);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(editor.pending());
}

TEST(AssumptionsEditor, AnEqualValueNotifiesNobodyButRestartsTheWait) {
    ManualTimerScheduler timers;
    AssumptionsEditor editor(timers);
    int notices = 0;
    int saves = 0;
    editor.setListener([&] { ++notices; });
    Assumptions amounts;
    amounts.savings = 5000;
    editor.schedule(amounts, [&](const Assumptions&) { ++saves; });
    timers.advance(0.2);
    // The second call comes after 0.2 s with the same amounts: the listener is not told again, but
    // the wait starts over. At 0.4 s only 0.2 s of it have passed, and the save comes at 0.5 s.
    editor.schedule(amounts, [&](const Assumptions&) { ++saves; });
    EXPECT_EQ(notices, 1);
    timers.advance(0.2);
    EXPECT_EQ(saves, 0);
    timers.advance(0.1);
    EXPECT_EQ(saves, 1);
}

TEST(DashboardSettingsStore, DisplayCurrencyKeyFollowsTheChoice) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        Currency shown;
    };
    // Only an exact upper-case code counts. Anything else shows the document currency, which is
    // the second argument of settings().
    const Case kCases[] = {
        {"nothing stored", std::nullopt, Currency::USD},
        {"a stored code", "EUR", Currency::EUR},
        {"lower case is no code", "eur", Currency::USD},
        {"text that is no code", "Euro", Currency::USD},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        if (c.stored) {
            defaults.setString("dashboardCurrency.D1", *c.stored);
        }
        DashboardSettingsStore store(defaults);
        EXPECT_EQ(store.settings("D1", Currency::USD).activeCurrency, c.shown);
    }

    MemoryDefaults defaults;
    DashboardSettingsStore store(defaults);
    (void)store.settings("D1", Currency::USD);
    store.setActiveCurrency("D1", Currency::GBP, Currency::USD);
    EXPECT_EQ(defaults.string("dashboardCurrency.D1"), "GBP");
    EXPECT_EQ(store.settings("D1", Currency::USD).activeCurrency, Currency::GBP);
    // Choosing the document's own currency removes the key instead of storing "USD".
    store.setActiveCurrency("D1", Currency::USD, Currency::USD);
    EXPECT_FALSE(defaults.string("dashboardCurrency.D1"));
}

TEST(DashboardSettingsStore, AnEntryIsReadOnceAndKeepsItsCurrency) {
    MemoryDefaults defaults;
    DashboardSettingsStore store(defaults);
    // The address is kept to prove that the next call returns this very entry and not an equal new
    // one.
    const auto* first = &store.settings("D1", Currency::USD);
    // This goes past the store straight into the preferences, so an entry that already exists does
    // not see it.
    defaults.setString("dashboardCurrency.D1", "EUR");
    // The same entry; a later change of the document currency does not reach it.
    EXPECT_EQ(&store.settings("D1", Currency::CAD), first);
    EXPECT_EQ(first->activeCurrency, Currency::USD);
    EXPECT_EQ(store.settings("D2", Currency::CAD).activeCurrency, Currency::CAD);

    // Without an entry only the stored preference changes.
    Assumptions amounts;
    amounts.income = 10;
    store.setAssumptions("D9", amounts);
    EXPECT_FALSE(store.hasEntry("D9"));
    // The first read after the change makes the entry, and it picks up the amounts from the
    // preferences.
    EXPECT_EQ(store.settings("D9", Currency::USD).assumptions, amounts);
}

} // namespace
} // namespace tallyfern
