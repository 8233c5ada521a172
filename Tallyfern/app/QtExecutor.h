#pragma once

// Background work on Qt's thread pool; results come back through the main thread's event loop.

#include "Platform/Executor.h"

#include <QObject>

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
};

} // namespace tallyfern::ui
