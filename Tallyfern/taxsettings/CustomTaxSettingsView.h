#pragma once

// The editor of a custom tax profile inside the tax sheet: the personal allowance, the income tax
// brackets, the optional sections (regional brackets, social contributions, investment income
// rules, deductions, tax credits, allowance phase-out) while the profile holds them, and
// "Additional Rules" with an add row for each optional part it does not hold. Hints and default
// names follow the document currency.
//
// It edits the sheet's working profile in place, edit by edit, and never writes the document; the
// sheet validates and stores the profile on "Done". A field edit changes only its row; adding,
// deleting and removing change the sections, whose rows are kept by id.

#ifndef Q_MOC_RUN
#include "Model/Records/Currency.h"
#include "Model/Taxes/CustomTaxProfile.h"
#include "Tallyfern/taxsettings/RowStack.h"
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"
#endif

#include <QWidget>

#include <array>

class QPushButton;

namespace tallyfern::ui {

class AmountField;
class DeductionRow;
class InvestmentRuleRowView;
class RemovableSectionHeader;
class SocialContributionRowView;
class StateBracketRow;
class TaxCreditRowView;
class TaxFormSection;

class CustomTaxSettingsView final : public QWidget {
    Q_OBJECT
public:
    // `profile` is the sheet's working copy and outlives the view.
    CustomTaxSettingsView(CustomTaxProfile& profile, Currency currency, QWidget* parent = nullptr);

    // Shows the profile again after the sheet replaced it.
    void refresh();

    [[nodiscard]] AmountField* allowanceField() const { return m_allowance; }
    [[nodiscard]] AmountField* phaseoutThresholdField() const { return m_threshold; }
    [[nodiscard]] AmountField* reductionField() const { return m_reduction; }
    [[nodiscard]] QPushButton* addBracketButton() const { return m_addBracket; }
    // The section of an optional part and its Add button (none for the phase-out).
    [[nodiscard]] TaxFormSection* section(custom_tax_form::OptionalPart part) const;
    [[nodiscard]] RemovableSectionHeader* header(custom_tax_form::OptionalPart part) const;
    [[nodiscard]] QPushButton* addRowButton(custom_tax_form::OptionalPart part) const;
    // "Additional Rules" and its add row buttons.
    [[nodiscard]] TaxFormSection* additionalRules() const { return m_additional; }
    [[nodiscard]] QPushButton* addPartButton(custom_tax_form::OptionalPart part) const;

    [[nodiscard]] const std::vector<StateBracketRow*>& bracketRows() const {
        return m_brackets.rows();
    }
    [[nodiscard]] const std::vector<StateBracketRow*>& regionalRows() const {
        return m_regional.rows();
    }
    [[nodiscard]] const std::vector<SocialContributionRowView*>& contributionRows() const {
        return m_contributions.rows();
    }
    [[nodiscard]] const std::vector<InvestmentRuleRowView*>& investmentRows() const {
        return m_investments.rows();
    }
    [[nodiscard]] const std::vector<DeductionRow*>& deductionRows() const {
        return m_deductions.rows();
    }
    [[nodiscard]] const std::vector<TaxCreditRowView*>& creditRows() const {
        return m_credits.rows();
    }

signals:
    // Rows or sections came or went (the sheet watches their number fields).
    void rowsChanged();

private:
    static constexpr std::size_t kParts = custom_tax_form::kOptionalParts.size();

    QWidget* buildAllowance();
    TaxFormSection* buildOptionalSection(custom_tax_form::OptionalPart part);
    QWidget* buildPhaseoutRows(QWidget* parent);
    void buildAdditionalRules();
    void showRows();
    void showInvestmentMenus();
    void showPhaseout(bool editingEnded);
    void changedStructure();

    CustomTaxProfile& m_profile;
    CustomTaxHints m_hints;
    QString m_symbol;
    AmountField* m_allowance = nullptr;
    AmountField* m_threshold = nullptr;
    AmountField* m_reduction = nullptr;
    QPushButton* m_addBracket = nullptr;
    std::array<TaxFormSection*, kParts> m_sections{};
    std::array<RemovableSectionHeader*, kParts> m_headers{};
    std::array<QPushButton*, kParts> m_addRows{};
    std::array<QWidget*, kParts> m_addPartRows{};
    std::array<QPushButton*, kParts> m_addParts{};
    TaxFormSection* m_additional = nullptr;
    RowStack<StateBracketRow> m_brackets;
    RowStack<StateBracketRow> m_regional;
    RowStack<SocialContributionRowView> m_contributions;
    RowStack<InvestmentRuleRowView> m_investments;
    RowStack<DeductionRow> m_deductions;
    RowStack<TaxCreditRowView> m_credits;
};

} // namespace tallyfern::ui
