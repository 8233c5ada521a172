/*
 * Presses and typing both end in change(), which turns away an amount too large to show and
 * otherwise stores it, rewrites the field and tells the owner through amountChanged. The stored
 * amount is what a press steps from; the field's text only becomes it through takeTypedText(),
 * once the typing ends. A press therefore has to end the typing before it reads the stored amount.
 */
#include "Tallyfern/components/AmountStepper.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/AmountEntry.h"

#include <QHBoxLayout>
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
    : QWidget(parent), m_amount(amount), m_step(step),
      m_minus(stepButton(QString::fromUtf8("\u2212"), this)), m_field(new AmountField(this)),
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
    m_field->setEmptyAmount(EmptyAmount::zero);
    m_field->setMoneyDisplay(currency, /*showCents=*/false);
    m_field->setTakesMoneyText(true);
    m_field->setAmount(m_amount);
    m_minus->setAccessibleName("Decrease");
    m_plus->setAccessibleName("Increase");
    connect(m_minus, &QToolButton::clicked, this, &AmountStepper::decrement);
    connect(m_plus, &QToolButton::clicked, this, &AmountStepper::increment);
    // editingFinished comes on Return and when focus leaves, so half-typed text is not taken.
    connect(m_field, &QLineEdit::editingFinished, this, &AmountStepper::takeTypedText);
}

// Does not emit amountChanged, so an owner may call it from its own handler without a loop.
void AmountStepper::setAmount(const Decimal& amount) {
    m_amount = amount;
    // The owner's new amount (a reset) replaces text the field refuses, which it otherwise keeps.
    m_field->replaceAmount(m_amount);
}

bool AmountStepper::isValid() const {
    return m_field->isValid();
}

// A press first ends the typing, so that it steps from the amount typed, not the one before it.
void AmountStepper::decrement() {
    // Losing focus runs takeTypedText() before the next line reads m_amount. With 100 stored, 300
    // typed and a step of 50, amountChanged reports 300 and then 250.
    m_field->clearFocus();
    change(steppedDown(m_amount, m_step));
}
void AmountStepper::increment() {
    m_field->clearFocus();
    change(steppedUp(m_amount, m_step));
}

void AmountStepper::change(const Decimal& amount) {
    // The stored amount and the text stay as they were, and no signal goes out.
    if (isAmountTooLarge(amount))
        return;
    m_amount = amount;
    m_field->replaceAmount(m_amount); // a press steps from the amount, whatever the text was
    emit amountChanged(m_amount);
}

void AmountStepper::takeTypedText() {
    const auto typed = m_field->enteredAmount();
    // Refused text gives no amount. Emptied text does give one, 0, as the field was set up that
    // way.
    if (!typed)
        return;
    // Return followed by leaving the field arrives here twice; the second time the amounts are
    // equal, so the owner is not told again.
    if (*typed != m_amount)
        change(*typed);
    else
        m_field->setAmount(m_amount);
}

void AmountStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Insetting by half the pen's width of 0.5 keeps the outline inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(quaternaryColor(*this).darker(), 0.5));
    painter.drawPath(shape);
}

} // namespace tallyfern::ui
