// The recurrence-rule text of a schedule: "FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR;COUNT=10".
//
// Rule texts come from documents, so the reader is outside input: it bounds every number to 64
// bits, skips whatever it cannot read and never fails on a malformed part.

#include "Model/Scheduling/Schedule.h"
#include "Platform/IntegerText.h"

#include <algorithm>
#include <charconv>

namespace tallyfern {

namespace {

using Frequency = Schedule::Frequency;
using Position = Schedule::Position;
using WeekdayPosition = Schedule::WeekdayPosition;

void appendInteger(std::string& text, std::int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.append(buffer, end);
}

template <class T, class Write>
void appendList(std::string& text, const std::vector<T>& items, Write write) {
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        write(items[index]);
    }
}

// "20240115": the year with at least four digits (a minus sign before them for years before 1),
// then two digits each of month and day, so the text is never shorter than eight characters and
// the reader takes everything before the last four as the year: "09990705", "-00400101",
// "120240101".
void appendRuleDay(std::string& text, const Day& day) {
    const std::int64_t year = day.year();
    // The magnitude as unsigned, which also holds the lowest 64-bit year.
    const std::uint64_t magnitude =
        year < 0 ? 0 - static_cast<std::uint64_t>(year) : static_cast<std::uint64_t>(year);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    if (year < 0) {
        text += '-';
    }
    text.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, 4 - (end - digits))), '0');
    text.append(digits, end);
    for (const std::int64_t part : {day.month(), day.day()}) {
        if (part >= 0 && part < 10) {
            text += '0';
        }
        appendInteger(text, part);
    }
}

// Splits at a separator, dropping empty pieces, and calls `visit` with each piece.
template <class Visit> void forEachPiece(std::string_view text, char separator, Visit visit) {
    while (!text.empty()) {
        const std::size_t cut = text.find(separator);
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty()) {
            visit(piece);
        }
        if (cut == std::string_view::npos) {
            break;
        }
        text.remove_prefix(cut + 1);
    }
}

// An optional "+" or "-" and one or more digits, nothing else, within 64 bits.
std::optional<std::int64_t> readInteger(std::string_view text) {
    return parseInteger(text, IntegerSigns::plusOrMinus);
}

// "MO", "2TU", "+2TU", "-1FR": the last two characters are the weekday code, the rest an ordinal
// within −53 to 53.
std::optional<WeekdayPosition> readWeekdayItem(std::string_view text) {
    if (text.size() < 2) {
        return std::nullopt;
    }
    const auto weekday = parseWeekdayCode(text.substr(text.size() - 2));
    if (!weekday) {
        return std::nullopt;
    }
    if (text.size() == 2) {
        return WeekdayPosition{*weekday, Position::none()};
    }
    const auto ordinal = readInteger(text.substr(0, text.size() - 2));
    if (!ordinal || *ordinal < -53 || *ordinal > 53) {
        return std::nullopt;
    }
    return WeekdayPosition{*weekday, Position::fromOrdinal(*ordinal)};
}

// A day in the rule's form "yyyyMMdd": the last four characters are month and day, what comes
// before them the year. Texts shorter than eight characters take their first four characters as
// the year (overlapping the month and day), so that a short value reads the way it always has.
std::optional<Day> readRuleDay(std::string_view text) {
    const std::string_view monthDay =
        text.substr(text.size() - std::min<std::size_t>(4, text.size()));
    const std::string_view year =
        text.size() >= 8 ? text.substr(0, text.size() - 4) : text.substr(0, 4);
    const std::string_view month = monthDay.substr(0, 2);
    const std::string_view day =
        monthDay.substr(monthDay.size() - std::min<std::size_t>(2, monthDay.size()));
    std::string dashed;
    dashed.reserve(year.size() + 6);
    dashed.append(year).append("-").append(month).append("-").append(day);
    return Day::parse(dashed);
}

// Items separated by ","; empty and unreadable items are dropped.
template <class T, class Read> std::vector<T> readList(std::string_view value, Read read) {
    std::vector<T> items;
    forEachPiece(value, ',', [&](std::string_view item) {
        if (auto parsed = read(item)) {
            items.push_back(*parsed);
        }
    });
    return items;
}

// Rule parts as read, before the frequency decides what they become.
struct ReadParts {
    std::optional<Frequency> frequency;
    std::optional<std::int64_t> interval;
    std::vector<std::int64_t> months, yearDays, monthDays;
    std::vector<WeekdayPosition> weekdays;
    std::vector<Position> positions;
    std::optional<std::int64_t> count;
    std::optional<Day> until;
    std::vector<Day> excludes;
};

