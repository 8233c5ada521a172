#include "Tallyfern/taxsettings/DeductionRow.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/taxsettings/EditableRowLabel.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

namespace tallyfern::ui {

DeductionRow::DeductionRow(Deduction deduction, const QString& currencySymbol,
                           const QString& labelTitle, const QString& labelPrompt,
                           std::function<void(const Deduction&)> onEdit,
                           std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_deduction(std::move(deduction)), m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("deductionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new EditableRowLabel(
        labelTitle, labelPrompt,
        [this](const QString& text) {
            m_deduction.label = text.toStdString();
            m_label->setLabel(text);
            m_onEdit(m_deduction);
        },
        this);
    row->addWidget(m_label, 1);
    row->addWidget(secondaryText(currencySymbol, this));
    row->addSpacing(2);
    m_amount = taxNumberField(80, QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    row->addWidget(m_amount);
    m_trash = trashButton(QStringLiteral("Delete Deduction"), this);
    row->addWidget(m_trash);
    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Delete this deduction?"), [this] { m_onDelete(); }, m_trash);

    auto* remove = new QAction(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteAction"));
    addAction(remove);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove, &QAction::triggered, this, [this] { m_onDelete(); });

    connect(m_amount, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_deduction.amount = tax_rows::amountEntered(typed);
                m_onEdit(m_deduction);
            });
    connect(m_amount, &QLineEdit::editingFinished, this,
            [this] { showNumber(*m_amount, tax_rows::amountShown(m_deduction.amount), true); });
    connect(m_trash, &QToolButton::clicked, this, &DeductionRow::askToDelete);
    setValue(m_deduction);
}

void DeductionRow::setValue(const Deduction& deduction) {
    m_deduction = deduction;
    m_label->setLabel(QString::fromStdString(deduction.label));
    showNumber(*m_amount, tax_rows::amountShown(deduction.amount));
}

void DeductionRow::askToDelete() {
    if (tax_rows::isBlank(m_deduction)) {
        m_onDelete();
        return;
    }
    m_confirm->present(m_trash);
}

} // namespace tallyfern::ui
