#include "Tallyfern/item/ItemWindows.h"

#include "Tallyfern/item/ItemDetailView.h"

#include "Model/Store/ScenarioStore.h"

#include <QAction>
#include <QKeySequence>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace tallyfern::ui {

ItemWindows& ItemWindows::shared() {
    static ItemWindows windows;
    return windows;
}

QWidget* ItemWindows::open(QObject* document, const Item& item,
                           const ItemDetailServices& services) {
    const Key key{document, item.itemId};
    if (const auto found = m_windows.find(key); found != m_windows.end() && found->second) {
        QWidget* existing = found->second;
        if (existing->isMinimized())
            existing->showNormal();
        existing->show();
        existing->raise();
        existing->activateWindow();
        return existing;
    }
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("itemWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromStdString(item.name));
    window->resize(480, 600);
    ItemDetailServices windowServices = services;
    windowServices.window = window;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ItemDetailView(item.itemId, true, windowServices, window, window));
    // File ▸ Close's key closes the item's window as it closes a document's.
    auto* close = new QAction(QStringLiteral("Close"), window);
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    m_windows[key] = window;
    connect(window, &QObject::destroyed, this, [this, key](QObject* gone) {
        const auto found = m_windows.find(key);
        if (found != m_windows.end() && (!found->second || found->second.data() == gone))
            m_windows.erase(found);
    });
    // Gone at once with its document: the pane must not outlive the store it reads.
    if (document)
        connect(document, &QObject::destroyed, window, [window] { delete window; });
    closeWhenItemIsGone(*window, services.store, item.itemId);
    emit opened(document, window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ItemWindows::closeWhenItemIsGone(QWidget& window, ScenarioStore& store,
                                      const std::string& itemId) {
    // Checked once the change is through, so that a window is never closed from inside the
    // store's notification, and an item taken out and put back in one turn keeps its window.
    QPointer<QWidget> guarded(&window);
    const auto observer = store.addObserver([guarded, &store, itemId](const StoreFields&) {
        if (!guarded)
            return;
        QTimer::singleShot(0, guarded, [guarded, &store, itemId] {
            if (guarded && !store.item(itemId))
                guarded->close();
        });
    });
    // The window goes before its document's store (see above).
    connect(&window, &QObject::destroyed, this,
            [&store, observer] { store.removeObserver(observer); });
}

QWidget* ItemWindows::window(const QObject* document, const std::string& itemId) const {
    const auto found = m_windows.find(Key{document, itemId});
    return found == m_windows.end() ? nullptr : found->second.data();
}

void ItemWindows::closeAll(const QObject* document) {
    std::vector<QPointer<QWidget>> toClose;
    for (const auto& [key, window] : m_windows) {
        if (key.first == document && window)
            toClose.push_back(window);
    }
    for (const auto& window : toClose) {
        if (window)
            window->close();
    }
}

} // namespace tallyfern::ui
