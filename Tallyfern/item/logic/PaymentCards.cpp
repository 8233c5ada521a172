/*
 * Composes the texts of the payment cards and answers whether a payment can be ended or given
 * another amount. Each card builder settles first whether the payment is active today, and asks
 * nextOccurrence for the coming day and its amounts only if it is. The schedule text comes from
 * the payment itself, so an ended card still has one. endRefusal and withAmount leave the payment
 * they are given unchanged.
 */
#include "Tallyfern/item/logic/PaymentCards.h"

#include "Model/Payments/PaymentDescription.h"
#include "Model/Payments/PaymentResults.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/SharesOnDay.h"

#include <array>

namespace tallyfern {

namespace {

// The day is written in the locale of the amounts beside it.
std::optional<NextOccurrence> nextOccurrence(const Payment& payment, const Decimal& shareCount,
                                             const Day& today, std::string_view localeId) {
    // Asking with one share makes the result of a per-share payment its amount per share. For the
    // other bases the same figure is taken as the whole payment.
    const auto first = payment.nextResult(FixedSharesOnDay(Decimal(1)), today);
    if (!first)
        return std::nullopt;
    NextOccurrence next{first->day, dayText(first->day, localeId), daysUntilText(today, first->day),
                        first->amount, first->amount};
    const bool perShare =
        payment.basis() == PaymentBasis::shares || payment.basis() == PaymentBasis::yearlyShares;
    // Up to here the total equals the amount for one share, and it stays so when no shares are
    // held. With 0.24 a share and 150 shares the second lookup gives 36, while perShareAmount
    // keeps 0.24.
    if (perShare && shareCount > Decimal(0)) {
        if (const auto total = payment.nextResult(FixedSharesOnDay(shareCount), today))
            next.totalAmount = total->amount;
    }
    return next;
}

} // namespace

std::string cashFlowEmptyText(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
        return "No paycheck set up";
    case ItemSubtype::freelance:
    case ItemSubtype::otherIncome:
        return "No income set up";
    case ItemSubtype::rental:
        return "No rent set up";
    case ItemSubtype::pension:
        return "No pension set up";
    case ItemSubtype::socialSecurity:
        return "No benefits set up";
    default:
        return "No payment set up";
    }
}

std::string daysUntilText(const Day& today, const Day& day) {
    // Expects a day no earlier than today, as there is no wording for a past one. From March 10,
    // March 11 gives 1 and reads "Tomorrow", and March 15 gives 5 and reads "in 5 days".
    const std::int64_t n = today.daysTowards(day);
    if (n == 0)
        return "Today";
    if (n == 1)
        return "Tomorrow";
    return "in " + std::to_string(n) + " days";
}

std::string occursLabel(const PaymentOccurs& occurs) {
    using Kind = PaymentOccurs::Kind;
    switch (occurs.kind()) {
    case Kind::once:
        return "Once";
    case Kind::daily:
        return "Daily";
    case Kind::weekly:
        return "Weekly";
    case Kind::monthlyLastWeekday:
        return "Monthly, end of month";
    case Kind::monthlyFirstWeekday:
        return "Monthly, beginning of month";
    case Kind::monthlyMidMonth:
        return "Monthly, mid-month";
    case Kind::quarterlyOnLastWeekday:
        return "Quarterly (Mar/Jun/Sep/Dec), end";
    case Kind::quarterlyOnFirstWeekday:
        return "Quarterly (Mar/Jun/Sep/Dec), beginning";
    case Kind::quarterlyMidMonth:
        return "Quarterly (Mar/Jun/Sep/Dec), mid-month";
    case Kind::quarterlyJanOnLastWeekday:
        return "Quarterly (Jan/Apr/Jul/Oct), end";
    case Kind::quarterlyJanOnFirstWeekday:
        return "Quarterly (Jan/Apr/Jul/Oct), beginning";
    case Kind::quarterlyJanMidMonth:
        return "Quarterly (Jan/Apr/Jul/Oct), mid-month";
    case Kind::quarterlyFebOnLastWeekday:
        return "Quarterly (Feb/May/Aug/Nov), end";
    case Kind::quarterlyFebOnFirstWeekday:
        return "Quarterly (Feb/May/Aug/Nov), beginning";
    case Kind::quarterlyFebMidMonth:
        return "Quarterly (Feb/May/Aug/Nov), mid-month";
    case Kind::yearlyFirstWeekday:
        return "Yearly, beginning of year";
    case Kind::yearlyLastWeekday:
        return "Yearly, end of year";
    case Kind::yearlyMidYear:
        return "Yearly, mid-year";
    case Kind::yearlyOnDate:
        return "Yearly, " + englishShortMonthName(occurs.yearlyOnDateMonth().value_or(0)) + " " +
               std::to_string(occurs.yearlyOnDateDay().value_or(0));
    case Kind::custom:
        return "Custom";
    }
    // The switch has no default, so a compiler can point out a kind added without a label. This
    // return serves a value outside the enumerators.
    return "Custom";
}

