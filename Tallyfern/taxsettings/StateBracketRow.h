#pragma once

// One progressive bracket: "Over", the currency symbol and the threshold, then the rate in
// percent and the trash button. Each typed number is written into the row at once (a rate is kept
// within 0 to 100); the owner keeps its list. A bracket still at 0 and 0 % is deleted at once,
// any other asks "Delete this bracket?" first. The United States editor passes "$", the custom
// editor the document currency's symbol.

#ifndef Q_MOC_RUN
#include "Model/Taxes/TaxBracketRow.h"
#endif

#include "Tallyfern/taxsettings/TaxRecordRow.h"

namespace tallyfern::ui {

class AmountField;

class StateBracketRow final : public TaxRecordRow<TaxBracketRow> {
    Q_OBJECT
public:
    StateBracketRow(TaxBracketRow bracket, const QString& currencySymbol,
                    std::function<void(const TaxBracketRow&)> onEdit,
                    std::function<void()> onDelete, QWidget* parent = nullptr);

    void setValue(const TaxBracketRow& bracket);

    [[nodiscard]] AmountField* thresholdField() const { return m_threshold; }
    [[nodiscard]] AmountField* rateField() const { return m_rate; }

private:
    void showFields(bool editingEnded);

    AmountField* m_threshold;
    AmountField* m_rate;
};

} // namespace tallyfern::ui
