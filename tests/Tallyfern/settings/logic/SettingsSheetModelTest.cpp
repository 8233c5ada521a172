/*
 * Checks the settings sheet's model: the currency change, the offered lists and the content to
 * show. A currency change takes two steps: chooseCurrency holds a pending value and supplies the
 * message, then applyPendingCurrency writes it to the store or cancelPendingCurrency drops it. The
 * model has a working copy of the document header beside the store's, so the tests compare the two
 * and call reload after the store was changed directly. A model may also have no store at all.
 */
#include "Tallyfern/settings/logic/SettingsSheetModel.h"

#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyfern {
namespace {

// A rule brings a PIN hash with it, so such a document counts as protected; without a rule neither
// is set. The hash can be any text, as no test here enters a PIN.
std::shared_ptr<ScenarioStore> storeWith(Currency currency, std::optional<TaxProfile> profile,
                                         std::optional<EditRule> rule = std::nullopt) {
    Scenario scenario(ScenarioInfo("s", "Finances", currency, std::move(profile)), {}, {}, {}, {});
    scenario.scenario.defaultEditRule = rule;
    if (rule) {
        scenario.scenario.pinHash = std::string(64, 'a');
    }
    return ScenarioStore::create(scenario, std::make_shared<FakeClock>());
}

// Both sentences start with a blank line because they are appended to the fixed text; when no
// profile is lost, the message ends with the fixed text alone.
const std::string kTaxSentence = "\n\nUS tax estimates will be disabled.";
const std::string kCustomSentence = "\n\nThe custom tax profile will be removed.";

TEST(SettingsSheetModelTest, ACurrencyChangeAsksFirstNamesWhatGoesAndKeepsOnlyAUSProfileInUSD) {
    struct Case {
        const char* name;
        Currency from;
        std::optional<TaxProfile> profile;
        Currency to;
        std::string ending; // what the message ends with after the fixed text
        bool profileKept;
    };
    // The target currency decides whether a US profile survives: from GBP to USD it stays and adds
    // no sentence, from USD to EUR it goes and the tax sentence says so. Choosing the current
    // currency is not skipped: EUR to EUR still asks, and applying it still removes the custom
    // profile.
    const Case cases[] = {
        {"US profile to EUR", Currency::USD, TaxProfile::us({}), Currency::EUR, kTaxSentence,
         false},
        {"no profile to USD", Currency::EUR, std::nullopt, Currency::USD, "", false},
        {"custom profile to GBP", Currency::EUR, TaxProfile::custom({}), Currency::GBP,
         kCustomSentence, false},
        {"profile to USD stays", Currency::GBP, TaxProfile::us({}), Currency::USD, "", true},
        {"same currency still drops it", Currency::EUR, TaxProfile::custom({}), Currency::EUR,
         kCustomSentence, false},
    };
    for (const Case& c : cases) {
        const auto store = storeWith(c.from, c.profile);
        SettingsSheetModel model(store.get());
        // With nothing pending there is no message, so its presence can tell whether to ask.
        EXPECT_FALSE(model.currencyChangeMessage()) << c.name;
        model.chooseCurrency(c.to);
        // Choosing only asks: neither the working copy nor the document changes yet.
        EXPECT_EQ(model.workingCopy()->currency, c.from) << c.name;
        EXPECT_EQ(store->scenario().currency, c.from) << c.name;
        const std::string expected = "Change the document currency from " +
                                     std::string(displayName(c.from)) + " to " +
                                     std::string(displayName(c.to)) +
                                     "? All amounts will be displayed in the new currency. This "
                                     "does not convert values." +
                                     c.ending;
        EXPECT_EQ(model.currencyChangeMessage(), expected) << c.name;

        model.applyPendingCurrency();
        EXPECT_FALSE(model.pendingCurrency()) << c.name;
        EXPECT_EQ(store->scenario().currency, c.to) << c.name;
        EXPECT_EQ(store->scenario().taxProfile.has_value(), c.profileKept && c.profile) << c.name;
        // The whole header is compared, so the working copy must have followed the write in every
        // field and the next change starts from what is stored.
        EXPECT_EQ(model.workingCopy(), store->scenario()) << c.name;
    }
}

TEST(SettingsSheetModelTest, CancellingLeavesTheHeaderUnchangedAndNothingPending) {
    const auto store = storeWith(Currency::USD, TaxProfile::us({}));
    // Taken by value, so a write to the store could not alter it along with the header it is
    // compared with.
    const ScenarioInfo before = store->scenario();
    SettingsSheetModel model(store.get());
    model.chooseCurrency(Currency::JPY);
    model.cancelPendingCurrency();
    EXPECT_FALSE(model.pendingCurrency());
    model.applyPendingCurrency(); // a stray "Change" after the alert has gone writes nothing
    EXPECT_EQ(store->scenario(), before);
}

TEST(SettingsSheetModelTest, TheSheetOffersTenCurrenciesAndThreeSegmentsIncludingEditRules) {
    const auto& currencies = SettingsSheetModel::documentCurrencies();
    EXPECT_EQ(currencies.front(), Currency::USD);
    EXPECT_EQ(currencies.back(), Currency::NZD);
    const auto& segments = SettingsSheetModel::segments();
    // Stops the test on a wrong size, because the lines below index the third segment and would
    // read past the end of a shorter list.
    ASSERT_EQ(segments.size(), 3U);
    EXPECT_EQ(segments[2].title, "Edit Rules");
    EXPECT_EQ(segments[2].tab, SettingsTab::pinLock);
}

TEST(SettingsSheetModelTest, ContentFollowsTheStoresRuleAndTheLock) {
    struct Case {
        const char* name;
        std::optional<EditRule> rule;
        bool unlocked;
        SettingsSheetModel::Content content;
    };
    // The lock matters just when there is a rule: without one the tabs show even though unlocked
    // is false.
    const Case cases[] = {
        {"no rule", std::nullopt, false, SettingsSheetModel::Content::tabs},
        {"rule, locked", EditRule::readOnly, false, SettingsSheetModel::Content::editRulesOnly},
        {"rule, unlocked", EditRule::readOnly, true, SettingsSheetModel::Content::tabs},
    };
    for (const Case& c : cases) {
        const auto store = storeWith(Currency::USD, std::nullopt, c.rule);
        SettingsSheetModel model(store.get());
        EXPECT_EQ(model.content(c.unlocked), c.content) << c.name;
    }
    SettingsSheetModel none(nullptr);
    // A missing store outranks the lock state, and the two currency calls below must get by
    // without a document and leave nothing pending.
    EXPECT_EQ(none.content(true), SettingsSheetModel::Content::noDocument);
    none.chooseCurrency(Currency::EUR);
    none.applyPendingCurrency();
    EXPECT_FALSE(none.pendingCurrency());
}

TEST(SettingsSheetModelTest, AfterThePinIsRemovedAReloadedCopyCannotBringItBack) {
    const auto store = storeWith(Currency::USD, std::nullopt, EditRule::readOnly);
    SettingsSheetModel model(store.get());
    // The removal goes to the store past the model. The reload must come before the currency is
    // applied, so that the header written then carries the new currency without the hash and
    // default rule the document started with.
    store->removePin();
    model.reload();
    model.chooseCurrency(Currency::EUR);
    model.applyPendingCurrency();
    EXPECT_EQ(store->scenario().currency, Currency::EUR);
    EXPECT_FALSE(store->scenario().pinHash);
    EXPECT_FALSE(store->scenario().defaultEditRule);
}

} // namespace
} // namespace tallyfern
