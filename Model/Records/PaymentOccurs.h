#pragma once

// When a payment happens (`Payment::Occurs`): one of eighteen named rules, a yearly date, or a
// custom recurrence schedule. Every rule has a `Schedule`, from which occurrences, amounts and
// texts are computed, and a one-string code, which is how it is stored (the payment keys "o"
// and "s") and identified in pickers.
//
// Policies:
// - Codes: the named rules have short codes ("d", "w", "me", "q2b", …); a yearly date is
//   "yd:<month>:<day>"; a custom rule is its schedule's rule text (which starts with "FREQ=", or
//   is empty for frequency none). Reading never fails: an unknown or unreadable code is `once`,
//   so a document holding rules this program does not know still loads.
// - Equality is by schedule: `daily` equals a custom rule that holds the daily schedule, though
//   their codes differ. Hashing feeds the schedule for the same reason, so that equal rules hash
//   alike in the day cache; the identity (`id()`) stays the code.
// - A rule is a small immutable value. Named rules share the preset schedules, built once;
//   yearly dates and custom rules share their schedule between copies.
// Safe to copy and read from any thread.

#include "Model/Scheduling/Schedule.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class Encoder;
class Decoder;

class PaymentOccurs {
public:
    enum class Kind : std::uint8_t {
        once,
        daily,
        weekly,
        monthlyLastWeekday,
        monthlyFirstWeekday,
        quarterlyOnLastWeekday,
        quarterlyOnFirstWeekday,
        monthlyMidMonth,
        quarterlyMidMonth,
        quarterlyJanOnLastWeekday,
        quarterlyJanOnFirstWeekday,
        quarterlyJanMidMonth,
        quarterlyFebOnLastWeekday,
        quarterlyFebOnFirstWeekday,
        quarterlyFebMidMonth,
        yearlyFirstWeekday,
        yearlyLastWeekday,
        yearlyMidYear,
        yearlyOnDate,
        custom,
    };
    static constexpr std::size_t kNamedCount = 18;

    PaymentOccurs(); // once

