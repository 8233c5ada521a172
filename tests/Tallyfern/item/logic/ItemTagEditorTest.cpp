/*
 * Pins down how tags are offered for one item, which text stands in when there are none to offer,
 * and how chips of given widths break into lines. The first two tests pass tags and an item to
 * TagEditorContent::make and compare the groups or the text that come back. The last one feeds
 * plain widths to flowLines, so line breaking is checked without a widget.
 */
#include "Tallyfern/item/logic/ItemTagEditor.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

Tag tag(const char* name, TagKind kind, std::int64_t order) {
    return Tag::make(name, ColorSetting::blue, std::nullopt, order, kind);
}

TEST(ItemTagEditor, GroupsHeadingsAndMarks) {
    const std::vector<Tag> tags{
        tag("Alex", TagKind::people(), 0),
        tag("Groceries", TagKind::category(ItemSubtype::expense), 1),
        tag("Travel", TagKind::label(ItemSubtype::expense), 2),
        tag("Utilities", TagKind::category(ItemSubtype::expense), 0),
        tag("Tech", TagKind::category(ItemSubtype::stock), 0),
        tag("Shared", TagKind::label(ItemSubtype::expense), 3),
    };
    Item item = Item::make("f", "Market", ItemSubtype::expense);
    // The ids are listed out of tag order on purpose: the expected rows follow each tag's own
    // order, not the order in which the item holds them.
    item.tagIds = {tags[1].tagId, tags[2].tagId, tags[0].tagId};
    const auto content = TagEditorContent::make(tags, item);
    EXPECT_FALSE(content.emptyText.has_value());

    // Flattens a group to its heading, names and marks, so that one comparison covers grouping,
    // row order and marks together.
    struct Shown {
        std::string heading;
        std::vector<std::pair<std::string, TagMark>> rows;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (const auto& group : content.groups) {
        Shown one{group.heading, {}};
        for (const auto& row : group.rows)
            one.rows.emplace_back(row.tag.name, row.mark);
        shown.push_back(one);
    }
    // Utilities has order 0 and Groceries order 1, so Utilities comes first although it stands
    // later in the input. A picked category or person is marked chosen, a picked label checked.
    const std::vector<Shown> expected{
        {"Expense", {{"Utilities", TagMark::off}, {"Groceries", TagMark::chosen}}},
        {"Expense", {{"Travel", TagMark::checked}, {"Shared", TagMark::off}}},
        {"Owner", {{"Alex", TagMark::chosen}}},
    };
    EXPECT_EQ(shown, expected) << "another subtype's tags are never offered";
}

TEST(ItemTagEditor, TextsWhenNothingIsListed) {
    const Item checking = Item::make("f", "Main", ItemSubtype::checking);
    EXPECT_EQ(TagEditorContent::make({}, checking).emptyText, "No tags defined yet.");
    // A tag exists here, but for expenses, so the text names the item's subtype instead of saying
    // that no tags are defined.
    const auto others = TagEditorContent::make(
        {tag("Groceries", TagKind::category(ItemSubtype::expense), 0)}, checking);
    EXPECT_EQ(others.emptyText, "No tags defined for 'Checking Account'.");
    EXPECT_TRUE(others.groups.empty());
}

TEST(ItemTagEditor, ChipsWrapWhereTheNextOneWouldPassTheEdge) {
    using Lines = std::vector<std::vector<std::size_t>>;
    struct Case {
        const char* name;
        std::vector<int> widths;
        int available;
        Lines lines;
    };
    // The third argument of flowLines counts as a gap between neighbours: 40 + 4 + 40 = 84 fits in
    // 100, but 84 + 4 + 20 = 108 does not, while 48 + 4 + 48 = 100 just fits. No children still
    // give one empty line, not an empty list.
    const Case kCases[] = {
        {"third child passes the edge", {40, 40, 20}, 100, {{0, 1}, {2}}},
        {"ending exactly at the edge stays", {48, 48}, 100, {{0, 1}}},
        {"a child wider than the row has a line alone", {30, 150, 30}, 100, {{0}, {1}, {2}}},
        {"no width puts every child alone", {10, 10}, 0, {{0}, {1}}},
        {"no children", {}, 100, {{}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flowLines(c.widths, c.available, 4), c.lines);
    }
}

} // namespace
} // namespace tallyfern::test
