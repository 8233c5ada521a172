/*
 * Drives the model behind the payment editor from its start state to the payment it saves.
 * PaymentEditorModel::make takes an item and either no payment, for a new one, or a stored payment
 * with its index; the tests then set fields as the sheet would and read titles, preview, segments
 * or the result of save. That result is a variant, a payment or a text that refuses it. Today is
 * fixed and passed in, so the start state does not depend on the clock.
 */
#include "Tallyfern/item/logic/PaymentEditorModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Platform/Coding/Decoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyfern {
namespace {

const Day kToday(2025, 4, 5);

// The name matters to the title test, which expects "Pay" as the title of the salary's editor.
Item itemOf(ItemSubtype subtype) {
    return Item::make("folder", "Pay", subtype);
}

// The id "p1" is fixed, so a test can tell whether a save kept the stored id or took the one
// passed to it. No units label is set; tests that need one add it afterwards.
Payment payment(PaymentBasis basis, PaymentOccurs occurs, const char* amount,
                std::optional<double> units = std::nullopt, std::optional<Day> begin = std::nullopt,
                std::optional<Day> end = std::nullopt) {
    return Payment("p1", PaymentPurpose::general, begin, end, occurs, std::nullopt, basis,
                   Decimal::precise(amount), units);
}

// A payment as a document may hold it, ending the day before it begins.
Payment endedBeforeItBegins() {
    // Begin is April 5 and end April 4. Decoding has to let such a record through, or the test
    // that uses it would stop here and not reach the refusal in save.
    Value record = Value::dictionary();
    record.set("id", Value::string("p1"));
    record.set("b", Value::string(Day(2025, 4, 5).description()));
    record.set("e", Value::string(Day(2025, 4, 4).description()));
    record.set("o", Value::string("mm"));
    record.set("bs", Value::string("fx"));
    record.set("a", Value::string("10"));
    return decodeFromValue<Payment>(record);
}

// std::get throws when the variant holds the refusal text, so an unexpected refusal fails the test
// at this call. The reference points into the argument: callers copy the payment or read it within
// the same expression, because the temporary from save() is gone after that.
const Payment& saved(const std::variant<Payment, std::string>& result) {
    return std::get<Payment>(result);
}

TEST(PaymentEditorModel, NewPaymentsStartByKind) {
    struct Case {
        ItemSubtype subtype;
        PaymentBasis basis;
        PaymentOccurs::Kind rule;
        PaymentEditorForm form;
        bool picker;
    };
    // The form follows the subtype: the stock gets the dividend form with a yearly amount per
    // share, the other three the cash flow form. Of these four only the salary lets the user pick
    // a basis.
    const Case cases[] = {
        {ItemSubtype::salary, PaymentBasis::fixed, PaymentOccurs::Kind::monthlyMidMonth,
         PaymentEditorForm::cashFlow, true},
        // Debts start with a fixed amount each time, never an amount per unit of the balance.
        {ItemSubtype::loan, PaymentBasis::fixed, PaymentOccurs::Kind::monthlyMidMonth,
         PaymentEditorForm::cashFlow, false},
        {ItemSubtype::creditCard, PaymentBasis::fixed, PaymentOccurs::Kind::monthlyMidMonth,
         PaymentEditorForm::cashFlow, false},
        {ItemSubtype::stock, PaymentBasis::yearlyShares,
         PaymentOccurs::Kind::quarterlyOnLastWeekday, PaymentEditorForm::dividend, false},
    };
    for (const auto& c : cases) {
        const auto model = PaymentEditorModel::make(itemOf(c.subtype), std::nullopt, std::nullopt,
                                                    PaymentPurpose::general, true, kToday);
        EXPECT_EQ(model.basis, c.basis);
        EXPECT_EQ(model.occurs.kind(), c.rule);
        EXPECT_EQ(model.form(), c.form);
        EXPECT_EQ(model.showsBasisPicker(), c.picker);
        EXPECT_EQ(model.amount, Decimal(0));
        // The start amount of zero is not enough to confirm, so a sheet opened and left as it is
        // cannot add an empty payment.
        EXPECT_FALSE(model.canConfirm());
        EXPECT_EQ(model.confirmTitle(), "Add");
    }
}

TEST(PaymentEditorModel, TitlesFollowFormPurposeAndEditing) {
    const Item stock = itemOf(ItemSubtype::stock);
    EXPECT_EQ(PaymentEditorModel::make(stock, std::nullopt, std::nullopt,
                                       PaymentPurpose::regularDividend, false, kToday)
                  .title(),
              "New Regular Dividend");
    // An index and a stored payment turn "New" into "Edit". The general purpose adds no word of
    // its own, unlike the regular dividend above.
    EXPECT_EQ(PaymentEditorModel::make(
                  stock, payment(PaymentBasis::shares, PaymentOccurs::monthlyMidMonth(), "1"), 0,
                  PaymentPurpose::general, false, kToday)
                  .title(),
              "Edit Dividend");
    // With true as the flag before the day, the title is the item's name, although the payment is
    // new; the two stock cases pass false and get a title that describes the task.
    EXPECT_EQ(PaymentEditorModel::make(itemOf(ItemSubtype::salary), std::nullopt, std::nullopt,
                                       PaymentPurpose::general, true, kToday)
                  .title(),
              "Pay");
}

TEST(PaymentEditorModel, EditedPaymentsLoadTheirState) {
    struct Case {
        std::optional<double> units;
        PaymentOccurs occurs;
        int count;
        UnitsPeriod period;
    };
    // The count is a whole number of at least 1: 7.9 is cut to 7 and 0.5 is raised to 1. NaN and
    // 1e300 also give 1, since converting either straight to int is undefined in C++. The period
    // is read from the stored rule, so a weekly rule gives week and a rule on March 15 gives year.
    const Case cases[] = {
        {0.5, PaymentOccurs::monthlyFirstWeekday(), 1, UnitsPeriod::month},
        {7.9, PaymentOccurs::weekly(), 7, UnitsPeriod::week},
        {std::nan(""), PaymentOccurs::quarterlyMidMonth(), 1, UnitsPeriod::quarter},
        {1e300, PaymentOccurs::yearlyOnDate(3, 15), 1, UnitsPeriod::year},
    };
    for (const auto& c : cases) {
        const auto model = PaymentEditorModel::make(
            itemOf(ItemSubtype::expense), payment(PaymentBasis::units, c.occurs, "12", c.units), 0,
            PaymentPurpose::general, true, kToday);
        EXPECT_EQ(model.unitsCount, c.count);
        EXPECT_EQ(model.unitsPeriod, c.period);
        // The stored payments carry no label, so this is the one the model falls back on.
        EXPECT_EQ(model.unitsLabel, "items");
    }
}

TEST(PaymentEditorModel, AnAmountThatDoesNotReadShowsNoFigureAndCannotBeSaved) {
    // "12abc" and "1e400" leave the last amount that read (12, 1) behind them.
    for (const PaymentBasis basis : {PaymentBasis::fixed, PaymentBasis::yearlyFixed,
                                     PaymentBasis::units}) {
        // Names the basis in a failure message, as the loop runs the same checks for three of
        // them.
        SCOPED_TRACE(static_cast<int>(basis));
        auto model = PaymentEditorModel::make(itemOf(ItemSubtype::expense), std::nullopt,
                                              std::nullopt, PaymentPurpose::general, true, kToday);
        model.basis = basis;
        model.amount = Decimal(12);
        // The preview has to be there first; otherwise its absence below could come from something
        // other than amountReads.
        ASSERT_TRUE(model.previewText(CurrencyFormatter::shared("en_US")).has_value());
        // The amount itself stays at 12. Preview and confirm have to look at this flag too,
        // because the number alone still looks good.
        model.amountReads = false;
        EXPECT_FALSE(model.previewText(CurrencyFormatter::shared("en_US")).has_value());
        EXPECT_FALSE(model.canConfirm());
    }
}

TEST(PaymentEditorModel, SaveBuildsOnePaymentFromTheSheet) {
    auto model = PaymentEditorModel::make(itemOf(ItemSubtype::expense), std::nullopt, std::nullopt,
                                          PaymentPurpose::general, true, kToday);
    model.basis = PaymentBasis::units;
    model.unitsCount = 3;
    model.unitsLabel = "meals";
    model.unitsPeriod = UnitsPeriod::week;
    model.amount = Decimal(12);
    // A new payment takes the id given to save. The rule is not set anywhere above: it comes from
    // the period, week giving weekly.
    const Payment meals = saved(model.save("fresh"));
    EXPECT_EQ(meals.paymentId(), "fresh");
    EXPECT_EQ(meals.occurs().kind(), PaymentOccurs::Kind::weekly);
    EXPECT_EQ(meals.units(), 3.0);
    EXPECT_EQ(meals.unitsLabel(), "meals");
    EXPECT_FALSE(meals.begin() || meals.end());
    ASSERT_TRUE(model.previewText(CurrencyFormatter::shared("en_US")).has_value());

    // Editing keeps the id, days and notes; a quantity rule takes its period's last weekday.
    Payment stored = payment(PaymentBasis::units, PaymentOccurs::monthlyFirstWeekday(), "5", 2.0,
                             Day(2025, 1, 1), Day(2025, 12, 31));
    stored.setNotes("gym");
    model = PaymentEditorModel::make(itemOf(ItemSubtype::expense), stored, 0,
                                     PaymentPurpose::general, true, kToday);
    // The id passed here must not show up in the result, since an edit that changed the id would
    // no longer match the stored payment.
    const Payment edited = saved(model.save("unused"));
    EXPECT_EQ(edited.paymentId(), "p1");
    // The stored rule was the first weekday of the month. Units go by period, and month is saved
    // as the last weekday, so saving without any change still moves the day.
    EXPECT_EQ(edited.occurs().kind(), PaymentOccurs::Kind::monthlyLastWeekday);
    EXPECT_EQ(edited.begin(), Day(2025, 1, 1));
    EXPECT_EQ(edited.notes(), "gym");

    // A fixed payment drops a stored units label.
    Payment labelled = payment(PaymentBasis::fixed, PaymentOccurs::monthlyMidMonth(), "5");
    labelled.setUnitsLabel("hours");
    model = PaymentEditorModel::make(itemOf(ItemSubtype::expense), labelled, 0,
                                     PaymentPurpose::general, true, kToday);
    EXPECT_FALSE(saved(model.save("x")).unitsLabel().has_value());
}

TEST(PaymentEditorModel, AStoredPaymentThatEndsBeforeItBeginsIsRefusedNotSaved) {
    // The store keeps such a payment when it was ended on the day it began in an older version.
    const auto model = PaymentEditorModel::make(itemOf(ItemSubtype::expense), endedBeforeItBegins(),
                                                0, PaymentPurpose::general, true, kToday);
    // The model is made without complaint and the refusal comes from save, as text in place of a
    // payment.
    EXPECT_TRUE(std::holds_alternative<std::string>(model.save("x")));
}

TEST(PaymentEditorModel, BasisSegmentsOfferQuantityOnlyWhereItFits) {
    auto rental = PaymentEditorModel::make(itemOf(ItemSubtype::rental), std::nullopt, std::nullopt,
                                           PaymentPurpose::general, true, kToday);
    // A rental starts with two segments. Once the basis is units the third has to appear, or the
    // picker would have no segment for the basis in use; freelance offers all three from the
    // start.
    EXPECT_EQ(rental.basisSegments().size(), 2u);
    rental.basis = PaymentBasis::units;
    EXPECT_EQ(rental.basisSegments().size(), 3u);
    const auto freelance =
        PaymentEditorModel::make(itemOf(ItemSubtype::freelance), std::nullopt, std::nullopt,
                                 PaymentPurpose::general, true, kToday);
    EXPECT_EQ(freelance.basisSegments().size(), 3u);
}

} // namespace
} // namespace tallyfern
