/*
 * Keeps an optional decimal amount in step with the typed text: readText parses each user edit,
 * stores the result and announces it, while setAmount sets amount and text without emitting
 * amountChanged, because textEdited fires for user edits alone.
 */
#include "Tallyfern/investments/DecimalLineEdit.h"

#include "Tallyfern/item/logic/ItemDetailModel.h"

namespace tallyfern::ui {

DecimalLineEdit::DecimalLineEdit(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(QStringLiteral("0.00"));
    connect(this, &QLineEdit::textEdited, this, &DecimalLineEdit::readText);
}

void DecimalLineEdit::setAmount(const std::optional<Decimal>& amount) {
    m_amount = amount;
    setText(amount ? QString::fromStdString(amount->toString()) : QString());
    setStyleSheet(QString());
}

void DecimalLineEdit::readText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_amount.reset();
        setStyleSheet(QString());
        emit amountChanged();
        return;
    }
    // Grouping separators and a currency sign are read as typed: "1,250" is 1250.
    const auto parsed = parseTypedAmount(trimmed.toStdString());
    // Returning before the assignment leaves m_amount as it was, and listeners get no
    // amountChanged for unreadable text.
    if (!parsed) {
        setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    setStyleSheet(QString());
    m_amount = parsed;
    emit amountChanged();
}

} // namespace tallyfern::ui
