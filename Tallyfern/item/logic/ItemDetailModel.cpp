/*
 * Holds the rules that map an item's subtype, history and payments to what its detail pane shows,
 * together with the texts for rates, tax portions, notes and notices. The functions share no state
 * and mostly stand alone. noticeTypeFor is the base of the notice rules: showsNoticeSwitch builds
 * on it, and the two notice text functions take such a type. Rates are stored as fractions and
 * shown as percent, so newInterestPayment and interestRateText convert in opposite directions.
 */
#include "Tallyfern/item/logic/ItemDetailModel.h"

#include "Model/Records/Item.h"
#include "Model/Records/UnicodeText.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <cstdio>

namespace tallyfern {

DetailLayoutKind detailLayoutKind(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::stock:
    case ItemSubtype::crypto:
        return DetailLayoutKind::investment;
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
        return DetailLayoutKind::balanceAndPayments;
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::allocated:
    case ItemSubtype::expected:
    case ItemSubtype::creditCard:
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return DetailLayoutKind::balance;
    case ItemSubtype::expenseLog:
        return DetailLayoutKind::expenseLog;
    // A subtype that is not listed above gets the cash flow layout without any compiler warning,
    // so a new one needs its own case if it belongs elsewhere.
    default:
        return DetailLayoutKind::cashFlow;
    }
}

std::optional<NoticeType> noticeTypeFor(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::expense:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
        return NoticeType::billDue;
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::creditCard:
    case ItemSubtype::lineOfCredit:
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return NoticeType::balanceUpdate;
    case ItemSubtype::stock:
        return NoticeType::dividendChange;
    case ItemSubtype::contribution:
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal:
        return NoticeType::transferDue;
    // Subtypes such as crypto, allocated and expenseLog end here and have no notice, which also
    // hides their switch.
    default:
        return std::nullopt;
    }
}

bool showsNoticeSwitch(const Item& item) {
    const auto type = noticeTypeFor(item.subtype);
    if (!type)
        return false;
    // The other notices do not depend on how the balance is recorded. A balance reminder is
    // offered only for the simple and discrete histories, the same two that BalanceEditor writes
    // to.
    if (*type != NoticeType::balanceUpdate)
        return true;
    return item.shareHistory == ShareHistory::simple || item.shareHistory == ShareHistory::discrete;
}

bool showsLinkedItem(ItemSubtype subtype) {
    return subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
           subtype == ItemSubtype::withdrawal;
}

std::vector<InvestmentTab> investmentTabs(ShareHistory history) {
    // Only a cumulative history gets the Shares tab.
    if (history == ShareHistory::cumulative)
        return {InvestmentTab::overview, InvestmentTab::tax, InvestmentTab::shares};
    return {InvestmentTab::overview, InvestmentTab::tax};
}

std::string_view investmentTabTitle(InvestmentTab tab) {
    switch (tab) {
    case InvestmentTab::overview:
        return "Overview";
    case InvestmentTab::tax:
        return "Tax";
    case InvestmentTab::shares:
        return "Shares";
    }
    return "";
}

// Picks the first yearlyShares payment active today, so the order of the list decides between
// several. The index is returned with the copy to tell which entry of the list it came from.
std::optional<InterestRate> interestRate(const std::vector<Payment>& payments, const Day& today) {
    for (std::size_t i = 0; i < payments.size(); ++i) {
        if (payments[i].basis() == PaymentBasis::yearlyShares && payments[i].isActive(today))
            return InterestRate{i, payments[i]};
    }
    return std::nullopt;
}

std::string interestRateText(const Decimal& fraction) {
    // A fraction of 0.04125 is 4.125 percent and becomes 4.13. Rounding to two places here is also
    // what keeps the padding below from going wrong.
    const Decimal percent = (fraction * Decimal(100)).rounded(2, RoundingMode::halfUp);
    if (percent.isNaN())
        return "—";
    std::string text = percent.toString(); // canonical: no trailing zeros
    const auto point = text.find('.');
    // Pads to two decimals: "4" becomes "4.00", and "4.5" has one digit after the point, so one
    // zero is added to give "4.50". With more than two decimals the unsigned subtraction would
    // wrap round.
    if (point == std::string::npos)
        text += ".00";
    else
        text.append(2 - (text.size() - point - 1), '0');
    return text + "%";
}

