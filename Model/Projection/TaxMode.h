#pragma once

// How a projector run taxes its horizon: `annualized` taxes all periods together under one tax
// year; `calendarYear` taxes the periods of each calendar year under that year. Two modes are
// equal when both are calendar-year, or both annualized under the same year.

#include <cstddef>
#include <functional>
#include <optional>

namespace tallyfern {

class TaxMode {
public:
    enum class Kind { annualized, calendarYear };

    [[nodiscard]] static TaxMode annualized(int taxYear) {
        return TaxMode(Kind::annualized, taxYear);
    }
    [[nodiscard]] static TaxMode calendarYear() { return TaxMode(Kind::calendarYear, 0); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isAnnualized() const { return m_kind == Kind::annualized; }
    // The year of an annualized mode; nothing for calendar years.
    [[nodiscard]] std::optional<int> taxYear() const {
        return isAnnualized() ? std::optional<int>(m_taxYear) : std::nullopt;
    }

    friend bool operator==(const TaxMode&, const TaxMode&) = default;

private:
    TaxMode(Kind kind, int taxYear) : m_kind(kind), m_taxYear(taxYear) {}

    Kind m_kind;
    int m_taxYear; // 0 for calendar years, so that the defaulted equality holds
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TaxMode> {
    std::size_t operator()(const tallyfern::TaxMode& mode) const noexcept {
        return mode.isAnnualized() ? std::hash<int>{}(*mode.taxYear()) : 0x5bd1e995U;
    }
};
