#pragma once

// One progressive bracket: "Over", the currency symbol and the threshold, then the rate in
// percent and the trash button. Each typed number is written into the row at once (a rate is kept
// within 0 to 100); the owner keeps its list. A bracket still at 0 and 0 % is deleted at once,
// any other asks "Delete this bracket?" first. The United States editor passes "$", the custom
// editor the document currency's symbol.

#ifndef Q_MOC_RUN
#include "Model/Taxes/TaxBracketRow.h"
#endif

#include <QWidget>

#include <functional>

class QToolButton;

namespace tallyfern::ui {

class AmountField;
class DeleteConfirmPopover;

class StateBracketRow final : public QWidget {
    Q_OBJECT
public:
    StateBracketRow(TaxBracketRow bracket, const QString& currencySymbol,
                    std::function<void(const TaxBracketRow&)> onEdit,
                    std::function<void()> onDelete, QWidget* parent = nullptr);

    [[nodiscard]] const Uuid& id() const { return m_bracket.id; }
    [[nodiscard]] const TaxBracketRow& value() const { return m_bracket; }
    void setValue(const TaxBracketRow& bracket);

    [[nodiscard]] AmountField* thresholdField() const { return m_threshold; }
    [[nodiscard]] AmountField* rateField() const { return m_rate; }
    [[nodiscard]] QToolButton* deleteButton() const { return m_trash; }
    [[nodiscard]] DeleteConfirmPopover* deleteConfirm() const { return m_confirm; }

private:
    void showFields(bool editingEnded);
    void askToDelete();

    TaxBracketRow m_bracket;
    std::function<void(const TaxBracketRow&)> m_onEdit;
    std::function<void()> m_onDelete;
    AmountField* m_threshold;
    AmountField* m_rate;
    QToolButton* m_trash;
    DeleteConfirmPopover* m_confirm;
};

} // namespace tallyfern::ui
