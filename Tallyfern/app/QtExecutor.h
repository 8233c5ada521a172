#pragma once

// Background work on a thread pool of its own; results come back through the main thread's event
// loop. Not Qt's global pool: the work here blocks (the quote service's polling sleeps, downloads,
// year reads), and Qt paints large images with tasks on the global pool, so a window drawn on a
// one-core machine would wait for a quote poll that never ends.

#include "Platform/Executor.h"

#include <QObject>
#include <QThreadPool>

namespace tallyfern::ui {

class QtExecutor final : public Executor {
public:
    QtExecutor();
    ~QtExecutor() override;
    void runInBackground(Task task) override;
    void postToMain(Task task) override;

private:
    // Lives on the main thread; tasks posted after it is gone are dropped.
    QObject m_receiver;
    QThreadPool m_pool;
};

} // namespace tallyfern::ui
