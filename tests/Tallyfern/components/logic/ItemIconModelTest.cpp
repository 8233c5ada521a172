/*
 * Pins down how an item's subtype and name turn into an icon. A favicon is chosen when the host
 * derived from the name is already held, otherwise a symbol whose keyword occurs in the name,
 * otherwise blank space or nothing. The set of held hosts is passed in as a predicate, so each
 * test decides what is held without any real cache behind it.
 */
#include "Tallyfern/components/logic/ItemIconModel.h"

#include <gtest/gtest.h>

#include <set>

namespace tallyfern {
namespace {

using Kind = ItemIconChoice::Kind;

TEST(ItemIconModel, KeywordSymbolOfAName) {
    struct Case {
        const char* name;
        std::optional<std::string> symbol;
    };
    // Keywords match anywhere in the name and regardless of case, and the first matching row of
    // the keyword table wins. The odd results are therefore expected values: reordering the table
    // or matching whole words would change them.
    const Case cases[] = {
        {"Netflix", std::nullopt},
        {"Retirement Savings", "wrench.and.screwdriver"}, // "tire" inside "retirement"
        {"Television", "eye"},                            // "vision" comes before "television"
        {"Property Tax", std::nullopt},                   // "tax " needs a following space
        {"Property Tax Bill", "doc.text"},
        {"Gas", std::nullopt},
        {"Gas Station", "fuelpump"},
        {"Carpet Cleaning", "pawprint"}, // "pet" inside "carpet"
        {"GROCERIES", "cart"},
        {"Dining Out", "fork.knife"},
        {"Cancellation Fee", "iphone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemIconSymbol(c.name), c.symbol);
    }
}

TEST(ItemIconModel, ChoiceBySubtypeNameAndCache) {
    const std::set<std::string> held{"netflix.com", "chase.com"};
    const auto holds = [&](const std::string& host) { return held.contains(host); };
    struct Case {
        const char* what;
        ItemSubtype subtype;
        const char* name;
        bool reserveSpace;
        ItemIconChoice expected;
    };
    // The reserve flag matters only once neither favicon nor symbol is found: "Spotify" gives
    // space with it and nothing without it. Stock and salary items get no favicon although "Chase"
    // leads to a held host.
    const Case cases[] = {
        {"held favicon", ItemSubtype::expense, "NETFLIX", false, {Kind::favicon, "netflix.com"}},
        {"not yet held, no keyword", ItemSubtype::expense, "Spotify", false, {Kind::nothing, ""}},
        {"not yet held, reserved", ItemSubtype::expense, "Spotify", true, {Kind::space, ""}},
        {"keyword symbol",
         ItemSubtype::savings,
         "Retirement Savings",
         false,
         {Kind::symbol, "wrench.and.screwdriver"}},
        {"credit card favicon",
         ItemSubtype::creditCard,
         "Chase Sapphire",
         false,
         {Kind::favicon, "chase.com"}},
        {"stock never", ItemSubtype::stock, "Chase", true, {Kind::space, ""}},
        {"income never", ItemSubtype::salary, "Chase", false, {Kind::nothing, ""}},
        {"unsafe domain", ItemSubtype::expense, "../../x.y", false, {Kind::nothing, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(itemIconChoice(c.subtype, c.name, c.reserveSpace, holds), c.expected);
    }
}

TEST(ItemIconModel, AnyItemHasIconLooksAtExpensesAndBankAccountsOnly) {
    const auto holdsChase = [](const std::string& host) { return host == "chase.com"; };
    const auto holdsNothing = [](const std::string&) { return false; };
    const auto item = [](ItemSubtype subtype, const char* name) {
        return Item::make("f", name, subtype);
    };
    EXPECT_FALSE(anyItemHasIcon({}, holdsChase));
    // A credit card does not count here, although itemIconChoice gives the same card a favicon.
    EXPECT_FALSE(anyItemHasIcon({item(ItemSubtype::creditCard, "Chase Sapphire")}, holdsChase));
    EXPECT_TRUE(anyItemHasIcon({item(ItemSubtype::checking, "Chase Checking")}, holdsChase));
    EXPECT_FALSE(anyItemHasIcon({item(ItemSubtype::checking, "Chase Checking")}, holdsNothing));
    // The expense counts with no host held, and the stock ahead of it does not end the search.
    EXPECT_TRUE(anyItemHasIcon({item(ItemSubtype::stock, "x"), item(ItemSubtype::expense, "Gym")},
                               holdsNothing));
}

} // namespace
} // namespace tallyfern
