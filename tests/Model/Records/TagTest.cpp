#include "Model/Records/Tag.h"
#include "Model/Records/TagNames.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

Value storedTag(std::initializer_list<std::pair<std::string, Value>> extra) {
    Value stored = dictionary({{"id", text("T1")},
                               {"n", text("Food")},
                               {"c", text("green")},
                               {"i", text("letter:FO")},
                               {"so", test::integer(3)}});
    for (const auto& [key, value] : extra) {
        stored.set(key, value);
    }
    return stored;
}

TEST(Tag, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::tagSamples());
    const Tag minimal = test::tagSamples()[0].record;
    EXPECT_EQ(minimal.icon, TagIcon::automatic());
    EXPECT_EQ(minimal.modified, Instant::distantPast());
    EXPECT_EQ(minimal.tagId.size(), 22u);
}

TEST(Tag, KindNeverFailsATag) {
    const auto expense = TagKind::category(ItemSubtype::expense);
    struct Case {
        const char* name;
        std::optional<Value> cat; // nothing: the key is missing
        TagKind expected;
    };
    const Case cases[] = {
        {"missing", std::nullopt, expense},
        {"legacy text in capitals", text("STOCKS"), TagKind::category(ItemSubtype::stock)},
        {"legacy text income", text("income"), expense},
        {"category without subtype", dictionary({{"k", text("c")}}), expense},
        {"unknown subtype", dictionary({{"k", text("t")}, {"s", text("nope")}}), expense},
        {"a number", test::integer(4), expense},
        {"people", dictionary({{"k", text("p")}}), TagKind::people()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value stored = storedTag({});
        if (c.cat) {
            stored.set("cat", *c.cat);
        }
        EXPECT_EQ(test::decodeValue<Tag>(stored).kind, c.expected);
    }
}

TEST(Tag, UnreadableIconTextIsTheQuestionMark) {
    const Tag tag = test::decodeValue<Tag>(storedTag({{"i", text("pawPrint")}}));
    EXPECT_EQ(tag.icon, TagIcon::letter("?"));
    EXPECT_EQ(test::decodeValue<Tag>(storedTag({{"i", text("pawprint")}})).icon,
              TagIcon::symbol(SymbolSetting::pawPrint));
}

TEST(Tag, RequiredKeysAndColourCodes) {
    for (const char* key : {"id", "n", "c", "i", "so"}) {
        SCOPED_TRACE(key);
        const Value stored = test::without(storedTag({}), key);
        EXPECT_EQ(test::decodingFailureKind<Tag>(stored), DecodingError::Kind::keyNotFound);
    }
    EXPECT_EQ(test::decodingFailure<Tag>(storedTag({{"c", text("Green")}})),
              "Unknown ColorSetting raw value: Green");
    EXPECT_EQ(test::decodingFailureKind<Tag>(storedTag({{"i", test::integer(1)}})),
              DecodingError::Kind::typeMismatch);
}

TEST(Tag, EffectiveIconDerivesLettersFromTheName) {
    Tag tag = test::decodeValue<Tag>(storedTag({{"i", text("auto")}, {"n", text("home office")}}));
    EXPECT_EQ(tag.iconEffective(), TagIcon::letter("HO"));
    tag.icon = TagIcon::symbol(SymbolSetting::house);
    EXPECT_EQ(tag.iconEffective(), TagIcon::symbol(SymbolSetting::house));
}

TEST(Tag, EqualityIncludesTheModificationTime) {
    const Tag a = test::decodeValue<Tag>(storedTag({}));
    Tag b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Tag>{}(a), std::hash<Tag>{}(b));
    b.modified = Instant{1};
    EXPECT_NE(a, b);
}

TEST(Tag, NamesThatDifferOnlyInCaseOrSurroundingSpacesClash) {
    const auto expense = TagKind::category(ItemSubtype::expense);
    const auto salary = TagKind::category(ItemSubtype::salary);
    const auto expenseLabel = TagKind::label(ItemSubtype::expense);
    const auto people = TagKind::people();
    const Tag stored = Tag::make("Food", ColorSetting::green, std::nullopt, 1, expense);
    const Tag street = Tag::make("Straße", ColorSetting::blue, std::nullopt, 2, people);
    const Tag blank = Tag::make("  ", ColorSetting::red, std::nullopt, 3, expense);
    const std::vector<Tag> tags = {stored, street, blank};
    struct Case {
        const char* label;
        std::string name;
        TagKind kind;
        std::string id; // empty: a new tag
        const Tag* expected;
    };
    const std::vector<Case> cases = {
        {"other case", "food", expense, "", &tags[0]},
        {"surrounding spaces and tabs", " FOOD\t", expense, "", &tags[0]},
        {"full folding: ß is ss", "STRASSE", people, "", &tags[1]},
        {"the long s folds like s", "straſſe", people, "", &tags[1]},
        {"inner spaces count", "Fo od", expense, "", nullptr},
        {"another subtype", "food", salary, "", nullptr},
        {"a label of the same subtype", "FOOD", expenseLabel, "", nullptr},
        {"an owner", "Food", people, "", nullptr},
        {"the tag itself, re-cased", "FOOD", expense, stored.tagId, nullptr},
        {"blank names name nothing", "", expense, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tag candidate = Tag::make(c.name, ColorSetting::primary, std::nullopt, 9, c.kind);
        if (!c.id.empty()) {
            candidate.tagId = c.id;
        }
        EXPECT_EQ(clashingTag(tags, candidate), c.expected);
    }
}

} // namespace
} // namespace tallyfern
