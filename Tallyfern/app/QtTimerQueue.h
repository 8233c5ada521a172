#pragma once

// Timed main-thread work on Qt single-shot timers.

#include "Tallyfern/app/logic/TimerQueue.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

namespace tallyfern::ui {

class QtTimerQueue final : public TimerQueue {
public:
    QtTimerQueue() = default;
    ~QtTimerQueue() override;
    TimerId schedule(double seconds, Task task) override;
    void cancel(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, std::unique_ptr<QTimer>> m_timers;
};

} // namespace tallyfern::ui
