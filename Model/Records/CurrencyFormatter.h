#pragma once

// Writes amounts of money for one locale, with ICU number formatters.
//
// Policies:
// - Amounts reach ICU as their plain decimal text, never as a double, so nothing is lost before
//   ICU rounds (half to even, the formatters' default).
// - The locale is given, never taken from the process: the app passes the user's, tests "en_US".
// - Per currency a full formatter (the currency's usual fraction digits) and a whole formatter (no
//   fraction digits) are made when the object is built; digit formatters (maximum fraction digits
//   n, minimum the currency's usual count unless n is lower) are made on first use, kept for the
//   object's life and guarded by one lock, so a key is never made twice.
// - Formatting never fails: when ICU gives no text, the amount's plain decimal text stands in.
// Threads: every operation may be called from any thread.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tallyfern {

// The count of fraction digits the currency is usually written with (2 for USD, 0 for JPY).
[[nodiscard]] int usualFractionDigits(Currency currency);

// The amount as a formatter shows it: rounded to the currency's usual fraction digits, or to a
// whole amount without them, ties to the even neighbour as the formatters round. A total that is
// shown above or below its rows adds the rows' shown amounts, so it equals their sum as read.
[[nodiscard]] Decimal shownAmount(Currency currency, const Decimal& amount, bool fractions);

class CurrencyFormatter {
public:
    // A locale identifier such as "en_US" or "de_CH".
    explicit CurrencyFormatter(std::string_view localeId);
    CurrencyFormatter(const CurrencyFormatter&) = delete;
    CurrencyFormatter& operator=(const CurrencyFormatter&) = delete;

    // One formatter per locale for the life of the process, made on first use.
    static const CurrencyFormatter& shared(std::string_view localeId);

    [[nodiscard]] const std::string& localeId() const { return m_localeId; }

    // The currency's symbol in this locale ("$" for USD in en_US).
    [[nodiscard]] std::string symbol(Currency currency) const;

    // With the currency's usual fraction digits, or without fraction digits.
    [[nodiscard]] std::string format(Currency currency, const Decimal& amount,
                                     bool fractions) const;
    // With at most two fraction digits (the digit formatter for 2).
    [[nodiscard]] std::string formatCompact(Currency currency, const Decimal& amount) const;
    // With at most maxFractionDigits fraction digits (and at least the currency's usual count,
    // when that is lower). The count is clamped to 0...99.
    [[nodiscard]] std::string formatWithMaxFractionDigits(Currency currency, const Decimal& amount,
                                                          int maxFractionDigits) const;

    // The shared digit formatter of a currency and count; the same object on every call.
    [[nodiscard]] const icu::number::LocalizedNumberFormatter& formatter(Currency currency,
                                                                         int fractionDigits) const;

private:
    using Formatter = icu::number::LocalizedNumberFormatter;

    [[nodiscard]] static std::string write(const Formatter& formatter, const Decimal& amount);

    std::string m_localeId;
    icu::Locale m_locale;
    std::array<Formatter, kCurrencyCount> m_full;
    std::array<Formatter, kCurrencyCount> m_whole;
    mutable std::mutex m_digitMutex;
    mutable std::unordered_map<int, std::unique_ptr<Formatter>> m_digitFormatters;
};

} // namespace tallyfern
