#include "Tallyfern/components/AmountField.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QFocusEvent>

#include <QLocale>

namespace tallyfern::ui {

namespace {

// The decimal point and grouping separator of the interface's locale.
AmountMarks localeMarks() {
    const QLocale locale;
    return {.decimalPoint = locale.decimalPoint().toStdString(),
            .groupSeparator = locale.groupSeparator().toStdString()};
}

} // namespace

AmountField::AmountField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText("0.00");
    connect(this, &QLineEdit::textEdited, this, &AmountField::takeTypedText);
}

void AmountField::setAmount(const std::optional<Decimal>& amount) {
    m_amount = amount;
    const AmountMarks marks = localeMarks();
    if (hasFocus()) {
        // The owner echoing what was typed must not rewrite "12." as "12" under the cursor.
        const auto typed = readTypedAmount(text().toStdString(), marks);
        const bool echoes = typed ? (amount && *typed == *amount)
                                  : (text().isEmpty() && (!amount || m_emptyMeansZero));
        if (echoes || !m_valid)
            return;
    }
    m_tooLarge = false;
    setValid(true);
    showAmount();
}

void AmountField::setMoneyDisplay(std::optional<Currency> currency) {
    m_moneyCurrency = currency;
    if (m_valid)
        showAmount();
}

// Writing the text this way is no typing: textEdited stays silent and nothing is stored.
void AmountField::showAmount() {
    if (m_moneyCurrency && m_amount && !hasFocus()) {
        setText(QString::fromStdString(interfaceFormatter().format(*m_moneyCurrency, *m_amount,
                                                                   /*showCents=*/true)));
        return;
    }
    setText(QString::fromStdString(amountFieldText(m_amount, localeMarks())));
}

void AmountField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_moneyCurrency && m_valid)
        showAmount();
}

void AmountField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Text that does not read stays as typed, so the user sees what to correct.
    if (m_moneyCurrency && m_valid)
        showAmount();
}

QString AmountField::problemText(const QString& unreadable) const {
    return m_tooLarge ? QString::fromUtf8(kAmountTooLargeText) : unreadable;
}

void AmountField::takeTypedText(const QString& text) {
    const auto edit = amountTextEdit(text.toStdString(), m_allowsNegative, localeMarks());
    const bool tooLarge = edit.problem == AmountProblem::tooLarge;
    // Refused before and still refused, but for another reason: the owner shows the new one.
    const bool reasonChanged = !m_valid && !edit.valid && tooLarge != m_tooLarge;
    m_tooLarge = tooLarge;
    setValid(edit.valid);
    if (reasonChanged)
        emit validityChanged(false);
    if (!edit.writesAmount)
        return;
    m_amount = edit.amount;
    if (!m_amount && m_emptyMeansZero)
        m_amount = Decimal(0);
    emit amountEdited(m_amount);
}

void AmountField::setValid(bool valid) {
    if (valid == m_valid)
        return;
    m_valid = valid;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, valid ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    setPalette(colours);
    emit validityChanged(valid);
}

} // namespace tallyfern::ui
