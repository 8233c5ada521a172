#include "Model/Pipelines/Timeframe.h"

#include "Platform/Hashing.h"

#include <algorithm>

namespace tallyfern {

namespace {

std::int64_t clampMonth(std::int64_t month) {
    return std::clamp<std::int64_t>(month, 1, 12);
}

Days monthRange(std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth) {
    const Day begin(year, firstMonth, 1);
    return Days(begin, Day(year, lastMonth, 1).monthEnd());
}

} // namespace

Timeframe Timeframe::today(const Clock& clock) {
    return day(Day::today(clock));
}

Timeframe Timeframe::year(std::int64_t year) {
    return range(Days(Day(year, 1, 1), Day(year, 12, 31)));
}

Timeframe Timeframe::month(std::int64_t year, std::int64_t month) {
    const std::int64_t m = clampMonth(month);
    return range(monthRange(year, m, m));
}

Timeframe Timeframe::quarter(std::int64_t year, std::int64_t quarter) {
    const std::int64_t q = std::clamp<std::int64_t>(quarter, 1, 4);
    return range(monthRange(year, 3 * q - 2, 3 * q));
}

Timeframe Timeframe::yearToDate(const Day& endingOn) {
    return range(Days(Day(endingOn.year(), 1, 1), endingOn));
}

Timeframe Timeframe::trailingDays(std::int64_t count, const Day& endingOn) {
    const std::int64_t n = std::max<std::int64_t>(count, 1);
    // Saturating day arithmetic can never put the begin after the end.
    return range(Days(std::min(endingOn.addingDays(-(n - 1)), endingOn), endingOn));
}

Timeframe Timeframe::trailingYears(std::int64_t count, const Day& endingOn) {
    const std::int64_t n = std::max<std::int64_t>(count, 1);
    return range(Days(std::min(endingOn.adding(-n, 0, 0, 0), endingOn), endingOn));
}

std::optional<Day> Timeframe::asDay() const {
    if (const Day* day = std::get_if<Day>(&m_value)) {
        return *day;
    }
    return std::nullopt;
}

std::optional<Days> Timeframe::asRange() const {
    if (const Days* days = std::get_if<Days>(&m_value)) {
        return *days;
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const Timeframe& timeframe) {
    if (const auto day = timeframe.asDay()) {
        return out << "day(" << *day << ")";
    }
    return out << "range(" << *timeframe.asRange() << ")";
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Timeframe>::operator()(const tallyfern::Timeframe& timeframe) const noexcept {
    using tallyfern::hashValues;
    if (const auto day = timeframe.asDay()) {
        return hashValues(std::size_t{0}, *day);
    }
    const tallyfern::Days range = *timeframe.asRange();
    return hashValues(std::size_t{1}, range.begin(), range.end());
}