std::optional<std::string> endRefusal(const Payment& payment, const Day& today) {
    // Begun on March 10, a payment is refused on March 10, since March 9 lies before its begin,
    // and accepted on March 11, when it ends on its first day. A payment without a begin day is
    // not refused.
    if (payment.begin() && today.previous() < *payment.begin())
        return "This payment begins today or later, so it cannot be ended yesterday. Edit or "
               "delete it instead.";
    return std::nullopt;
}

std::optional<Payment> withAmount(const Payment& payment, const Decimal& amount) {
    // The constructor checks the payment rules and throws InvalidPayment when the new amount
    // breaks one; that becomes an empty result here, so callers need no handler for it.
    try {
        Payment changed(payment.paymentId(), payment.purpose(), payment.begin(), payment.end(),
                        payment.occurs(), payment.shares(), payment.basis(), amount,
                        payment.units());
        // The label and the notes are not constructor arguments, so without these two calls a
        // change of amount would lose them.
        changed.setUnitsLabel(payment.unitsLabel());
        changed.setNotes(payment.notes());
        return changed;
    } catch (const InvalidPayment&) {
        return std::nullopt;
    }
}

CashFlowCard cashFlowCard(const Payment& payment, Currency currency, const Day& today,
                          const CurrencyFormatter& formatter) {
    const PaymentDescription description(payment, currency);
    CashFlowCard card;
    card.ended = !payment.isActive(today);
    // A yearly amount is shown whole and flagged perYear. Other bases show what one occurrence
    // pays, or the stored amount when the description cannot work that out.
    if (payment.basis() == PaymentBasis::yearlyFixed) {
        card.amountText = formatter.format(currency, payment.amount(), true);
        card.perYear = true;
    } else {
        card.amountText = formatter.format(
            currency, description.perOccurrenceAmount().value_or(payment.amount()), true);
    }
    card.perOccurrenceText = description.basisDetail(formatter);
    card.scheduleText = description.frequencyLabel();
    // An ended payment keeps next and nextAmountText empty.
    if (!card.ended) {
        // A cash flow has no share count, so 1 is passed and perShareAmount is the figure to show.
        card.next = nextOccurrence(payment, Decimal(1), today, formatter.localeId());
        if (card.next)
            card.nextAmountText = formatter.format(currency, card.next->perShareAmount, true);
    }
    return card;
}

DividendCard dividendCard(const Payment& payment, const Decimal& shareCount, Currency currency,
                          const Day& today, const CurrencyFormatter& formatter) {
    DividendCard card;
    card.ended = !payment.isActive(today);
    switch (payment.purpose()) {
    case PaymentPurpose::general:
        card.kindLabel = "Dividend";
        break;
    case PaymentPurpose::regularDividend:
        card.kindLabel = "Regular Dividend";
        break;
    case PaymentPurpose::specialDividend:
        card.kindLabel = "Special Dividend";
        break;
    }
    card.ruleText = occursLabel(payment.occurs());
    if (!card.ended)
        card.next = nextOccurrence(payment, shareCount, today, formatter.localeId());
    // No next occurrence means no total either: for an ended payment, or one with nothing left to
    // pay, totalText stays empty and perShareLine unset.
    if (card.next) {
        card.totalText = formatter.format(currency, card.next->totalAmount, true);
        const bool perShare = payment.basis() == PaymentBasis::shares ||
                              payment.basis() == PaymentBasis::yearlyShares;
        // Must stay the same condition as in nextOccurrence, so that the line appears just when
        // the total was asked for with the real share count and its two factors explain the total
        // above it.
        if (perShare && shareCount > Decimal(0))
            card.perShareLine = formatter.format(currency, card.next->perShareAmount, true) +
                                "/share × " + shareCount.toString();
    }
    return card;
}

} // namespace tallyfern
