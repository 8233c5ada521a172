#include "Model/Records/DashboardWidget.h"

#include "RecordTesting.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyfern {
namespace {

using test::array;
using test::dictionary;
using test::text;

using Entries = std::vector<std::pair<std::string, Value>>;

Value storedWidget(const Entries& extra) {
    Value stored = dictionary(
        {{"id", text("W1")}, {"did", text("D1")}, {"t", text("netWorth")}, {"sz", text("small")}});
    for (const auto& [key, value] : extra) {
        stored.set(key, value);
    }
    return stored;
}

DashboardWidget newWidget() {
    return DashboardWidget::make("D1", "savingsGoal", "medium", std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, 2, 1);
}

TEST(DashboardWidget, MinimalAndFullRecordsKeepTheirKeys) {
    test::expectSamplesKeepTheirKeys(test::widgetSamples());
    const Value stored = test::storedForm(test::widgetSamples()[1].record);
    EXPECT_EQ(*stored.find("per"), text("monthly"));
    EXPECT_EQ(*stored.find("tax"), text("afterTax"));
    EXPECT_EQ(*stored.find("tx"), text("txF"));
    EXPECT_EQ(*stored.find("sts"), array({text("chk"), text("sav")}));
}

TEST(DashboardWidget, OnlyTheRequiredKeys) {
    const auto widget = test::decodeValue<DashboardWidget>(storedWidget({}));
    EXPECT_EQ(widget.column, 0);
    EXPECT_EQ(widget.row, 0);
    EXPECT_EQ(widget.subtypes, std::nullopt);
    EXPECT_EQ(widget.minimum, std::nullopt);
    EXPECT_EQ(test::keysOf(encodeToValue(widget)),
              (std::vector<std::string>{"id", "did", "t", "sz", "col", "row"}));
    for (const char* key : {"id", "did", "t", "sz"}) {
        SCOPED_TRACE(key);
        const Value stored = test::without(storedWidget({}), key);
        EXPECT_EQ(test::decodingFailureKind<DashboardWidget>(stored),
                  DecodingError::Kind::keyNotFound);
    }
}

TEST(DashboardWidget, CodesAndValues) {
    struct Case {
        const char* name;
        Entries extra;
        std::string failure; // "no error" when it reads
    };
    const Case cases[] = {
        {"period annual", {{"per", text("annual")}}, "no error"},
        {"period yearly", {{"per", text("yearly")}}, "Unknown WidgetPeriod raw value: yearly"},
        {"tax mode gross", {{"tax", text("gross")}}, "no error"},
        {"tax mode beforeTax",
         {{"tax", text("beforeTax")}},
         "Unknown WidgetTaxMode raw value: beforeTax"},
        {"legacy tax status", {{"tx", text("txS")}}, "no error"},
        {"unknown tax status", {{"tx", text("tax")}}, "Unknown AccountTaxStatus raw value: tax"},
        {"unknown subtype",
         {{"sts", array({text("chk"), text("zz")})}},
         "Unknown ItemSubtype raw value: zz"},
        {"unknown colour", {{"ac", text("Mint")}}, "Unknown ColorSetting raw value: Mint"},
        {"negative column", {{"col", test::integer(-2)}}, "no error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::decodingFailure<DashboardWidget>(storedWidget(c.extra)), c.failure);
    }
    EXPECT_EQ(test::decodeValue<DashboardWidget>(storedWidget({{"col", test::integer(-2)}})).column,
              -2);
    EXPECT_EQ(test::decodeValue<DashboardWidget>(storedWidget({{"tx", text("txS")}})).taxStatus,
              AccountTaxStatus::taxAdvantaged);
}

TEST(DashboardWidget, SubtypeSets) {
    const auto repeated = test::decodeValue<DashboardWidget>(
        storedWidget({{"sts", array({text("chk"), text("chk"), text("ret"), text("hsa")})}}));
    EXPECT_EQ(repeated.subtypes,
              (std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::contribution}));

    const auto empty = test::decodeValue<DashboardWidget>(storedWidget({{"sts", array({})}}));
    ASSERT_TRUE(empty.subtypes.has_value());
    EXPECT_TRUE(empty.subtypes->empty());
    const Value written = encodeToValue(empty);
    EXPECT_EQ(written.find("sts"), nullptr);
    const auto reread = test::decodeValue<DashboardWidget>(written);
    EXPECT_EQ(reread.subtypes, std::nullopt);
    EXPECT_NE(empty, reread);
    // Both filter nothing: a subtypes predicate with an empty set passes every row.
    EXPECT_EQ(empty.configurationFilter().predicates.size(), 1u);
    EXPECT_TRUE(reread.configurationFilter().predicates.empty());
}

TEST(DashboardWidget, ConfigurationFilter) {
    DashboardWidget widget = newWidget();
    EXPECT_EQ(widget.configurationFilter(), ItemPipelineFilter());
    widget.subtypes = std::set<ItemSubtype>{ItemSubtype::savings, ItemSubtype::checking};
    widget.taxStatus = AccountTaxStatus::taxAdvantaged;
    const ItemPipelineFilter expected =
        ItemPipelineFilter(
            ItemPipelineFilter::Subtypes{{ItemSubtype::checking, ItemSubtype::savings}})
            .adding(ItemPipelineFilter::TaxStatuses{{AccountTaxStatus::taxAdvantaged}});
    EXPECT_EQ(widget.configurationFilter(), expected);
    widget.subtypes.reset();
    EXPECT_EQ(widget.configurationFilter(), ItemPipelineFilter(ItemPipelineFilter::TaxStatuses{
                                                {AccountTaxStatus::taxAdvantaged}}));
}

TEST(DashboardWidget, EqualityAndHashing) {
    const DashboardWidget a = newWidget();
    DashboardWidget b = a;
    b.title = "Other";
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<DashboardWidget>{}(a), std::hash<DashboardWidget>{}(b));
    b = a;
    b.minimum = std::nan("");
    EXPECT_NE(b, b);
    DashboardWidget c = a;
    c.subtypes = std::set<ItemSubtype>{ItemSubtype::stock, ItemSubtype::cash};
    DashboardWidget d = a;
    d.subtypes = std::set<ItemSubtype>{ItemSubtype::cash, ItemSubtype::stock};
    EXPECT_EQ(c, d);
}

