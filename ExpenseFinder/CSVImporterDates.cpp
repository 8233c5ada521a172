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

// The value of a date part written in digits, a plus before them aside; 0, which says nothing of
// the parts' order, for any other text (a negative number too). Large values saturate.
long long partValue(std::string_view part) {
    const std::string_view digits = part.substr(part.starts_with('+') ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc::result_out_of_range ? 1'000'000 : value;
}

std::vector<std::string_view> dateParts(std::string_view sample) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= sample.size();) {
        const std::size_t stop = std::min(sample.find_first_of(kSeparators, start), sample.size());
        if (stop > start) {
            parts.push_back(sample.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return parts;
}

std::optional<std::string_view> firstStartingWith(const std::vector<std::string_view>& candidates,
                                                  std::initializer_list<std::string_view> starts) {
    for (std::string_view candidate : candidates) {
        if (std::any_of(starts.begin(), starts.end(),
                        [&](std::string_view start) { return candidate.starts_with(start); })) {
            return candidate;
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
        const long long first = parts.empty() ? 0 : partValue(parts[0]);
        if (parts.size() < 2 || first > 31) {
            continue;
        }
        dayFirst = dayFirst || first > 12;
        monthFirst = monthFirst || partValue(parts[1]) > 12;
    }
    if (dayFirst == monthFirst) {
        return std::nullopt;
    }
    return dayFirst ? firstStartingWith(candidates, {"dd"})
                    : firstStartingWith(candidates, {"MM", "M/"});
}

std::string CSVImporter::chooseDatePattern(const std::vector<Row>& rows,
                                           std::optional<std::size_t> dateColumn) const {
    if (!dateColumn) {
        return std::string(kFallbackDatePattern);
    }
    std::vector<StatementDateFormat> formats;
    for (const std::string_view pattern : kDatePatterns) {
        formats.emplace_back(pattern, *m_clock);
    }
    // Which table patterns read each distinct sample, as a bit per pattern. A pattern reads only
    // texts whose first separator is its own, so the patterns that read every sample share it.
    std::unordered_map<std::string_view, std::uint8_t> known;
    const auto readersOf = [&](std::string_view sample) {
        auto [entry, added] = known.try_emplace(sample, 0);
        const auto separator = firstSeparator(sample);
        for (std::size_t i = 0; added && separator && i < formats.size(); ++i) {
            if (firstSeparator(kDatePatterns[i]) == separator && formats[i].read(sample)) {
                entry->second |= static_cast<std::uint8_t>(1u << i);
            }
        }
        return entry->second;
    };
    std::vector<std::string_view> samples;
    std::uint8_t common = 0xFF;
    for (const Row& row : rows) {
        // A blank cell, or none, has no separator: no pattern reads it.
        const std::string_view sample =
            row.size() > *dateColumn ? textops::trimmed(row[*dateColumn]) : std::string_view();
        if (const std::uint8_t readers = readersOf(sample); readers != 0) {
            samples.push_back(sample);
            common &= readers;
        }
    }
    std::vector<std::string_view> candidates;
    for (std::size_t i = 0; i < kDatePatterns.size() && !samples.empty(); ++i) {
        if ((common & (1u << i)) != 0) {
            candidates.push_back(kDatePatterns[i]);
        }
    }
    if (candidates.empty()) {
        return std::string(kFallbackDatePattern);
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

} // namespace tallyfern
