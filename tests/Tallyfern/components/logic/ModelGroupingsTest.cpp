/*
 * Covers the models that sort items, tags and payments into what lists and pickers show. Items are
 * grouped by category and tags by section rank, each keeping input order among equals; the link
 * picker groups its candidates by subtype and marks the selected one. The small builders at the
 * top and between the tests fill in the arguments a test does not care about, so that each case
 * shows just the values that decide its result.
 */
#include "Tallyfern/components/logic/ItemCategory.h"
#include "Tallyfern/components/logic/LinkPickerModel.h"
#include "Tallyfern/components/logic/SubtypeDescriptions.h"
#include "Tallyfern/components/logic/TagCategorySection.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using S = ItemSubtype;

// An empty id keeps the one Item::make assigned, so a test names an id only when it has to tell
// items apart or select one.
Item item(std::string name, ItemSubtype subtype, std::string id = "") {
    Item made = Item::make("folder", std::move(name), subtype);
    if (!id.empty())
        made.itemId = std::move(id);
    return made;
}

// The result points into the given vector, and the groups built from it hold those same pointers.
// The vector must outlive both and must not grow meanwhile, which is why the tests keep their
// items in a named const vector.
std::vector<const Item*> places(const std::vector<Item>& items) {
    std::vector<const Item*> result;
    for (const Item& each : items)
        result.push_back(&each);
    return result;
}

std::vector<std::string> names(const std::vector<const Item*>& items) {
    std::vector<std::string> result;
    for (const Item* i : items)
        result.push_back(i->name);
    return result;
}

TEST(ItemCategory, GroupsInCategoryOrder) {
    // The input runs investment, balance, income, the reverse of the expected order, so passing it
    // through unsorted would fail. Categories without items get no group: three come back, not one
    // for each category.
    const std::vector<Item> items{item("AAPL", S::stock), item("Checking", S::checking),
                                  item("Job", S::salary)};
    const auto groups = ItemCategoryGroup::groups(places(items), "en_US");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].category, ItemCategory::income);
    EXPECT_EQ(groups[1].category, ItemCategory::balance);
    EXPECT_EQ(groups[2].category, ItemCategory::investment);
    // A group's id is its category's title, so renaming a title changes the id as well.
    EXPECT_EQ(groups[1].id(), "Account");
}

// Two different subtypes share one category, so they must end up in a single group rather than one
// each.
TEST(ItemCategory, PlanSubtypesJoinBucket) {
    const std::vector<Item> items{item("Set aside", S::allocated), item("Plan", S::savingsPlan)};
    const auto groups = ItemCategoryGroup::groups(places(items), "en_US");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].category, ItemCategory::bucket);
    EXPECT_EQ(groups[0].id(), "Savings & Planning");
}

TEST(ItemCategory, NamesInNaturalOrderStable) {
    Item first = item("same", S::expense, "first");
    Item second = item("same", S::expense, "second");
    // "a10" stands before "a9" in the input, but digits compare as numbers, so 9 comes before 10.
    // The item with id "second" is listed ahead of "first": equal names must keep input order, and
    // neither a tie-break on id nor an unstable sort would do.
    const std::vector<Item> items{item("b", S::expense),  second,
                                  item("A", S::expense),  item("a10", S::expense),
                                  item("a9", S::expense), first};
    const auto groups = ItemCategoryGroup::groups(places(items), "en_US");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(names(groups[0].items),
              (std::vector<std::string>{"A", "a9", "a10", "b", "same", "same"}));
    EXPECT_EQ(groups[0].items[4]->itemId, "second");
    EXPECT_EQ(groups[0].items[5]->itemId, "first");
    EXPECT_TRUE(ItemCategoryGroup::groups({}, "en_US").empty());
}

