#include "Model/Pipelines/Aggregate.h"

namespace tallyfern {

std::string_view caseName(AggregateCase aggregateCase) {
    switch (aggregateCase) {
    case AggregateCase::sum:
        return "sum";
    case AggregateCase::min:
        return "min";
    case AggregateCase::max:
        return "max";
    case AggregateCase::average:
        return "average";
    case AggregateCase::first:
        return "first";
    case AggregateCase::count:
        return "count";
    }
    return "";
}

void AggregateReducer::add(const Decimal& value) {
    ++m_present;
    switch (m_case) {
    case AggregateCase::sum:
    case AggregateCase::average:
        m_total += value;
        break;
    case AggregateCase::min:
        if (m_present == 1 || value < m_total) {
            m_total = value;
        }
        break;
    case AggregateCase::max:
        if (m_present == 1 || value > m_total) {
            m_total = value;
        }
        break;
    case AggregateCase::first:
        if (m_present == 1) {
            m_total = value;
        }
        break;
    case AggregateCase::count:
        break;
    }
}

std::optional<Decimal> AggregateReducer::result(std::size_t rowCount) const {
    switch (m_case) {
    case AggregateCase::sum:
        return m_total;
    case AggregateCase::count:
        return Decimal(static_cast<unsigned long long>(rowCount));
    case AggregateCase::average:
        if (m_present == 0) {
            return std::nullopt;
        }
        return m_total / Decimal(static_cast<unsigned long long>(m_present));
    case AggregateCase::min:
    case AggregateCase::max:
    case AggregateCase::first:
        if (m_present == 0) {
            return std::nullopt;
        }
        return m_total;
    }
    return std::nullopt;
}

} // namespace tallyfern
