#pragma once

// One stored notice rule: the per-item switch and memory for one kind of notice. It carries the
// user's lead time or interval and remembers what the user has seen, snoozed, dismissed or
// rejected, so the same notice is not raised twice. Rules change only through the scenario store,
// which stamps `modified`; a rule never stamped keeps the distant past and is then written without
// "lm". Nothing read from a file is validated here: evaluation copes with odd stored values.
//
// Dismissals: `lastDismissedReferenceDay` ("ldr") holds one day for the whole rule, which cannot
// tell apart two payments of the item that fall due on the same day, nor keep an earlier notice
// dismissed once a later one is. So each dismissal of a payment's notice is also remembered per
// payment ("ldp": payment id to reference day); "ldr" is still written for older readers and is
// what a rule without per-payment entries is judged by.

#include "Model/Notices/NoticeType.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct NoticeRule {
    std::string ruleId;
    std::string itemId;
    NoticeType type = NoticeType::billDue;
    bool enabled = true;
    // Lead time (bills, transfers) or interval (balance updates) in days; absent uses the kind's
    // default. Zero is a real value.
    std::optional<std::int64_t> daysBefore;
    std::optional<Decimal> lastSeenDividendValue;
    std::optional<Day> snoozedUntil;
    std::optional<Day> lastDismissedReferenceDay;
    std::optional<Decimal> rejectedDividendValue;
    Instant modified = Instant::distantPast();
    // The reference day of the notice last dismissed or completed, by the payment it was about.
    std::map<std::string, Day> dismissedPaymentDays;

    NoticeRule() = default;
    NoticeRule(std::string ruleId, std::string itemId, NoticeType type, bool enabled,
               std::optional<std::int64_t> daysBefore = std::nullopt,
               std::optional<Decimal> lastSeenDividendValue = std::nullopt,
               std::optional<Day> snoozedUntil = std::nullopt,
               std::optional<Day> lastDismissedReferenceDay = std::nullopt,
               std::optional<Decimal> rejectedDividendValue = std::nullopt);

    [[nodiscard]] const std::string& id() const { return ruleId; }

    // Remembers that the user dismissed or completed the notice about `paymentId` (absent for a
    // notice about no payment) whose reference day is given. Entries dated before today can no
    // longer match a notice (a notice's reference day is never before today) and are dropped.
    void recordDismissal(const std::optional<std::string>& paymentId, const Day& referenceDay,
                         const Day& today);
    // Whether the notice about `paymentId` for this reference day was dismissed or completed.
    [[nodiscard]] bool isDismissed(const std::optional<std::string>& paymentId,
                                   const Day& referenceDay) const;

    void encode(KeyedEncoder& encoder) const;
    static NoticeRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const NoticeRule&, const NoticeRule&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::NoticeRule> {
    std::size_t operator()(const tallyfern::NoticeRule& rule) const noexcept;
};
