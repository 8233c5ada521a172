#pragma once

// The input form of one share or balance entry (no id), as the editors and imports hand it to
// the share store. Never stored. A negative price breaks the constructor's precondition: callers
// check prices first.

#include "Model/Records/ShareInfo.h"

#include <optional>
#include <string>

namespace tallyfern {

class ShareData {
public:
    // cost = count × price.
    ShareData(Day day, bool yearOnly, Decimal count, Decimal price,
              std::optional<std::string> notes)
        : m_count(count), m_price(price), m_cost(count * price), m_day(day), m_yearOnly(yearOnly),
          m_notes(std::move(notes)) {}

    // An amount of money: count = the amount, price 1, cost = the amount, not year-only.
    [[nodiscard]] static ShareData fixed(Day day, Decimal amount,
                                         std::optional<std::string> notes) {
        return ShareData(day, false, amount, Decimal(1), std::move(notes));
    }

    [[nodiscard]] const Decimal& count() const { return m_count; }
    [[nodiscard]] const Decimal& price() const { return m_price; }
    [[nodiscard]] const Decimal& cost() const { return m_cost; }
    [[nodiscard]] const Day& day() const { return m_day; }
    [[nodiscard]] const std::optional<bool>& yearOnly() const { return m_yearOnly; }
    [[nodiscard]] const std::optional<std::string>& notes() const { return m_notes; }

private:
    Decimal m_count;
    Decimal m_price;
    Decimal m_cost;
    Day m_day;
    std::optional<bool> m_yearOnly;
    std::optional<std::string> m_notes;
};

} // namespace tallyfern