struct Settings {
    std::string mode;
    int count = 0;
    void encode(KeyedEncoder& encoder) const {
        encoder.encode("mode", mode);
        encoder.encode("count", count);
    }
    static Settings decode(const KeyedDecoder& decoder) {
        return Settings{decoder.decode<std::string>("mode"), decoder.decode<int>("count")};
    }
    friend bool operator==(const Settings&, const Settings&) = default;
};

TEST(DashboardWidget, ConfigText) {
    DashboardWidget widget = newWidget();
    EXPECT_EQ(widget.decodedConfig<Settings>(), std::nullopt);
    widget.config = "";
    EXPECT_EQ(widget.decodedConfig<Settings>(), std::nullopt);
    widget.config = "{not json";
    EXPECT_EQ(widget.decodedConfig<Settings>(), std::nullopt);
    widget.config = "{\"mode\":1}";
    EXPECT_EQ(widget.decodedConfig<Settings>(), std::nullopt);

    widget.encodeConfig(Settings{"net", 3});
    EXPECT_EQ(widget.config, "{\"count\":3,\"mode\":\"net\"}");
    EXPECT_EQ(widget.decodedConfig<Settings>(), (Settings{"net", 3}));

    widget.encodeConfig(std::vector<Decimal>{Decimal::nan()});
    EXPECT_EQ(widget.config, std::nullopt);
}

} // namespace
} // namespace tallyfern
