#pragma once

// Progressive brackets: each bracket's rate applies from its tier up to the next tier, and each
// bracket keeps the tax of everything below its tier (`cumulative`), so the tax of an amount is
// one lookup and one product. Nothing is rounded.
//
// An amount equal to a tier is taxed by the bracket below it (the lookup is strict), which keeps
// the tax continuous. An amount at or below the lowest tier gets the zero bracket (tier 0, rate
// 0 %), so income below a first threshold above 0 is untaxed.

#include "Model/Records/Percent.h"
#include "Model/Taxes/TaxBracketRow.h"
#include "Model/Taxes/TaxBrackets.h"

#include <cstdint>
#include <vector>

namespace tallyfern {

class ProgressiveTaxBrackets final : public TaxBrackets {
public:
    struct Row {
        std::int64_t threshold = 0;
        Percent rate;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Bracket {
        Decimal tier;
        Percent rate;
        Decimal cumulative;
        friend bool operator==(const Bracket&, const Bracket&) = default;
    };

    ProgressiveTaxBrackets() = default;
    // Rows in any order; sorted by threshold, keeping the given order of equal thresholds.
    explicit ProgressiveTaxBrackets(std::vector<Row> rows);

    // From stored bracket rows: sorted by their decimal threshold (stable), each threshold then
    // truncated toward zero to an integer. Thresholds beyond the 64-bit range saturate there, so
    // a hostile stored value cannot overflow.
    [[nodiscard]] static ProgressiveTaxBrackets
    fromStoredRows(const std::vector<TaxBracketRow>& rows);
    // Truncation toward zero, saturating at the 64-bit limits (NaN gives 0).
    [[nodiscard]] static std::int64_t truncatedThreshold(const Decimal& threshold);

    [[nodiscard]] const std::vector<Bracket>& brackets() const { return m_brackets; }
    // The last bracket whose tier is strictly below the amount, else the zero bracket.
    [[nodiscard]] Bracket bracket(const Decimal& amount) const;
    [[nodiscard]] Decimal tax(const Decimal& amount) const override;

private:
    std::vector<Bracket> m_brackets;
};

} // namespace tallyfern
