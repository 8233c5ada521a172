/*
 * Derives a row's payment amounts for its own day, with 0 shares when it has no summary.
 */
#include "Model/Pipelines/ItemSnapshot.h"

#include "Model/Pipelines/TwelveMonthTotals.h"

namespace tallyfern {

MonthQuarterYear ItemSnapshot::monthQuarterYear(TwelveMonthMemo* memo) const {
    return paymentAmounts(payments(), shareCount(), currency(), m_day, memo);
}

} // namespace tallyfern
