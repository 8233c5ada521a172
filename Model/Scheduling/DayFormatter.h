#pragma once

// Writes days for one locale with ICU date formatters: the texts of a day that the user reads.
//
// Policies:
// - The locale is given, never taken from the process: the app passes the user's, tests "en_US".
// - A day is written as its midnight GMT in the locale's own calendar, kept in GMT, so the text
//   shows the stored day in every time zone. A Gregorian calendar is made proleptic (no Julian
//   switch in 1582), as the model's calendar is.
// - The abbreviated form is the locale's best pattern for year, abbreviated month and day: "MMM d,
//   y" in en_US ("Mar 7, 2025"), "d. MMM y" in de_DE ("7. März 2025"). Screens whose pattern is
//   fixed ("MMM yyyy") keep that pattern and take the locale's names.
// - Formatting never fails: when ICU gives no text, the day's plain text ("2025-03-07") stands in.
// Threads: every operation may be called from any thread; one lock guards the ICU formatters,
// which change their calendar while they format.

#include "Model/Scheduling/Day.h"

#include <unicode/locid.h>
#include <unicode/uversion.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace tallyfern {

class DayFormatter {
public:
    // A locale identifier such as "en_US" or "de_CH".
    explicit DayFormatter(std::string_view localeId);
    ~DayFormatter();
    DayFormatter(const DayFormatter&) = delete;
    DayFormatter& operator=(const DayFormatter&) = delete;

    // One formatter per locale for the life of the process, made on first use.
    static const DayFormatter& shared(std::string_view localeId);

    [[nodiscard]] const std::string& localeId() const { return m_localeId; }

    // Year, abbreviated month and day in the locale's order: "Mar 7, 2025", "7. März 2025".
    [[nodiscard]] std::string abbreviated(const Day& day) const;
    // The ICU pattern behind `abbreviated` ("MMM d, y"), for a control that writes days itself.
    [[nodiscard]] const std::string& abbreviatedPattern() const { return m_abbreviatedPattern; }
    // The day in a fixed ICU date pattern with the locale's names: "MMM yyyy" gives "Mar 2025".
    [[nodiscard]] std::string withPattern(const Day& day, std::string_view pattern) const;

private:
    std::string m_localeId;
    icu::Locale m_locale;
    std::string m_abbreviatedPattern;
    mutable std::mutex m_mutex;
    mutable std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> m_formats;
};

} // namespace tallyfern
