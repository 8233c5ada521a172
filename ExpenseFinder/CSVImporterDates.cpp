// The choice of a statement's date pattern.
//
// One cell that no pattern of the table can read (a footer's "Total", a "Pending" marker) would
// otherwise rule out every pattern and push the whole file onto the two-digit-year fallback,
// dropping every row; such cells take no part in the choice, and only their own rows are lost.

#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

namespace tallyfern {
namespace {

constexpr std::string_view kSeparators = "/-.";

std::optional<char> firstSeparator(std::string_view sample) {
    const std::size_t at = sample.find_first_of(kSeparators);
    return at == std::string_view::npos ? std::nullopt : std::optional(sample[at]);
}

// An optional sign and decimal digits; large values saturate.
std::optional<long long> readInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = 1'000'000;
    }
    return text.front() == '-' ? -value : value;
}

std::vector<std::string_view> dateParts(std::string_view sample) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= sample.size()) {
        const std::size_t stop = std::min(sample.find_first_of(kSeparators, start), sample.size());
        if (stop > start) {
            parts.push_back(sample.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return parts;
}

// Which table patterns read each cell, as a bit per pattern.
class PatternReadings {
public:
    explicit PatternReadings(const Clock& clock) {
        for (const auto& entry : CSVImporter::kDatePatterns) {
            m_formats.emplace_back(entry.pattern, clock);
        }
    }

    std::uint8_t of(std::string_view sample) {
        if (auto known = m_known.find(sample); known != m_known.end()) {
            return known->second;
        }
        std::uint8_t readers = 0;
        // A pattern reads only texts whose first separator is its own.
        const auto separator = firstSeparator(sample);
        for (std::size_t i = 0; separator && i < m_formats.size(); ++i) {
            if (CSVImporter::kDatePatterns[i].separator == *separator &&
                m_formats[i].read(sample)) {
                readers |= static_cast<std::uint8_t>(1u << i);
            }
        }
        m_known.emplace(sample, readers);
        return readers;
    }

private:
    std::vector<StatementDateFormat> m_formats;
    std::unordered_map<std::string_view, std::uint8_t> m_known;
};

std::optional<std::string_view> firstStartingWith(const std::vector<std::string_view>& candidates,
                                                  std::initializer_list<std::string_view> starts) {
    for (std::string_view candidate : candidates) {
        for (std::string_view start : starts) {
            if (candidate.starts_with(start)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view>
CSVImporter::preferredDateFormat(const std::vector<std::string_view>& candidates,
                                 const std::vector<std::string_view>& samples) {
    bool dayFirst = false;
    bool monthFirst = false;
    for (std::string_view sample : samples) {
        const auto parts = dateParts(sample);
        if (parts.size() < 2) {
            continue;
        }
        const auto first = readInteger(parts[0]);
        if (first && *first > 31) {
            continue;
        }
        const auto second = readInteger(parts[1]);
        dayFirst = dayFirst || (first && *first > 12);
        monthFirst = monthFirst || (second && *second > 12);
    }
    if (dayFirst == monthFirst) {
        return std::nullopt;
    }
    return dayFirst ? firstStartingWith(candidates, {"dd"})
                    : firstStartingWith(candidates, {"MM", "M/"});
}

std::string CSVImporter::chooseDatePattern(const std::vector<Row>& rows,
                                           std::optional<std::size_t> dateColumn) const {
    const std::string fallback(kFallbackDatePattern);
    if (!dateColumn) {
        return fallback;
    }
    PatternReadings readings(*m_clock);
    std::vector<std::string_view> samples;
    std::uint8_t common = 0xFF;
    for (const Row& row : rows) {
        if (row.size() <= *dateColumn) {
            continue;
        }
        // A blank cell has no separator, so no pattern reads it.
        const std::string_view sample = textops::trimmed(row[*dateColumn]);
        if (const std::uint8_t readers = readings.of(sample); readers != 0) {
            samples.push_back(sample);
            common &= readers;
        }
    }
    if (samples.empty()) {
        return fallback;
    }
    // A pattern reads only texts whose first separator is its own, so the patterns that read
    // every sample share it.
    std::vector<std::string_view> candidates;
    for (std::size_t i = 0; i < kDatePatterns.size(); ++i) {
        if ((common & (1u << i)) != 0) {
            candidates.push_back(kDatePatterns[i].pattern);
        }
    }
    if (candidates.empty()) {
        return fallback;
    }
    if (auto preferred = preferredDateFormat(candidates, samples)) {
        return std::string(*preferred);
    }
    const char separator = *firstSeparator(samples.front());
    const auto chosen = separator == '.'   ? firstStartingWith(candidates, {"dd"})
                        : separator == '/' ? firstStartingWith(candidates, {"MM", "M/"})
                                           : firstStartingWith(candidates, {"yyyy"});
    return std::string(chosen.value_or(candidates.front()));
}

StatementDateFormat CSVImporter::makeDateFormatter(const std::vector<Row>& rows,
                                                   std::optional<std::size_t> dateColumn) const {
    return StatementDateFormat(chooseDatePattern(rows, dateColumn), *m_clock);
}

} // namespace tallyfern