    // A named rule; `kind` must be one of the eighteen named kinds.
    explicit PaymentOccurs(Kind kind);
    [[nodiscard]] static PaymentOccurs once() { return PaymentOccurs(Kind::once); }
    [[nodiscard]] static PaymentOccurs daily() { return PaymentOccurs(Kind::daily); }
    [[nodiscard]] static PaymentOccurs weekly() { return PaymentOccurs(Kind::weekly); }
    [[nodiscard]] static PaymentOccurs monthlyLastWeekday() {
        return PaymentOccurs(Kind::monthlyLastWeekday);
    }
    [[nodiscard]] static PaymentOccurs monthlyFirstWeekday() {
        return PaymentOccurs(Kind::monthlyFirstWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyOnLastWeekday() {
        return PaymentOccurs(Kind::quarterlyOnLastWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyOnFirstWeekday() {
        return PaymentOccurs(Kind::quarterlyOnFirstWeekday);
    }
    [[nodiscard]] static PaymentOccurs monthlyMidMonth() {
        return PaymentOccurs(Kind::monthlyMidMonth);
    }
    [[nodiscard]] static PaymentOccurs quarterlyMidMonth() {
        return PaymentOccurs(Kind::quarterlyMidMonth);
    }
    [[nodiscard]] static PaymentOccurs quarterlyJanOnLastWeekday() {
        return PaymentOccurs(Kind::quarterlyJanOnLastWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyJanOnFirstWeekday() {
        return PaymentOccurs(Kind::quarterlyJanOnFirstWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyJanMidMonth() {
        return PaymentOccurs(Kind::quarterlyJanMidMonth);
    }
    [[nodiscard]] static PaymentOccurs quarterlyFebOnLastWeekday() {
        return PaymentOccurs(Kind::quarterlyFebOnLastWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyFebOnFirstWeekday() {
        return PaymentOccurs(Kind::quarterlyFebOnFirstWeekday);
    }
    [[nodiscard]] static PaymentOccurs quarterlyFebMidMonth() {
        return PaymentOccurs(Kind::quarterlyFebMidMonth);
    }
    [[nodiscard]] static PaymentOccurs yearlyFirstWeekday() {
        return PaymentOccurs(Kind::yearlyFirstWeekday);
    }
    [[nodiscard]] static PaymentOccurs yearlyLastWeekday() {
        return PaymentOccurs(Kind::yearlyLastWeekday);
    }
    [[nodiscard]] static PaymentOccurs yearlyMidYear() {
        return PaymentOccurs(Kind::yearlyMidYear);
    }
    // Month and day are taken as given; only the code reader clamps them.
    [[nodiscard]] static PaymentOccurs yearlyOnDate(std::int64_t month, std::int64_t day);
    [[nodiscard]] static PaymentOccurs custom(Schedule schedule);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isNamed() const { return m_kind < Kind::yearlyOnDate; }
    [[nodiscard]] bool isCustom() const { return m_kind == Kind::custom; }
    [[nodiscard]] bool isYearlyOnDate() const { return m_kind == Kind::yearlyOnDate; }
    [[nodiscard]] std::optional<std::int64_t> yearlyOnDateMonth() const;
    [[nodiscard]] std::optional<std::int64_t> yearlyOnDateDay() const;

    [[nodiscard]] const Schedule& schedule() const;

    // Whether the schedule equals the named schedule of once, daily or weekly (frequency none,
    // daily or weekly, interval 1, nothing else, week start Monday), whatever the case: the
    // payment invariants and the amounts treat such a custom rule exactly as the named one.
    [[nodiscard]] bool isOnceSchedule() const { return m_plain == Kind::once; }
    [[nodiscard]] bool isDailySchedule() const { return m_plain == Kind::daily; }
    [[nodiscard]] bool isWeeklySchedule() const { return m_plain == Kind::weekly; }

    // --- Codes ---
    [[nodiscard]] std::string stringValue() const;
    [[nodiscard]] std::string id() const { return stringValue(); }
    // Never fails: unknown codes, malformed yearly dates and unreadable rule texts give `once`.
    [[nodiscard]] static PaymentOccurs fromCode(std::string_view code);
    // "yd:<month>:<day>": month 1 to 12, day at least 1 and clamped to the month (29 February is
    // never kept); anything else gives nothing.
    [[nodiscard]] static std::optional<PaymentOccurs> parseYearlyDate(std::string_view text);
    // The highest day a yearly date may carry: 28 for 2, 30 for 4, 6, 9, 11, otherwise 31.
    [[nodiscard]] static std::int64_t maxDayInMonth(std::int64_t month);

    // Always the schedule's occurrences per year: 0 for once, 12 for the monthly named rules,
    // 4 for the quarterly ones, 1 for the yearly ones and every yearly date.
    [[nodiscard]] Decimal paymentsPerYear() const;

    // --- Stored form: the code as a single text ---
    void encode(Encoder& encoder) const;
    static PaymentOccurs decode(const Decoder& decoder);

    [[nodiscard]] std::size_t hash() const;
    friend bool operator==(const PaymentOccurs& a, const PaymentOccurs& b);

private:
    PaymentOccurs(Kind kind, std::int64_t month, std::int64_t day,
                  std::shared_ptr<const Schedule> schedule);
    [[nodiscard]] static Kind plainKind(const Schedule& schedule);

    Kind m_kind = Kind::once;
    // once, daily or weekly when the schedule equals that named schedule; custom otherwise.
    Kind m_plain = Kind::once;
    std::int64_t m_month = 0;
    std::int64_t m_day = 0;
    std::shared_ptr<const Schedule> m_schedule; // yearly dates and custom rules only
    std::size_t m_hash = 0;                     // of the schedule, worked out once
};

// The code of a named kind ("o", "d", "me", …); empty for yearlyOnDate and custom.
[[nodiscard]] std::string_view namedCode(PaymentOccurs::Kind kind);

std::ostream& operator<<(std::ostream& out, const PaymentOccurs& occurs);

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentOccurs> {
    std::size_t operator()(const tallyfern::PaymentOccurs& value) const noexcept {
        return value.hash();
    }
};
