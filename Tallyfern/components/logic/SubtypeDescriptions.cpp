/*
 * Answers fixed questions about item subtypes with switches over the enum, and picks the current
 * payment out of a list in at most two passes. The functions are static and share no state, so
 * they can be called in any order. The description switch has no default label, while the other
 * two let unlisted subtypes fall to a default.
 */
#include "Tallyfern/components/logic/SubtypeDescriptions.h"

namespace tallyfern {

std::string_view SubtypeDescriptions::subtypeDescription(ItemSubtype subtype) {
    using S = ItemSubtype;
    switch (subtype) {
    case S::salary:
        return "Employment income";
    case S::freelance:
        return "Contract or self-employment income";
    case S::rental:
        return "Rental property income";
    case S::pension:
        return "Pension or retirement income";
    case S::socialSecurity:
        return "Social Security benefits";
    case S::cashBack:
        return "Credit card or purchase rewards";
    case S::otherIncome:
        return "Any other recurring income";
    case S::expense:
        return "Even a rough estimate works \u2014 rent, subscriptions, utilities";
    case S::expenseLog:
        return "Log what you spend to find out over time";
    case S::checking:
        return "Bank account with a running balance";
    case S::savings:
        return "Savings or money-market account";
    case S::cash:
        return "Physical cash on hand";
    case S::brokerageCash:
        return "Uninvested cash at a brokerage";
    case S::allocated:
        return "Money in your accounts that's spoken for";
    case S::expected:
        return "Money not yet in your accounts but coming";
    case S::creditCard:
        return "Credit card balance";
    case S::loan:
        return "Personal, auto, or student loan";
    case S::mortgage:
        return "Home mortgage";
    case S::lineOfCredit:
        return "HELOC, margin loan, or other credit line";
    case S::stock:
        return "Stock, ETF, or fund tracked by ticker symbol";
    case S::crypto:
        return "Cryptocurrency holdings";
    case S::contribution:
        return "Planned contributions to tax advantaged accounts";
    case S::savingsPlan:
        return "Planned transfers to standard savings or brokerage accounts";
    case S::withdrawal:
        return "Planned withdrawals from tax-advantaged accounts";
    case S::property:
        return "Home, land, or rental property";
    case S::vehicle:
        return "Car, boat, or other vehicle";
    case S::collectible:
        return "Art, jewelry, watches, or other collectibles";
    case S::otherAsset:
        return "Any other valued asset";
    }
    // Only a value with no case above gets here. Without a default label, compilers that check
    // switches over enums can warn when a subtype has no text.
    return "";
}

std::optional<NoticeType> SubtypeDescriptions::defaultNoticeType(ItemSubtype subtype) {
    using S = ItemSubtype;
    switch (subtype) {
    case S::loan:
    case S::mortgage:
        return NoticeType::billDue;
    case S::stock:
        return NoticeType::dividendChange;
    case S::checking:
    case S::savings:
    case S::cash:
    case S::brokerageCash:
    case S::creditCard:
    case S::lineOfCredit:
    case S::property:
    case S::vehicle:
    case S::collectible:
    case S::otherAsset:
        return NoticeType::balanceUpdate;
    // Income, expense, crypto and planned-transfer subtypes, among others, end here; a new subtype
    // does too until it gets a case.
    default:
        return std::nullopt;
    }
}

bool SubtypeDescriptions::isAllocatedOrDebtSubtype(ItemSubtype subtype) {
    using S = ItemSubtype;
    switch (subtype) {
    case S::allocated:
    case S::creditCard:
    case S::loan:
    case S::mortgage:
    case S::lineOfCredit:
        return true;
    default:
        return false;
    }
}

std::optional<std::pair<std::size_t, Payment>>
SubtypeDescriptions::currentPayment(const std::vector<Payment>& payments, const Day& today) {
    if (payments.empty())
        return std::nullopt;
    // List order decides between several active payments. The pair holds a copy of the payment,
    // with its index into the caller's list.
    for (std::size_t i = 0; i < payments.size(); ++i)
        if (payments[i].isActive(today))
            return std::pair{i, payments[i]};
    std::optional<std::size_t> latest;
    for (std::size_t i = 0; i < payments.size(); ++i) {
        const auto& end = payments[i].end();
        // Payments without an end date are passed over, and the strict comparison keeps the
        // earlier of two equal ends: with ends March, none, June, June and none active, latest
        // becomes 0, then 2, and stays 2.
        if (end && (!latest || *payments[*latest].end() < *end))
            latest = i;
    }
    // latest is still empty when no payment has an end date; index 0 exists because an empty list
    // has already returned.
    const std::size_t index = latest.value_or(0);
    return std::pair{index, payments[index]};
}

} // namespace tallyfern
