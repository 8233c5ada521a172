#pragma once

// The windows that show one item each, outside the document window. There is at most one per
// document and item: asking again brings the open window to the front, restoring it when it is
// minimised. A window closes with its document (the object that stands for the document while it
// is open) and leaves the table when it closes. A window whose item is gone from the store
// (deleted, or its creation undone) closes.

#include "Model/Records/Item.h"
#include "Tallyfern/item/ItemDetailServices.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <utility>

namespace tallyfern::ui {

class ItemWindows final : public QObject {
    Q_OBJECT
public:
    static ItemWindows& shared();

    // Opens, or brings forward, the window of the item of this document.
    QWidget* open(QObject* document, const Item& item, const ItemDetailServices& services);
    [[nodiscard]] QWidget* window(const QObject* document, const std::string& itemId) const;
    void closeAll(const QObject* document);
    [[nodiscard]] std::size_t count() const { return m_windows.size(); }

signals:
    // A new window of an item of `document` is on screen (the application gives it its menus).
    void opened(QObject* document, QWidget* window);

private:
    void closeWhenItemIsGone(QWidget& window, ScenarioStore& store, const std::string& itemId);

    using Key = std::pair<const QObject*, std::string>;
    std::map<Key, QPointer<QWidget>> m_windows;
};

} // namespace tallyfern::ui
