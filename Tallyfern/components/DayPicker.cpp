/*
 * Bridges the model's days and Qt's date edit by copying year, month and day across, so no time
 * zone can shift the date shown. Changes made through setDay raise m_settingDay around the edit's
 * own change, and the dateChanged handler emits dayChosen only while that flag is down. day()
 * reads the edit itself, so there is no second copy of the date to keep in step.
 */
#include "Tallyfern/components/DayPicker.h"

#include "Model/Scheduling/DayFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/DayPickerRules.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>

namespace tallyfern::ui {

namespace {

QDate toQDate(const Day& day) {
    return QDate(static_cast<int>(day.year()), static_cast<int>(day.month()),
                 static_cast<int>(day.day()));
}

// The chosen date as an instant at midnight GMT, read back as the model's day.
Day fromQDate(const QDate& date) {
    const QDateTime midnight(date, QTime(0, 0), QTimeZone::utc());
    return pickedDay(Instant::fromUnixSeconds(static_cast<double>(midnight.toSecsSinceEpoch())));
}

} // namespace

DayPicker::DayPicker(const QString& label, const Day& day, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_edit(new QDateEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) {
        auto* title = new QLabel(label, this);
        title->setBuddy(m_edit);
        row->addWidget(title);
    }
    row->addWidget(m_edit);
    m_edit->setCalendarPopup(true);
    // The day as every screen writes it, in the interface's locale, whose month names the edit
    // takes too.
    m_edit->setDisplayFormat(
        qs(dayPickerDisplayFormat(DayFormatter::shared(interfaceLocaleId()).abbreviatedPattern())));
    m_edit->setAccessibleName(label.isEmpty() ? QString("Date") : label);
    const DayRange range = defaultDayPickerRange(clock);
    // The range goes in before the day, because QDateEdit moves a date outside its range to the
    // nearest end.
    setRange(range.first, range.last);
    setDay(day);
    // Connected last, so that filling in the range and the first day reports nothing.
    connect(m_edit, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_settingDay)
            emit dayChosen(fromQDate(date));
    });
}

void DayPicker::setDay(const Day& day) {
    // dateChanged fires inside setDate, so the flag has to cover the whole call.
    m_settingDay = true;
    m_edit->setDate(toQDate(day));
    m_settingDay = false;
}

Day DayPicker::day() const {
    return fromQDate(m_edit->date());
}

void DayPicker::setRange(const Day& first, const Day& last) {
    m_edit->setDateRange(toQDate(first), toQDate(last));
}

} // namespace tallyfern::ui
