#pragma once

// The application's timer scheduler: each task is a single-shot QTimer on the thread that owns the
// scheduler (the main thread). Tasks still pending when the scheduler goes are dropped.

#include "Tallyfern/components/logic/TimerScheduler.h"

#include <QObject>

#include <map>

class QTimer;

namespace tallyfern::ui {

class QtTimerScheduler final : public QObject, public TimerScheduler {
    Q_OBJECT
public:
    explicit QtTimerScheduler(QObject* parent = nullptr) : QObject(parent) {}

    Token schedule(double seconds, std::function<void()> work) override;
    void cancel(Token token) override;

private:
    Token m_nextToken = 1;
    std::map<Token, QTimer*> m_timers;
};

} // namespace tallyfern::ui
