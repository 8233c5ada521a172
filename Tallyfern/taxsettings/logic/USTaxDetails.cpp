/*
 * Turns one year's federal tax figures into display texts and a flat list of rows for a popover.
 * rows and childCreditInfo each look the figures up afresh by year and filing status, so nothing
 * is cached between calls. Money goes through dollarText, while rates use their own description.
 * The order in which rows are appended is the order of the list, with dividers and headings as
 * rows of their own.
 */
#include "Tallyfern/taxsettings/logic/USTaxDetails.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Taxes/USTaxYear.h"

namespace tallyfern {

namespace {

using Kind = USRateDetailRow::Kind;

USRateDetailRow figure(std::string label, std::string value) {
    return {Kind::figure, std::move(label), std::move(value), {}};
}

USRateDetailRow divider() {
    return {Kind::divider, {}, {}, {}};
}

// A heading has no value; its info stays empty unless the caller passes one, as only the FICA
// section does.
USRateDetailRow heading(std::string title, std::string info = {}) {
    return {Kind::heading, std::move(title), {}, std::move(info)};
}

} // namespace

// The formatter is held by reference, so it must outlive this object.
std::string USTaxDetails::dollarText(const Decimal& amount) const {
    return m_formatter.format(Currency::USD, amount, /*fractions=*/false);
}

std::string USTaxDetails::childCreditInfo() const {
    const USTaxYear row = USTaxYear::forYear(m_year, m_status);
    return "Used for the Child Tax Credit (" + std::to_string(m_year) + " credit is " +
           dollarText(row.childTaxCredit) + " per child).";
}

std::string USTaxDetails::buttonTitle() const {
    // Built from the popover's title, so the two texts cannot drift apart; only the ellipsis
    // differs.
    return popoverTitle() + "\u2026";
}

std::string USTaxDetails::popoverTitle() const {
    return "Tax Rate Details (" + std::to_string(m_year) + ")";
}

std::vector<USRateDetailRow> USTaxDetails::rows() const {
    const USTaxYear year = USTaxYear::forYear(m_year, m_status);
    std::vector<USRateDetailRow> rows;
    rows.push_back(figure("Standard deduction", dollarText(year.standardDeduction)));
    // Adds a whole section: divider, heading, then one row per bracket in the table's order. A
    // bracket starting at 50000 with a 22% rate reads "Over $50,000" and "22%" in a US locale. The
    // list parameter is generic, so both bracket lists can pass through whatever their types.
    const auto addBrackets = [&](const char* title, const auto& brackets) {
        rows.push_back(divider());
        rows.push_back(heading(title));
        for (const auto& bracket : brackets) {
            rows.push_back(figure("Over " + dollarText(Decimal(bracket.threshold)),
                                  bracket.rate.description()));
        }
    };
    addBrackets("Federal Income Tax Brackets", year.ordinaryBrackets);
    addBrackets("Capital Gains Brackets", year.qualifiedBrackets);
    rows.push_back(divider());
    rows.push_back(heading("FICA", "Federal Insurance Contributions Act — Social Security and "
                                   "Medicare taxes on earned income."));
    rows.push_back(figure("Social Security rate", year.ssRate.description()));
    rows.push_back(figure("SS wage cap", dollarText(year.ssWageCap)));
    rows.push_back(figure("Medicare rate", year.medicareRate.description()));
    rows.push_back(figure("Additional Medicare", year.additionalMedicareRate.description() +
                                                     " over " +
                                                     dollarText(year.additionalMedicareThreshold)));
    rows.push_back(divider());
    rows.push_back(figure("Child tax credit", dollarText(year.childTaxCredit) + " per child"));
    // Built apart from the others because figure leaves info empty, and this row needs the text
    // for its information button. It is moved into the list only after info is set.
    USRateDetailRow nii =
        figure("NII surtax", year.niiRate.description() + " over " + dollarText(year.niiThreshold));
    nii.info = "Net Investment Income tax — an additional 3.8% on investment income above certain "
               "thresholds.";
    rows.push_back(std::move(nii));
    return rows;
}

std::string USTaxDetails::footnote() const {
    // The range is read from the first and last entries, so it relies on the list of years being
    // ascending and not empty.
    const auto& years = USTaxYear::supportedYears();
    return "Rates shown for " + std::to_string(m_year) + ". Data available for " +
           std::to_string(years.front()) + "\u2013" + std::to_string(years.back()) +
           "; other years use the nearest available.";
}

} // namespace tallyfern
