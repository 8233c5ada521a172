#pragma once

// What the item detail pane shows for one item, apart from its sections: the body chosen by the
// subtype, the header's notice switch and linked account, the investment tabs, the interest rate
// of an account, the tax-free portion of a withdrawal and the notes as saved by the notes editor.
// Plain functions over the model; nothing here writes.

#include "Model/Notices/NoticeType.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/Payment.h"
#include "Model/Records/ShareType.h"
#include "Model/Scheduling/Day.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct Item;

enum class DetailLayoutKind { investment, balanceAndPayments, balance, cashFlow, expenseLog };

[[nodiscard]] DetailLayoutKind detailLayoutKind(ItemSubtype subtype);

// The notice type of the switch in the header, none for subtypes without one.
[[nodiscard]] std::optional<NoticeType> noticeTypeFor(ItemSubtype subtype);
// The switch shows for billed, planned and dividend items always, for accounts and assets only
// while their value is tracked.
[[nodiscard]] bool showsNoticeSwitch(const Item& item);
[[nodiscard]] bool showsLinkedItem(ItemSubtype subtype);

enum class InvestmentTab { overview, tax, shares };
[[nodiscard]] std::vector<InvestmentTab> investmentTabs(ShareHistory history);
[[nodiscard]] std::string_view investmentTabTitle(InvestmentTab tab);

// The first yearly-per-share payment active today, with its place in the list.
struct InterestRate {
    std::size_t index = 0;
    Payment payment;
};
[[nodiscard]] std::optional<InterestRate> interestRate(const std::vector<Payment>& payments,
                                                       const Day& today);
// "4.25%".
[[nodiscard]] std::string interestRateText(const Decimal& fraction);
// A new interest payment for a rate typed in percent; none unless the rate is above 0.
[[nodiscard]] std::optional<Payment> newInterestPayment(std::string paymentId,
                                                        const std::optional<Decimal>& percent);

// The returnOfCapital share of a withdrawal's tax rule, 0 without one.
[[nodiscard]] Decimal taxFreePortion(const Item& item);
// "30%": the whole-number part, or the plain text of a value too large for that.
[[nodiscard]] std::string taxFreePortionText(const Decimal& portion);

inline constexpr std::size_t kMaxNotesLength = 500;
// Trimmed of spaces and line breaks at both ends and cut to 500 characters; none when empty.
[[nodiscard]] std::optional<std::string> savedNotes(std::string_view typed);

} // namespace tallyfern

namespace tallyfern {
// The notice switch's question and explanation; daysBefore is the stored rule's, if any.
[[nodiscard]] std::string noticePromptText(NoticeType type, bool isOn);
[[nodiscard]] std::string noticeDetailText(NoticeType type, ItemSubtype subtype,
                                           std::optional<std::int64_t> daysBefore);
} // namespace tallyfern
