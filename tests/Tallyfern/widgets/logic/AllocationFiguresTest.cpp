/*
 * Checks how investment groups become chart slices: sorted by value, the tail merged into one
 * rollup slice, each slice given an id, label and colour, then looked up by angle value. The slice
 * cases build their groups by hand with group and plainGroups, while one case runs allocationQuery
 * over item snapshots to check the grouping that comes before.
 */
#include "Tallyfern/widgets/logic/AllocationFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

Tag stockTag(std::string id, ColorSetting color, std::int64_t order,
             ItemSubtype subtype = ItemSubtype::stock) {
    Tag tag;
    tag.tagId = id;
    tag.name = id;
    tag.color = color;
    tag.sortOrder = order;
    tag.kind = TagKind::category(subtype);
    return tag;
}

// percent is value / 100, not a share of the list's sum, so the groups of one list may add up to
// more than 1. The ids must be copied before tags is moved from.
GroupAllocation group(std::vector<Tag> tags, int value) {
    GroupAllocation allocation;
    for (const auto& tag : tags)
        allocation.tagIds.push_back(tag.tagId);
    allocation.tags = std::move(tags);
    allocation.value = value;
    allocation.percent = Decimal(value) / 100;
    return allocation;
}

std::vector<GroupAllocation> plainGroups(int count) {
    std::vector<GroupAllocation> groups;
    for (int index = 0; index < count; ++index)
        groups.push_back(group(
            {stockTag("t" + std::to_string(index), ColorSetting::primary, index)}, 100 - index));
    return groups;
}

TEST(AllocationSlices, RollsUpFromEightGroups) {
    EXPECT_EQ(allocationSlices(plainGroups(7)).size(), 7u);
    // Eight groups hold 100 down to 93. The first six keep their own slices and the last two
    // merge: 94 + 93 = 187, and 0.94 + 0.93 = 1.87.
    const auto slices = allocationSlices(plainGroups(8));
    ASSERT_EQ(slices.size(), 7u);
    EXPECT_TRUE(slices.back().isRollup);
    EXPECT_EQ(slices.back().id, "_rollup");
    EXPECT_EQ(slices.back().label, "...");
    EXPECT_EQ(slices.back().value, Decimal(94 + 93));
    EXPECT_EQ(slices.back().percent, dec("1.87"));
    EXPECT_EQ(slices.back().color, withAlpha(allocationGray(), 0.5));
}

TEST(AllocationSlices, ColoursByTagThenPaletteByPositionWrapping) {
    auto groups = plainGroups(11);
    // A tag colour other than primary is used as it is. Groups left at primary take the palette
    // entry of their position, so index 2 is orange although the two before it use tag colours.
    groups[0].tags[0].color = ColorSetting::purple;
    groups[1].tags[0].color = ColorSetting::yellow;
    const auto slices = allocationSlices(groups);
    EXPECT_EQ(slices[0].color, colorOf(ColorSetting::purple));
    EXPECT_EQ(slices[2].color, systemColor(SystemColor::orange));
    // The eleventh position wraps to blue, though rolled up it still takes part.
    EXPECT_EQ(allocationColor(groups[10], groups), systemColor(SystemColor::blue));
    EXPECT_EQ(allocationColor(groups[9], groups), systemColor(SystemColor::brown));
}

TEST(AllocationSlices, LabelsAndTheUntaggedGroup) {
    const Tag stock = stockTag("Growth", ColorSetting::green, 0);
    const Tag crypto = stockTag("Coins", ColorSetting::primary, 0, ItemSubtype::crypto);
    const auto slices =
        allocationSlices({group({}, 10), group({stock, crypto}, 50), group({crypto}, 10)});
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].label, "Growth + Coins");
    // The colour comes from Growth, since Coins is only primary.
    EXPECT_EQ(slices[0].color, colorOf(ColorSetting::green));
    // Equal values keep the query's order: the untagged group first.
    EXPECT_EQ(slices[1].label, "Other");
    EXPECT_EQ(slices[1].color, allocationGray());
    EXPECT_EQ(slices[1].id, "_other");
}

TEST(AllocationSlices, QueryGroupsInvestmentsByCategoryTags) {
    const Tag growth = stockTag("growth", ColorSetting::primary, 1);
    const Tag income = stockTag("income", ColorSetting::primary, 0);
    const ItemSnapshotRows rows{tagged("a", "600", {"growth"}), tagged("b", "300", {"income"}),
                                tagged("c", "100", {}),
                                balance("checking", ItemSubtype::checking, "5000")};
    // The checking balance stays out of the base: 600 / (600 + 300 + 100) = 0.6. Growth leads by
    // value, although its sort order places it after income.
    const auto groups = allocationGroups(
        evaluate(allocationQuery({}, {growth, income}, kToday, Currency::USD), rows),
        {growth, income});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].id(), "growth");
    EXPECT_EQ(groups[0].percent, dec("0.6"));
    EXPECT_EQ(groups[2].id(), "_other");
}

TEST(AllocationSlices, AngleSelection) {
    const auto slices = allocationSlices(plainGroups(3)); // 100, 99, 98
    struct Case {
        double value;
        std::optional<std::string> id;
    };
    // The slices end at 100, 199 and 297. A value on an end still belongs to that slice, and one
    // past the total picks the last slice.
    const Case cases[] = {{0, "t0"}, {100, "t0"}, {100.5, "t1"}, {297, "t2"}, {1000, "t2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(sliceIdForAngleValue(slices, c.value), c.id);
    }
    EXPECT_EQ(sliceIdForAngleValue({}, 5), std::nullopt);
}

} // namespace
} // namespace tallyfern
