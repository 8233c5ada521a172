/*
 * Edits a PaymentOccurs through a combo box or a menu button, with month and day pickers added in
 * cash flow mode. The constructor builds the parts the mode needs and leaves the other pointers
 * null, which is how showValue later tells what to refresh. User picks run through choose, which
 * stores the value, refreshes the parts and emits valueChosen; setValue does the first two without
 * the signal, so an owner can pass a value back without a loop.
 */
#include "Tallyfern/components/OccursField.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/DayText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

OccursField::OccursField(const QString& title, OccursFieldMode mode, PaymentOccurs value,
                         QWidget* parent)
    : QWidget(parent), m_mode(mode), m_value(std::move(value)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(title, this);
    row->addWidget(label);
    row->addStretch(1);
    column->addLayout(row);

    if (mode == OccursFieldMode::simple) {
        m_simple = new QComboBox(this);
        m_simple->setAccessibleName(title);
        label->setBuddy(m_simple);
        for (const auto& option : simpleOccursOptions())
            m_simple->addItem(qs(option.title), qs(option.id()));
        row->addWidget(m_simple);
        // The list was filled in the order of simpleOccursOptions, so the row index finds its
        // option; sorting or adding rows would break that. activated fires on user picks and not
        // on setCurrentIndex, so showValue does not come back through here.
        connect(m_simple, &QComboBox::activated, this, [this](int index) {
            choose(simpleOccursOptions()[static_cast<std::size_t>(index)].value);
        });
    } else {
        m_menuButton = new QToolButton(this);
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        reserveMenuArrow(*m_menuButton);
        m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_menuButton->setAccessibleName(title);
        m_menu = new QMenu(m_menuButton);
        m_menuButton->setMenu(m_menu);
        row->addWidget(m_menuButton);
    }
    if (mode == OccursFieldMode::cashFlow) {
        m_dateRow = new QWidget(this);
        auto* dates = new QFormLayout(m_dateRow);
        dates->setContentsMargins(0, 0, 0, 0);
        m_month = new QComboBox(m_dateRow);
        for (int month = 1; month <= 12; ++month)
            m_month->addItem(qs(englishMonthName(month)), month);
        // Left empty here, since its length depends on the month; showDatePickers fills it.
        m_day = new QComboBox(m_dateRow);
        dates->addRow("Month", m_month);
        dates->addRow("Day", m_day);
        column->addWidget(m_dateRow);
        // Rows count from 0 and months from 1, so row 1 is February, month 2.
        connect(m_month, &QComboBox::activated, this,
                [this](int index) { choose(choosingMonth(m_value, index + 1)); });
        connect(m_day, &QComboBox::activated, this,
                [this](int index) { choose(choosingDay(m_value, index + 1)); });
    }
    showValue();
}

void OccursField::setValue(const PaymentOccurs& value) {
    m_value = value;
    showValue();
}

// Stores and shows the value before emitting, so a receiver that calls value() reads the new one.
void OccursField::choose(const PaymentOccurs& value) {
    m_value = value;
    showValue();
    emit valueChosen(m_value);
}

void OccursField::showValue() {
    if (m_simple)
        m_simple->setCurrentIndex(simpleOccursIndex(m_value));
    if (m_menuButton) {
        m_menuButton->setText(qs(m_mode == OccursFieldMode::stock ? stockOccursLabel(m_value)
                                                                  : cashFlowOccursLabel(m_value)));
        rebuildMenu();
    }
    if (m_dateRow)
        showDatePickers();
}

// The check marks are worked out as the menu is filled, so a changed value needs a new set of
// actions.
void OccursField::rebuildMenu() {
    m_menu->clear();
    const auto& sections =
        m_mode == OccursFieldMode::stock ? stockOccursSections() : cashFlowOccursSections();
    for (const auto& section : sections) {
        m_menu->addSection(qs(section.header));
        for (const auto& option : section.options) {
            QAction* action = m_menu->addAction(qs(option.title));
            action->setCheckable(true);
            action->setChecked(option.matches(m_value));
            const PaymentOccurs value = option.value;
            connect(action, &QAction::triggered, this, [this, value] { choose(value); });
        }
        // The section is found by its header text, so that text and kYearlySectionHeader must stay
        // equal or the entry disappears. Its mark comes from isYearlyOnDate rather than from
        // matching an option.
        if (m_mode == OccursFieldMode::cashFlow && section.header == kYearlySectionHeader) {
            QAction* specific = m_menu->addAction(kSpecificDateTitle);
            specific->setCheckable(true);
            specific->setChecked(m_value.isYearlyOnDate());
            connect(specific, &QAction::triggered, this,
                    [this] { choose(choosingSpecificDate(m_value)); });
        }
    }
}

void OccursField::showDatePickers() {
    const bool yearlyDate = m_value.isYearlyOnDate();
    m_dateRow->setVisible(yearlyDate);
    if (!yearlyDate)
        return;
    const auto month = m_value.yearlyOnDateMonth().value_or(1);
    const auto day = m_value.yearlyOnDateDay().value_or(1);
    // Month 2 selects row 1, while a month outside 1 to 12, such as 13, gives -1 and shows no
    // choice.
    m_month->setCurrentIndex(month >= 1 && month <= 12 ? static_cast<int>(month - 1) : -1);
    m_day->clear();
    for (int d = 1; d <= occursDaysInMonth(month); ++d)
        m_day->addItem(QString::number(d), d);
    // Must follow the refill, as count() is now the month's number of days: with 30 rows, day 30
    // selects row 29 and day 31 gives -1.
    m_day->setCurrentIndex(day >= 1 && day <= m_day->count() ? static_cast<int>(day - 1) : -1);
}

} // namespace tallyfern::ui
