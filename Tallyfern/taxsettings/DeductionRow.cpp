/*
 * Builds the widget row for one deduction and keeps its amount field and m_record in step. Typing
 * runs from the field through tax_rows::amountEntered into m_record and then to edited(), while
 * setValue runs the other way, from a given deduction into m_record, the label and the field.
 */
#include "Tallyfern/taxsettings/DeductionRow.h"

#include "Tallyfern/components/AmountField.h"

#include <QAction>
#include <QHBoxLayout>

namespace tallyfern::ui {

DeductionRow::DeductionRow(Deduction deduction, const QString& currencySymbol,
                           const QString& labelTitle, const QString& labelPrompt,
                           std::function<void(const Deduction&)> onEdit,
                           std::function<void()> onDelete, QWidget* parent)
    : TaxRecordRow(std::move(deduction), std::move(onEdit), std::move(onDelete), parent) {
    setObjectName(QStringLiteral("deductionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeLabel(labelTitle, labelPrompt), 1);
    row->addWidget(secondaryText(currencySymbol, this));
    row->addSpacing(2);
    m_amount = taxNumberField(tax_rows::TaxNumber::money, 80, QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    row->addWidget(m_amount);
    row->addWidget(
        makeTrash(QStringLiteral("Delete Deduction"), QStringLiteral("Delete this deduction?")));

    auto* remove = new QAction(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteAction"));
    addAction(remove);
    // With this policy Qt builds the context menu from the widget's own actions, so the addAction
    // call above is what puts Delete in it.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove, &QAction::triggered, this, [this] { deleteRecord(); });

    connect(m_amount, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_record.amount = tax_rows::amountEntered(typed);
                edited();
            });
    // Typing only updates the record. The field is rewritten from the stored amount once editing
    // ends, on Return or loss of focus.
    connect(m_amount, &QLineEdit::editingFinished, this,
            [this] { showNumber(*m_amount, tax_rows::amountShown(m_record.amount), true); });
    // The parameter was moved into the base, so the first fill has to read m_record.
    setValue(m_record);
}

void DeductionRow::setValue(const Deduction& deduction) {
    m_record = deduction;
    m_label->setLabel(QString::fromStdString(deduction.label));
    showNumber(*m_amount, tax_rows::amountShown(deduction.amount));
}

} // namespace tallyfern::ui
