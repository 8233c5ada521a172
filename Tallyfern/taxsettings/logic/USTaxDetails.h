#pragma once

// The read-only federal figures of the United States editor: the child credit sentence of the
// dependents row, the title of the rate details button and the rows and footnote of its popover.
// Texts name the current year while the figures come from the nearest year of the built-in table.
// Dollar amounts are US dollars without cents in the interface's locale; rates read "22%".

#include "Model/Taxes/FilingStatus.h"

#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;
class Decimal;

struct USRateDetailRow {
    enum class Kind : std::uint8_t { figure, divider, heading };
    Kind kind = Kind::figure;
    std::string label;
    std::string value;
    // A heading or figure with an information button beside it; empty when none.
    std::string info;
};

class USTaxDetails {
public:
    USTaxDetails(int currentYear, FilingStatus status, const CurrencyFormatter& formatter)
        : m_year(currentYear), m_status(status), m_formatter(formatter) {}

    [[nodiscard]] std::string dollarText(const Decimal& amount) const;
    // "Used for the Child Tax Credit (2026 credit is $2,200 per child)."
    [[nodiscard]] std::string childCreditInfo() const;
    // "Tax Rate Details (2026)…"
    [[nodiscard]] std::string buttonTitle() const;
    // "Tax Rate Details (2026)"
    [[nodiscard]] std::string popoverTitle() const;
    [[nodiscard]] std::vector<USRateDetailRow> rows() const;
    // "Rates shown for 2027. Data available for 2025–2026; other years use the nearest available."
    [[nodiscard]] std::string footnote() const;

private:
    int m_year;
    FilingStatus m_status;
    const CurrencyFormatter& m_formatter;
};

} // namespace tallyfern
