#include "Model/Taxes/ProgressiveTaxBrackets.h"

#include "TaxTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tallyfern {
namespace {

using tax_test::dec;
using Row = ProgressiveTaxBrackets::Row;

TEST(ProgressiveTaxBracketsTest, TaxOfAmounts) {
    const ProgressiveTaxBrackets twoRates({{0, Percent(10)}, {10000, Percent(20)}});
    const ProgressiveTaxBrackets fromTenThousand({{10000, Percent(10)}});
    const ProgressiveTaxBrackets zeroInMiddle(
        {{0, Percent(10)}, {1000, Percent(0)}, {2000, Percent(30)}});
    const ProgressiveTaxBrackets none;
    struct Case {
        const char* name;
        const ProgressiveTaxBrackets& brackets;
        const char* amount;
        const char* tax;
    };
    const Case cases[] = {
        {"inside the upper bracket", twoRates, "15000", "2000"},
        {"at a tier: the bracket below", twoRates, "10000", "1000"},
        {"just above a tier", twoRates, "10000.01", "1000.002"},
        {"zero", twoRates, "0", "0"},
        {"negative", twoRates, "-500", "0"},
        {"below a first tier above zero", fromTenThousand, "9999", "0"},
        {"at a first tier above zero", fromTenThousand, "10000", "0"},
        {"above a first tier above zero", fromTenThousand, "10500", "50"},
        {"inside a zero-rate bracket", zeroInMiddle, "1500", "100"},
        {"above a zero-rate bracket", zeroInMiddle, "3000", "400"},
        {"no brackets", none, "1000000", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.brackets.tax(dec(c.amount)), dec(c.tax));
    }
}

TEST(ProgressiveTaxBracketsTest, CumulativeTaxAndOrder) {
    const ProgressiveTaxBrackets ordered({{0, Percent(10)}, {10000, Percent(20)}});
    const ProgressiveTaxBrackets reversed({{10000, Percent(20)}, {0, Percent(10)}});
    EXPECT_EQ(ordered.brackets(), reversed.brackets());
    ASSERT_EQ(ordered.brackets().size(), 2u);
    EXPECT_EQ(ordered.brackets()[1].cumulative, Decimal(1000));

    // Equal thresholds keep their given order; amounts above take the later rate.
    const ProgressiveTaxBrackets equal({{0, Percent(10)}, {100, Percent(20)}, {100, Percent(30)}});
    ASSERT_EQ(equal.brackets().size(), 3u);
    EXPECT_EQ(equal.brackets()[1].cumulative, Decimal(10));
    EXPECT_EQ(equal.brackets()[2].cumulative, Decimal(10));
    EXPECT_EQ(equal.brackets()[2].rate, Percent(30));
    EXPECT_EQ(equal.tax(Decimal(200)), Decimal(40));

    EXPECT_EQ(ProgressiveTaxBrackets().bracket(Decimal(5)), ProgressiveTaxBrackets::Bracket{});
}

TEST(ProgressiveTaxBracketsTest, StoredRowsAreSortedThenTruncatedWithoutOverflow) {
    const std::vector<TaxBracketRow> rows = {
        {Uuid::random(), dec("20000.9"), Percent(6)},
        {Uuid::random(), dec("-0.5"), Percent(5)},
        {Uuid::random(), dec("1000000000000000000000000000000"), Percent(90)},
    };
    const auto brackets = ProgressiveTaxBrackets::fromStoredRows(rows);
    ASSERT_EQ(brackets.brackets().size(), 3u);
    EXPECT_EQ(brackets.brackets()[0].tier, Decimal(0));
    EXPECT_EQ(brackets.brackets()[1].tier, Decimal(20000));
    EXPECT_EQ(brackets.brackets()[2].tier,
              Decimal(static_cast<long long>(std::numeric_limits<std::int64_t>::max())));
    EXPECT_EQ(brackets.tax(Decimal(30000)), Decimal(1600));

    EXPECT_EQ(ProgressiveTaxBrackets::truncatedThreshold(
                  dec("-10000000000000000000000000000000000000000")),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ProgressiveTaxBrackets::truncatedThreshold(dec("10000.75")), 10000);
    EXPECT_EQ(ProgressiveTaxBrackets::truncatedThreshold(Decimal::nan()), 0);
}

} // namespace
} // namespace tallyfern
