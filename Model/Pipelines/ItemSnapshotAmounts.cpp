#include "Model/Pipelines/ItemSnapshot.h"

#include "Model/Pipelines/TwelveMonthTotals.h"

namespace tallyfern {

MonthQuarterYear ItemSnapshot::monthQuarterYear(TwelveMonthMemo* memo) const {
    return paymentAmounts(m_payments, shareCount(), m_currency, m_day, memo);
}

} // namespace tallyfern
