#pragma once

// One named deduction: its label (renamed through the label editor), the currency symbol and the
// amount, and the trash button, which deletes a row without label or amount at once and asks
// "Delete this deduction?" otherwise. The row's context menu deletes without asking. Used by the
// United States and the custom editor, each with its own symbol, editor title and prompt.

#ifndef Q_MOC_RUN
#include "Model/Taxes/Deduction.h"
#endif

#include "Tallyfern/taxsettings/TaxRecordRow.h"

namespace tallyfern::ui {

class AmountField;

class DeductionRow final : public TaxRecordRow<Deduction> {
    Q_OBJECT
public:
    DeductionRow(Deduction deduction, const QString& currencySymbol, const QString& labelTitle,
                 const QString& labelPrompt, std::function<void(const Deduction&)> onEdit,
                 std::function<void()> onDelete, QWidget* parent = nullptr);

    void setValue(const Deduction& deduction);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }

private:
    AmountField* m_amount;
};

} // namespace tallyfern::ui
