/*
 * Checks the investment total and the line about reinvested payments. Both figures run a query
 * over item snapshots and reduce the evaluation to one number with scalarOrZero, so a result still
 * loading reads as 0. reinvestmentText then turns the yearly amount into a line, or into nothing.
 */
#include "Tallyfern/widgets/logic/InvestmentFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

ItemSnapshotRef payer(std::string id, const char* yearly, PaymentCategory category) {
    return std::make_shared<const ItemSnapshot>(ItemSnapshot::flow(
        id, id, ItemSubtype::stock, Currency::USD, kToday, dec(yearly), category));
}

TEST(Investments, TotalUnderTheTaxStatusFilter) {
    const ItemSnapshotRows rows{holding("stock", ItemSubtype::stock, "ABC", "100", "100"),
                                holding("coin", ItemSubtype::crypto, "BTC", "1", "2500"),
                                balance("checking", ItemSubtype::checking, "999")};
    struct Case {
        const char* name;
        std::optional<AccountTaxStatus> taxStatus;
        Decimal total;
    };
    // The stock is worth 100 × 100 = 10000 and the coin 2500, so the total is 12500; the checking
    // balance is never part of it. The fixture holdings have standard tax status, so the
    // tax-advantaged filter matches none and yields 0.
    const Case cases[] = {
        {"all investments", std::nullopt, 12500},
        {"tax-advantaged only, none held", AccountTaxStatus::taxAdvantaged, 0},
        {"standard", AccountTaxStatus::standardDefault, 12500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DashboardWidget widget;
        widget.taxStatus = c.taxStatus;
        EXPECT_EQ(scalarOrZero(evaluate(investmentTotalQuery(widget, kToday, Currency::USD), rows)),
                  c.total);
    }
    EXPECT_EQ(scalarOrZero(ItemPipelineEvaluation::loading()), Decimal(0));
}

TEST(Investments, ReinvestmentLineCountsOnlyReinvestingHoldings) {
    const ItemSnapshotRows rows{payer("reinvests", "300", PaymentCategory::reinvestment),
                                payer("pays out", "200", PaymentCategory::income)};
    const Decimal reinvesting =
        scalarOrZero(evaluate(reinvestmentQuery({}, kToday, Currency::USD), rows));
    // The 200 paid out as income is left out, though both payers are stocks.
    EXPECT_EQ(reinvesting, Decimal(300));
    EXPECT_EQ(reinvestmentText(formatter(), Currency::USD, reinvesting), "Reinvesting $300/yr");
    // Zero and negative amounts give no line at all, not a line reading $0.
    EXPECT_EQ(reinvestmentText(formatter(), Currency::USD, Decimal(0)), std::nullopt);
    EXPECT_EQ(reinvestmentText(formatter(), Currency::USD, Decimal(-5)), std::nullopt);
}

} // namespace
} // namespace tallyfern
