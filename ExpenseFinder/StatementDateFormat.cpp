#include "ExpenseFinder/StatementDateFormat.h"

#include "ExpenseFinder/LocalCalendar.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <cmath>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tallyfern {

constexpr double kMillisecondsPerDay = 86400000.0;

StatementDateFormat::StatementDateFormat(std::string_view pattern, const Clock& clock)
    : m_clock(&clock) {
    for (std::size_t i = 0, end = 0; i < pattern.size(); i = end) {
        const char c = pattern[i];
        const bool letter = c == 'y' || c == 'M' || c == 'd';
        end = letter ? std::min(pattern.find_first_not_of(c, i), pattern.size()) : i + 1;
        m_fields.push_back(letter ? Field{c, static_cast<int>(end - i), 0} : Field{0, 0, c});
    }

    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(textops::fromUtf8(pattern),
                                                             icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return;
    }
    formatter->setLenient(false);
    // Fields are read in GMT and then placed at the start of that day in the user's zone.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    icu::GregorianCalendar window(icu::TimeZone::createTimeZone("GMT"), status);
    window.setTime(clock.now().unixSeconds() * 1000.0, status);
    window.add(UCAL_YEAR, -80, status);
    formatter->set2DigitYearStart(window.getTime(status), status);
    if (U_SUCCESS(status)) {
        m_formatter = std::move(formatter);
    }
}

StatementDateFormat::~StatementDateFormat() = default;
StatementDateFormat::StatementDateFormat(StatementDateFormat&&) noexcept = default;
StatementDateFormat& StatementDateFormat::operator=(StatementDateFormat&&) noexcept = default;

bool StatementDateFormat::hasShape(std::string_view text) const {
    std::size_t at = 0;
    for (const Field& field : m_fields) {
        if (field.letter == 0) {
            if (at >= text.size() || text[at] != field.separator) {
                return false;
            }
            ++at;
            continue;
        }
        const std::size_t start = at;
        at = std::min(text.find_first_not_of("0123456789", at), text.size());
        const std::size_t digits = at - start;
        const bool fits = field.letter == 'y' ? digits == 4 || (field.width < 3 && digits == 2)
                                              : digits >= 1 && digits <= 2;
        if (!fits) {
            return false;
        }
    }
    return at == text.size();
}

std::optional<Instant> StatementDateFormat::read(std::string_view text) const {
    if (!m_formatter || !hasShape(text)) {
        return std::nullopt;
    }
    const icu::UnicodeString unicode = textops::fromUtf8(text);
    icu::ParsePosition position(0);
    const UDate parsed = m_formatter->parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) {
        return std::nullopt;
    }
    const auto days = static_cast<int>(std::floor(parsed / kMillisecondsPerDay));
    const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::days(days))};
    return localcalendar::startOfDay(*m_clock, day);
}

} // namespace tallyfern
