// Sections by tag: picked ids, groups in section order, allocations and their presets.

#include "Model/Pipelines/TagGroup.h"

#include "Model/Pipelines/PipelineTestSupport.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::makeSnapshot;
using test::RowFields;

const TagKind kStockCategory = TagKind::category(ItemSubtype::stock);
const TagKind kPeople = TagKind::people();

Tag tag(std::string id, std::string name, std::int64_t sortOrder, TagKind kind = kPeople,
        ColorSetting color = ColorSetting::primary) {
    Tag result;
    result.tagId = std::move(id);
    result.name = std::move(name);
    result.sortOrder = sortOrder;
    result.kind = kind;
    result.color = color;
    return result;
}

struct Element {
    std::string name;
    std::vector<std::string> tagIds;
    int value = 0;
};

using Groups = std::vector<TagGroup<Element>>;

Groups groupsOf(const std::vector<Element>& elements, const std::vector<Tag>& tags,
                const std::vector<GroupBySelection>& selections) {
    return TagGroup<Element>::groups(
        elements, tags, selections,
        [](const Element& e) -> const std::vector<std::string>& { return e.tagIds; });
}

std::vector<std::string> ids(const Groups& groups) {
    std::vector<std::string> result;
    for (const auto& group : groups) {
        result.push_back(group.id());
    }
    return result;
}

std::vector<std::string> ids(const std::vector<GroupAllocation>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.id());
    }
    return result;
}

using Texts = std::vector<std::string>;

const std::vector<Tag> kTags = {tag("x", "Xavier", 5, kStockCategory),
                                tag("a", "Alice", 2, kPeople, ColorSetting::primary),
                                tag("b", "Bob", 1, kPeople), tag("s", "Shared", 1, kStockCategory)};

TEST(TagGrouping, SelectionsPickIdsOnceInOrderOfFirstAppearance) {
    EXPECT_EQ(TagGrouping::tagIds(kTags, {GroupBySelection::kind(kPeople)}), (Texts{"b", "a"}));
    EXPECT_EQ(TagGrouping::tagIds(
                  kTags, {GroupBySelection::tag("x"), GroupBySelection::kind(kStockCategory)}),
              (Texts{"x", "s"}));
    EXPECT_EQ(
        TagGrouping::tagIds(kTags, {GroupBySelection::tag("gone"),
                                    GroupBySelection::kind(TagKind::label(ItemSubtype::cash))}),
        (Texts{"gone"}));
    EXPECT_TRUE(TagGrouping::tagIds(kTags, {}).empty());
}

TEST(TagGroup, ElementsFallIntoTheGroupOfAllTheirPickedTags) {
    const std::vector<Element> elements = {{"1", {"a", "x"}}, {"2", {"b", "a"}},
                                           {"3", {"a"}},      {"4", {}},
                                           {"5", {"a", "b"}}, {"6", {"x", "a", "a"}}};
    const auto groups = groupsOf(elements, kTags, {GroupBySelection::kind(kPeople)});
    // Ungrouped first, then the single-tag group, then the two-tag one.
    EXPECT_EQ(ids(groups), (Texts{"_ungrouped", "a", "a+b"}));
    EXPECT_TRUE(groups[0].isUngrouped());
    EXPECT_EQ(groups[0].label(), "Ungrouped");
    EXPECT_EQ(groups[0].elements.size(), 1u);
    EXPECT_EQ(groups[1].elements.size(), 3u) << "an id carried twice counts once";
    const TagGroup<Element>& pair = groups[2];
    EXPECT_EQ(pair.tagIds, (Texts{"a", "b"}));
    ASSERT_EQ(pair.tags.size(), 2u);
    EXPECT_EQ(pair.tags[0].tagId, "b") << "tags follow their sort order, not the id order";
    EXPECT_EQ(pair.label(), "Bob + Alice");
    EXPECT_EQ(pair.elements[0].name, "2");
    EXPECT_EQ(pair.elements[1].name, "5");
}

TEST(TagGroup, NothingPickedGivesNoGroupsAtAll) {
    const std::vector<Element> elements = {{"1", {"a"}}, {"2", {}}};
    EXPECT_TRUE(
        groupsOf(elements, kTags, {GroupBySelection::kind(TagKind::label(ItemSubtype::cash))})
            .empty());
    EXPECT_TRUE(groupsOf({}, kTags, {GroupBySelection::kind(kPeople)}).empty());
}

TEST(TagGroup, GroupsOfOneSizeOrderBySortOrderThenIdentity) {
    // s and b share sort order 1; x has 5; "gone" names no tag and sorts last of its size.
    const std::vector<Element> elements = {
        {"1", {"x"}}, {"2", {"s"}}, {"3", {"gone"}}, {"4", {"b"}}};
    const auto groups = groupsOf(elements, kTags,
                                 {GroupBySelection::tag("gone"), GroupBySelection::tag("x"),
                                  GroupBySelection::tag("s"), GroupBySelection::tag("b")});
    EXPECT_EQ(ids(groups), (Texts{"b", "s", "x", "gone"}));
    const TagGroup<Element>& deleted = groups.back();
    EXPECT_TRUE(deleted.tags.empty());
    EXPECT_EQ(deleted.label(), "Ungrouped");
    EXPECT_EQ(deleted.color(), ColorSetting::primary);
    EXPECT_EQ(deleted.icon(), std::nullopt);
    EXPECT_EQ(groups[0].icon(), kTags[2].icon);
}