// Each key and what reading its value does. A key that comes again replaces what its earlier
// occurrence set; unreadable values clear it.
using KeyReader = void (*)(ReadParts&, std::string_view);
struct KeyRule {
    std::string_view key;
    KeyReader read;
};
constexpr KeyRule kKeyRules[] = {
    {"FREQ",
     [](ReadParts& parts, std::string_view value) { parts.frequency = parseFrequency(value); }},
    {"INTERVAL",
     [](ReadParts& parts, std::string_view value) { parts.interval = readInteger(value); }},
    {"BYMONTH",
     [](ReadParts& parts, std::string_view value) {
         parts.months = readList<std::int64_t>(value, readInteger);
     }},
    {"BYYEARDAY",
     [](ReadParts& parts, std::string_view value) {
         parts.yearDays = readList<std::int64_t>(value, readInteger);
     }},
    {"BYMONTHDAY",
     [](ReadParts& parts, std::string_view value) {
         parts.monthDays = readList<std::int64_t>(value, readInteger);
     }},
    {"BYDAY",
     [](ReadParts& parts, std::string_view value) {
         parts.weekdays = readList<WeekdayPosition>(value, readWeekdayItem);
     }},
    {"BYSETPOS",
     [](ReadParts& parts, std::string_view value) {
         parts.positions =
             readList<Position>(value, [](std::string_view item) -> std::optional<Position> {
                 if (const auto ordinal = readInteger(item)) {
                     return Position::fromOrdinal(*ordinal);
                 }
                 return std::nullopt;
             });
     }},
    {"COUNT", [](ReadParts& parts, std::string_view value) { parts.count = readInteger(value); }},
    {"UNTIL", [](ReadParts& parts, std::string_view value) { parts.until = readRuleDay(value); }},
    {"EXDATE", [](ReadParts& parts,
                  std::string_view value) { parts.excludes = readList<Day>(value, readRuleDay); }},
};

// Ordinals the frequency allows on weekday items: none for daily and weekly, −5…5 for monthly.
bool allowsWeekdayItem(Frequency frequency, const WeekdayPosition& item) {
    const std::int64_t ordinal = item.position.ordinal();
    switch (frequency) {
    case Frequency::none:
    case Frequency::daily:
    case Frequency::weekly:
        return ordinal == 0;
    case Frequency::monthly:
        return ordinal >= -5 && ordinal <= 5;
    case Frequency::yearly:
        return true;
    }
    return false;
}

} // namespace

std::string Schedule::rruleString() const {
    if (frequency == Frequency::none) {
        return {};
    }
    std::string text = "FREQ=";
    text += code(frequency);
    const auto writeIntegers = [&](std::string_view key, const std::vector<std::int64_t>& items) {
        if (!items.empty()) {
            text.append(";").append(key).append("=");
            appendList(text, items, [&](std::int64_t item) { appendInteger(text, item); });
        }
    };
    if (interval != 1) {
        text += ";INTERVAL=";
        appendInteger(text, interval);
    }
    writeIntegers("BYMONTH", months);
    writeIntegers("BYYEARDAY", yearDays);
    writeIntegers("BYMONTHDAY", monthDays);
    if (!weekdays.empty()) {
        text += ";BYDAY=";
        appendList(text, weekdays, [&](const WeekdayPosition& item) {
            if (!item.position.isNone()) {
                appendInteger(text, item.position.ordinal());
            }
            text += code(item.weekday);
        });
    }
    if (!positions.empty()) {
        text += ";BYSETPOS=";
        appendList(text, positions,
                   [&](const Position& position) { appendInteger(text, position.ordinal()); });
    }
    if (end && end->day()) {
        text += ";UNTIL=";
        appendRuleDay(text, *end->day());
    } else if (end && end->count()) {
        text += ";COUNT=";
        appendInteger(text, *end->count());
    }
    if (!excludes.empty()) {
        text += ";EXDATE=";
        appendList(text, excludes, [&](const Day& day) { appendRuleDay(text, day); });
    }
    return text;
}

std::optional<Schedule> Schedule::fromRRule(std::string_view text) {
    bool anyPiece = false;
    ReadParts parts;
    forEachPiece(text, ';', [&](std::string_view piece) {
        anyPiece = true;
        std::string_view key, value;
        int found = 0;
        forEachPiece(piece, '=', [&](std::string_view part) {
            if (found == 0) {
                key = part;
            } else if (found == 1) {
                value = part;
            }
            ++found;
        });
        if (found < 2) {
            return;
        }
        for (const KeyRule& rule : kKeyRules) {
            if (rule.key == key) {
                rule.read(parts, value);
                return;
            }
        }
    });
    if (!anyPiece || !parts.frequency) {
        return std::nullopt;
    }

    Schedule schedule;
    schedule.frequency = *parts.frequency;
    schedule.interval = parts.interval && *parts.interval >= 1 ? *parts.interval : 1;
    schedule.months = std::move(parts.months);
    schedule.yearDays = std::move(parts.yearDays);
    schedule.monthDays = std::move(parts.monthDays);
    schedule.weekdays = std::move(parts.weekdays);
    std::erase_if(schedule.weekdays, [&](const WeekdayPosition& item) {
        return !allowsWeekdayItem(schedule.frequency, item);
    });
    schedule.positions = std::move(parts.positions);
    if (parts.until) {
        schedule.end = End::until(*parts.until);
    } else if (parts.count) {
        schedule.end = End::count(*parts.count);
    }
    schedule.excludes = std::move(parts.excludes);
    return schedule;
}

} // namespace tallyfern
