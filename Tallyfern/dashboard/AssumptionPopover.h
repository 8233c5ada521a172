#pragma once

// The "What If..." popover: five amount steppers in two groups, "Reset" and "Done". Every change
// is handed to the page at once (which delays the save); closing the popover in any way tells the
// page, which then saves what is still waiting.

#include "Model/Records/Currency.h"
#include "Tallyfern/document/logic/Assumptions.h"

#include <QFrame>

#include <functional>

class QPushButton;

namespace tallyfern::ui {

class AmountStepper;

class AssumptionPopover final : public QFrame {
    Q_OBJECT
public:
    AssumptionPopover(const Assumptions& amounts, Currency currency, QWidget* parent = nullptr);

    [[nodiscard]] const Assumptions& amounts() const { return m_amounts; }
    [[nodiscard]] AmountStepper* stepper(const QString& label) const;
    [[nodiscard]] QPushButton* resetButton() const { return m_reset; }
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }
    void reset();

signals:
    void amountsChanged(const tallyfern::Assumptions& amounts);
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    // Return and Enter press "Done", from the popover or from a field that has taken its value;
    // nothing while a field refuses its text.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void change(const Assumptions& amounts);
    // The height the content needs at the popover's fixed width.
    void fitHeight();

    Assumptions m_amounts;
    std::vector<std::pair<QString, AmountStepper*>> m_rows;
    std::vector<Decimal Assumptions::*> m_fields;
    QPushButton* m_reset = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace tallyfern::ui
