#pragma once

// One social contribution of a custom profile: its name, rate in percent and trash button on the
// first line, the scope menu below, then the optional floor and cap with their hints. A rule
// without name, rate, floor or cap is deleted at once; any other asks "Delete this contribution
// rule?" first.

#ifndef Q_MOC_RUN
#include "Model/Taxes/SocialContributionRule.h"
#include "Tallyfern/taxsettings/logic/CustomTaxHints.h"
#endif

#include <QWidget>

#include <functional>

class QComboBox;
class QToolButton;

namespace tallyfern::ui {

class AmountField;
class DeleteConfirmPopover;
class EditableRowLabel;

class SocialContributionRowView final : public QWidget {
    Q_OBJECT
public:
    SocialContributionRowView(SocialContributionRule rule, const QString& currencySymbol,
                              const QString& labelPlaceholder, const CustomTaxHints& hints,
                              std::function<void(const SocialContributionRule&)> onEdit,
                              std::function<void()> onDelete, QWidget* parent = nullptr);

    [[nodiscard]] const Uuid& id() const { return m_rule.id; }
    [[nodiscard]] const SocialContributionRule& value() const { return m_rule; }
    void setValue(const SocialContributionRule& rule);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* rateField() const { return m_rate; }
    [[nodiscard]] QComboBox* scopeMenu() const { return m_scope; }
    [[nodiscard]] AmountField* floorField() const { return m_floor; }
    [[nodiscard]] AmountField* capField() const { return m_cap; }
    [[nodiscard]] QToolButton* deleteButton() const { return m_trash; }
    [[nodiscard]] DeleteConfirmPopover* deleteConfirm() const { return m_confirm; }

private:
    void showFields(bool editingEnded);
    void edited();

    SocialContributionRule m_rule;
    std::function<void(const SocialContributionRule&)> m_onEdit;
    std::function<void()> m_onDelete;
    EditableRowLabel* m_label;
    AmountField* m_rate;
    QComboBox* m_scope;
    AmountField* m_floor;
    AmountField* m_cap;
    QToolButton* m_trash;
    DeleteConfirmPopover* m_confirm;
};

} // namespace tallyfern::ui
