#include "Model/Records/TagKind.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

TEST(TagKind, StoredForms) {
    struct Case {
        const char* name;
        TagKind kind;
        Value stored;
    };
    const Case cases[] = {
        {"category", TagKind::category(ItemSubtype::expense),
         dictionary({{"k", text("c")}, {"s", text("exp")}})},
        {"label", TagKind::label(ItemSubtype::stock),
         dictionary({{"k", text("t")}, {"s", text("stk")}})},
        {"people", TagKind::people(), dictionary({{"k", text("p")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeToValue(c.kind), c.stored);
        EXPECT_EQ(test::decodeValue<TagKind>(c.stored), c.kind);
    }
}

TEST(TagKind, ReadingOnItsOwn) {
    const auto expense = TagKind::category(ItemSubtype::expense);
    struct Case {
        const char* name;
        Value stored;
        std::optional<TagKind> expected; // nothing: reading fails
    };
    const Case cases[] = {
        {"unknown k", dictionary({{"k", text("x")}}), expense},
        {"legacy subtype code in s", dictionary({{"k", text("c")}, {"s", text("ret")}}),
         TagKind::category(ItemSubtype::contribution)},
        {"category without s", dictionary({{"k", text("c")}}), std::nullopt},
        {"label with unknown s", dictionary({{"k", text("t")}, {"s", text("zzz")}}), std::nullopt},
        {"record without k falls back to plain text", dictionary({{"s", text("exp")}}),
         std::nullopt},
        {"legacy text stocks", text("stocks"), TagKind::category(ItemSubtype::stock)},
        {"legacy text in capitals", text("STOCKS"), TagKind::category(ItemSubtype::stock)},
        {"legacy text expenses", text("expenses"), expense},
        {"legacy text income", text("income"), expense},
        {"a number", test::integer(1), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(test::decodeValue<TagKind>(c.stored), *c.expected);
        } else {
            EXPECT_NE(test::decodingFailure<TagKind>(c.stored), "no error");
        }
    }
}

TEST(TagKind, Properties) {
    const TagKind expenseCategory = TagKind::category(ItemSubtype::expense);
    const TagKind stockLabel = TagKind::label(ItemSubtype::stock);
    const TagKind people = TagKind::people();

    EXPECT_TRUE(expenseCategory.isGroupable());
    EXPECT_FALSE(stockLabel.isGroupable());
    EXPECT_TRUE(people.isGroupable());

    for (ItemSubtype subtype : allItemSubtypes()) {
        EXPECT_TRUE(people.appliesTo(subtype));
        EXPECT_EQ(stockLabel.appliesTo(subtype), subtype == ItemSubtype::stock);
    }
    EXPECT_EQ(people.subtype(), std::nullopt);
    EXPECT_EQ(stockLabel.subtype(), ItemSubtype::stock);
    EXPECT_EQ(people.displayName(), "Owner");
    EXPECT_EQ(TagKind::category(ItemSubtype::checking).displayName(), "Checking Account");
}

TEST(TagKind, SectionOrder) {
    struct Case {
        TagKind kind;
        int order;
    };
    const Case cases[] = {
        {TagKind::category(ItemSubtype::expense), 0},
        {TagKind::category(ItemSubtype::expenseLog), 0},
        {TagKind::label(ItemSubtype::expense), 1},
        {TagKind::category(ItemSubtype::stock), 2},
        {TagKind::category(ItemSubtype::crypto), 2},
        {TagKind::label(ItemSubtype::crypto), 3},
        {TagKind::category(ItemSubtype::salary), 4},
        {TagKind::label(ItemSubtype::mortgage), 5},
        {TagKind::people(), 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind.sectionOrder(), c.order) << c.kind.displayName();
    }
}

TEST(TagKind, EqualityAndHashing) {
    EXPECT_EQ(TagKind::category(ItemSubtype::expense), TagKind::category(ItemSubtype::expense));
    EXPECT_NE(TagKind::category(ItemSubtype::expense), TagKind::label(ItemSubtype::expense));
    EXPECT_NE(TagKind::category(ItemSubtype::expense), TagKind::category(ItemSubtype::stock));
    EXPECT_EQ(TagKind::people(), TagKind::people());
    const std::hash<TagKind> hash;
    const TagKind loanLabel = TagKind::label(ItemSubtype::loan);
    EXPECT_EQ(hash(loanLabel), hash(TagKind::label(ItemSubtype::loan)));
    EXPECT_NE(hash(loanLabel), hash(TagKind::category(ItemSubtype::loan)));
    EXPECT_NE(hash(loanLabel), hash(TagKind::label(ItemSubtype::stock)));
}

} // namespace
} // namespace tallyfern
