/*
 * Edits one tax credit: a name and an amount on the first line, a refundable checkbox below. The
 * amount and checkbox handlers update m_record and call edited(), while setValue copies a credit
 * into m_record and shows it in all three widgets.
 */
#include "Tallyfern/taxsettings/TaxCreditRowView.h"

#include "Tallyfern/components/AmountField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallyfern::ui {

TaxCreditRowView::TaxCreditRowView(TaxCredit credit, const QString& currencySymbol,
                                   const QString& labelPlaceholder,
                                   std::function<void(const TaxCredit&)> onEdit,
                                   std::function<void()> onDelete, QWidget* parent)
    : TaxRecordRow(std::move(credit), std::move(onEdit), std::move(onDelete), parent) {
    setObjectName(QStringLiteral("taxCreditRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto* first = new QHBoxLayout;
    first->addWidget(makeLabel(QStringLiteral("Credit Name"),
                               QString::fromStdString(tax_rows::examplePrompt(
                                   labelPlaceholder.toStdString(), "Dividend Tax Credit"))),
                     1);
    first->addWidget(secondaryText(currencySymbol, this));
    m_amount = taxNumberField(tax_rows::TaxNumber::money, 70, QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    first->addWidget(m_amount);
    first->addWidget(
        makeTrash(QStringLiteral("Delete Tax Credit"), QStringLiteral("Delete this tax credit?")));
    stack->addLayout(first);
    m_refundable = new QCheckBox(QStringLiteral("Refundable"), this);
    m_refundable->setObjectName(QStringLiteral("refundableToggle"));
    stack->addWidget(m_refundable, 0, Qt::AlignLeft);

    // The field is not rewritten while the user types; only m_record follows each change.
    connect(m_amount, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_record.amount = tax_rows::amountEntered(typed);
                edited();
            });
    // Once typing ends, the field is redrawn from the stored amount, so it shows what the record
    // holds.
    connect(m_amount, &QLineEdit::editingFinished, this,
            [this] { showNumber(*m_amount, tax_rows::amountShown(m_record.amount), true); });
    // Uses clicked, not toggled: setChecked in setValue emits toggled when the state changes,
    // which would report a value set from outside as a user's edit.
    connect(m_refundable, &QCheckBox::clicked, this, [this](bool checked) {
        m_record.refundable = checked;
        edited();
    });
    // Runs after all widgets exist because setValue writes to each of them. It reads m_record, as
    // the credit parameter has been moved from.
    setValue(m_record);
}

// Does not call edited(), so an owner can push a value in without getting it back as a change.
void TaxCreditRowView::setValue(const TaxCredit& credit) {
    m_record = credit;
    m_label->setLabel(QString::fromStdString(credit.label));
    showNumber(*m_amount, tax_rows::amountShown(credit.amount));
    m_refundable->setChecked(credit.refundable);
}

} // namespace tallyfern::ui