TEST(ItemCategory, TableOfTitlesColoursAndIcons) {
    struct Case {
        ItemCategory category;
        const char* title;
        ColorSetting color;
        SymbolSetting icon;
    };
    const Case cases[] = {
        {ItemCategory::income, "Income", ColorSetting::blue, SymbolSetting::briefcase},
        {ItemCategory::expense, "Expense", ColorSetting::orange, SymbolSetting::arrowUpCircle},
        {ItemCategory::balance, "Account", ColorSetting::teal, SymbolSetting::building},
        {ItemCategory::bucket, "Savings & Planning", ColorSetting::purple, SymbolSetting::tray},
        {ItemCategory::liability, "Debt", ColorSetting::red, SymbolSetting::creditcard},
        {ItemCategory::investment, "Investment", ColorSetting::green, SymbolSetting::chart},
        {ItemCategory::asset, "Asset", ColorSetting::indigo, SymbolSetting::house},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(title(c.category), c.title);
        EXPECT_EQ(color(c.category), c.color);
        EXPECT_EQ(categoryIcon(c.category), c.icon);
    }
    // The income category shares its icon with the salary subtype, so the two have to change
    // together.
    EXPECT_EQ(categoryIcon(ItemCategory::income), icon(S::salary));
}

Tag tag(std::string name, TagKind kind, std::int64_t sortOrder) {
    return Tag::make(std::move(name), ColorSetting::blue, std::nullopt, sortOrder, kind);
}

TEST(TagCategorySection, SectionsByRankTagsBySortOrder) {
    // Expected ranks: expense 0, stock 2, crypto label 3, salary 4 and people 10, which puts "Me"
    // last although it is first in the input. Within expense, "Rent" and "Fun" both have sort
    // order 1 and stay in input order, ahead of "Food" with 3.
    const auto sections = TagCategorySection::sections(
        {tag("Me", TagKind::people(), 0), tag("Tech", TagKind::category(S::stock), 0),
         tag("Food", TagKind::category(S::expense), 3),
         tag("Rent", TagKind::category(S::expense), 1),
         tag("Fun", TagKind::category(S::expense), 1), tag("Coins", TagKind::label(S::crypto), 0),
         tag("Job", TagKind::category(S::salary), 0)});
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[0].id(), 0);
    EXPECT_EQ(sections[1].id(), 2);
    EXPECT_EQ(sections[2].id(), 3) << "crypto label before salary category";
    EXPECT_EQ(sections[3].id(), 4);
    EXPECT_EQ(sections[4].id(), 10);
    ASSERT_EQ(sections[0].tags.size(), 3u);
    EXPECT_EQ(sections[0].tags[0].name, "Rent");
    EXPECT_EQ(sections[0].tags[1].name, "Fun");
    EXPECT_EQ(sections[0].tags[2].name, "Food");
    EXPECT_TRUE(TagCategorySection::sections({}).empty());
}

// A section's id is its rank, and two subtypes can share a rank. The id alone does not identify a
// section; the category has to be compared too.
TEST(TagCategorySection, ExpenseAndExpenseLogAreTwoSectionsOfRankZero) {
    const auto sections =
        TagCategorySection::sections({tag("A", TagKind::category(S::expense), 0),
                                      tag("B", TagKind::category(S::expenseLog), 0)});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].id(), 0);
    EXPECT_EQ(sections[1].id(), 0);
    EXPECT_NE(sections[0].category, sections[1].category);
}

TEST(SubtypeDescriptions, NoticeTypesAndAbsoluteValues) {
    // Crypto has no default notice type, so callers must handle an empty result.
    EXPECT_EQ(SubtypeDescriptions::defaultNoticeType(S::crypto), std::nullopt);
    EXPECT_EQ(SubtypeDescriptions::defaultNoticeType(S::stock), NoticeType::dividendChange);
    EXPECT_EQ(SubtypeDescriptions::defaultNoticeType(S::creditCard), NoticeType::balanceUpdate);
    EXPECT_EQ(SubtypeDescriptions::defaultNoticeType(S::mortgage), NoticeType::billDue);
    EXPECT_FALSE(SubtypeDescriptions::isAllocatedOrDebtSubtype(S::checking));
    EXPECT_TRUE(SubtypeDescriptions::isAllocatedOrDebtSubtype(S::allocated));
    EXPECT_TRUE(SubtypeDescriptions::isAllocatedOrDebtSubtype(S::lineOfCredit));
    EXPECT_EQ(SubtypeDescriptions::subtypeDescription(S::expense),
              "Even a rough estimate works \u2014 rent, subscriptions, utilities");
    // Walks the whole subtype list, so a subtype added there without a description fails here.
    for (const auto subtype : allItemSubtypes())
        EXPECT_FALSE(SubtypeDescriptions::subtypeDescription(subtype).empty());
}

