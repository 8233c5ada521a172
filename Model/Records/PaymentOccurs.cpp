/*
 * Builds occurrence rules and converts them to and from their codes. A named rule holds just its
 * kind and looks up its schedule, hash and yearly count in a table built on first use; a yearly
 * date or custom rule holds its own shared schedule, so a null m_schedule tells the two forms
 * apart. The constructors also work out m_plain and m_hash, on which the plain-schedule tests,
 * equality and hashing rely. Reading goes from decode to fromCode, which tries the named codes,
 * then the yearly form, then the rule text.
 */
#include "Model/Records/PaymentOccurs.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/IntegerText.h"

#include <array>
#include <charconv>
#include <ostream>
#include <vector>

namespace tallyfern {

namespace {

using Kind = PaymentOccurs::Kind;

// Indexed by Kind, and fromCode casts a position back to a Kind, so the order must match the enum:
// "q2e" at 9 is quarterlyJanOnLastWeekday.
constexpr std::array<std::string_view, PaymentOccurs::kNamedCount> kNamedCodes = {
    "o",   "d",   "w",   "me",  "mb",  "qe",  "qb", "mm", "qm",
    "q2e", "q2b", "q2m", "q3e", "q3b", "q3m", "yb", "ye", "ym",
};

Schedule plainSchedule(Schedule::Frequency frequency) {
    Schedule schedule;
    schedule.frequency = frequency;
    return schedule;
}

// The schedule, its hash and its occurrences per year of every named rule, made once.
struct NamedRule {
    // Not owned: the schedule must live as long as the table.
    const Schedule* schedule;
    std::size_t hash;
    Decimal perYear;
};

const std::array<NamedRule, PaymentOccurs::kNamedCount>& namedRules() {
    static const auto rules = [] {
        // Static because the table keeps their addresses after this lambda returns.
        static const Schedule once = plainSchedule(Schedule::Frequency::none);
        static const Schedule daily = plainSchedule(Schedule::Frequency::daily);
        static const Schedule weekly = plainSchedule(Schedule::Frequency::weekly);
        // Same order as Kind; a swapped entry would give a rule another rule's dates while its
        // code stayed right.
        const std::array<const Schedule*, PaymentOccurs::kNamedCount> schedules = {
            &once,
            &daily,
            &weekly,
            &Schedule::monthlyOnLastStandardWeekday(),
            &Schedule::monthlyOnFirstStandardWeekday(),
            &Schedule::quarterlyOnLastStandardWeekday(),
            &Schedule::quarterlyOnFirstStandardWeekday(),
            &Schedule::monthlyMidMonth(),
            &Schedule::quarterlyMidMonth(),
            &Schedule::quarterlyJanOnLastWeekday(),
            &Schedule::quarterlyJanOnFirstWeekday(),
            &Schedule::quarterlyJanMidMonth(),
            &Schedule::quarterlyFebOnLastWeekday(),
            &Schedule::quarterlyFebOnFirstWeekday(),
            &Schedule::quarterlyFebMidMonth(),
            &Schedule::yearlyFirstWeekday(),
            &Schedule::yearlyLastWeekday(),
            &Schedule::yearlyMidYear(),
        };
        std::array<NamedRule, PaymentOccurs::kNamedCount> table{};
        for (std::size_t index = 0; index < schedules.size(); ++index) {
            const Schedule& schedule = *schedules[index];
            table[index] = {&schedule, std::hash<Schedule>{}(schedule),
                            schedule.occurrencesPerYear()};
        }
        return table;
    }();
    return rules;
}

// Valid for the eighteen named kinds only; yearlyOnDate and custom would index past the table.
const NamedRule& namedRule(Kind kind) {
    return namedRules()[static_cast<std::size_t>(kind)];
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t stop = std::min(text.find(separator, start), text.size());
        // Empty pieces are dropped, so "a::b" gives "a" and "b". With no separator left, stop is
        // the text's size and the next start ends the loop.
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return pieces;
}

} // namespace

std::string_view namedCode(PaymentOccurs::Kind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kNamedCodes.size() ? kNamedCodes[index] : std::string_view();
}

PaymentOccurs::PaymentOccurs() : PaymentOccurs(Kind::once) {}

PaymentOccurs::PaymentOccurs(Kind kind) : m_kind(kind) {
    if (!isNamed()) {
        // Only the eighteen named kinds carry nothing; anything else is read as once.
        m_kind = Kind::once;
    }
    // Here custom means none of the three plain rules: a monthly named rule gets it too, while
    // isCustom() still answers false.
    m_plain = m_kind == Kind::once || m_kind == Kind::daily || m_kind == Kind::weekly
                  ? m_kind
                  : Kind::custom;
    m_hash = namedRule(m_kind).hash;
}

// The schedule must not be null. Members are initialised in declaration order: m_plain reads the
// parameter before it is moved into m_schedule, and m_hash reads m_schedule afterwards, so
// reordering the fields would break this.
PaymentOccurs::PaymentOccurs(Kind kind, std::int64_t month, std::int64_t day,
                             std::shared_ptr<const Schedule> schedule)
    : m_kind(kind), m_plain(plainKind(*schedule)), m_month(month), m_day(day),
      m_schedule(std::move(schedule)), m_hash(std::hash<Schedule>{}(*m_schedule)) {}

PaymentOccurs PaymentOccurs::yearlyOnDate(std::int64_t month, std::int64_t day) {
    return PaymentOccurs(Kind::yearlyOnDate, month, day,
                         std::make_shared<const Schedule>(Schedule::yearlyOnDate(month, day)));
}

PaymentOccurs PaymentOccurs::custom(Schedule schedule) {
    return PaymentOccurs(Kind::custom, 0, 0, std::make_shared<const Schedule>(std::move(schedule)));
}

// Compares by value, so a custom rule holding the daily schedule gives daily. The result feeds
// m_plain and leaves the rule's kind and code alone.
PaymentOccurs::Kind PaymentOccurs::plainKind(const Schedule& schedule) {
    for (const Kind kind : {Kind::once, Kind::daily, Kind::weekly}) {
        if (schedule == *namedRule(kind).schedule) {
            return kind;
        }
    }
    return Kind::custom;
}

std::optional<std::int64_t> PaymentOccurs::yearlyOnDateMonth() const {
    return isYearlyOnDate() ? std::optional(m_month) : std::nullopt;
}

std::optional<std::int64_t> PaymentOccurs::yearlyOnDateDay() const {
    return isYearlyOnDate() ? std::optional(m_day) : std::nullopt;
}

const Schedule& PaymentOccurs::schedule() const {
    return m_schedule ? *m_schedule : *namedRule(m_kind).schedule;
}

// Looked up for a named rule, computed from the schedule at each call for the others.
Decimal PaymentOccurs::paymentsPerYear() const {
    return m_schedule ? m_schedule->occurrencesPerYear() : namedRule(m_kind).perYear;
}

std::string PaymentOccurs::stringValue() const {
    switch (m_kind) {
    case Kind::yearlyOnDate:
        return "yd:" + std::to_string(m_month) + ":" + std::to_string(m_day);
    case Kind::custom:
        return m_schedule->rruleString();
    default:
        return std::string(namedCode(m_kind));
    }
}

PaymentOccurs PaymentOccurs::fromCode(std::string_view code) {
    // "o" is not among the named codes: like every unreadable text it falls through to the rule
    // reader, finds no rule and becomes once.
    for (std::size_t index = 1; index < kNamedCodes.size(); ++index) {
        if (kNamedCodes[index] == code) {
            return PaymentOccurs(static_cast<Kind>(index));
        }
    }
    // Tested before the rule reader, so a malformed yearly date such as "yd:13:1" becomes once
    // without being tried as rule text.
    if (code.starts_with("yd:")) {
        return parseYearlyDate(code).value_or(once());
    }
    if (auto schedule = Schedule::fromRRule(code)) {
        return custom(std::move(*schedule));
    }
    return once();
}

std::optional<PaymentOccurs> PaymentOccurs::parseYearlyDate(std::string_view text) {
    const auto pieces = nonEmptyPieces(text, ':');
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    const auto month = parseInteger(pieces[1], IntegerSigns::plusOrMinus);
    const auto day = parseInteger(pieces[2], IntegerSigns::plusOrMinus);
    // The month is checked before the clamp below, since maxDayInMonth answers 31 for a month out
    // of range.
    if (!month || *month < 1 || *month > 12 || !day || *day < 1) {
        return std::nullopt;
    }
    // "yd:2:30" gives month 2 and day min(30, 28) = 28, so it is written back as "yd:2:28".
    return yearlyOnDate(*month, std::min(*day, maxDayInMonth(*month)));
}

std::int64_t PaymentOccurs::maxDayInMonth(std::int64_t month) {
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

void PaymentOccurs::encode(Encoder& encoder) const {
    encoder.encode(stringValue());
}

PaymentOccurs PaymentOccurs::decode(const Decoder& decoder) {
    return fromCode(decoder.decodeString());
}

std::size_t PaymentOccurs::hash() const {
    return m_hash;
}

bool operator==(const PaymentOccurs& a, const PaymentOccurs& b) {
    // Without a custom rule on either side, comparing kind, month and day avoids comparing
    // schedules; named rules carry 0 for both numbers.
    if (!a.isCustom() && !b.isCustom()) {
        // Named schedules differ from each other and from every yearly date.
        return a.m_kind == b.m_kind && a.m_month == b.m_month && a.m_day == b.m_day;
    }
    // Unequal hashes settle it cheaply; equal ones may be a collision, so the schedules still
    // decide. This is how daily() equals a custom rule with the daily schedule.
    return a.m_hash == b.m_hash && a.schedule() == b.schedule();
}

std::ostream& operator<<(std::ostream& out, const PaymentOccurs& occurs) {
    return out << "Occurs(" << occurs.stringValue() << ")";
}

} // namespace tallyfern
