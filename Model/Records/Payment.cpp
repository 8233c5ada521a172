#include "Model/Records/Payment.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Scheduling/Scheduler.h"
#include "Platform/Clock.h"
#include "Platform/Hashing.h"

#include <algorithm>
#include <ostream>

namespace tallyfern {

namespace {

const char* describe(InvalidPayment::Reason reason) {
    using Reason = InvalidPayment::Reason;
    switch (reason) {
    case Reason::amountNotANumber:
        return "A payment amount must be a number.";
    case Reason::negativeAmount:
        return "A payment amount must not be negative.";
    case Reason::beginAfterEnd:
        return "A payment must not begin after it ends.";
    case Reason::periodNeedsDaysAndDailyRule:
        return "A payment spread over a period needs a begin day, an end day and the daily rule.";
    case Reason::onceNeedsBegin:
        return "A payment that occurs once needs a begin day.";
    case Reason::sharesRuleWithOnce:
        return "A share-count rule cannot be used with a payment or rule that occurs once.";
    case Reason::irregularRule:
        return "A recurring payment rule must occur the same number of times in every period.";
    case Reason::incompleteRule:
        return "A recurring payment rule must name the days it falls on.";
    }
    return "Invalid payment.";
}

void hashDay(std::size_t& seed, const std::optional<Day>& day) {
    hashCombine(seed, day.has_value());
    if (day) {
        hashCombine(seed, std::hash<std::int64_t>{}(day->year()));
        hashCombine(seed, std::hash<std::int64_t>{}(day->month()));
        hashCombine(seed, std::hash<std::int64_t>{}(day->day()));
    }
}

void hashText(std::size_t& seed, const std::optional<std::string>& text) {
    hashCombine(seed, text.has_value());
    if (text) {
        hashCombine(seed, std::hash<std::string>{}(*text));
    }
}

} // namespace

InvalidPayment::InvalidPayment(Reason reason)
    : std::invalid_argument(describe(reason)), m_reason(reason) {}

Payment::Payment(std::string paymentId, PaymentPurpose purpose, std::optional<Day> begin,
                 std::optional<Day> end, Occurs occurs, std::optional<Occurs> shares, Basis basis,
                 Decimal amount, std::optional<double> units)
    : Payment(Unchecked{}, std::move(paymentId), purpose, begin, end, std::move(occurs),
              std::move(shares), basis, amount, units) {
    if (const auto reason =
            violation(m_begin, m_end, m_occurs, this->shares(), m_basis, m_amount)) {
        throw InvalidPayment(*reason);
    }
}

Payment::Payment(Unchecked, std::string paymentId, PaymentPurpose purpose, std::optional<Day> begin,
                 std::optional<Day> end, Occurs occurs, std::optional<Occurs> shares, Basis basis,
                 Decimal amount, std::optional<double> units)
    : m_paymentId(std::move(paymentId)), m_purpose(purpose), m_begin(begin), m_end(end),
      m_occurs(std::move(occurs)), m_basis(basis), m_amount(amount) {
    if (shares || units) {
        changeExtras([&](Extras& extras) {
            extras.shares = std::move(shares);
            extras.units = units;
        });
    }
}

void Payment::changeExtras(const std::function<void(Extras&)>& change) {
    Extras changed = extras();
    change(changed);
    const bool any = changed.shares || changed.units || changed.unitsLabel || changed.notes;
    m_extras = any ? std::make_shared<const Extras>(std::move(changed)) : nullptr;
}

void Payment::setUnitsLabel(std::optional<std::string> label) {
    changeExtras([&](Extras& extras) { extras.unitsLabel = std::move(label); });
}

void Payment::setNotes(std::optional<std::string> notes) {
    changeExtras([&](Extras& extras) { extras.notes = std::move(notes); });
}

Payment Payment::synthetic(Occurs occurs, Basis basis, Decimal amount) {
    if (const auto reason =
            violation(std::nullopt, std::nullopt, occurs, std::nullopt, basis, amount.abs())) {
        throw InvalidPayment(*reason);
    }
    return Payment(Unchecked{}, IDGenerator::newID(), PaymentPurpose::general, std::nullopt,
                   std::nullopt, std::move(occurs), std::nullopt, basis, amount, std::nullopt);
}

std::optional<InvalidPayment::Reason> Payment::violation(const std::optional<Day>& begin,
                                                         const std::optional<Day>& end,
                                                         const Occurs& occurs,
                                                         const std::optional<Occurs>& shares,
                                                         Basis basis, const Decimal& amount) {
    using Reason = InvalidPayment::Reason;
    if (amount.isNaN()) {
        return Reason::amountNotANumber;
    }
    if (amount.isNegative()) {
        return Reason::negativeAmount;
    }
    if (begin && end && *end < *begin) {
        return Reason::beginAfterEnd;
    }
    if (basis == Basis::period && !(begin && end && occurs.isDailySchedule())) {
        return Reason::periodNeedsDaysAndDailyRule;
    }
    if (occurs.isOnceSchedule() && !begin) {
        return Reason::onceNeedsBegin;
    }
    if (shares && (occurs.isOnceSchedule() || shares->isOnceSchedule())) {
        return Reason::sharesRuleWithOnce;
    }
    if (!occurs.isOnceSchedule()) {
        const Schedule& schedule = occurs.schedule();
        if (!schedule.isReliablyCountable()) {
            return Reason::irregularRule;
        }
        if (!occurs.isDailySchedule() && !occurs.isWeeklySchedule() &&
            !schedule.isDeterministic()) {
            return Reason::incompleteRule;
        }
    }
    return std::nullopt;
}

bool Payment::isActive(const Clock& clock) const {
    return isActive(Day::today(clock));
}

std::optional<Day> Payment::nextOccurrence(const Day& from) const {
    if (m_end && *m_end < from) {
        return std::nullopt;
    }
    std::optional<Day> next;
    if (m_occurs.isOnceSchedule()) {
        if (m_begin && from <= *m_begin) {
            next = m_begin;
        }
    } else {
        const Day reference = m_begin.value_or(from);
        const Schedule& schedule = m_occurs.schedule();
        if (schedule.end && schedule.end->count()) {
            // COUNT counts from where the walk starts, so a counted rule is walked from its
            // own first day; the scheduler's loop limit bounds the walk.
            auto occurrences =
                Scheduler(schedule, reference, reference).occurrences().makeIterator();
            while ((next = occurrences.next()) && *next < from) {
            }
        } else {
            const Day start = std::max(reference, from);
            next = Scheduler(schedule, reference, start).occurrences().makeIterator().next();
        }
    }
    // A stored payment may end before it begins; no occurrence lies after its end.
    if (next && m_end && *m_end < *next) {
        return std::nullopt;
    }
    return next;
}

std::optional<Decimal> Payment::annualizedPerShareRate() const {
    switch (m_basis) {
    case Basis::shares: {
        const Schedule& schedule = m_occurs.schedule();
        if (!schedule.isReliablyCountable()) {
            return std::nullopt;
        }
        return m_amount * m_occurs.paymentsPerYear();
    }
    case Basis::yearlyShares:
        return m_amount;
    default:
        return std::nullopt;
    }
}

std::size_t Payment::hash() const {
    std::size_t seed = std::hash<std::string>{}(m_paymentId);
    hashCombine(seed, std::hash<PaymentPurpose>{}(m_purpose));
    hashDay(seed, m_begin);
    hashDay(seed, m_end);
    hashCombine(seed, m_occurs.hash());
    const Extras& more = extras();
    hashCombine(seed, more.shares.has_value());
    if (more.shares) {
        hashCombine(seed, more.shares->hash());
    }
    hashCombine(seed, std::hash<Basis>{}(m_basis));
    hashCombine(seed, m_amount.hash());
    hashCombine(seed, more.units.has_value());
    if (more.units) {
        hashCombine(seed, std::hash<double>{}(*more.units + 0.0)); // -0 hashes as 0
    }
    hashText(seed, more.unitsLabel);
    hashText(seed, more.notes);
    return seed;
}

bool operator==(const Payment& a, const Payment& b) {
    return a.m_paymentId == b.m_paymentId && a.m_purpose == b.m_purpose && a.m_begin == b.m_begin &&
           a.m_end == b.m_end && a.m_occurs == b.m_occurs && a.shares() == b.shares() &&
           a.m_basis == b.m_basis && a.m_amount == b.m_amount && a.units() == b.units() &&
           a.unitsLabel() == b.unitsLabel() && a.notes() == b.notes();
}

std::vector<Payment> active(const std::vector<Payment>& payments, const Day& day) {
    std::vector<Payment> result;
    std::copy_if(payments.begin(), payments.end(), std::back_inserter(result),
                 [&day](const Payment& payment) { return payment.isActive(day); });
    return result;
}

std::vector<Payment> active(const std::vector<Payment>& payments, const Clock& clock) {
    return active(payments, Day::today(clock));
}

std::vector<Payment> withPurpose(const std::vector<Payment>& payments, PaymentPurpose purpose) {
    std::vector<Payment> result;
    std::copy_if(payments.begin(), payments.end(), std::back_inserter(result),
                 [purpose](const Payment& payment) { return payment.purpose() == purpose; });
    return result;
}

std::optional<Payment> activeRegularDividend(const std::vector<Payment>& payments, const Day& day) {
    const auto found =
        std::find_if(payments.begin(), payments.end(), [&day](const Payment& payment) {
            return payment.purpose() == PaymentPurpose::regularDividend && payment.isActive(day);
        });
    if (found == payments.end()) {
        return std::nullopt;
    }
    return *found;
}

std::ostream& operator<<(std::ostream& out, const Payment& payment) {
    out << "Payment(" << payment.paymentId() << ", " << code(payment.purpose()) << ", "
        << payment.occurs().stringValue() << ", " << code(payment.basis()) << " "
        << payment.amount();
    if (payment.begin()) {
        out << ", from " << *payment.begin();
    }
    if (payment.end()) {
        out << ", to " << *payment.end();
    }
    return out << ")";
}

} // namespace tallyfern
