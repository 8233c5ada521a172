#include "Model/Records/Dashboard.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::array;
using test::dictionary;
using test::text;

DashboardWidget widget(const char* title) {
    DashboardWidget w = DashboardWidget::make("D", "netWorth", "small", std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt, 0, 0);
    w.title = title;
    return w;
}

TEST(Dashboard, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::dashboardSamples());
    const Dashboard back = test::roundTrip(test::dashboardSamples()[1].record);
    ASSERT_EQ(back.widgets.size(), 2u);
    EXPECT_EQ(back.widgets[0].type, "savingsGoal");
    EXPECT_EQ(back.widgets[1].type, "item");
}

TEST(Dashboard, DefaultsForMissingKeys) {
    const Value stored = dictionary({{"id", text("D1")}, {"n", text("Home")}});
    const Dashboard dashboard = test::decodeValue<Dashboard>(stored);
    EXPECT_EQ(dashboard.folderId, std::nullopt);
    EXPECT_EQ(dashboard.symbol, SymbolSetting::chartPie);
    EXPECT_EQ(dashboard.color, ColorSetting::primary);
    EXPECT_EQ(dashboard.layout, DashboardLayout::standard);
    EXPECT_EQ(dashboard.columnCount, 4);
    EXPECT_EQ(dashboard.sortOrder, 0);
    EXPECT_EQ(dashboard.pinnedWidgetId, std::nullopt);
    EXPECT_TRUE(dashboard.widgets.empty());
    EXPECT_EQ(dashboard.modified, Instant::distantPast());
    const Value written = encodeToValue(dashboard);
    EXPECT_EQ(test::keysOf(written), (std::vector<std::string>{"id", "n", "cols", "so"}));
    EXPECT_EQ(*written.find("cols"), test::integer(4));
    EXPECT_EQ(*written.find("so"), test::integer(0));
}

TEST(Dashboard, LayoutCodesAndUnboundedNumbers) {
    auto with = [](const char* key, Value value) {
        Value stored = dictionary({{"id", text("D1")}, {"n", text("Home")}});
        stored.set(key, std::move(value));
        return stored;
    };
    EXPECT_EQ(test::decodeValue<Dashboard>(with("lay", text("cmt"))).layout,
              DashboardLayout::comfortable);
    EXPECT_EQ(test::decodingFailure<Dashboard>(with("lay", text("comfortable"))),
              "Unknown DashboardLayout raw value: comfortable");
    EXPECT_EQ(test::decodingFailure<Dashboard>(with("lay", text("CMT"))),
              "Unknown DashboardLayout raw value: CMT");
    EXPECT_EQ(test::decodeValue<Dashboard>(with("cols", test::integer(0))).columnCount, 0);
    EXPECT_EQ(test::decodeValue<Dashboard>(with("cols", test::integer(-3))).columnCount, -3);
    EXPECT_EQ(test::decodingFailure<Dashboard>(with("clr", text("Orange"))),
              "Unknown ColorSetting raw value: Orange");
    EXPECT_EQ(test::decodingFailureKind<Dashboard>(dictionary({{"id", text("D1")}})),
              DecodingError::Kind::keyNotFound);
    // A widget that fails fails the dashboard.
    EXPECT_EQ(
        test::decodingFailure<Dashboard>(with("w", array({dictionary({{"id", text("W")},
                                                                      {"did", text("D1")},
                                                                      {"t", text("note")},
                                                                      {"sz", text("small")},
                                                                      {"per", text("yearly")}})}))),
        "Unknown WidgetPeriod raw value: yearly");
}

TEST(Dashboard, WidgetsCountFullyInEqualityButOnlyByIdInHashing) {
    const Dashboard a =
        Dashboard::make(std::nullopt, "Home", SymbolSetting::chartPie, ColorSetting::primary,
                        DashboardLayout::standard, 4, 0, std::nullopt, {widget("A")});
    Dashboard b = a;
    b.widgets[0].title = "Other";
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<Dashboard>{}(a), std::hash<Dashboard>{}(b));
    b = a;
    b.widgets.push_back(a.widgets[0]);
    EXPECT_NE(std::hash<Dashboard>{}(a), std::hash<Dashboard>{}(b));
}

} // namespace
} // namespace tallyfern
