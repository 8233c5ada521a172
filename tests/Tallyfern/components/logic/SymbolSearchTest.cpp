/*
 * Exercises the symbol picker's search: the symbols on offer, their keywords, and what a typed
 * query finds among them.
 */
#include "Tallyfern/components/logic/SymbolSearch.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Sym = SymbolSetting;

TEST(SymbolSearch, EveryOfferedSymbolHasKeywords) {
    ASSERT_EQ(symbolChoices().size(), 171u);
    for (const auto symbol : symbolChoices())
        EXPECT_FALSE(symbolKeywords(symbol).empty()) << code(symbol);
    EXPECT_TRUE(symbolKeywords(Sym::tag).empty()) << "system symbols are never offered";
}

TEST(SymbolSearch, Queries) {
    struct Case {
        const char* name;
        std::string_view query;
        std::vector<SymbolSetting> found;
    };
    // Results are compared in order, not as a set. The query is matched as one piece of text,
    // inner space included, so "real estate" finds the house and "estate real" finds nothing.
    const Case cases[] = {
        {"part of a word", "gro", {Sym::chart, Sym::cart, Sym::basket, Sym::carrot, Sym::folder}},
        {"upper case query", "BANK", {Sym::building}},
        {"spaces and tabs trimmed", " \tbank ", {Sym::building}},
        {"two words side by side", "real estate", {Sym::house}},
        {"two words in the other order", "estate real", {}},
        {"nothing matches", "zzzqqq", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchSymbols(c.query), c.found);
    }
}

// A query of spaces is trimmed to an empty one, and that filters nothing out.
TEST(SymbolSearch, EmptyOrBlankShowsAll) {
    EXPECT_EQ(searchSymbols("").size(), 171u);
    EXPECT_EQ(searchSymbols("   ").size(), 171u);
}

} // namespace
} // namespace tallyfern
