#include "Model/Records/SymbolSetting.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

#include <set>

namespace tallyfern {
namespace {

TEST(SymbolSetting, CodesAreUniqueAndReadBack) {
    ASSERT_EQ(allSymbolSettings().size(), 202u);
    std::set<std::string_view> codes;
    for (SymbolSetting symbol : allSymbolSettings()) {
        SCOPED_TRACE(code(symbol));
        EXPECT_TRUE(codes.insert(code(symbol)).second);
        EXPECT_EQ(symbolSettingFromCode(code(symbol)), symbol);
        EXPECT_EQ(test::decodeValue<SymbolSetting>(encodeToValue(symbol)), symbol);
    }
}

TEST(SymbolSetting, TwoCasesAreStoredUnderOtherCodes) {
    EXPECT_EQ(code(SymbolSetting::forkKnife), "fork.knife");
    EXPECT_EQ(code(SymbolSetting::pawPrint), "pawprint");
    EXPECT_EQ(symbolSettingFromCode("fork.knife"), SymbolSetting::forkKnife);
    EXPECT_EQ(symbolSettingFromCode("pawprint"), SymbolSetting::pawPrint);
    EXPECT_EQ(symbolSettingFromCode("forkKnife"), std::nullopt);
    EXPECT_EQ(symbolSettingFromCode("pawPrint"), std::nullopt);
    EXPECT_EQ(test::decodingFailure<SymbolSetting>(test::text("pawPrint")),
              "Unknown SymbolSetting raw value: pawPrint");
}

TEST(SymbolSetting, AvailabilitySplitsAtChart) {
    EXPECT_EQ(availability(SymbolSetting::wandStars), SymbolAvailability::system);
    EXPECT_EQ(availability(SymbolSetting::chartBar), SymbolAvailability::system);
    EXPECT_EQ(availability(SymbolSetting::chart), SymbolAvailability::pickable);
    EXPECT_EQ(availability(SymbolSetting::hexagongrid), SymbolAvailability::pickable);
    const auto& choices = symbolChoices();
    ASSERT_EQ(choices.size(), 171u);
    EXPECT_EQ(choices.front(), SymbolSetting::chart);
    EXPECT_EQ(choices.back(), SymbolSetting::hexagongrid);
    for (SymbolSetting symbol : choices) {
        EXPECT_EQ(availability(symbol), SymbolAvailability::pickable);
    }
}

TEST(SymbolSetting, ImageNamesAndFilledVariants) {
    struct Row {
        SymbolSetting symbol;
        std::string_view sf;
        std::string_view sfFill;
    };
    const Row rows[] = {
        {SymbolSetting::tag, "tag", "tag.fill"},
        {SymbolSetting::forkKnife, "fork.knife", "fork.knife"},
        {SymbolSetting::hexagongrid, "circle.hexagongrid", "circle.hexagongrid.fill"},
        {SymbolSetting::safe, "lock", "lock.fill"},
        {SymbolSetting::building, "building.columns", "building.columns.fill"},
        {SymbolSetting::chart, "chart.line.uptrend.xyaxis", "chart.line.uptrend.xyaxis"},
        {SymbolSetting::functionSymbol, "function", "function"},
        {SymbolSetting::wandStars, "wand.and.stars", "wand.and.stars"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sf);
        EXPECT_EQ(sf(row.symbol), row.sf);
        EXPECT_EQ(sfFill(row.symbol), row.sfFill);
    }
    std::size_t withoutFill = 0;
    for (SymbolSetting symbol : allSymbolSettings()) {
        withoutFill += hasFilledVariant(symbol) ? 0 : 1;
    }
    EXPECT_EQ(withoutFill, 64u);
}

} // namespace
} // namespace tallyfern
