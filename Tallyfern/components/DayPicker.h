#pragma once

// Chooses a calendar day with a compact date field and a calendar popup. The day shown is exactly
// the day stored in every time zone: the field works on calendar dates seen in GMT, as the model's
// days are. By default the days from the start of 2000 to the end of the year ten years from now
// are offered (seen from the user's zone, so one more day at an end far from GMT). The label may
// be empty. The picker writes only when the user chooses (dayChosen).

#include "Model/Scheduling/Day.h"

#include <QWidget>

class QDateEdit;
class QLabel;

namespace tallyfern {
class Clock;
}

namespace tallyfern::ui {

class DayPicker : public QWidget {
    Q_OBJECT
public:
    DayPicker(const QString& label, const Day& day, const Clock& clock, QWidget* parent = nullptr);

    void setDay(const Day& day);
    [[nodiscard]] Day day() const;
    void setRange(const Day& first, const Day& last);
    [[nodiscard]] QDateEdit* dateEdit() const { return m_edit; }

signals:
    void dayChosen(const tallyfern::Day& day);

private:
    QDateEdit* m_edit;
    bool m_settingDay = false;
};

} // namespace tallyfern::ui
