#include "Tallyfern/taxsettings/TaxCreditRowView.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/taxsettings/EditableRowLabel.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

TaxCreditRowView::TaxCreditRowView(TaxCredit credit, const QString& currencySymbol,
                                   const QString& labelPlaceholder,
                                   std::function<void(const TaxCredit&)> onEdit,
                                   std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_credit(std::move(credit)), m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("taxCreditRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto* first = new QHBoxLayout;
    m_label = new EditableRowLabel(
        QStringLiteral("Credit Name"),
        QString::fromStdString(
            tax_rows::examplePrompt(labelPlaceholder.toStdString(), "Dividend Tax Credit")),
        [this](const QString& text) {
            m_credit.label = text.toStdString();
            m_label->setLabel(text);
            m_onEdit(m_credit);
        },
        this);
    first->addWidget(m_label, 1);
    first->addWidget(secondaryText(currencySymbol, this));
    m_amount = taxNumberField(70, QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    first->addWidget(m_amount);
    m_trash = trashButton(QStringLiteral("Delete Tax Credit"), this);
    first->addWidget(m_trash);
    stack->addLayout(first);
    m_refundable = new QCheckBox(QStringLiteral("Refundable"), this);
    m_refundable->setObjectName(QStringLiteral("refundableToggle"));
    stack->addWidget(m_refundable, 0, Qt::AlignLeft);
    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Delete this tax credit?"), [this] { m_onDelete(); }, this);

    connect(m_amount, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_credit.amount = tax_rows::amountEntered(typed);
                m_onEdit(m_credit);
            });
    connect(m_amount, &QLineEdit::editingFinished, this,
            [this] { showNumber(*m_amount, tax_rows::amountShown(m_credit.amount), true); });
    connect(m_refundable, &QCheckBox::clicked, this, [this](bool checked) {
        m_credit.refundable = checked;
        m_onEdit(m_credit);
    });
    connect(m_trash, &QToolButton::clicked, this, [this] {
        if (tax_rows::isBlank(m_credit)) {
            m_onDelete();
        } else {
            m_confirm->present(m_trash);
        }
    });
    setValue(m_credit);
}

void TaxCreditRowView::setValue(const TaxCredit& credit) {
    m_credit = credit;
    m_label->setLabel(QString::fromStdString(credit.label));
    showNumber(*m_amount, tax_rows::amountShown(credit.amount));
    m_refundable->setChecked(credit.refundable);
}

} // namespace tallyfern::ui
