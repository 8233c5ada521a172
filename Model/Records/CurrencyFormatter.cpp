#include "Model/Records/CurrencyFormatter.h"

#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace tallyfern {
namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

icu::UnicodeString isoCode(Currency currency) {
    const std::string_view text = code(currency);
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

LocalizedNumberFormatter currencyFormatter(const icu::Locale& locale, Currency currency) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString iso = isoCode(currency);
    icu::CurrencyUnit unit(iso.getTerminatedBuffer(), status);
    if (U_FAILURE(status)) {
        return NumberFormatter::withLocale(locale);
    }
    return NumberFormatter::withLocale(locale).unit(unit);
}

} // namespace

int usualFractionDigits(Currency currency) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString iso = isoCode(currency);
    const int32_t digits = ucurr_getDefaultFractionDigits(iso.getTerminatedBuffer(), &status);
    return U_SUCCESS(status) ? digits : 2;
}

Decimal shownAmount(Currency currency, const Decimal& amount, bool fractions) {
    return amount.rounded(fractions ? usualFractionDigits(currency) : 0, RoundingMode::halfEven);
}

CurrencyFormatter::CurrencyFormatter(std::string_view localeId)
    : m_localeId(localeId), m_locale(m_localeId.c_str()) {
    for (Currency currency : allCurrencies()) {
        const auto index = static_cast<std::size_t>(codingIndex(currency));
        m_full[index] = currencyFormatter(m_locale, currency);
        m_whole[index] = currencyFormatter(m_locale, currency).precision(Precision::integer());
    }
}

const CurrencyFormatter& CurrencyFormatter::shared(std::string_view localeId) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CurrencyFormatter>, std::less<>> formatters;
    const std::lock_guard lock(mutex);
    auto found = formatters.find(localeId);
    if (found == formatters.end()) {
        found =
            formatters.emplace(std::string(localeId), std::make_unique<CurrencyFormatter>(localeId))
                .first;
    }
    return *found->second;
}

std::string CurrencyFormatter::symbol(Currency currency) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString iso = isoCode(currency);
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar* name = ucurr_getName(iso.getTerminatedBuffer(), m_locale.getName(),
                                      UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || name == nullptr) {
        return std::string(code(currency));
    }
    std::string text;
    icu::UnicodeString(name, length).toUTF8String(text);
    return text;
}

std::string CurrencyFormatter::format(Currency currency, const Decimal& amount,
                                      bool fractions) const {
    const auto index = static_cast<std::size_t>(codingIndex(currency));
    return write(fractions ? m_full[index] : m_whole[index], amount);
}

std::string CurrencyFormatter::formatCompact(Currency currency, const Decimal& amount) const {
    return write(formatter(currency, 2), amount);
}

std::string CurrencyFormatter::formatWithMaxFractionDigits(Currency currency, const Decimal& amount,
                                                           int maxFractionDigits) const {
    return write(formatter(currency, maxFractionDigits), amount);
}

const icu::number::LocalizedNumberFormatter&
CurrencyFormatter::formatter(Currency currency, int fractionDigits) const {
    const int digits = std::clamp(fractionDigits, 0, 99);
    const int key = codingIndex(currency) * 100 + digits;
    const std::lock_guard lock(m_digitMutex);
    auto& slot = m_digitFormatters[key];
    if (!slot) {
        const int minimum = std::min(usualFractionDigits(currency), digits);
        slot =
            std::make_unique<Formatter>(currencyFormatter(m_locale, currency)
                                            .precision(Precision::minMaxFraction(minimum, digits)));
    }
    return *slot;
}

std::string CurrencyFormatter::write(const Formatter& formatter, const Decimal& amount) {
    const std::string plain = amount.toString();
    if (amount.isNaN()) {
        return plain;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter.formatDecimal(
        icu::StringPiece(plain.data(), static_cast<int32_t>(plain.size())), status);
    if (U_FAILURE(status)) {
        return plain;
    }
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return plain;
    }
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace tallyfern