// Just the dates vary, since they are what decides which payment is current. A missing begin or
// end leaves that side open.
Payment payment(std::optional<Day> begin, std::optional<Day> end) {
    return Payment("p", PaymentPurpose::general, begin, end, PaymentOccurs::monthlyLastWeekday(),
                   std::nullopt, PaymentBasis::fixed, Decimal(10), std::nullopt);
}

TEST(SubtypeDescriptions, CurrentPayment) {
    const Day today(2026, 6, 15);
    struct Case {
        const char* name;
        std::vector<Payment> payments;
        std::optional<std::size_t> index;
    };
    // With today at 2026-06-15, the payment open since January beats the one that ended in 2025.
    // When none is active, the latest end wins: May 31 over March 31, and also over a payment that
    // starts in 2027. A future payment is returned only when nothing active or ended is there to
    // take its place.
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"active one wins",
         {payment(std::nullopt, Day(2025, 12, 31)), payment(Day(2026, 1, 1), std::nullopt)},
         1},
        {"latest end when none active",
         {payment(std::nullopt, Day(2026, 3, 31)), payment(std::nullopt, Day(2026, 5, 31)),
          payment(Day(2027, 1, 1), std::nullopt)},
         1},
        {"equal ends: first in list",
         {payment(std::nullopt, Day(2026, 5, 31)), payment(std::nullopt, Day(2026, 5, 31))},
         0},
        {"future without end", {payment(Day(2026, 7, 1), std::nullopt)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto current = SubtypeDescriptions::currentPayment(c.payments, today);
        // Must be an ASSERT: it leaves the test before an empty result is dereferenced below.
        ASSERT_EQ(current.has_value(), c.index.has_value());
        if (c.index) {
            EXPECT_EQ(current->first, *c.index);
        }
    }
}

TEST(LinkPickerModel, SectionsBySubtypeOrderAndStaleSelection) {
    // The checking account sits between the two savings items, yet its section comes first and the
    // savings items share the second, still in input order. "Travel" is thus entry 1 of section 1.
    const std::vector<Item> candidates{item("Emergency", S::savings, "s1"),
                                       item("Main", S::checking, "c1"),
                                       item("Travel", S::savings, "s2")};
    auto model = LinkPickerModel::make(candidates, std::string("s2"));
    EXPECT_EQ(model.label, "Linked to: Travel");
    EXPECT_FALSE(model.noneChecked);
    ASSERT_EQ(model.sections.size(), 2u);
    EXPECT_EQ(model.sections[0].title, "Checking Account");
    ASSERT_EQ(model.sections[1].entries.size(), 2u);
    EXPECT_EQ(model.sections[1].entries[0].name, "Emergency");
    EXPECT_TRUE(model.sections[1].entries[1].checked);

    // An id that matches no candidate is a third state beside linked and unlinked: no entry is
    // checked, and neither is the "none" choice.
    model = LinkPickerModel::make(candidates, std::string("gone"));
    EXPECT_EQ(model.label, "Linked to: Unavailable item") << "a stored link is never shown as none";
    EXPECT_TRUE(model.linksUnavailableItem);
    EXPECT_FALSE(model.noneChecked);
    for (const auto& section : model.sections)
        for (const auto& entry : section.entries)
            EXPECT_FALSE(entry.checked);

    // No stored id and no candidates: "none" is checked and there are no empty sections.
    model = LinkPickerModel::make({}, std::nullopt);
    EXPECT_EQ(model.label, "Linked to: None");
    EXPECT_FALSE(model.linksUnavailableItem);
    EXPECT_TRUE(model.noneChecked);
    EXPECT_TRUE(model.sections.empty());
}

} // namespace
} // namespace tallyfern
