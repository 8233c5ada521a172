#pragma once

// Chooses when a payment occurs, in one of three modes:
// - simple: a picker of weekly, monthly, quarterly and yearly (month, quarter and year ends);
// - cash flow: a menu of weekly and of the beginning, middle and end of month, quarter and year,
//   plus "On a Specific Date" with Month and Day pickers for a yearly date;
// - stock: a menu of monthly rules and of the three quarter cycles dividends are paid in.
// The field shows the value it is given (a rule of another mode reads "Select" or marks nothing)
// and writes only when the user picks (valueChosen); it never makes a custom rule.

#include "Model/Records/PaymentOccurs.h"
#include "Tallyfern/components/logic/OccursOptions.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace tallyfern::ui {

class OccursField : public QWidget {
    Q_OBJECT
public:
    OccursField(const QString& title, OccursFieldMode mode, PaymentOccurs value,
                QWidget* parent = nullptr);

    void setValue(const PaymentOccurs& value);
    [[nodiscard]] const PaymentOccurs& value() const { return m_value; }

    // The parts, for tests: the simple picker, the menu button and its menu, the date pickers.
    [[nodiscard]] QComboBox* simplePicker() const { return m_simple; }
    [[nodiscard]] QToolButton* menuButton() const { return m_menuButton; }
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] QComboBox* monthPicker() const { return m_month; }
    [[nodiscard]] QComboBox* dayPicker() const { return m_day; }

signals:
    void valueChosen(const tallyfern::PaymentOccurs& value);

private:
    void choose(const PaymentOccurs& value);
    void showValue();
    void rebuildMenu();
    void showDatePickers();

    OccursFieldMode m_mode;
    PaymentOccurs m_value;
    bool m_showing = false;
    QComboBox* m_simple = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_dateRow = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_day = nullptr;
};

} // namespace tallyfern::ui
