/*
 * Checks the rules behind the tag sheets and the display settings, mostly on plain values: tags go
 * in, and changed tags, lists or refusals come out. TagDetailModel works on one tag's name and
 * icon and returns new tags for the caller to store, while TagLists filters, groups and sorts a
 * vector of them. A TagDetailModel instance matters where a mode switch must recall an earlier
 * symbol, so those steps share one object. The drag test goes through a ScenarioStore, and the
 * settings test reads and writes a MemoryDefaults.
 */
#include "Tallyfern/settings/logic/DisplaySettings.h"
#include "Tallyfern/settings/logic/TagDetailModel.h"
#include "Tallyfern/settings/logic/TagLists.h"

#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

using Mode = TagDetailModel::IconMode;
using S = ItemSubtype;

// Tags made without a sort order all share 1, so tests about ordering have to pass their own.
Tag tagOf(const std::string& name, TagKind kind, TagIcon icon = TagIcon::automatic(),
          std::int64_t sortOrder = 1) {
    return Tag::make(name, ColorSetting::blue, icon, sortOrder, kind);
}

std::vector<std::string> names(const std::vector<Tag>& tags) {
    std::vector<std::string> result;
    for (const Tag& tag : tags) {
        result.push_back(tag.name);
    }
    return result;
}

TEST(TagDetailModelTest, SuggestedSymbolsMatchWholeWordsInTableOrderRegardlessOfCase) {
    struct Case {
        const char* name;
        S subtype;
        std::optional<SymbolSetting> symbol;
    };
    // The table's order decides, not the order of words in the name: Car Insurance and Insurance
    // Car both give the car. A digit ends a word, so Rent2024 finds the house, but Gasoline finds
    // nothing because a keyword inside a longer word does not count. The subtype matters too: Food
    // has a symbol as an expense and none as a salary.
    const Case cases[] = {
        {"Car Insurance", S::expense, SymbolSetting::car}, // row 7 before row 14
        {"Insurance Car", S::expense, SymbolSetting::car},
        {"Kids' Daycare", S::expense, SymbolSetting::figureChild},
        {"Rent2024", S::expense, SymbolSetting::house},
        {"Gasoline", S::expense, std::nullopt},
        {"Food", S::expense, SymbolSetting::forkKnife},
        {"FOOD", S::expense, SymbolSetting::forkKnife},
        {"food", S::expense, SymbolSetting::forkKnife},
        {"Oil & Gas", S::stock, SymbolSetting::powerplug},
        {"Health Care", S::stock, SymbolSetting::stethoscope},
        {"Food", S::salary, std::nullopt},
        {"", S::expense, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagDetailModel::suggestedSymbol(c.name, c.subtype), c.symbol) << c.name;
    }
}

TEST(TagDetailModelTest, OfferedModesDependOnTheIconAndTheKind) {
    struct Case {
        const char* name;
        TagIcon icon;
        TagKind kind;
        std::vector<Mode> modes;
        Mode mode;
    };
    // Automatic is offered in each row, and so is the mode of the icon the tag already has, so a
    // label with a letter or symbol can keep it. Beyond that, a category or owner may move to a
    // symbol it does not yet have, while an automatic label gets no other choice. Letter mode is
    // not offered to the automatic tags here.
    const Case cases[] = {
        {"auto label", TagIcon::automatic(), TagKind::label(S::expense), {Mode::automatic},
         Mode::automatic},
        {"auto category", TagIcon::automatic(), TagKind::category(S::expense),
         {Mode::automatic, Mode::symbol}, Mode::automatic},
        {"letter owner", TagIcon::letter("AB"), TagKind::people(),
         {Mode::automatic, Mode::letter, Mode::symbol}, Mode::letter},
        {"letter label", TagIcon::letter("AB"), TagKind::label(S::stock),
         {Mode::automatic, Mode::letter}, Mode::letter},
        {"symbol label", TagIcon::symbol(SymbolSetting::car), TagKind::label(S::stock),
         {Mode::automatic, Mode::symbol}, Mode::symbol},
    };
    for (const Case& c : cases) {
        const TagDetailModel model(tagOf("Tag", c.kind, c.icon));
        EXPECT_EQ(model.modes(), c.modes) << c.name;
        EXPECT_EQ(model.iconMode(), c.mode) << c.name;
    }
}

