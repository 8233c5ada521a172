#pragma once

// The fields of one share or balance entry without its id: the input form the editors and imports
// hand to the share store, and the body of a stored Share. Built from a count and a price, the
// cost is count × price; only a stored Share keeps a cost of its own (see Share.h). A negative
// price breaks the constructor's precondition: callers check prices first.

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

    friend bool operator==(const ShareData&, const ShareData&) = default;

private:
    // A stored entry reads its cost as stored and edits its fields in place.
    friend class Share;
    ShareData(Decimal count, Decimal price, Decimal cost, Day day, std::optional<bool> yearOnly,
              std::optional<std::string> notes)
        : m_count(count), m_price(price), m_cost(cost), m_day(day), m_yearOnly(yearOnly),
          m_notes(std::move(notes)) {}

    Decimal m_count;
    Decimal m_price;
    Decimal m_cost;
    Day m_day;
    std::optional<bool> m_yearOnly;
    std::optional<std::string> m_notes;
};

} // namespace tallyfern
