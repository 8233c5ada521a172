/*
 * Pins down how a tag is drawn, from plain values in to plain values out, with no widget involved.
 * An icon setting and a name go in, and the letters or symbol name come out with a size, along
 * with paints, chip text, the order of visible tags and subtype colours. Most tests compare whole
 * result structs, so a change in one field shows up too. The texts and sizes are exact, and a
 * changed rule needs its row here changed with it.
 */
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Content = TagBadgeContent;

TEST(TagBadgeModel, ContentOfAnIcon) {
    struct Case {
        const char* what;
        const char* name;
        TagIcon icon;
        Content expected;
    };
    // The number after the text depends on what is drawn: 0.8 for one letter, 0.7 for two, 0.65
    // for a symbol. Letters are cut to two and put in upper case, so "abc" gives "AB". "éa" gives
    // "ÉA", so case and count go by character, not by byte.
    const Case cases[] = {
        {"empty letters take the name",
         "groceries",
         TagIcon::letter(""),
         {Content::Kind::letters, "GR", 0.7}},
        {"three letters keep two",
         "x",
         TagIcon::letter("abc"),
         {Content::Kind::letters, "AB", 0.7}},
        {"one letter", "x", TagIcon::letter("q"), {Content::Kind::letters, "Q", 0.8}},
        {"two letters", "x", TagIcon::letter("éa"), {Content::Kind::letters, "ÉA", 0.7}},
        {"calendar drawn as it is",
         "x",
         TagIcon::symbol(SymbolSetting::calendar),
         {Content::Kind::symbol, "calendar", 0.65}},
        {"house filled",
         "x",
         TagIcon::symbol(SymbolSetting::house),
         {Content::Kind::symbol, "house.fill", 0.65}},
        {"automatic by hand draws nothing", "x", TagIcon::automatic(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tagBadgeContent(c.name, c.icon), c.expected);
    }
}

TEST(TagBadgeModel, BadgeFromATagDerivesLettersAndShape) {
    // No icon is given, so the letters come from the name. Two words give their initials, "JD",
    // while the single word "groceries" above gives its first two letters, "GR".
    const Tag owner = Tag::make("Jane Doe", ColorSetting::blue, std::nullopt, 1, TagKind::people());
    EXPECT_EQ(badgeIcon(owner).iconCase(), TagIcon::Case::letter);
    EXPECT_EQ(tagBadgeContent(owner.name, badgeIcon(owner)).text, "JD");
    EXPECT_TRUE(isCircleBadge(owner));
    const Tag category =
        Tag::make("Food", ColorSetting::orange, TagIcon::symbol(SymbolSetting::forkKnife), 1,
                  TagKind::category(ItemSubtype::expense));
    EXPECT_FALSE(isCircleBadge(category));
}

TEST(TagBadgeModel, StylesByProminenceAndBackground) {
    using P = BadgePaint;
    // The second flag turns the middle paint into primaryLabel whatever the first flag is; the
    // first flag decides whether the remaining paints are filled, clear or coloured.
    EXPECT_EQ(tagBadgeStyle(true, false),
              (TagBadgeStyle{P::gradient, P::contrasting, P::gradient}));
    EXPECT_EQ(tagBadgeStyle(true, true), (TagBadgeStyle{P::clear, P::primaryLabel, P::clear}));
    EXPECT_EQ(tagBadgeStyle(false, false), (TagBadgeStyle{P::clear, P::color, P::colorSecondary}));
    EXPECT_EQ(tagBadgeStyle(false, true),
              (TagBadgeStyle{P::clear, P::primaryLabel, P::primaryLabel}));
}

TEST(TagBadgeModel, ChipTextPadsShortNames) {
    // Short names without a symbol are padded evenly on both sides: "A" by two spaces, "Work" by
    // one, "Travel" by none. "Trip" is as short as "Work" but stays bare, because a symbol stands
    // beside it.
    EXPECT_EQ(tagChipText("A", TagIcon::letter("A")), (TagChipText{std::nullopt, "  A  "}));
    EXPECT_EQ(tagChipText("Work", TagIcon::automatic()), (TagChipText{std::nullopt, " Work "}));
    EXPECT_EQ(tagChipText("Travel", TagIcon::automatic()), (TagChipText{std::nullopt, "Travel"}));
    EXPECT_EQ(tagChipText("Trip", TagIcon::symbol(SymbolSetting::airplane)),
              (TagChipText{"airplane", "Trip"}));
}

TEST(TagBadgeModel, VisibleNameTagsAreOwnersThenLabels) {
    // The id doubles as the name and replaces the tagId that make gave, so the result can be
    // compared by readable ids.
    const auto tag = [](const char* id, TagKind kind, std::int64_t order) {
        Tag made = Tag::make(id, ColorSetting::blue, std::nullopt, order, kind);
        made.tagId = id;
        return made;
    };
    // Deliberately out of order: owner3 comes before owner1, and label0 has the lowest order
    // number yet must come last, which shows that kind is compared before order.
    const std::vector<Tag> tags{
        tag("label0", TagKind::label(ItemSubtype::expense), 0),
        tag("owner3", TagKind::people(), 3),
        tag("category", TagKind::category(ItemSubtype::expense), 0),
        tag("owner1", TagKind::people(), 1),
        tag("hidden", TagKind::people(), 2),
    };
    std::vector<std::string> ids;
    for (const Tag& shown : visibleNameTags(tags, {"hidden"})) {
        ids.push_back(shown.tagId);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"owner1", "owner3", "label0"}));
    // tags[2] is the category; with nothing hidden it is still left out, because of its kind.
    EXPECT_TRUE(visibleNameTags({tags[2]}, {}).empty());
}

TEST(TagBadgeModel, SubtypeBadges) {
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::pension), ColorSetting::blue);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::expenseLog), ColorSetting::orange);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::expected), ColorSetting::teal);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::lineOfCredit), ColorSetting::red);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::crypto), ColorSetting::green);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::withdrawal), ColorSetting::purple);
    EXPECT_EQ(subtypeBadgeColor(ItemSubtype::collectible), ColorSetting::indigo);
    EXPECT_EQ(subtypeBadgeText(ItemSubtype::creditCard), "CREDIT CARD");
}

} // namespace
} // namespace tallyfern
