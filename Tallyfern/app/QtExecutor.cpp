#include "Tallyfern/app/QtExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace tallyfern::ui {

QtExecutor::QtExecutor() {
    // The year reads run several at once and the polling holds a thread for good: never fewer
    // threads than that needs, whatever the cores.
    m_pool.setMaxThreadCount(std::max(6, QThread::idealThreadCount()));
    if (QCoreApplication::instance()) {
        m_receiver.moveToThread(QCoreApplication::instance()->thread());
    }
}

QtExecutor::~QtExecutor() = default;

void QtExecutor::runInBackground(Task task) {
    m_pool.start([task = std::move(task)] { task(); });
}

void QtExecutor::postToMain(Task task) {
    QMetaObject::invokeMethod(&m_receiver, [task = std::move(task)] { task(); },
                              Qt::QueuedConnection);
}

} // namespace tallyfern::ui
