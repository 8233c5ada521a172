#include "Model/Payments/PaymentDescription.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyfern {
namespace {

using Basis = Payment::Basis;
using Occurs = Payment::Occurs;
using Kind = Occurs::Kind;

const CurrencyFormatter& dollars() {
    static const CurrencyFormatter formatter("en_US");
    return formatter;
}

PaymentDescription describe(Basis basis, const char* amount, Occurs occurs,
                            std::optional<double> units = std::nullopt,
                            std::optional<std::string> label = std::nullopt) {
    return PaymentDescription(Decimal::precise(amount), basis, std::move(occurs), Currency::USD,
                              units, std::move(label));
}

struct DescriptionCase {
    const char* name;
    PaymentDescription description;
    const char* summary;
    std::optional<std::string> basisDetail;
    std::optional<Decimal> perOccurrence;
};

TEST(PaymentDescriptionTest, AmountPhrasesInUSDollars) {
    const DescriptionCase cases[] = {
        {"fixed monthly", describe(Basis::fixed, "50", Occurs::monthlyLastWeekday()),
         "$50.00 at the end of each month", std::nullopt, Decimal(50)},
        {"yearly fixed quarterly",
         describe(Basis::yearlyFixed, "1200", Occurs::quarterlyMidMonth()),
         "$1,200.00 per year, paid as $300.00 every 3 months, around the 15th of Mar/Jun/Sep/Dec",
         "≈ $300.00 per occurrence", Decimal(300)},
        {"yearly fixed once", describe(Basis::yearlyFixed, "1200", Occurs::once()),
         "$1,200.00 per year", std::nullopt, std::nullopt},
        {"units without label", describe(Basis::units, "12.50", Occurs::weekly(), 3.0),
         "3 unit × $12.50 = $37.50 every week", "3 unit × $12.50", Decimal::precise("37.5")},
        {"units with a fraction", describe(Basis::units, "10", Occurs::daily(), 2.5, "seats"),
         "2.5 seats × $10.00 = $25.00 every day", "2.5 seats × $10.00", Decimal(25)},
        {"whole units", describe(Basis::units, "10", Occurs::daily(), 2.0, "seats"),
         "2 seats × $10.00 = $20.00 every day", "2 seats × $10.00", Decimal(20)},
        {"units absent", describe(Basis::units, "10", Occurs::daily()),
         "0 unit × $10.00 = $0.00 every day", "0 unit × $10.00", Decimal(10)},
        {"units not a number", describe(Basis::units, "10", Occurs::daily(), std::nan("")),
         "0 unit × $10.00 = $0.00 every day", "0 unit × $10.00", Decimal(10)},
        {"shares", describe(Basis::shares, "0.24", Occurs::quarterlyOnLastWeekday()),
         "$0.24/share every 3 months, at the end of Mar/Jun/Sep/Dec", std::nullopt, std::nullopt},
        {"yearly shares", describe(Basis::yearlyShares, "0.96", Occurs::quarterlyOnLastWeekday()),
         "$0.96/share per year, paid as $0.24/share every 3 months, at the end of Mar/Jun/Sep/Dec",
         std::nullopt, std::nullopt},
        {"yearly shares once", describe(Basis::yearlyShares, "0.96", Occurs::once()),
         "$0.96/share per year", std::nullopt, std::nullopt},
        {"period", describe(Basis::period, "700", Occurs::daily()), "$700.00 total over the period",
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.description.summary(dollars()), c.summary);
        EXPECT_EQ(c.description.basisDetail(dollars()), c.basisDetail);
        EXPECT_EQ(c.description.perOccurrenceAmount(), c.perOccurrence);
    }
}

TEST(PaymentDescriptionTest, LabelsAndPhrasesOfEveryRule) {
    const struct {
        Occurs occurs;
        const char* label;
        const char* phrase;
        const char* capitalised;
    } cases[] = {
        {Occurs::once(), "Once", "once", "Once"},
        {Occurs::daily(), "Daily", "every day", "Every day"},
        {Occurs::weekly(), "Weekly", "every week", "Every week"},
        {Occurs::monthlyLastWeekday(), "Monthly", "at the end of each month",
         "At the end of each month"},
        {Occurs::monthlyFirstWeekday(), "Monthly", "at the beginning of each month",
         "At the beginning of each month"},
        {Occurs::monthlyMidMonth(), "Monthly", "on the 15th of each month",
         "On the 15th of each month"},
        {Occurs::quarterlyOnLastWeekday(), "Quarterly",
         "every 3 months, at the end of Mar/Jun/Sep/Dec",
         "Every 3 months, at the end of Mar/Jun/Sep/Dec"},
        {Occurs::quarterlyOnFirstWeekday(), "Quarterly",
         "every 3 months, at the beginning of Mar/Jun/Sep/Dec",
         "Every 3 months, at the beginning of Mar/Jun/Sep/Dec"},
        {Occurs::quarterlyMidMonth(), "Quarterly",
         "every 3 months, around the 15th of Mar/Jun/Sep/Dec",
         "Every 3 months, around the 15th of Mar/Jun/Sep/Dec"},
        {Occurs::quarterlyJanOnLastWeekday(), "Quarterly",
         "every 3 months, at the end of Jan/Apr/Jul/Oct",
         "Every 3 months, at the end of Jan/Apr/Jul/Oct"},
        {Occurs::quarterlyJanOnFirstWeekday(), "Quarterly",
         "every 3 months, at the beginning of Jan/Apr/Jul/Oct",
         "Every 3 months, at the beginning of Jan/Apr/Jul/Oct"},
        {Occurs::quarterlyJanMidMonth(), "Quarterly",
         "every 3 months, around the 15th of Jan/Apr/Jul/Oct",
         "Every 3 months, around the 15th of Jan/Apr/Jul/Oct"},
        {Occurs::quarterlyFebOnLastWeekday(), "Quarterly",
         "every 3 months, at the end of Feb/May/Aug/Nov",
         "Every 3 months, at the end of Feb/May/Aug/Nov"},
        {Occurs::quarterlyFebOnFirstWeekday(), "Quarterly",
         "every 3 months, at the beginning of Feb/May/Aug/Nov",
         "Every 3 months, at the beginning of Feb/May/Aug/Nov"},
        {Occurs::quarterlyFebMidMonth(), "Quarterly",
         "every 3 months, around the 15th of Feb/May/Aug/Nov",
         "Every 3 months, around the 15th of Feb/May/Aug/Nov"},
        {Occurs::yearlyFirstWeekday(), "Yearly", "at the beginning of each year",
         "At the beginning of each year"},
        {Occurs::yearlyLastWeekday(), "Yearly", "at the end of each year",
         "At the end of each year"},
        {Occurs::yearlyMidYear(), "Yearly", "around mid-year", "Around mid-year"},
        {Occurs::yearlyOnDate(3, 15), "Yearly in Mar", "yearly on Mar 15", "Yearly on Mar 15"},
        {Occurs::yearlyOnDate(12, 1), "Yearly in Dec", "yearly on Dec 1", "Yearly on Dec 1"},
        {Occurs::yearlyOnDate(13, 15), "Yearly in ???", "yearly on ??? 15", "Yearly on ??? 15"},
        {Occurs::fromCode("FREQ=WEEKLY;BYDAY=MO,TH"), "Custom", "on a custom schedule",
         "On a custom schedule"},
        // A custom rule is never described by its content, even when it equals a named one.
        {Occurs::fromCode("FREQ=DAILY"), "Custom", "on a custom schedule", "On a custom schedule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occurs.stringValue());
        const auto description = describe(Basis::fixed, "1", c.occurs);
        EXPECT_EQ(description.frequencyLowResolutionLabel(), c.label);
        EXPECT_EQ(description.frequency(), c.phrase);
        EXPECT_EQ(description.frequencyLabel(), c.capitalised);
    }
}

TEST(PaymentDescriptionTest, FromAPaymentAndInAnotherCurrency) {
    Payment payment("id", PaymentPurpose::general, std::nullopt, std::nullopt,
                    Occurs::monthlyFirstWeekday(), std::nullopt, Basis::units,
                    Decimal::precise("1234.5"), 2.0);
    payment.setUnitsLabel("tickets");
    const PaymentDescription description(payment, Currency::EUR);
    EXPECT_EQ(description.units(), 2.0);
    EXPECT_EQ(description.unitsLabel(), "tickets");
    EXPECT_EQ(description.summary(dollars()),
              "2 tickets × €1,234.50 = €2,469.00 at the beginning of each month");
    const auto weekly = describe(Basis::yearlyFixed, "1000", Occurs::weekly());
    EXPECT_EQ(weekly.summary(dollars()), "$1,000.00 per year, paid as $19.18 every week");
}

} // namespace
} // namespace tallyfern
