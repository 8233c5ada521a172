#pragma once

// A compact amount entry: a minus button, the amount as currency without fraction digits, and a
// plus button. A press moves the amount by the step but never across zero (it stops at 0 on the
// way). Typed text that does not read as an amount leaves the amount unchanged.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tallyfern::ui {

class AmountStepper : public QWidget {
    Q_OBJECT
public:
    AmountStepper(Decimal amount, Decimal step, Currency currency, QWidget* parent = nullptr);

    void setAmount(const Decimal& amount);
    [[nodiscard]] const Decimal& amount() const { return m_amount; }

    void decrement();
    void increment();

signals:
    void amountChanged(const tallyfern::Decimal& amount);

private:
    void showAmount();
    void takeTypedText();
    void change(const Decimal& amount);
    void paintEvent(QPaintEvent* event) override;

    Decimal m_amount;
    Decimal m_step;
    Currency m_currency;
    QToolButton* m_minus;
    QLineEdit* m_field;
    QToolButton* m_plus;
};

} // namespace tallyfern::ui
