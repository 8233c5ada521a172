#include "Tallyfern/app/QtExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace tallyfern::ui {

QtExecutor::QtExecutor() {
    if (QCoreApplication::instance()) {
        m_receiver.moveToThread(QCoreApplication::instance()->thread());
    }
}

QtExecutor::~QtExecutor() = default;

void QtExecutor::runInBackground(Task task) {
    QThreadPool::globalInstance()->start([task = std::move(task)] { task(); });
}

void QtExecutor::postToMain(Task task) {
    QMetaObject::invokeMethod(&m_receiver, [task = std::move(task)] { task(); },
                              Qt::QueuedConnection);
}

} // namespace tallyfern::ui
