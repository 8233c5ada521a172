#pragma once

// A compact amount entry: a minus button, the amount as currency without fraction digits, and a
// plus button. A press moves the amount by the step but never across zero (it stops at 0 on the
// way), and never to an amount too large to show. The amount can be typed too, into an
// AmountField that takes it on Return or when left, as a plain number or as the money text the
// stepper shows ("$1,500"); text that the field refuses stays, red, and leaves the amount
// unchanged, and the owner shows the field's problemText() while it is not valid.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <QWidget>

class QToolButton;

namespace tallyfern::ui {

class AmountField;

class AmountStepper : public QWidget {
    Q_OBJECT
public:
    AmountStepper(Decimal amount, Decimal step, Currency currency, QWidget* parent = nullptr);

    void setAmount(const Decimal& amount);
    [[nodiscard]] const Decimal& amount() const { return m_amount; }
    [[nodiscard]] AmountField* field() const { return m_field; }
    [[nodiscard]] bool isValid() const;

    void decrement();
    void increment();

signals:
    void amountChanged(const tallyfern::Decimal& amount);

private:
    void takeTypedText();
    void change(const Decimal& amount);
    void paintEvent(QPaintEvent* event) override;

    Decimal m_amount;
    Decimal m_step;
    QToolButton* m_minus;
    AmountField* m_field;
    QToolButton* m_plus;
};

} // namespace tallyfern::ui
