#pragma once

// One tax credit of a custom profile: its name, the currency symbol and amount, the trash button,
// and the "Refundable" switch below. A credit without name or amount is deleted at once, whether
// refundable or not; any other asks "Delete this tax credit?" first.

#ifndef Q_MOC_RUN
#include "Model/Taxes/TaxCredit.h"
#endif

#include "Tallyfern/taxsettings/TaxRecordRow.h"

class QCheckBox;

namespace tallyfern::ui {

class AmountField;

class TaxCreditRowView final : public TaxRecordRow<TaxCredit> {
    Q_OBJECT
public:
    TaxCreditRowView(TaxCredit credit, const QString& currencySymbol,
                     const QString& labelPlaceholder, std::function<void(const TaxCredit&)> onEdit,
                     std::function<void()> onDelete, QWidget* parent = nullptr);

    void setValue(const TaxCredit& credit);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] QCheckBox* refundableToggle() const { return m_refundable; }

private:
    AmountField* m_amount;
    QCheckBox* m_refundable;
};

} // namespace tallyfern::ui
