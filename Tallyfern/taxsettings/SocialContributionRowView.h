#pragma once

// One social contribution of a custom profile: its name, rate in percent and trash button on the
// first line, the scope menu below, then the optional floor and cap with their hints. A rule
// without name, rate, floor or cap is deleted at once; any other asks "Delete this contribution
// rule?" first.

#ifndef Q_MOC_RUN
#include "Model/Taxes/SocialContributionRule.h"
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"
#endif

#include "Tallyfern/taxsettings/TaxRecordRow.h"

class QComboBox;

namespace tallyfern::ui {

class AmountField;

class SocialContributionRowView final : public TaxRecordRow<SocialContributionRule> {
    Q_OBJECT
public:
    SocialContributionRowView(SocialContributionRule rule, const QString& currencySymbol,
                              const QString& labelPlaceholder, const CustomTaxHints& hints,
                              std::function<void(const SocialContributionRule&)> onEdit,
                              std::function<void()> onDelete, QWidget* parent = nullptr);

    void setValue(const SocialContributionRule& rule);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* rateField() const { return m_rate; }
    [[nodiscard]] QComboBox* scopeMenu() const { return m_scope; }
    [[nodiscard]] AmountField* floorField() const { return m_floor; }
    [[nodiscard]] AmountField* capField() const { return m_cap; }

private:
    void showFields(bool editingEnded);

    AmountField* m_rate;
    QComboBox* m_scope;
    AmountField* m_floor;
    AmountField* m_cap;
};

} // namespace tallyfern::ui