TEST(TagDetailModelTest, SwitchingModesRemembersTheSymbolAndDerivesLetters) {
    Tag tag = tagOf("Groceries", TagKind::category(S::expense));
    TagDetailModel model(tag);
    tag = model.choosingMode(tag, Mode::symbol);
    // With no earlier symbol to return to, symbol mode starts at the bookmark.
    EXPECT_EQ(tag.icon, TagIcon::symbol(SymbolSetting::bookmark));
    // choosingSymbol is static, so it cannot tell the model about the cart. The model sees it in
    // the tag handed to the next choosingMode, which is why the result of each step must be passed
    // on to the following one.
    tag = TagDetailModel::choosingSymbol(tag, SymbolSetting::cart);
    tag = model.choosingMode(tag, Mode::automatic);
    EXPECT_EQ(tag.icon, TagIcon::automatic());
    tag = model.choosingMode(tag, Mode::symbol);
    EXPECT_EQ(tag.icon, TagIcon::symbol(SymbolSetting::cart));

    struct Case {
        const char* name;
        const char* letter;
    };
    // Letters are derived from the name, with leading spaces skipped and the first letter raised
    // to upper case; a blank name gives a question mark. Unlike a symbol, the earlier XY does not
    // come back after a visit to automatic.
    const Case cases[] = {{"  savings plan", "S"}, {"   ", "?"}};
    for (const Case& c : cases) {
        Tag lettered = tagOf(c.name, TagKind::people(), TagIcon::letter("XY"));
        TagDetailModel letters(lettered);
        lettered = letters.choosingMode(lettered, Mode::automatic);
        lettered = letters.choosingMode(lettered, Mode::letter);
        EXPECT_EQ(lettered.icon, TagIcon::letter(c.letter)) << c.name;
    }
}

TEST(TagDetailModelTest, TypedLettersAndRenamesRewriteLetterIconsOnly) {
    const Tag lettered = tagOf("Tag", TagKind::people(), TagIcon::letter("XY"));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Typed text is cut to two characters and put in upper case, so abc is stored as AB. Clearing
    // the field stores a question mark, not an empty icon. The é row needs case conversion beyond
    // ASCII.
    const Case cases[] = {{"abc", "AB"}, {"", "?"}, {"é", "É"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TagDetailModel::typingLetters(lettered, c.typed).icon, TagIcon::letter(c.stored))
            << c.typed;
    }
    // A rename replaces even letters that were typed by hand: XY becomes B for Budget.
    EXPECT_EQ(TagDetailModel::renaming(lettered, "Budget").icon, TagIcon::letter("B"));
    const Tag symbol = tagOf("Tag", TagKind::people(), TagIcon::symbol(SymbolSetting::car));
    EXPECT_EQ(TagDetailModel::renaming(symbol, "Budget").icon, symbol.icon);
    EXPECT_EQ(TagDetailModel::renaming(symbol, "Budget").name, "Budget");
}

TEST(TagDetailModelTest, ARenameOntoAnotherTagsNameIsRefusedNamingThatTag) {
    const std::vector<Tag> tags = {tagOf("Food", TagKind::category(S::expense)),
                                   tagOf("Rent", TagKind::category(S::expense))};
    const Tag rent = tags[1];
    // Names are compared without outer spaces or case, so fOOD with spaces around it collides with
    // Food. The message quotes the existing tag's spelling, not the typed one.
    EXPECT_EQ(TagDetailModel::renameRefusal(tags, TagDetailModel::renaming(rent, " fOOD ")),
              std::optional<std::string>("A tag named \u201cFood\u201d already exists."));
    // The list still holds Rent under its old name. A tag does not collide with its own entry,
    // otherwise a change of case alone would be refused.
    EXPECT_EQ(TagDetailModel::renameRefusal(tags, TagDetailModel::renaming(rent, "RENT")),
              std::nullopt);
    EXPECT_EQ(TagDetailModel::renameRefusal(tags, TagDetailModel::renaming(rent, "Groceries")),
              std::nullopt);
}

