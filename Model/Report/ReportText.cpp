#include "Model/Report/ReportText.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace tallyfern::report_text {

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

std::string dayText(const Day& day, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("MMMM d, yyyy"), locale, status);
    auto calendar =
        std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
    if (U_FAILURE(status)) {
        return day.description();
    }
    format.adoptCalendar(calendar.release());
    icu::UnicodeString text;
    format.format(static_cast<UDate>(day.serial()) * 86400.0 * 1000.0, text);
    return text.isEmpty() ? day.description() : toUtf8(text);
}

std::string numberText(const Decimal& value, const icu::Locale& locale,
                       const icu::number::Precision& precision, const std::string& fallback) {
    if (value.isNaN()) {
        return fallback;
    }
    const std::string plain = value.toString();
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted =
        icu::number::NumberFormatter::withLocale(locale).precision(precision).formatDecimal(
            icu::StringPiece(plain.data(), static_cast<int32_t>(plain.size())), status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return fallback;
    }
    return toUtf8(text);
}

} // namespace tallyfern::report_text
