#include "Tallyfern/components/AmountField.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QFocusEvent>
#include <QLabel>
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
    setPlaceholderText(QString::fromStdString(amountPlaceholderText(localeMarks())));
    connect(this, &QLineEdit::textEdited, this, &AmountField::takeTypedText);
}

AmountMarks AmountField::marks() const {
    AmountMarks marks = localeMarks();
    if (m_takesMoneyText && m_moneyCurrency)
        marks.currencySymbol = interfaceFormatter().symbol(*m_moneyCurrency);
    return marks;
}

AmountReading AmountField::reading() const {
    return {.allowNegative = m_allowsNegative, .marks = marks(), .empty = m_empty};
}

void AmountField::setAmount(const std::optional<Decimal>& amount) {
    m_amount = amount;
    if (keepsTypedText(text().toStdString(), !m_valid, amount, reading()))
        return;
    showAmount();
}

void AmountField::replaceAmount(const std::optional<Decimal>& amount) {
    m_amount = amount;
    m_problem = AmountProblem::none;
    setValid(true);
    showAmount();
}

void AmountField::setMoneyDisplay(std::optional<Currency> currency, bool showCents) {
    m_moneyCurrency = currency;
    m_moneyCents = showCents;
    if (m_valid)
        showAmount();
}

// Writing the text this way is no typing: textEdited stays silent and nothing is stored.
void AmountField::showAmount() {
    if (showsMoney()) {
        setText(QString::fromStdString(
            interfaceFormatter().format(*m_moneyCurrency, *m_amount, m_moneyCents)));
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

// While the amount is shown as money the text is no typing: it stands for the amount it shows.
bool AmountField::showsMoney() const {
    return m_moneyCurrency && m_amount && m_valid && !hasFocus();
}

std::optional<Decimal> AmountField::enteredAmount() const {
    if (showsMoney())
        return m_amount;
    const auto edit = amountTextEdit(text().toStdString(), m_allowsNegative, marks(), m_empty);
    return edit.valid ? edit.amount : std::nullopt;
}

QString AmountField::problemText(const QString& unreadable) const {
    switch (m_problem) {
    case AmountProblem::tooLarge:
        return QString::fromUtf8(kAmountTooLargeText);
    case AmountProblem::missing:
        return QString::fromUtf8(kAmountMissingText);
    default:
        return unreadable;
    }
}

QString AmountField::problemText() const {
    return QString::fromStdString(
        amountProblemText(m_problem, m_kind, m_allowsNegative, localeMarks()));
}

void AmountField::restoreTypedText(const QString& text) {
    setText(text);
    setModified(true);
    (void)readTypedText(text);
}

void AmountField::bringBackTypedText(const QString& text) {
    const auto handed = m_amount;
    setText(text);
    setModified(true);
    if (readTypedText(text).writesAmount && m_amount != handed)
        emit amountEdited(m_amount);
}

void AmountField::takeTypedText(const QString& text) {
    if (readTypedText(text).writesAmount)
        emit amountEdited(m_amount);
}

// Colours the field and keeps the amount the text reads as; the caller decides whether that is
// a write.
AmountTextEdit AmountField::readTypedText(const QString& text) {
    const auto edit = amountTextEdit(text.toStdString(), m_allowsNegative, marks(), m_empty);
    // Refused before and still refused, but for another reason: the owner shows the new one.
    const bool reasonChanged = !m_valid && !edit.valid && edit.problem != m_problem;
    m_problem = edit.problem;
    setValid(edit.valid);
    if (reasonChanged)
        emit validityChanged(false);
    if (edit.writesAmount)
        m_amount = edit.amount;
    return edit;
}

void AmountField::setValid(bool valid) {
    if (valid == m_valid)
        return;
    m_valid = valid;
    colourText();
    emit validityChanged(valid);
}

void AmountField::colourText() {
    // A field without a background of its own (a transparent style sheet) shows its text on
    // what lies behind it: the red is made to read there.
    const QWidget* surface = this;
    while (surface->parentWidget() && surface->palette().color(QPalette::Base).alpha() < 255)
        surface = surface->parentWidget();
    QPalette colours = palette();
    colours.setColor(QPalette::Text,
                     m_valid ? QPalette().color(QPalette::Text) : problemTextColor(*surface));
    setPalette(colours);
}

// A style sheet, the field's own or one above it, polishes the field again with the palette it
// had when it was last polished: refused text would turn back to the usual colour, and its own
// background may have changed.
void AmountField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange && !m_valid)
        colourText();
}

QLabel* amountProblemLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont caption = label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.8);
    label->setFont(caption);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, problemTextColor(*label));
    label->setPalette(red);
    label->hide();
    return label;
}

QLabel* amountProblemLabel(const AmountField* field, QWidget* parent) {
    QLabel* label = amountProblemLabel(parent);
    const auto follow = [field, label] {
        label->setText(field->problemText());
        label->setVisible(!field->isValid());
    };
    QObject::connect(field, &AmountField::validityChanged, label, follow);
    follow();
    return label;
}

const AmountField* refusingAmountField(const QWidget& form) {
    for (const AmountField* field : form.findChildren<AmountField*>()) {
        if (!field->isValid() && field->isVisibleTo(&form))
            return field;
    }
    return nullptr;
}

bool refusesTypedAmount(const QWidget& form) {
    return refusingAmountField(form) != nullptr;
}

void onAmountValidityChange(const QWidget& form, const QObject* context,
                            const std::function<void()>& changed) {
    for (const AmountField* field : form.findChildren<AmountField*>())
        QObject::connect(field, &AmountField::validityChanged, context, changed);
}

} // namespace tallyfern::ui
