/*
 * Checks how the store creates, renames, orders, deletes and assigns tags, and how those changes
 * spread to the items that carry a tag and the folders that group by it. Tags are numbered by
 * sortOrder and belong to a kind; names, default colours and grouping by kind all depend on which
 * other tags share that kind. Most tests open a small scenario, make one change and read the
 * records back through the fixture's two helpers. Stamps and handler calls show which records were
 * really touched and which requests were refused.
 */
#include "ScenarioStoreTestSupport.h"

#include <limits>

namespace tallyfern::test {
namespace {

const TagKind kExpense = TagKind::category(ItemSubtype::expense);
const TagKind kSalary = TagKind::category(ItemSubtype::salary);
const TagKind kRental = TagKind::category(ItemSubtype::rental);

class ScenarioStoreTagsTest : public ScenarioStoreTest {
protected:
    // Returns a reference into the store's own list, so it is good only until the tags next
    // change. Tests that need a tag across an update copy it first. An unknown id throws, which
    // ends the test with an error.
    const Tag& tag(std::string_view id) {
        for (const Tag& t : store->tags()) {
            if (t.tagId == id) {
                return t;
            }
        }
        throw std::out_of_range("no such tag");
    }
    // Reads the current items, not the index. An unknown item gives the same empty list as an item
    // without tags.
    std::vector<std::string> tagIdsOf(std::string_view itemId) {
        for (const Item& item : store->items()) {
            if (item.itemId == itemId) {
                return item.tagIds;
            }
        }
        return {};
    }
};

TEST_F(ScenarioStoreTagsTest, NewTagsTakeTheFirstUnusedPaletteColour) {
    const Instant now = tick();
    const std::string first = store->createTag(kExpense);
    EXPECT_EQ(tag(first).color, ColorSetting::blue);
    EXPECT_EQ(tag(first).name, "New Tag");
    EXPECT_EQ(tag(first).icon, TagIcon::automatic());
    EXPECT_EQ(tag(first).sortOrder, 1);
    EXPECT_EQ(tag(first).modified, now);

    // The order matters: the first colour not in use is taken, going from left to right.
    const std::vector<ColorSetting> palette = {
        ColorSetting::blue, ColorSetting::orange, ColorSetting::purple, ColorSetting::green,
        ColorSetting::red,  ColorSetting::teal,   ColorSetting::indigo, ColorSetting::brown};
    struct Case {
        const char* name;
        std::vector<ColorSetting> existing;
        ColorSetting expected;
    };
    // With the whole palette in use, the choice follows the number of tags and goes round: eight
    // tags lead back to blue, the first colour, and nine to orange, the second.
    std::vector<ColorSetting> nine = palette;
    nine.push_back(ColorSetting::blue);
    const std::vector<Case> cases = {
        {"black and primary use no palette colour",
         {ColorSetting::black, ColorSetting::primary},
         ColorSetting::blue},
        {"the first free one", {ColorSetting::blue, ColorSetting::purple}, ColorSetting::orange},
        {"all eight in use, eight tags", palette, ColorSetting::blue},
        {"all eight in use, nine tags", nine, ColorSetting::orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario = emptyScenario();
        for (std::size_t i = 0; i < c.existing.size(); ++i) {
            scenario.tags.push_back(storeTag("t" + std::to_string(i), static_cast<std::int64_t>(i),
                                             kExpense, c.existing[i]));
        }
        open(scenario);
        EXPECT_EQ(tag(store->createTag(kExpense)).color, c.expected);
        // One call for each case, so creating a tag and placing it are announced as a single
        // change.
        EXPECT_EQ(handlerCalls, 1);
    }
}

TEST_F(ScenarioStoreTagsTest, NamesOfOneKindStayDistinctIgnoringCase) {
    // New tags are numbered within their kind, and "new tag" counts as "New Tag".
    Scenario scenario = emptyScenario();
    Tag lower = storeTag("lower", 1);
    // Differs from the default name in case and in a leading space, and still blocks it, so the
    // next new tags become "New Tag 2" and "New Tag 3". The tag of the people kind is unaffected,
    // as names only have to differ within a kind.
    lower.name = " new tag";
    scenario.tags = {lower};
    open(scenario);
    const std::string second = store->createTag(kExpense);
    const std::string third = store->createTag(kExpense);
    const std::string owner = store->createTag(TagKind::people());
    EXPECT_EQ(tag(second).name, "New Tag 2");
    EXPECT_EQ(tag(third).name, "New Tag 3");
    EXPECT_EQ(tag(owner).name, "New Tag");

    // A rename onto another tag's name keeps the stored name but takes the rest of the change.
    struct Case {
        const char* label;
        std::string name;
        std::string expected;
    };
    // The cases build on each other, since all of them rename the same tag. The first two are
    // refused and leave "New Tag 2". The third is allowed because the only clash is with the tag
    // itself, and the fourth starts from its result.
    const std::vector<Case> cases = {
        {"another tag's name in other case", "NEW TAG 3", "New Tag 2"},
        {"with spaces around it", "  New Tag\t", "New Tag 2"},
        {"its own name re-cased", "new tag 2", "new tag 2"},
        {"a free name", "Food", "Food"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tag changed = tag(second);
        changed.name = c.name;
        // Switches between two colours so that every case has a second change, which must go
        // through even when the name is refused.
        changed.color = changed.color == ColorSetting::red ? ColorSetting::teal : ColorSetting::red;
        store->updateTag(changed);
        EXPECT_EQ(tag(second).name, c.expected);
        EXPECT_EQ(tag(second).color, changed.color);
    }
}

TEST_F(ScenarioStoreTagsTest, RenumberingPutsCategoriesBeforeOwners) {
    Scenario scenario = emptyScenario();
    scenario.tags = {storeTag("owner", 1, TagKind::people()), storeTag("food", 2, kExpense)};
    open(scenario);
    const Instant now = tick();
    // The given order 0 does not put the tag first: it goes to the end of its kind and gets 3. The
    // categories come first, so "food" moves from 2 to 1 and "owner" from 1 to 2, and both are
    // stamped.
    store->insertTag(storeTag("new-owner", 0, TagKind::people()));
    EXPECT_EQ(tag("food").sortOrder, 1);
    EXPECT_EQ(tag("owner").sortOrder, 2);
    EXPECT_EQ(tag("new-owner").sortOrder, 3);
    EXPECT_EQ(tag("food").modified, now);
    EXPECT_EQ(tag("owner").modified, now);
}

TEST_F(ScenarioStoreTagsTest, RenumberingIsTheSameWhateverTheStoredOrderOfKindsThatShareASection) {
    // Salary and rental categories share one section; their order must not depend on luck.
    Scenario a = emptyScenario();
    // Both tags have the order 5, so sortOrder cannot separate them, and the second scenario
    // stores them the other way round.
    a.tags = {storeTag("rent", 5, kRental), storeTag("pay", 5, kSalary)};
    Scenario b = emptyScenario();
    b.tags = {storeTag("pay", 5, kSalary), storeTag("rent", 5, kRental)};
    open(a);
    // Inserting any tag sets off the renumbering; this one is of a third kind, so it does not join
    // the tied pair.
    store->insertTag(storeTag("x", 0, kExpense));
    const auto numbersA = std::make_pair(tag("pay").sortOrder, tag("rent").sortOrder);
    open(b);
    store->insertTag(storeTag("x", 0, kExpense));
    EXPECT_EQ(std::make_pair(tag("pay").sortOrder, tag("rent").sortOrder), numbersA);
    // The salary tag comes before the rental tag in both scenarios, although the first one stored
    // the rental tag first.
    EXPECT_EQ(numbersA, std::make_pair(std::int64_t{2}, std::int64_t{3}));
}

TEST_F(ScenarioStoreTagsTest, AnExtremeSortOrderDoesNotOverflow) {
    Scenario scenario = emptyScenario();
    // Adding one to this value would overflow a signed 64-bit integer, which is undefined
    // behaviour. The insertion has to find the last place without that sum, and the renumbering
    // then brings the orders back to 1 and 2.
    scenario.tags = {storeTag("top", std::numeric_limits<std::int64_t>::max())};
    open(scenario);
    store->insertTag(storeTag("new", 0));
    EXPECT_EQ(tag("top").sortOrder, 1);
    EXPECT_EQ(tag("new").sortOrder, 2);
}

TEST_F(ScenarioStoreTagsTest, ReorderingWithinAKind) {
    struct Case {
        const char* name;
        std::set<std::size_t> offsets;
        std::size_t destination;
        std::vector<std::int64_t> numbers; // of a, b, c
        int handlerCalls;
    };
    // The destination is a position in the list as it was before the move. Moving {0} to 3 gives
    // b, c, a, so a, b and c get 3, 1 and 2. Moving {0} to 1 puts a back where it was. Moving {0,
    // 1} to 3 gives c, a, b and keeps the two in their order.
    const std::vector<Case> cases = {
        {"first to the end", {0}, 3, {3, 1, 2}, 1},
        {"first before the second: no move", {0}, 1, {1, 2, 3}, 1},
        {"last to the front", {2}, 0, {2, 3, 1}, 1},
        {"two to the end", {0, 1}, 3, {2, 3, 1}, 1},
        {"offset outside the list: refused", {3}, 0, {1, 2, 3}, 0},
        {"destination outside the list: refused", {0}, 4, {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario = emptyScenario();
        scenario.tags = {storeTag("a", 1), storeTag("b", 2), storeTag("c", 3)};
        open(scenario);
        const Instant now = tick();
        store->reorderTagsInCategory(kExpense, c.offsets, c.destination);
        EXPECT_EQ(
            (std::vector<std::int64_t>{tag("a").sortOrder, tag("b").sortOrder, tag("c").sortOrder}),
            c.numbers);
        // A refused move leaves the stamp alone. A valid move that changes no position still
        // stamps the tags and calls the handler.
        EXPECT_EQ(tag("a").modified == now, c.handlerCalls == 1);
        EXPECT_EQ(handlerCalls, c.handlerCalls);
    }
}

TEST_F(ScenarioStoreTagsTest, ChangingTheKindOfTheLastTagOfAKindMovesFolderGrouping) {
    // "grouped" uses the salary kind together with a single tag, "both" already has the rental
    // kind as well, and "plain" has no grouping and should stay untouched.
    const auto scenarioWith = [](std::vector<Tag> tags) {
        Scenario scenario = emptyScenario();
        scenario.tags = std::move(tags);
        Folder grouped = storeFolder("grouped");
        grouped.groupBySelections = {GroupBySelection::kind(kSalary), GroupBySelection::tag("x")};
        Folder both = storeFolder("both");
        both.groupBySelections = {GroupBySelection::kind(kRental), GroupBySelection::kind(kSalary)};
        scenario.folders = {grouped, both, storeFolder("plain")};
        return scenario;
    };
    open(scenarioWith({storeTag("pay", 1, kSalary)}));
    const Instant now = tick();
    Tag changed = tag("pay");
    changed.kind = kRental;
    store->updateTag(changed);
    // The salary kind has no tags left, so it is dropped and the rental kind is added at the end,
    // behind the tag "x", not in the old place.
    EXPECT_EQ(store->folders()[0].groupBySelections,
              (std::vector{GroupBySelection::tag("x"), GroupBySelection::kind(kRental)}));
    // The rental kind was already there, so the salary kind is only removed and no duplicate
    // appears.
    EXPECT_EQ(store->folders()[1].groupBySelections,
              (std::vector{GroupBySelection::kind(kRental)}));
    EXPECT_EQ(store->folders()[0].modified, now);
    EXPECT_EQ(store->folders()[2].modified, Instant::distantPast());

    open(scenarioWith({storeTag("pay", 1, kSalary), storeTag("bonus", 2, kSalary)}));
    // Reuses the changed tag from the first scenario, which works because the store finds the tag
    // by its id. "bonus" is still of the salary kind, so the folders keep their grouping and their
    // stamps.
    store->updateTag(changed);
    EXPECT_EQ(store->folders()[0].groupBySelections[0], GroupBySelection::kind(kSalary));
    EXPECT_EQ(store->folders()[0].modified, Instant::distantPast());

    resetCounts();
    // An update for an unknown id is ignored, not turned into an insertion.
    store->updateTag(storeTag("unknown", 1));
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ScenarioStoreTagsTest, DeletingATagRemovesItsUsesAndTheLastOfAKindItsGrouping) {
    Scenario scenario = emptyScenario();
    scenario.tags = {storeTag("a", 1), storeTag("b", 2)};
    Item item = storeItem("i", "f");
    // The tag is on the item twice, and deleting it must remove both uses.
    item.tagIds = {"a", "b", "a"};
    scenario.items = {item, storeItem("untagged", "f")};
    Folder folder = storeFolder("f");
    folder.groupBySelections = {GroupBySelection::kind(kExpense), GroupBySelection::tag("a"),
                                GroupBySelection::tag("b")};
    scenario.folders = {folder};
    open(scenario);

    const Instant now = tick();
    store->deleteTag("a");
    EXPECT_EQ(tagIdsOf("i"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(store->items()[0].modified, now);
    EXPECT_EQ(store->items()[1].modified, Instant::distantPast());
    // The single tag goes, but the grouping by kind stays while "b" is still of that kind.
    // Deleting "b" next removes both remaining selections.
    EXPECT_EQ(store->folders()[0].groupBySelections,
              (std::vector{GroupBySelection::kind(kExpense), GroupBySelection::tag("b")}));
    EXPECT_EQ(tag("b").sortOrder, 2); // no renumbering
    store->deleteTag("b");
    EXPECT_TRUE(store->folders()[0].groupBySelections.empty());
    EXPECT_EQ(store->tombstones().size(), 2U);

    // Deleting an id the store does not have still leaves a tombstone for it.
    store->deleteTag("never");
    EXPECT_EQ(store->tombstones().back().id, "never");
}

TEST_F(ScenarioStoreTagsTest, TogglingATagOnItems) {
    Scenario scenario = emptyScenario();
    scenario.tags = {storeTag("food", 1), storeTag("rent", 2),
                     storeTag("red", 3, TagKind::label(ItemSubtype::expense)),
                     storeTag("blue", 4, TagKind::label(ItemSubtype::expense))};
    // Only one of the two items has "food", and each also has a label, so the test can tell
    // replaced categories from kept labels.
    Item carrier = storeItem("carrier", "f");
    carrier.tagIds = {"food", "blue"};
    Item other = storeItem("other", "f");
    other.tagIds = {"rent", "blue"};
    scenario.items = {carrier, other, storeItem("outside", "f")};
    open(scenario);

    const Instant now = tick();
    // As not all the items have the tag, it is given to all of them. A category replaces the
    // item's other category, so "rent" gives way to "food", while the label "blue" stays. The tag
    // goes to the end even on the item that had it before.
    store->toggleTag("food", {"carrier", "other", "unknown"});
    EXPECT_EQ(tagIdsOf("carrier"), (std::vector<std::string>{"blue", "food"}));
    EXPECT_EQ(tagIdsOf("other"), (std::vector<std::string>{"blue", "food"}));
    EXPECT_EQ(store->items()[0].modified, now);
    EXPECT_EQ(store->items()[2].modified, Instant::distantPast());

    // Now both items have the tag, so it is taken from both. The "rent" that was replaced does not
    // come back.
    store->toggleTag("food", {"carrier", "other"});
    EXPECT_EQ(tagIdsOf("carrier"), (std::vector<std::string>{"blue"}));
    EXPECT_EQ(tagIdsOf("other"), (std::vector<std::string>{"blue"}));

    // Labels do not replace one another, so "red" joins "blue".
    store->toggleTag("red", {"carrier"});
    EXPECT_EQ(tagIdsOf("carrier"), (std::vector<std::string>{"blue", "red"}));

    resetCounts();
    // Without items there is nothing to change, but the handler is called all the same.
    store->toggleTag("food", {});
    EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ScenarioStoreTagsTest, TogglingGroupingByATagOrAKind) {
    Scenario scenario = emptyScenario();
    scenario.tags = {storeTag("A", 1), storeTag("B", 2), storeTag("C", 3)};
    Folder folder = storeFolder("f");
    folder.groupBySelections = {GroupBySelection::kind(TagKind::people()),
                                GroupBySelection::kind(kExpense)};
    scenario.folders = {folder};
    open(scenario);

    // The folder groups by the whole kind, which includes B. Turning B off therefore replaces the
    // kind with its other tags, A and C, in its place.
    store->toggleGroupByTag("B", "f");
    EXPECT_EQ(store->folders()[0].groupBySelections,
              (std::vector{GroupBySelection::kind(TagKind::people()), GroupBySelection::tag("A"),
                           GroupBySelection::tag("C")}));
    // Turning B on again appends it as a single tag. The three tags are not merged back into the
    // kind, although they are all there is of it.
    store->toggleGroupByTag("B", "f");
    EXPECT_EQ(store->folders()[0].groupBySelections.back(), GroupBySelection::tag("B"));

    // Turning the kind on removes the single tags of that kind, so no tag is selected twice. The
    // grouping by people is left alone.
    store->toggleGroupByCategory(kExpense, "f");
    EXPECT_EQ(
        store->folders()[0].groupBySelections,
        (std::vector{GroupBySelection::kind(TagKind::people()), GroupBySelection::kind(kExpense)}));
    store->toggleGroupByCategory(kExpense, "f");
    EXPECT_EQ(store->folders()[0].groupBySelections,
              (std::vector{GroupBySelection::kind(TagKind::people())}));

    const Instant now = tick();
    store->setGroupSortOrder(GroupSortOrder::marketValue, "f");
    EXPECT_EQ(store->folders()[0].groupSortOrder, GroupSortOrder::marketValue);
    EXPECT_EQ(store->folders()[0].modified, now);

    resetCounts();
    // An unknown folder makes each of these three calls do nothing, without an error or a handler
    // call.
    store->toggleGroupByTag("A", "none");
    store->toggleGroupByCategory(kExpense, "none");
    store->setGroupSortOrder(GroupSortOrder::tag, "none");
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ScenarioStoreTagsTest, GroupingTagsOfAFolderLeaveOutLabels) {
    Scenario scenario = emptyScenario();
    // Two records share the id "dup", with the orders 0 and 9, to check that the result lists it
    // once.
    scenario.tags = {storeTag("owner", 1, TagKind::people()), storeTag("food", 2),
                     storeTag("label", 3, TagKind::label(ItemSubtype::expense)),
                     storeTag("dup", 0, kExpense), storeTag("dup", 9, kExpense)};
    Item item = storeItem("i", "f");
    // Not in sort order, and with one id that has no tag record, so the result cannot simply
    // repeat this list.
    item.tagIds = {"owner", "label", "food", "missing", "dup"};
    scenario.items = {item};
    open(scenario);
    std::vector<std::string> ids;
    for (const Tag& t : store->groupByTags("f")) {
        ids.push_back(t.tagId);
    }
    // Sorted by sortOrder: "dup" 0, "owner" 1, "food" 2. The label is left out because of its
    // kind, and "missing" because there is no tag to return.
    EXPECT_EQ(ids, (std::vector<std::string>{"dup", "owner", "food"}));
    EXPECT_TRUE(store->groupByTags("empty").empty());
}

TEST_F(ScenarioStoreTagsTest, SettingAnItemsTags) {
    store->insertItem(storeItem("i", "f"));
    resetCounts();
    // The list is stored as given: the duplicate is kept, and no tag "x" has to exist.
    store->setTags("i", {"x", "x"});
    EXPECT_EQ(tagIdsOf("i"), (std::vector<std::string>{"x", "x"}));
    store->setTags("none", {"x"});
    // Only the first call counts; setting tags on an unknown item changes nothing and is not
    // announced.
    EXPECT_EQ(handlerCalls, 1);
}

} // namespace
} // namespace tallyfern::test
