#include "Model/Projection/Projection.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& entry : *value.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(PoolKey, EveryCaseRoundTripsAndKeysOfDifferentCasesDiffer) {
    const PoolKey keys[] = {PoolKey::transfer("item"), PoolKey::value("item"), PoolKey::standard(),
                            PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged)};
    for (const auto& key : keys) {
        EXPECT_EQ(decodeFromValue<PoolKey>(encodeToValue(key)), key);
        for (const auto& other : keys) {
            EXPECT_EQ(key == other, &key == &other);
        }
    }
    EXPECT_EQ(json::encode(PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged)),
              R"({"id":"txF","t":"ts"})");
    EXPECT_EQ(json::decode<PoolKey>(R"({"t":"ts","id":"txS"})"),
              PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged));
}

TEST(PoolKey, UnreadableKeysFail) {
    const char* texts[] = {R"({"t":"pool","id":"x"})", R"({"id":"x"})", R"({"t":"xfr"})",
                           R"({"t":"ts","id":"tax"})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)json::decode<PoolKey>(text), DecodingError);
    }
}

TEST(Projection, RequiredFieldsOnlyWriteExactlyTheFourKeys) {
    const FakeClock clock(Instant{1000});
    const auto rule =
        Projection::make("p1", PoolKey::transfer("item"), ProjectionType::rate, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, clock);
    EXPECT_EQ(rule.modified, Instant{1000});
    const Value stored = encodeToValue(rule);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"id", "pk", "lm", "t"}));
    const auto back = decodeFromValue<Projection>(stored);
    EXPECT_EQ(back, rule);
    EXPECT_FALSE(back.fraction || back.annualRate || back.annualAmount || back.label ||
                 back.taxStatus);
}

TEST(Projection, FullRuleRoundTripsAndMissingLmIsTheDistantPast) {
    const auto rule = json::decode<Projection>(
        R"({"id":"p","pk":{"t":"ts","id":"std"},"t":"amount","ar":"0.05","aa":"1200",)"
        R"("fr":"0.6","lb":"Bonus","ts":"txF"})");
    EXPECT_EQ(rule.modified, Instant::distantPast());
    EXPECT_EQ(rule.type, ProjectionType::amount);
    EXPECT_EQ(rule.annualRate, Decimal::precise("0.05"));
    EXPECT_EQ(rule.itemId(), nullptr);
    const Value stored = encodeToValue(rule);
    EXPECT_EQ(keysOf(stored),
              (std::vector<std::string>{"id", "pk", "lm", "t", "fr", "ar", "aa", "lb", "ts"}));
    EXPECT_EQ(decodeFromValue<Projection>(stored), rule);
    EXPECT_THROW(
        (void)json::decode<Projection>(R"({"id":"p","pk":{"t":"val","id":"i"},"t":"grow"})"),
        DecodingError);
}

TEST(Projection, EqualityCoversLabelAndModificationTime) {
    Projection a{"p", PoolKey::value("i"), Instant{0}, ProjectionType::rate, {}, {}, {}, {}, {}};
    Projection b = a;
    b.label = "other";
    Projection c = a;
    c.modified = Instant{5};
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(ProjectionProfile{}, ProjectionProfile{});
    // Equal profiles built apart hash alike, down to a rate written with another scale.
    const std::hash<ProjectionProfile> hash;
    const ProjectionProfile profile{Decimal::precise("0.05"), {a}};
    ProjectionProfile same;
    same.defaultGrowthRate = Decimal::precise("0.050");
    same.projections.push_back(a);
    ASSERT_EQ(profile, same);
    EXPECT_EQ(hash(profile), hash(same));
    EXPECT_NE(hash(profile), hash(ProjectionProfile{Decimal::precise("0.05"), {b}}));
    EXPECT_NE(hash(profile), hash(ProjectionProfile{}));
}

} // namespace
} // namespace tallyfern
