/*
 * Holds the state of the payment editor between loading and saving. make fills the fields from an
 * item and, when editing, from its payment; the form, titles, segments and help are then worked
 * out from the current fields on each call, so they follow a change of basis. save turns the
 * fields back into a new Payment, or into a sentence for the user when a payment rule is broken. A
 * payment counted in units is edited by period, and savedRule converts that period to a schedule.
 */
#include "Tallyfern/item/logic/PaymentEditorModel.h"

#include "Model/Payments/PaymentDescription.h"
#include "Model/Records/Item.h"

#include <cmath>
#include <limits>

namespace tallyfern {

using Kind = PaymentOccurs::Kind;

// Reduces a schedule to the period that units are counted in; monthly, daily, one-time and custom
// rules end up as month. The way back through ruleOfPeriod keeps the period but not the day within
// it: a quarterly mid-month rule becomes quarter, and quarter becomes quarterlyOnLastWeekday.
UnitsPeriod periodOfRule(const PaymentOccurs& occurs) {
    switch (occurs.kind()) {
    case Kind::weekly:
        return UnitsPeriod::week;
    case Kind::quarterlyOnLastWeekday:
    case Kind::quarterlyOnFirstWeekday:
    case Kind::quarterlyMidMonth:
    case Kind::quarterlyJanOnLastWeekday:
    case Kind::quarterlyJanOnFirstWeekday:
    case Kind::quarterlyJanMidMonth:
    case Kind::quarterlyFebOnLastWeekday:
    case Kind::quarterlyFebOnFirstWeekday:
    case Kind::quarterlyFebMidMonth:
        return UnitsPeriod::quarter;
    case Kind::yearlyFirstWeekday:
    case Kind::yearlyLastWeekday:
    case Kind::yearlyMidYear:
    case Kind::yearlyOnDate:
        return UnitsPeriod::year;
    default:
        return UnitsPeriod::month;
    }
}

PaymentOccurs ruleOfPeriod(UnitsPeriod period) {
    switch (period) {
    case UnitsPeriod::week:
        return PaymentOccurs::weekly();
    case UnitsPeriod::month:
        return PaymentOccurs::monthlyLastWeekday();
    case UnitsPeriod::quarter:
        return PaymentOccurs::quarterlyOnLastWeekday();
    case UnitsPeriod::year:
        return PaymentOccurs::yearlyLastWeekday();
    }
    return PaymentOccurs::monthlyLastWeekday();
}

namespace {

bool isCardOrDebt(ItemSubtype subtype) {
    return subtype == ItemSubtype::creditCard || subtype == ItemSubtype::loan ||
           subtype == ItemSubtype::mortgage || subtype == ItemSubtype::lineOfCredit;
}

int unitsCountOf(const std::optional<double>& units) {
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined in C++. NaN and infinities are caught by isfinite.
    if (!units || !std::isfinite(*units) || *units >= double(std::numeric_limits<int>::max()) ||
        *units <= double(std::numeric_limits<int>::min()))
        return 1;
    // The fraction is dropped and the count is at least 1: 2.9 becomes 2, while 0.5 and -3 both
    // become 1.
    const int whole = static_cast<int>(std::trunc(*units));
    return whole < 2 ? 1 : whole;
}

std::string purposeTitle(PaymentPurpose purpose, bool stockOrCrypto) {
    switch (purpose) {
    case PaymentPurpose::regularDividend:
        return "Regular Dividend";
    case PaymentPurpose::specialDividend:
        return "Special Dividend";
    case PaymentPurpose::general:
        break;
    }
    return stockOrCrypto ? "Dividend" : "Payment";
}

std::string reasonText(InvalidPayment::Reason reason) {
    switch (reason) {
    case InvalidPayment::Reason::beginAfterEnd:
        return "This payment ends before it begins. Resume it before editing.";
    case InvalidPayment::Reason::negativeAmount:
        return "The amount cannot be negative.";
    case InvalidPayment::Reason::periodNeedsDaysAndDailyRule:
        return "A payment spread over a period needs a begin and an end day.";
    case InvalidPayment::Reason::onceNeedsBegin:
        return "A one-time payment needs a date.";
    // Reasons without a wording of their own share this general sentence.
    default:
        return "This payment's schedule cannot be saved.";
    }
}

} // namespace

PaymentEditorModel PaymentEditorModel::make(const Item& item,
                                            std::optional<Payment> existingPayment,
                                            std::optional<std::size_t> existingIndex,
                                            PaymentPurpose purpose, bool cashFlowMode,
                                            const Day& today) {
    PaymentEditorModel model;
    model.itemName = item.name;
    model.subtype = item.subtype;
    model.currency = item.currency;
    model.stockOrCrypto = item.isInvestmentWithSymbol();
    model.existingIndex = existingIndex;
    model.cashFlowMode = cashFlowMode;
    // begin and end hold a day even when the payment has none; hasBegin and hasEnd tell whether
    // they count. Today is therefore the day on hand if one of them is switched on later.
    model.begin = today;
    model.end = today;
    if (existingPayment) {
        const Payment& p = *existingPayment;
        model.purpose = p.purpose();
        model.amount = p.amount();
        model.occurs = p.occurs();
        model.basis = p.basis();
        model.hasBegin = p.begin().has_value();
        model.begin = p.begin().value_or(today);
        model.hasEnd = p.end().has_value();
        model.end = p.end().value_or(today);
        model.unitsCount = unitsCountOf(p.units());
        model.unitsLabel = p.unitsLabel().value_or("items");
        // The period is read from the schedule only for a payment in units. For other bases it
        // starts at month, ready for a switch to units.
        model.unitsPeriod =
            p.basis() == PaymentBasis::units ? periodOfRule(p.occurs()) : UnitsPeriod::month;
        model.notes = p.notes().value_or("");
    } else {
        // The purpose argument matters only for a new payment; an existing one keeps its own.
        // Stocks and crypto start with a yearly amount per share paid quarterly, other items with
        // a fixed amount at mid-month.
        model.purpose = purpose;
        model.amount = Decimal(0);
        model.occurs = model.stockOrCrypto ? PaymentOccurs::quarterlyOnLastWeekday()
                                           : PaymentOccurs::monthlyMidMonth();
        model.basis = model.stockOrCrypto ? PaymentBasis::yearlyShares : PaymentBasis::fixed;
    }
    // Moved last, because the fields above are read from this argument. save takes the payment id
    // from it.
    model.existingPayment = std::move(existingPayment);
    return model;
}

std::string PaymentEditorModel::title() const {
    if (form() == PaymentEditorForm::cashFlow)
        return itemName;
    return (isEditing() ? "Edit " : "New ") + purposeTitle(purpose, stockOrCrypto);
}

PaymentEditorForm PaymentEditorModel::form() const {
    // A stock or crypto item gets the dividend form even in cash-flow mode, so this test has to
    // come first.
    if (stockOrCrypto)
        return PaymentEditorForm::dividend;
    return cashFlowMode ? PaymentEditorForm::cashFlow : PaymentEditorForm::empty;
}

bool PaymentEditorModel::showsBasisPicker() const {
    return form() == PaymentEditorForm::cashFlow && !isCardOrDebt(subtype);
}

std::vector<PaymentBasis> PaymentEditorModel::basisSegments() const {
    if (form() == PaymentEditorForm::dividend)
        return {PaymentBasis::yearlyShares, PaymentBasis::shares};
    std::vector<PaymentBasis> segments{PaymentBasis::fixed, PaymentBasis::yearlyFixed};
    // A payment already in units gets the segment under any subtype, since the picker could not
    // show its current choice otherwise.
    if (subtype == ItemSubtype::freelance || subtype == ItemSubtype::expense ||
        basis == PaymentBasis::units)
        segments.push_back(PaymentBasis::units);
    return segments;
}

std::string PaymentEditorModel::amountTitle() const {
    if (form() == PaymentEditorForm::dividend)
        return basis == PaymentBasis::yearlyShares ? "Annual dividend per share"
                                                   : "Dividend per share";
    return basis == PaymentBasis::yearlyFixed ? "Yearly Amount" : "Amount Each Time";
}

std::optional<std::string> PaymentEditorModel::helpText() const {
    if (form() != PaymentEditorForm::dividend)
        return std::nullopt;
    return basis == PaymentBasis::yearlyShares
               ? "Enter the total annual dividend per share. It will be divided across each "
                 "payment."
               : "Enter the amount paid per share on each dividend.";
}

PaymentOccurs PaymentEditorModel::savedRule() const {
    // For units the chosen period decides the schedule and occurs is ignored.
    if (basis == PaymentBasis::units)
        return ruleOfPeriod(unitsPeriod);
    // A payment spread over a period must have the daily rule, or the check in save would refuse
    // it.
    if (basis == PaymentBasis::period)
        return PaymentOccurs::daily();
    return occurs;
}

std::optional<std::string>
PaymentEditorModel::previewText(const CurrencyFormatter& formatter) const {
    if (!canConfirm())
        return std::nullopt;
    const bool units = basis == PaymentBasis::units;
    // Built from the fields directly, so the preview needs no id and no finished Payment. For
    // units it uses the same rule that save would store.
    const PaymentDescription description(
        amount, basis, units ? ruleOfPeriod(unitsPeriod) : occurs, currency,
        units ? std::optional<double>(unitsCount) : std::nullopt,
        units ? std::optional<std::string>(unitsLabel) : std::nullopt);
    return description.summary(formatter);
}

std::variant<Payment, std::string> PaymentEditorModel::save(std::string freshId) const {
    const std::optional<Day> beginDay = hasBegin ? std::optional<Day>(begin) : std::nullopt;
    const std::optional<Day> endDay = hasEnd ? std::optional<Day>(end) : std::nullopt;
    const PaymentOccurs rule = savedRule();
    // The rules are checked before the constructor runs, as it throws on a broken one. This way
    // the user gets a sentence through the variant's string, and the same values are passed on
    // below.
    if (const auto broken =
            Payment::violation(beginDay, endDay, rule, std::nullopt, basis, amount))
        return reasonText(*broken);
    const bool units = basis == PaymentBasis::units;
    // An edited payment keeps its id, so freshId is used only for a new one.
    Payment payment(existingPayment ? existingPayment->paymentId() : std::move(freshId), purpose,
                    beginDay, endDay, rule, std::nullopt, basis, amount,
                    units ? std::optional<double>(unitsCount) : std::nullopt);
    // An empty label is not set; make shows "items" for a payment that has none.
    if (units && !unitsLabel.empty())
        payment.setUnitsLabel(unitsLabel);
    // Empty notes are stored as none, the reverse of make, which reads none as an empty text.
    payment.setNotes(notes.empty() ? std::nullopt : std::optional<std::string>(notes));
    return payment;
}

} // namespace tallyfern
