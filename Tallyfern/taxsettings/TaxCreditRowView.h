#pragma once

// One tax credit of a custom profile: its name, the currency symbol and amount, the trash button,
// and the "Refundable" switch below. A credit without name or amount is deleted at once, whether
// refundable or not; any other asks "Delete this tax credit?" first.

#ifndef Q_MOC_RUN
#include "Model/Taxes/TaxCredit.h"
#endif

#include <QWidget>

#include <functional>

class QCheckBox;
class QToolButton;

namespace tallyfern::ui {

class AmountField;
class DeleteConfirmPopover;
class EditableRowLabel;

class TaxCreditRowView final : public QWidget {
    Q_OBJECT
public:
    TaxCreditRowView(TaxCredit credit, const QString& currencySymbol,
                     const QString& labelPlaceholder, std::function<void(const TaxCredit&)> onEdit,
                     std::function<void()> onDelete, QWidget* parent = nullptr);

    [[nodiscard]] const Uuid& id() const { return m_credit.id; }
    [[nodiscard]] const TaxCredit& value() const { return m_credit; }
    void setValue(const TaxCredit& credit);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] QCheckBox* refundableToggle() const { return m_refundable; }
    [[nodiscard]] QToolButton* deleteButton() const { return m_trash; }
    [[nodiscard]] DeleteConfirmPopover* deleteConfirm() const { return m_confirm; }

private:
    TaxCredit m_credit;
    std::function<void(const TaxCredit&)> m_onEdit;
    std::function<void()> m_onDelete;
    EditableRowLabel* m_label;
    AmountField* m_amount;
    QCheckBox* m_refundable;
    QToolButton* m_trash;
    DeleteConfirmPopover* m_confirm;
};

} // namespace tallyfern::ui
