#pragma once

// One payment rule of an item: an amount that recurs or occurs once, with a purpose, a window of
// active days (either end may be absent), an occurrence rule, an optional share-count rule, an
// amount basis and optional units.
//
// Policies:
// - Invariants. Every payment the program builds goes through the main constructor or
//   `synthetic`, which refuse (throw `InvalidPayment`) a payment that breaks one:
//     1. the amount is a number and not negative;
//     2. begin is not after end;
//     3. basis `period` needs both days and the plain daily rule;
//     4. a rule equal to once needs a begin day;
//     5. a share-count rule is never used together with a once rule, nor is itself once;
//     6. a recurring rule is regular and, unless it is the plain daily or weekly rule, complete.
//   The tests look at the rule's schedule, not its case. Payments read from a document are never
//   tested again: every query here, and the dated amounts, end in an orderly empty or absent
//   result for a stored payment that breaks them.
// - Equality covers all eleven fields (rules by schedule, amounts by decimal value, units
//   numerically, so a NaN never equals itself); hashing agrees with it.
// - Stored form: a keyed record with the keys "id", "pu", "b", "e", "o", "s", "bs", "a", "u",
//   "ul", "n"; other keys are ignored. Absent values are left out, so a record read and written
//   again keeps its keys. An unknown occurrence code reads as once; an unknown purpose or basis
//   fails; an amount text that is no number fails with "Invalid decimal value (<text>)".
// A plain value, safe to copy and read from any thread.

#include "Model/Records/PaymentBasis.h"
#include "Model/Records/PaymentCategory.h"
#include "Model/Records/PaymentOccurs.h"
#include "Model/Records/PaymentPurpose.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;
class Days;
class KeyedEncoder;
class KeyedDecoder;
class PaymentResults;
class PaymentResultIterator;
class PaymentCachedResults;
class PaymentCachedResultIterator;
class PaymentDayCache;
class ShareCountSource;
struct PaymentResult;

// The invariant a payment being built breaks; `what()` says which, in English.
class InvalidPayment : public std::invalid_argument {
public:
    enum class Reason {
        amountNotANumber,
        negativeAmount,
        beginAfterEnd,
        periodNeedsDaysAndDailyRule,
        onceNeedsBegin,
        sharesRuleWithOnce,
        irregularRule,
        incompleteRule,
    };
    explicit InvalidPayment(Reason reason);
    [[nodiscard]] Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

class Payment {
public:
    using Occurs = PaymentOccurs;
    using Basis = PaymentBasis;
    using Result = PaymentResult;
    using Results = PaymentResults;
    using ResultIterator = PaymentResultIterator;
    using CachedResults = PaymentCachedResults;
    using CachedResultIterator = PaymentCachedResultIterator;
    using DayCache = PaymentDayCache;

    // The main constructor; throws InvalidPayment when an invariant is broken. `unitsLabel` and
    // `notes` start absent.
    Payment(std::string paymentId, PaymentPurpose purpose, std::optional<Day> begin,
            std::optional<Day> end, Occurs occurs, std::optional<Occurs> shares, Basis basis,
            Decimal amount, std::optional<double> units);

    // A general payment with a fresh id and no days, share-count rule or units. The amount keeps
    // its sign (what-if items are built with negative amounts); the invariants are tested on its
    // magnitude, so `period` and a once rule are refused.
    [[nodiscard]] static Payment synthetic(Occurs occurs, Basis basis, Decimal amount);

    // The invariant these fields would break, or nothing when they make a valid payment.
    [[nodiscard]] static std::optional<InvalidPayment::Reason>
    violation(const std::optional<Day>& begin, const std::optional<Day>& end, const Occurs& occurs,
              const std::optional<Occurs>& shares, Basis basis, const Decimal& amount);