TEST(TagGroup, DuplicateTagIdsInTheListTakeTheFirstTag) {
    const std::vector<Tag> tags = {tag("a", "First", 3), tag("a", "Second", 1), tag("b", "Bee", 2)};
    const auto groups =
        groupsOf({{"1", {"a"}}, {"2", {"b"}}}, tags, {GroupBySelection::kind(kPeople)});
    EXPECT_EQ(ids(groups), (Texts{"b", "a"}));
    EXPECT_EQ(groups[1].label(), "First");
    const auto from = GroupAllocation::from({{{"a", "gone"}, Decimal(1), 1, Decimal(1)}}, tags);
    ASSERT_EQ(from[0].tags.size(), 1u);
    EXPECT_EQ(from[0].tags[0].name, "First");
    EXPECT_EQ(from[0].tagIds, (Texts{"a", "gone"}));
}

TEST(TagGroup, AllocationsShareTheTotalAndPutTheOtherRowLast) {
    const std::vector<Element> elements = {
        {"1", {"a", "b"}, 20}, {"2", {"a"}, 30}, {"3", {}, 10}, {"4", {"a"}, 0}};
    const auto groups = groupsOf(elements, kTags, {GroupBySelection::kind(kPeople)});
    const auto valueOf = [](const Element& e) { return Decimal(e.value); };
    const auto rows = TagGroup<Element>::allocations(groups, valueOf, Decimal(40));
    EXPECT_EQ(ids(rows), (Texts{"a", "a+b", "_other"}));
    EXPECT_EQ(rows[0].value, Decimal(30));
    EXPECT_EQ(rows[0].percent, dec("0.3"));
    EXPECT_EQ(rows[1].percent, dec("0.2"));
    EXPECT_EQ(rows[2].percent, dec("0.1")) << "the outside amount has no row of its own";
    EXPECT_TRUE(rows[2].isOther());

    EXPECT_TRUE(TagGroup<Element>::allocations(
                    groups, [](const Element&) { return Decimal(0); }, Decimal(0))
                    .empty());
    EXPECT_TRUE(TagGroup<Element>::allocations(
                    groups, [](const Element&) { return Decimal(-1); }, Decimal(2))
                    .empty());
}

TEST(TagGroup, PresetsValueSnapshotsByMarketValueAndExpenses) {
    const auto row = [](std::string id, ItemSubtype subtype, Decimal balance,
                        std::vector<std::string> tags, Currency currency = Currency::USD) {
        RowFields fields;
        fields.id = std::move(id);
        fields.subtype = subtype;
        fields.currency = currency;
        fields.summary = test::summaryOf(Decimal(1), std::move(balance));
        fields.tags = std::move(tags);
        return makeSnapshot(fields);
    };
    const ItemSnapshotRows snapshots = makeRows(
        {row("cash", ItemSubtype::cash, 300, {"a"}), row("loan", ItemSubtype::loan, 100, {"b"}),
         row("eur", ItemSubtype::cash, 999, {"a"}, Currency::EUR),
         row("salary", ItemSubtype::salary, 5000, {"a"})});
    const auto byValue = TagGrouping::marketValueAllocations(snapshots, Currency::USD, kTags,
                                                             {GroupBySelection::kind(kPeople)});
    ASSERT_EQ(byValue.size(), 2u);
    EXPECT_EQ(byValue[0].id(), "b");
    EXPECT_EQ(byValue[0].value, Decimal(100)) << "debts count by their magnitude";
    EXPECT_EQ(byValue[1].percent, dec("0.75"));

    RowFields expense;
    expense.subtype = ItemSubtype::expense;
    expense.day = Day(2020, 1, 1);
    expense.tags = {"a"};
    expense.category = PaymentCategory::expense;
    expense.payments = {test::payment("me", Payment::Basis::yearlyFixed, Decimal(1200),
                                      std::nullopt, Day(2024, 12, 31))};
    const ItemSnapshotRows expenses = makeRows({makeSnapshot(expense)});
    // The yearly amount is taken as of today, whatever the snapshot's day.
    const FakeClock in2024(Day(2024, 1, 10).date());
    const auto rows = TagGrouping::expenseAllocations(expenses, Currency::USD, kTags,
                                                      {GroupBySelection::kind(kPeople)}, in2024);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, Decimal(1200));
    const FakeClock in2026(Day(2026, 1, 10).date());
    EXPECT_TRUE(TagGrouping::expenseAllocations(expenses, Currency::USD, kTags,
                                                {GroupBySelection::kind(kPeople)}, in2026)
                    .empty());
}

TEST(TagGroup, ItemAllocationsKeepValuedItemsOfTheCurrency) {
    Item cash;
    cash.subtype = ItemSubtype::cash;
    cash.tagIds = {"a"};
    Item salary = cash;
    salary.subtype = ItemSubtype::salary;
    Item euros = cash;
    euros.currency = Currency::EUR;
    Item stock = cash;
    stock.subtype = ItemSubtype::stock;
    stock.tagIds = {};
    const auto rows = TagGrouping::itemAllocations(
        {cash, salary, euros, stock}, Currency::USD, kTags, {GroupBySelection::tag("a")},
        [](const Item& item) {
            return item.subtype == ItemSubtype::cash ? Decimal(3) : Decimal(1);
        });
    EXPECT_EQ(ids(rows), (Texts{"a", "_other"}));
    EXPECT_EQ(rows[0].percent, dec("0.75"));
}

} // namespace
} // namespace tallyfern
