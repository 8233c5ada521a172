#include "Model/Taxes/ProgressiveTaxBrackets.h"

#include <algorithm>
#include <limits>

namespace tallyfern {

ProgressiveTaxBrackets::ProgressiveTaxBrackets(std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.threshold < b.threshold; });
    m_brackets.reserve(rows.size());
    for (const auto& row : rows) {
        Bracket bracket{Decimal(static_cast<long long>(row.threshold)), row.rate, Decimal(0)};
        if (!m_brackets.empty()) {
            const Bracket& previous = m_brackets.back();
            bracket.cumulative =
                (bracket.tier - previous.tier) * previous.rate.fraction() + previous.cumulative;
        }
        m_brackets.push_back(bracket);
    }
}

std::int64_t ProgressiveTaxBrackets::truncatedThreshold(const Decimal& threshold) {
    if (threshold.isNaN()) {
        return 0;
    }
    if (const auto whole = threshold.toInt64()) {
        return *whole;
    }
    return threshold.isNegative() ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
}

ProgressiveTaxBrackets
ProgressiveTaxBrackets::fromStoredRows(const std::vector<TaxBracketRow>& rows) {
    std::vector<TaxBracketRow> sorted = rows;
    // A NaN threshold (only a damaged file holds one) sorts first, keeping the order strict.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.threshold.isNaN() || b.threshold.isNaN()) {
            return a.threshold.isNaN() && !b.threshold.isNaN();
        }
        return a.threshold < b.threshold;
    });
    std::vector<Row> pairs;
    pairs.reserve(sorted.size());
    for (const auto& row : sorted) {
        pairs.push_back({truncatedThreshold(row.threshold), row.rate});
    }
    return ProgressiveTaxBrackets(std::move(pairs));
}

ProgressiveTaxBrackets::Bracket ProgressiveTaxBrackets::bracket(const Decimal& amount) const {
    // Tiers ascend, so the brackets with a tier below the amount form a prefix.
    const auto firstNotBelow =
        std::partition_point(m_brackets.begin(), m_brackets.end(),
                             [&](const Bracket& bracket) { return bracket.tier < amount; });
    if (firstNotBelow == m_brackets.begin()) {
        return Bracket{};
    }
    return *std::prev(firstNotBelow);
}

Decimal ProgressiveTaxBrackets::tax(const Decimal& amount) const {
    const Bracket applied = bracket(amount);
    return applied.cumulative + (amount - applied.tier) * applied.rate.fraction();
}

} // namespace tallyfern