    [[nodiscard]] const std::string& paymentId() const { return m_paymentId; }
    [[nodiscard]] const std::string& id() const { return m_paymentId; }
    [[nodiscard]] PaymentPurpose purpose() const { return m_purpose; }
    [[nodiscard]] const std::optional<Day>& begin() const { return m_begin; }
    [[nodiscard]] const std::optional<Day>& end() const { return m_end; }
    [[nodiscard]] const Occurs& occurs() const { return m_occurs; }
    [[nodiscard]] const std::optional<Occurs>& shares() const { return extras().shares; }
    [[nodiscard]] Basis basis() const { return m_basis; }
    [[nodiscard]] const Decimal& amount() const { return m_amount; }
    [[nodiscard]] const std::optional<double>& units() const { return extras().units; }
    [[nodiscard]] const std::optional<std::string>& unitsLabel() const {
        return extras().unitsLabel;
    }
    [[nodiscard]] const std::optional<std::string>& notes() const { return extras().notes; }

    // The two free texts take part in no invariant.
    void setUnitsLabel(std::optional<std::string> label);
    void setNotes(std::optional<std::string> notes);

    // --- Queries ---
    // Both ends inclusive; the occurrence rule plays no part.
    [[nodiscard]] bool isActive(const Day& day) const {
        return (!m_begin || *m_begin <= day) && (!m_end || day <= *m_end);
    }
    [[nodiscard]] bool isActive(const Clock& clock) const;
    // The first occurrence on or after the day.
    [[nodiscard]] std::optional<Day> nextOccurrence(const Day& from) const;
    // The yearly amount per share: `shares` basis amount × occurrences per year (regular rules
    // only), `yearlyShares` the amount itself; nothing for the other bases.
    [[nodiscard]] std::optional<Decimal> annualizedPerShareRate() const;

    // --- Dated amounts (PaymentResults.h) ---
    // The lazy dated amounts over a range. A fixed share count is kept by value; any other
    // source is borrowed and must outlive the sequence.
    [[nodiscard]] PaymentResults range(const Days& range, ShareCountSource shares) const;
    // The next occurrence on or after the day, with its amount.
    [[nodiscard]] std::optional<PaymentResult> nextResult(ShareCountSource shares,
                                                          const Day& from) const;

    // --- Stored form ---
    void encode(KeyedEncoder& encoder) const;
    static Payment decode(const KeyedDecoder& decoder);

    [[nodiscard]] std::size_t hash() const;
    friend bool operator==(const Payment& a, const Payment& b);

private:
    struct Unchecked {};
    Payment(Unchecked, std::string paymentId, PaymentPurpose purpose, std::optional<Day> begin,
            std::optional<Day> end, Occurs occurs, std::optional<Occurs> shares, Basis basis,
            Decimal amount, std::optional<double> units);

    // The parts most payments leave out, kept apart so that a payment without them takes little
    // room (a document may hold tens of thousands). Never changed in place, so copies share them.
    struct Extras {
        std::optional<Occurs> shares;
        std::optional<double> units;
        std::optional<std::string> unitsLabel;
        std::optional<std::string> notes;
    };
    [[nodiscard]] const Extras& extras() const {
        static const Extras none;
        return m_extras ? *m_extras : none;
    }
    // Applies the change to a copy of the extras, kept only when something is present.
    void changeExtras(const std::function<void(Extras&)>& change);

    std::string m_paymentId;
    PaymentPurpose m_purpose = PaymentPurpose::general;
    std::optional<Day> m_begin;
    std::optional<Day> m_end;
    Occurs m_occurs;
    Basis m_basis = Basis::fixed;
    Decimal m_amount;
    std::shared_ptr<const Extras> m_extras; // null: none present
};

// --- Lists of payments; each keeps the list's order ---
// The payments active on the day.
[[nodiscard]] std::vector<Payment> active(const std::vector<Payment>& payments, const Day& day);
[[nodiscard]] std::vector<Payment> active(const std::vector<Payment>& payments, const Clock& clock);
[[nodiscard]] std::vector<Payment> withPurpose(const std::vector<Payment>& payments,
                                               PaymentPurpose purpose);
// The first payment active on the day whose purpose is a regular dividend.
[[nodiscard]] std::optional<Payment> activeRegularDividend(const std::vector<Payment>& payments,
                                                           const Day& day);

std::ostream& operator<<(std::ostream& out, const Payment& payment);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Payment> {
    std::size_t operator()(const tallyfern::Payment& value) const noexcept { return value.hash(); }
};
