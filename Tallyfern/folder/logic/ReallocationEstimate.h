#pragma once

// What selling shares of one holding and buying another with the proceeds would do: the
// proceeds, the shares bought, and the dividends given up and gained in the period shown. Only an
// estimate from the cached prices and the holdings' period income; it changes nothing. Both
// holdings need a price above zero in one currency, the document's prices never being converted;
// otherwise there is no estimate and the reason says why.

#include "Model/Payments/MonthQuarterYear.h"
#include "Platform/Decimal.h"
#include "Tallyfern/folder/logic/FolderRows.h"

#include <string>
#include <variant>

namespace tallyfern {

struct ReallocationEstimate {
    // Shares of the sold holding, at most those it holds, never negative.
    Decimal sharesSold;
    Decimal proceeds;
    Decimal sharesBought;
    // Per period: the shares sold or bought times the holding's period income per share (the
    // rows' `dividends` for their period, 0 for a holding that pays nothing such as crypto).
    Decimal dividendsGivenUp;
    Decimal dividendsGained;
    Currency currency = Currency::USD;

    [[nodiscard]] Decimal dividendChange() const { return dividendsGained - dividendsGivenUp; }
    // The change as a fraction of the dividends given up; 1 when none were given up but some are
    // gained, 0 when neither.
    [[nodiscard]] Decimal changeRatio() const {
        if (dividendsGivenUp > Decimal(0)) {
            return dividendChange() / dividendsGivenUp;
        }
        return dividendsGained > Decimal(0) ? Decimal(1) : Decimal(0);
    }

    // An estimate, or the text that tells why there is none.
    [[nodiscard]] static std::variant<ReallocationEstimate, std::string>
    make(const InvestmentRow& sell, const InvestmentRow& buy, const Decimal& sharesToSell,
         MonthQuarterYear::Column period);
};

} // namespace tallyfern