std::optional<Payment> newInterestPayment(std::string paymentId,
                                          const std::optional<Decimal>& percent) {
    // A missing, zero or negative rate makes no payment. A typed 4.5 is stored as 0.045.
    if (!percent || percent->isNaN() || !(*percent > Decimal(0)))
        return std::nullopt;
    return Payment(std::move(paymentId), PaymentPurpose::general, std::nullopt, std::nullopt,
                   PaymentOccurs::monthlyLastWeekday(), std::nullopt, PaymentBasis::yearlyShares,
                   *percent / Decimal(100), std::nullopt);
}

Decimal taxFreePortion(const Item& item) {
    if (!item.taxRule)
        return Decimal(0);
    // The lookup gives a null pointer when the allocation has no such category, which counts as 0
    // like an item without a tax rule.
    const Percent* share = item.taxRule->allocation().find(IncomeTaxCategory::returnOfCapital);
    return share ? share->decimal() : Decimal(0);
}

std::string taxFreePortionText(const Decimal& portion) {
    // Rounds down so that a part is never shown as the whole: 99.9 reads "99%". If rounding gives
    // no number, the portion's own text is used.
    const Decimal whole = portion.rounded(0, RoundingMode::down);
    return (whole.isNaN() ? portion.toString() : whole.toString()) + "%";
}

std::optional<std::string> savedNotes(std::string_view typed) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    // Narrows first and last to the text between the outer white space; spaces inside it stay.
    // Both loops stop when the two meet, so text of spaces alone leaves an empty range and gives
    // no notes at all.
    std::size_t first = 0;
    std::size_t last = typed.size();
    while (first < last && isSpace(typed[first]))
        ++first;
    while (last > first && isSpace(typed[last - 1]))
        --last;
    if (first == last)
        return std::nullopt;
    // Cut after trimming, so that white space at the start does not use up the permitted length.
    return unicode_text::prefix(typed.substr(first, last - first), kMaxNotesLength);
}

} // namespace tallyfern

namespace tallyfern {

// Asks about the opposite of the present state: a notice that is on gets the question to stop it.
std::string noticePromptText(NoticeType type, bool isOn) {
    switch (type) {
    case NoticeType::billDue:
        return isOn ? "Stop bill due reminders?" : "Enable bill due reminders?";
    case NoticeType::balanceUpdate:
        return isOn ? "Stop balance update reminders?" : "Enable balance update reminders?";
    case NoticeType::dividendChange:
        return isOn ? "Stop monitoring dividend changes?" : "Monitor for dividend changes?";
    case NoticeType::transferDue:
        return isOn ? "Stop transfer reminders?" : "Enable transfer reminders?";
    }
    return "";
}

namespace {

// Used only when the item has no number of days of its own. A checking account gets 7 days, while
// one without a case here, such as savings, gets 30.
std::int64_t defaultBalanceUpdateDays(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::checking:
        return 7;
    case ItemSubtype::creditCard:
        return 14;
    case ItemSubtype::vehicle:
        return 180;
    case ItemSubtype::property:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return 365;
    default:
        return 30;
    }
}

std::string daysPhrase(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " day" : " days");
}

} // namespace

std::string noticeDetailText(NoticeType type, ItemSubtype subtype,
                             std::optional<std::int64_t> daysBefore) {
    switch (type) {
    case NoticeType::billDue:
        // Without a number of its own a bill is announced 14 days ahead. An explicit 0 is kept and
        // reads "0 days".
        return "Show a notice " + daysPhrase(daysBefore.value_or(14)) +
               " before each scheduled expense.";
    case NoticeType::balanceUpdate:
        return "Show a notice when this balance hasn't been updated in " +
               daysPhrase(daysBefore.value_or(defaultBalanceUpdateDays(subtype))) + ".";
    case NoticeType::dividendChange:
        return "Show a notice when the quote service reports a dividend rate different from the "
               "current value.";
    case NoticeType::transferDue:
        // No value and 0 mean the same here: the notice comes on the cycle date itself, so the
        // text avoids "0 days before". A value of 1 reads "1 day before".
        if (daysBefore && *daysBefore != 0)
            return "Show a notice " + daysPhrase(*daysBefore) + " before each scheduled cycle.";
        return "Show a notice on each scheduled cycle date.";
    }
    return "";
}

} // namespace tallyfern
