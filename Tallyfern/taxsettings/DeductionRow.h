#pragma once

// One named deduction: its label (renamed through the label editor), the currency symbol and the
// amount, and the trash button, which deletes a row without label or amount at once and asks
// "Delete this deduction?" otherwise. The row's context menu deletes without asking. Used by the
// United States and the custom editor, each with its own symbol, editor title and prompt.

#ifndef Q_MOC_RUN
#include "Model/Taxes/Deduction.h"
#endif

#include <QWidget>

#include <functional>

class QToolButton;

namespace tallyfern::ui {

class AmountField;
class DeleteConfirmPopover;
class EditableRowLabel;

class DeductionRow final : public QWidget {
    Q_OBJECT
public:
    DeductionRow(Deduction deduction, const QString& currencySymbol, const QString& labelTitle,
                 const QString& labelPrompt, std::function<void(const Deduction&)> onEdit,
                 std::function<void()> onDelete, QWidget* parent = nullptr);

    [[nodiscard]] const Uuid& id() const { return m_deduction.id; }
    [[nodiscard]] const Deduction& value() const { return m_deduction; }
    void setValue(const Deduction& deduction);

    [[nodiscard]] EditableRowLabel* labelView() const { return m_label; }
    [[nodiscard]] AmountField* amountField() const { return m_amount; }
    [[nodiscard]] QToolButton* deleteButton() const { return m_trash; }
    [[nodiscard]] DeleteConfirmPopover* deleteConfirm() const { return m_confirm; }

private:
    void askToDelete();

    Deduction m_deduction;
    std::function<void(const Deduction&)> m_onEdit;
    std::function<void()> m_onDelete;
    EditableRowLabel* m_label;
    AmountField* m_amount;
    QToolButton* m_trash;
    DeleteConfirmPopover* m_confirm;
};

} // namespace tallyfern::ui
