// Arbitrary bytes as a stored occurrence code (first byte even) or as a stored payment in a
// binary property list (first byte odd). No crash and no hang; a code read back from its own
// text is the same rule; and the dated amounts of a year are never NaN and are the same lazily
// and over a day cache.

#include "Model/Payments/PaymentDayCache.h"
#include "Platform/Coding/PropertyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace tallyfern;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void expand(const Payment& payment) {
    static const Days range(Day(2024, 1, 1), Day(2024, 12, 31));
    static const FixedSharesOnDay shares(Decimal(3));
    PaymentDayCache cache(range);
    PaymentCachedResults::days({payment}, range, cache);
    auto lazy = payment.range(range, shares).makeIterator();
    auto cached = PaymentCachedResults::makeIterator(payment, range, shares, cache);
    std::optional<Day> previous;
    while (true) {
        const auto expected = lazy.next();
        check(cached.next() == expected, "cached and lazy amounts differ");
        if (!expected) {
            break;
        }
        check(!expected->amount.isNaN(), "amount is NaN");
        check(!previous || *previous < expected->day, "days not increasing");
        previous = expected->day;
    }
    (void)payment.nextOccurrence(Day(2024, 6, 1));
    (void)payment.nextResult(shares, Day(2024, 6, 1));
    (void)payment.annualizedPerShareRate();
}

void fuzzCode(std::string_view text) {
    const auto rule = PaymentOccurs::fromCode(text);
    const std::string code = rule.stringValue();
    // A custom rule of frequency none writes the empty text, which reads as once.
    if (rule.schedule().frequency != Schedule::Frequency::none) {
        check(PaymentOccurs::fromCode(code) == rule, "rule not read back from its code");
        check(PaymentOccurs::fromCode(code).stringValue() == code, "code not stable");
    }
    (void)rule.paymentsPerYear();
    Value record = Value::dictionary();
    record.set("b", Value::string("2023-11-05"));
    record.set("o", Value::string(code));
    record.set("s", Value::string(code));
    record.set("bs", Value::string("rt"));
    record.set("a", Value::string("12.5"));
    expand(decodeFromValue<Payment>(record));
}

void fuzzStoredPayment(std::string_view bytes) {
    const plist::ReadLimits limits{.maxDepth = 16, .maxObjects = 1'000};
    Payment payment = Payment::synthetic(PaymentOccurs::daily(), PaymentBasis::fixed, 0);
    try {
        payment = decodeFromValue<Payment>(plist::read(bytes, limits));
    } catch (const DecodingError&) {
        return;
    }
    expand(payment);
    // What was read can be written and read again.
    const Payment again = plist::decode<Payment>(plist::encode(payment));
    check(again.paymentId() == payment.paymentId() && again.amount() == payment.amount() &&
              again.occurs() == payment.occurs(),
          "payment not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        fuzzCode(rest);
    } else {
        fuzzStoredPayment(rest);
    }
    return 0;
}
