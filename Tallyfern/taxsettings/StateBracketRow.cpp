/*
 * Edits one tax bracket, a threshold and a rate. Each keystroke's value is converted by tax_rows,
 * stored in m_record and followed by edited(). Values set from outside arrive through setValue,
 * and both that path and the end of typing finish in showFields, which redraws the two fields from
 * m_record.
 */
#include "Tallyfern/taxsettings/StateBracketRow.h"

#include "Tallyfern/components/AmountField.h"

#include <QHBoxLayout>

namespace tallyfern::ui {

StateBracketRow::StateBracketRow(TaxBracketRow bracket, const QString& currencySymbol,
                                 std::function<void(const TaxBracketRow&)> onEdit,
                                 std::function<void()> onDelete, QWidget* parent)
    : TaxRecordRow(std::move(bracket), std::move(onEdit), std::move(onDelete), parent) {
    setObjectName(QStringLiteral("bracketRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(secondaryText(QStringLiteral("Over"), this));
    row->addSpacing(2);
    row->addWidget(secondaryText(currencySymbol, this));
    m_threshold =
        taxNumberField(tax_rows::TaxNumber::money, 80, QStringLiteral("0"), this, /*leading=*/true);
    m_threshold->setObjectName(QStringLiteral("thresholdField"));
    m_threshold->setAccessibleName(QStringLiteral("Threshold"));
    row->addWidget(m_threshold);
    // The stretch takes the spare width, holding the threshold at the leading edge and the rate
    // and trash button at the trailing one.
    row->addStretch(1);
    m_rate = taxNumberField(tax_rows::TaxNumber::rate, 60, QStringLiteral("0"), this);
    m_rate->setObjectName(QStringLiteral("rateField"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    row->addWidget(m_rate);
    row->addWidget(secondaryText(QStringLiteral("%"), this));
    row->addSpacing(8);
    row->addWidget(
        makeTrash(QStringLiteral("Delete Bracket"), QStringLiteral("Delete this bracket?")));

    // The record is changed before edited() is called, so the new threshold is already in place
    // when the edit is reported.
    connect(m_threshold, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& typed) {
                m_record.threshold = tax_rows::amountEntered(typed);
                edited();
            });
    connect(m_rate, &AmountField::amountEdited, this, [this](const std::optional<Decimal>& typed) {
        m_record.rate = tax_rows::rateEntered(typed);
        edited();
    });
    // Either field finishing redraws both, with true telling showNumber that typing is over.
    for (AmountField* field : {m_threshold, m_rate}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { showFields(true); });
    }
    // The base already holds the bracket in m_record and there is no label or menu to fill, so
    // drawing the fields is enough here.
    showFields(false);
}

// Replaces the whole record, not just the two numbers shown, so later edits build on the given
// bracket.
void StateBracketRow::setValue(const TaxBracketRow& bracket) {
    m_record = bracket;
    showFields(false);
}

void StateBracketRow::showFields(bool editingEnded) {
    // The threshold shows 0 rather than an empty field: a bracket always starts somewhere.
    showNumber(*m_threshold, m_record.threshold, editingEnded);
    showNumber(*m_rate, tax_rows::rateShown(m_record.rate), editingEnded);
}

} // namespace tallyfern::ui