TEST(TagDetailModelTest, LeavingGivesOnlyAutomaticCategoryTagsTheirSuggestion) {
    struct Case {
        const char* name;
        Tag tag;
        std::optional<TagIcon> stored;
    };
    // An empty result means there is nothing to store. The first row meets all the conditions;
    // each later one breaks a single condition: no keyword, a subtype without suggestions, a kind
    // other than category, or an icon that is not automatic.
    const Case cases[] = {
        {"expense category", tagOf("Car Insurance", TagKind::category(S::expense)),
         TagIcon::symbol(SymbolSetting::car)},
        {"no keyword", tagOf("Gasoline", TagKind::category(S::expense)), std::nullopt},
        {"other subtype", tagOf("Car", TagKind::category(S::salary)), std::nullopt},
        {"owner", tagOf("Car", TagKind::people()), std::nullopt},
        {"label", tagOf("Car", TagKind::label(S::expense)), std::nullopt},
        {"letter icon", tagOf("Car", TagKind::category(S::expense), TagIcon::letter("C")),
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto stored = TagDetailModel::onDisappear(c.tag);
        EXPECT_EQ(stored ? std::optional(stored->icon) : std::nullopt, c.stored) << c.name;
        if (c.stored) {
            // The preview must already show the icon that leaving will store, so the tag does not
            // change its look when the sheet closes.
            EXPECT_EQ(TagDetailModel::previewTag(c.tag).icon, *c.stored) << c.name;
        }
    }
}

TEST(TagListsTest, TaggedSubtypesGroupExpensesThenHoldingsThenTheRestInDeclarationOrder) {
    // The input is deliberately out of order, starting with a vehicle, so the expected grouping
    // cannot come from the order of the tags.
    const std::vector<Tag> tags = {
        tagOf("a", TagKind::category(S::vehicle)), tagOf("b", TagKind::category(S::crypto)),
        tagOf("c", TagKind::category(S::salary)),  tagOf("d", TagKind::label(S::expenseLog)),
        tagOf("e", TagKind::category(S::expense)), tagOf("f", TagKind::category(S::expense)),
        tagOf("g", TagKind::category(S::stock)),   tagOf("h", TagKind::people()),
        tagOf("i", TagKind::label(S::rental)),
    };
    const auto rows = TagLists::taggedSubtypes(tags);
    std::vector<S> subtypes;
    std::vector<std::size_t> counts;
    for (const auto& row : rows) {
        subtypes.push_back(row.subtype);
        counts.push_back(row.categoryTagCount);
    }
    EXPECT_EQ(subtypes, (std::vector<S>{S::expense, S::expenseLog, S::stock, S::crypto, S::salary,
                                        S::rental, S::vehicle}));
    // Nine tags give seven rows: e and f share the expense row, which counts 2, and the owner tag
    // h has no subtype to list. Expense log and rental appear through the label tags d and i,
    // which make a row but are not category tags, hence their 0.
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 0, 1, 1, 1, 0, 1}));

    // A subtype leaves the add menu once it has a tag of either kind. Rental has just a label tag
    // and is gone; freelance has none and is still offered.
    const auto addable = TagLists::addableSubtypes(tags);
    EXPECT_EQ(std::count(addable.begin(), addable.end(), S::rental), 0) << "a label tag counts";
    EXPECT_EQ(std::count(addable.begin(), addable.end(), S::freelance), 1);
}

TEST(TagListsTest, TheAddMenuOffersTheEighteenTaggableSubtypesInDeclarationOrder) {
    // With no tags nothing is taken yet, so this is the full menu. Expense log is not in it,
    // although a tag of that subtype still gets a row in taggedSubtypes.
    EXPECT_EQ(TagLists::addableSubtypes({}),
              (std::vector<S>{S::salary, S::freelance, S::rental, S::pension, S::socialSecurity,
                              S::cashBack, S::expense, S::checking, S::savings, S::creditCard,
                              S::loan, S::mortgage, S::stock, S::crypto, S::contribution,
                              S::property, S::vehicle, S::collectible}));
}

