#pragma once

// One investment income rule of a custom profile: the category menu, the rate in percent and the
// trash button, then the inclusion rate, floor and cap with their hints. The menu offers the
// rule's own category and those no other rule uses. A rule without name, rate, inclusion, floor
// or cap is deleted at once; any other asks "Delete this investment rule?" first.

#ifndef Q_MOC_RUN
#include "Model/Taxes/InvestmentTaxRule.h"
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"
#endif

#include "Tallyfern/taxsettings/TaxRecordRow.h"

#include <vector>

class QComboBox;

namespace tallyfern::ui {

class AmountField;

class InvestmentRuleRowView final : public TaxRecordRow<InvestmentTaxRule> {
    Q_OBJECT
public:
    InvestmentRuleRowView(InvestmentTaxRule rule, const QString& currencySymbol,
                          IncomeTaxCategorySet usedCategories, const CustomTaxHints& hints,
                          std::function<void(const InvestmentTaxRule&)> onEdit,
                          std::function<void()> onDelete, QWidget* parent = nullptr);

    void setValue(const InvestmentTaxRule& rule);
    // The categories of all the profile's rules, this one's included.
    void setUsedCategories(IncomeTaxCategorySet used);

    [[nodiscard]] QComboBox* categoryMenu() const { return m_category; }
    [[nodiscard]] AmountField* rateField() const { return m_rate; }
    [[nodiscard]] AmountField* inclusionField() const { return m_inclusion; }
    [[nodiscard]] AmountField* floorField() const { return m_floor; }
    [[nodiscard]] AmountField* capField() const { return m_cap; }

private:
    void showFields(bool editingEnded);
    void fillMenu();

    IncomeTaxCategorySet m_used;
    std::vector<IncomeTaxCategory> m_offered;
    QComboBox* m_category;
    AmountField* m_rate;
    AmountField* m_inclusion;
    AmountField* m_floor;
    AmountField* m_cap;
};

} // namespace tallyfern::ui
