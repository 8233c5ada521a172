#include "Tallyfern/components/AmountStepper.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tallyfern::ui {

namespace {

QToolButton* stepButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    QFont font = button->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    return button;
}

} // namespace

AmountStepper::AmountStepper(Decimal amount, Decimal step, Currency currency, QWidget* parent)
    : QWidget(parent), m_amount(amount), m_step(step), m_currency(currency),
      m_minus(stepButton(QString::fromUtf8("\u2212"), this)), m_field(new QLineEdit(this)),
      m_plus(stepButton("+", this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    row->addWidget(m_minus);
    row->addWidget(m_field);
    row->addWidget(m_plus);
    m_field->setFrame(false);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFixedWidth(80);
    m_field->setPlaceholderText("0");
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_field->setFont(font);
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    m_minus->setAccessibleName("Decrease");
    m_plus->setAccessibleName("Increase");
    connect(m_minus, &QToolButton::clicked, this, &AmountStepper::decrement);
    connect(m_plus, &QToolButton::clicked, this, &AmountStepper::increment);
    connect(m_field, &QLineEdit::editingFinished, this, &AmountStepper::takeTypedText);
    showAmount();
}

void AmountStepper::setAmount(const Decimal& amount) {
    m_amount = amount;
    showAmount();
}

void AmountStepper::decrement() {
    change(steppedDown(m_amount, m_step));
}
void AmountStepper::increment() {
    change(steppedUp(m_amount, m_step));
}

void AmountStepper::change(const Decimal& amount) {
    m_amount = amount;
    showAmount();
    emit amountChanged(m_amount);
}

void AmountStepper::showAmount() {
    m_field->setText(qs(interfaceFormatter().format(m_currency, m_amount, false)));
}

void AmountStepper::takeTypedText() {
    // The formatted text back to a number: without the currency symbol, grouping and blanks.
    QString text = m_field->text();
    text.remove(qs(interfaceFormatter().symbol(m_currency)));
    text.remove(QLocale().groupSeparator());
    text.remove(',');
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.remove(' ');
    text.replace(QChar(0x2212), '-');
    const auto typed = readTypedAmount(text.toStdString());
    if (typed && !(*typed == m_amount))
        change(*typed);
    else
        showAmount();
}

void AmountStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(quaternaryColor(*this).darker(), 0.5));
    painter.drawPath(shape);
}

} // namespace tallyfern::ui