TEST(TagListsTest, OwnersFollowSortOrderAndEqualOrdersKeepTheStoresOrder) {
    // Sam and Jo share order 3, so they must stay as given, Sam first, which takes a stable sort.
    // Food has the lowest order but is left out as a category.
    const std::vector<Tag> tags = {
        tagOf("Sam", TagKind::people(), TagIcon::automatic(), 3),
        tagOf("Food", TagKind::category(S::expense), TagIcon::automatic(), 1),
        tagOf("Alex", TagKind::people(), TagIcon::automatic(), 2),
        tagOf("Jo", TagKind::people(), TagIcon::automatic(), 3),
    };
    EXPECT_EQ(names(TagLists::ownerTags(tags)), (std::vector<std::string>{"Alex", "Sam", "Jo"}));
    EXPECT_EQ(TagLists::deleteTitle("Alex"), "Delete \"Alex\"?");
    EXPECT_EQ(TagLists::deleteTitle(""), "Delete \"\"?");
}

TEST(TagListsTest, DragOffsetsReorderOnlyTheListsOwnKind) {
    struct Case {
        const char* name;
        std::set<std::size_t> offsets;
        std::size_t destination;
        std::vector<std::string> owners;
    };
    // The destination is a gap in the list as it was before the move. Moving A and C to gap 2 of
    // A, B, C puts them after B, giving B, A, C; gap 3 is the end. An offset of 3 points past the
    // last owner and moves nothing.
    const Case cases[] = {
        {"last to top", {2}, 0, {"C", "A", "B"}},
        {"first to end", {0}, 3, {"B", "C", "A"}},
        {"two to the middle", {0, 2}, 2, {"B", "A", "C"}},
        {"out of range", {3}, 0, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        Scenario scenario(ScenarioInfo("s", "Finances", Currency::USD), {}, {}, {}, {});
        auto store = ScenarioStore::create(scenario, std::make_shared<FakeClock>());
        // Categories are inserted before and after the owners, so a position in the whole list
        // differs from one among the owners: offset 0 must mean A, not Food.
        store->insertTag(tagOf("Food", TagKind::category(S::expense)));
        for (const char* owner : {"A", "B", "C"}) {
            store->insertTag(tagOf(owner, TagKind::people()));
        }
        store->insertTag(tagOf("Rent", TagKind::category(S::expense)));
        store->reorderTagsInCategory(TagKind::people(), c.offsets, c.destination);
        EXPECT_EQ(names(TagLists::ownerTags(store->tags())), c.owners) << c.name;
        EXPECT_EQ(names(TagLists::tagsOfKind(store->tags(), TagKind::category(S::expense))),
                  (std::vector<std::string>{"Food", "Rent"}))
            << c.name;
    }
}

TEST(DisplaySettingsTest, ReadsDefaultsForMissingOrUnreadableValuesAndWritesRawTexts) {
    MemoryDefaults defaults;
    DisplaySettings settings(defaults);
    EXPECT_EQ(settings.column(), MonthQuarterYear::Column::monthly);
    EXPECT_TRUE(settings.showFolderBadges());
    // Neither text can be read as its setting, so both fall back to the values used for missing
    // keys instead of failing.
    defaults.setString("mqyColumn", "weekly");
    defaults.setString("showFolderBadges", "maybe");
    EXPECT_EQ(settings.column(), MonthQuarterYear::Column::monthly);
    EXPECT_TRUE(settings.showFolderBadges());

    settings.setColumn(MonthQuarterYear::Column::quarterly);
    settings.setShowFolderBadges(false);
    // The raw text is the saved form. Changing it would make choices already stored unreadable and
    // send them back to the default.
    EXPECT_EQ(defaults.string("mqyColumn"), "quarterly");
    EXPECT_EQ(defaults.boolean("showFolderBadges"), false);
    EXPECT_EQ(settings.column(), MonthQuarterYear::Column::quarterly);
}

} // namespace
} // namespace tallyfern
