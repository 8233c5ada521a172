#pragma once

// A source of the share count held on a day, which payment computations price per-share amounts
// with. Every caller passes FixedSharesOnDay, one count for every day.

#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

namespace tallyfern {

class SharesOnDay {
public:
    virtual ~SharesOnDay() = default;
    [[nodiscard]] virtual Decimal shareCount(const Day& day) const = 0;
};

class FixedSharesOnDay final : public SharesOnDay {
public:
    explicit FixedSharesOnDay(Decimal value) : m_value(value) {}

    [[nodiscard]] const Decimal& value() const { return m_value; }
    [[nodiscard]] Decimal shareCount(const Day& /*day*/) const override { return m_value; }

    friend bool operator==(const FixedSharesOnDay& a, const FixedSharesOnDay& b) {
        return a.m_value == b.m_value;
    }

private:
    Decimal m_value;
};

} // namespace tallyfern
