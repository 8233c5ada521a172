/*
 * Checks the stored forms of the grouping choice, which holds either a tag or a kind of tag, and
 * of the group sort order. Values are encoded, compared key by key and decoded again, while
 * hand-built dictionaries cover forms that are read but not written here, such as plain kind
 * texts. Failing input is checked by its message and error kind where these are fixed, and
 * otherwise just for failing.
 */
#include "Model/Records/GroupBySelection.h"
#include "Model/Records/GroupSortOrder.h"

#include "Model/Records/RecordTesting.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

TEST(GroupBySelection, StoredForms) {
    const auto byTag = GroupBySelection::tag("TAG");
    const auto byKind = GroupBySelection::kind(TagKind::label(ItemSubtype::expense));
    EXPECT_EQ(test::keysOf(test::storedForm(byTag)), (std::vector<std::string>{"t"}));
    EXPECT_EQ(test::keysOf(test::storedForm(byKind)), (std::vector<std::string>{"c"}));
    // A kind is written in the keyed form, with its case under "k" and its subtype code under "s".
    EXPECT_EQ(*test::storedForm(byKind).find("c"),
              dictionary({{"k", text("t")}, {"s", text("exp")}}));
    EXPECT_EQ(test::roundTrip(byTag), byTag);
    EXPECT_EQ(test::roundTrip(byKind), byKind);
}

TEST(GroupBySelection, Reading) {
    struct Case {
        const char* name;
        Value stored;
        std::optional<GroupBySelection> expected; // nothing: fails
        // Compared only when `expected` is empty; an empty text here means that decoding must fail
        // but its wording is left open.
        std::string failure;
    };
    const auto stock = GroupBySelection::kind(TagKind::category(ItemSubtype::stock));
    const auto expense = GroupBySelection::kind(TagKind::category(ItemSubtype::expense));
    const Case cases[] = {
        {"tag wins over kind", dictionary({{"t", text("A")}, {"c", text("stocks")}}),
         GroupBySelection::tag("A"), ""},
        {"null tag falls back to kind", dictionary({{"t", Value::null()}, {"c", text("Stocks")}}),
         stock, ""},
        {"legacy kind text in any case", dictionary({{"c", text("sToCkS")}}), stock, ""},
        {"any other legacy text", dictionary({{"c", text("groceries")}}), expense, ""},
        {"keyed kind", dictionary({{"c", dictionary({{"k", text("p")}})}}),
         GroupBySelection::kind(TagKind::people()), ""},
        {"neither key", dictionary({{"x", text("A")}}), std::nullopt, "Expected 't' or 'c' key"},
        {"kind without its subtype", dictionary({{"c", dictionary({{"k", text("c")}})}}),
         std::nullopt, ""},
        {"tag of the wrong type", dictionary({{"t", test::integer(1)}}), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(test::decodeValue<GroupBySelection>(c.stored), *c.expected);
        } else if (!c.failure.empty()) {
            EXPECT_EQ(test::decodingFailure<GroupBySelection>(c.stored), c.failure);
            EXPECT_EQ(test::decodingFailureKind<GroupBySelection>(c.stored),
                      DecodingError::Kind::dataCorrupted);
        } else {
            // With no fixed wording, it is enough that the result differs from the text "no
            // error".
            EXPECT_NE(test::decodingFailure<GroupBySelection>(c.stored), "no error");
        }
    }
}

TEST(GroupBySelection, EqualityAndHashing) {
    const auto a = GroupBySelection::tag("A");
    EXPECT_EQ(a, GroupBySelection::tag("A"));
    EXPECT_NE(a, GroupBySelection::tag("B"));
    EXPECT_NE(GroupBySelection::kind(TagKind::people()),
              GroupBySelection::kind(TagKind::category(ItemSubtype::expense)));
    // Three values go in and two remain, because the second "A" equals the first; this holds only
    // while equal selections also hash alike.
    std::unordered_set<GroupBySelection> set{a, GroupBySelection::tag("A"),
                                             GroupBySelection::kind(TagKind::people())};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(a.tagId(), "A");
    EXPECT_EQ(a.tagKind(), std::nullopt);
}

TEST(GroupSortOrder, Codes) {
    const std::pair<GroupSortOrder, const char*> rows[] = {
        {GroupSortOrder::tag, "tag"},
        {GroupSortOrder::marketValue, "marketValue"},
        {GroupSortOrder::payments, "payments"},
    };
    for (const auto& [order, stored] : rows) {
        EXPECT_EQ(code(order), stored);
        EXPECT_EQ(groupSortOrderFromCode(stored), order);
        EXPECT_EQ(encodeToValue(order), text(stored));
        EXPECT_EQ(test::decodeValue<GroupSortOrder>(text(stored)), order);
    }
    // Codes match exactly, capital letters included, unlike the legacy kind texts above, where
    // "sToCkS" is still read as stocks.
    EXPECT_EQ(groupSortOrderFromCode("Tag"), std::nullopt);
    EXPECT_EQ(test::decodingFailure<GroupSortOrder>(text("market")),
              "Unknown GroupSortOrder raw value: market");
}

} // namespace
} // namespace tallyfern
