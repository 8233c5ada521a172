#include "Model/Scheduling/DayFormatter.h"

#include "Model/Scheduling/IcuText.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <limits>

namespace tallyfern {

namespace {

using icu_text::toUtf8;
using icu_text::fromUtf8;

// The locale's best pattern for year, abbreviated month and day; the en_US one where ICU has none.
std::string abbreviatedPatternOf(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) {
        return "MMM d, y";
    }
    const icu::UnicodeString pattern = generator->getBestPattern(u"yMMMd", status);
    return U_FAILURE(status) || pattern.isEmpty() ? "MMM d, y" : toUtf8(pattern);
}

// A formatter of the pattern in the locale's calendar, set to GMT.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(std::string_view pattern,
                                                  const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(fromUtf8(pattern), locale, status);
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    if (U_FAILURE(status) || !calendar) {
        return nullptr;
    }
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
        gregorian->setGregorianChange(-std::numeric_limits<double>::max(), status);
    }
    format->adoptCalendar(calendar.release());
    return U_FAILURE(status) ? nullptr : std::move(format);
}

} // namespace

DayFormatter::DayFormatter(std::string_view localeId)
    : m_localeId(localeId), m_locale(m_localeId.c_str()),
      m_abbreviatedPattern(abbreviatedPatternOf(m_locale)) {}

DayFormatter::~DayFormatter() = default;

const DayFormatter& DayFormatter::shared(std::string_view localeId) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<DayFormatter>, std::less<>> formatters;
    const std::lock_guard lock(mutex);
    auto found = formatters.find(localeId);
    if (found == formatters.end()) {
        found = formatters.emplace(std::string(localeId), std::make_unique<DayFormatter>(localeId))
                    .first;
    }
    return *found->second;
}

std::string DayFormatter::abbreviated(const Day& day) const {
    return withPattern(day, m_abbreviatedPattern);
}

std::string DayFormatter::withPattern(const Day& day, std::string_view pattern) const {
    const std::lock_guard lock(m_mutex);
    auto found = m_formats.find(pattern);
    if (found == m_formats.end()) {
        found = m_formats.emplace(std::string(pattern), makeFormat(pattern, m_locale)).first;
    }
    if (!found->second) {
        return day.description();
    }
    icu::UnicodeString text;
    // Milliseconds since 1970 of the day's midnight GMT.
    found->second->format(static_cast<UDate>(day.serial()) * 86400.0 * 1000.0, text);
    return text.isEmpty() ? day.description() : toUtf8(text);
}

} // namespace tallyfern
