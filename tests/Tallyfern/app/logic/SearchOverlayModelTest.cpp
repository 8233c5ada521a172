/*
 * Drives the search overlay's model with queries against small stores and checks which items it
 * lists, in what order and which is selected. A query is set first; that fills the results and
 * selects the first row, and the arrow and selection calls then work on those results. Setting
 * another query replaces both. The model is separate from any window, so key presses appear here
 * as plain method calls.
 */
#include "Tallyfern/app/logic/SearchOverlayModel.h"

#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// Puts every item into one folder with the same subtype, so name and symbol alone decide a match.
// An empty second text leaves the item's symbol unset.
std::shared_ptr<ScenarioStore> storeWith(const std::vector<std::pair<std::string, std::string>>& items) {
    Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {});
    Folder folder = Folder::make("Accounts", SymbolSetting::folder, std::nullopt, std::nullopt);
    scenario.folders = {folder};
    for (const auto& [name, symbol] : items) {
        Item item = Item::make(folder.folderId, name, ItemSubtype::checking);
        if (!symbol.empty()) {
            item.symbol = symbol;
        }
        scenario.items.push_back(item);
    }
    return ScenarioStore::create(scenario, std::make_shared<FakeClock>());
}

// Keeps the order of the results, so comparing with it checks sorting as well as matching.
std::vector<std::string> names(const SearchOverlayModel& model) {
    std::vector<std::string> result;
    for (const auto& entry : model.results()) {
        result.push_back(entry.item.name);
    }
    return result;
}

TEST(SearchOverlayModel, MatchesWordStartsAndSymbolsOrderedByName) {
    const auto store = storeWith({{"Checking Account", ""},
                                  {"Brokerage Account", ""},
                                  {"Apple", "aapl"},
                                  {"Zeta", ""},
                                  {"alpha", ""},
                                  {"Countdown", ""}});
    struct Case {
        std::string query;
        bool area;
        std::vector<std::string> found;
    };
    // "count" finds Countdown but not Account, as a match has to begin a word. "AA" finds Apple
    // through its symbol, whatever the case. " ac" is not trimmed, or it would find both accounts.
    // Two characters open the result area even when nothing matches.
    const std::vector<Case> cases = {
        {"a", false, {}},
        {"acc", true, {"Brokerage Account", "Checking Account"}},
        {"ACC", true, {"Brokerage Account", "Checking Account"}},
        {"count", true, {"Countdown"}},
        {"AA", true, {"Apple"}},
        {"my ac", true, {}},
        {" ac", true, {}},
        {"zeta", true, {"Zeta"}},
        {"al", true, {"alpha"}},
        {"üb", true, {}},
    };
    for (const Case& c : cases) {
        SearchOverlayModel model;
        model.setQuery(*store, c.query);
        EXPECT_EQ(model.showsResultArea(), c.area) << c.query;
        EXPECT_EQ(names(model), c.found) << c.query;
        // New results select their first row; no results means no selection.
        EXPECT_EQ(model.selectedIndex(), c.found.empty() ? std::nullopt : std::optional<std::size_t>(0))
            << c.query;
    }
}

TEST(SearchOverlayModel, TwoCharactersAsTheUserSeesThemStartTheSearch) {
    const auto store = storeWith({{"Éclair", ""}});
    SearchOverlayModel model;
    model.setQuery(*store, "E\xCC\x81"); // one character made of two code points
    EXPECT_FALSE(model.showsResultArea());
    // The literal is split because c is a hex digit: written together, the escape would run on and
    // swallow it.
    model.setQuery(*store, "\xC3\xA9" "c");
    EXPECT_TRUE(model.showsResultArea());
}

TEST(SearchOverlayModel, ArrowsMoveWithoutWrappingAndReturnChoosesTheSelection) {
    const auto store = storeWith({{"Cash A", ""}, {"Cash B", ""}, {"Cash C", ""}});
    SearchOverlayModel model;
    model.setQuery(*store, "ca");
    model.moveSelection(-1);
    EXPECT_EQ(model.selectedIndex(), 0u);
    model.moveSelection(1);
    model.moveSelection(1);
    // From row 0 the three steps go to 1, 2 and again 2, as the last row holds the selection.
    model.moveSelection(1);
    EXPECT_EQ(model.selectedIndex(), 2u);
    EXPECT_EQ(model.currentItem()->name, "Cash C");
    model.select(std::nullopt);
    model.moveSelection(-1);
    EXPECT_EQ(model.selectedIndex(), 0u); // no selection: the first row, not the last
    // An id that is not among the results gives no current item.
    model.select("gone");
    EXPECT_FALSE(model.currentItem());
    // One character is too short to search, so the earlier results go, and moving then finds no
    // row to select.
    model.setQuery(*store, "c");
    EXPECT_FALSE(model.currentItem());
    model.moveSelection(1);
    EXPECT_FALSE(model.selectedId());
}

TEST(SearchOverlayModel, SymbolsShowUpperCasedAndEmptySymbolsNotAtAll) {
    Item item;
    item.symbol = "aapl";
    EXPECT_EQ(SearchOverlayModel::shownSymbol(item), "AAPL");
    // An empty symbol counts as none, so nothing is shown for it.
    item.symbol = "";
    EXPECT_FALSE(SearchOverlayModel::shownSymbol(item));
    EXPECT_EQ(SearchOverlayModel::subtypeColor(ItemSubtype::savingsPlan), ColorSetting::purple);
    EXPECT_EQ(SearchOverlayModel::subtypeColor(ItemSubtype::allocated), ColorSetting::teal);
}

} // namespace
} // namespace tallyfern
