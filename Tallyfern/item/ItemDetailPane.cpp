/*
 * Gathers what the item detail needs from a document context and makes the detail in two forms,
 * embedded in a pane or in a window of its own. Both take their services from itemDetailServices
 * and are then tied by followWindow to the bridge's signals. The lock adapter they use is made on
 * the first request and then found again among the bridge's children.
 */
#include "Tallyfern/item/ItemDetailPane.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/item/ItemDetailServices.h"
#include "Tallyfern/item/ItemDetailView.h"
#include "Tallyfern/item/ItemWindows.h"
#include "Tallyfern/item/logic/WindowEditLock.h"

namespace tallyfern::ui {
namespace {

// Keeps the window's lock adapter alive with the document's bridge, so held writes and undo
// commands that outlive one pane still reach the lock.
class WindowLockHolder final : public QObject {
public:
    WindowLockHolder(EditGuard& guard, QObject* parent) : QObject(parent), lock(guard) {
        setObjectName(QStringLiteral("itemDetailWindowLock"));
    }
    WindowEditLock lock;
};

// Looks for the holder made earlier before making one, so that one bridge has one lock.
// dynamic_cast is used because the holder has no Q_OBJECT, which qobject_cast needs to tell the
// class apart.
WindowEditLock& windowLock(DocumentContext& context) {
    DocumentBridge& bridge = context.bridge();
    for (QObject* child : bridge.children()) {
        if (auto* holder = dynamic_cast<WindowLockHolder*>(child))
            return holder->lock;
    }
    return (new WindowLockHolder(context.editGuard(), &bridge))->lock;
}

// openItemWindow can get back a window that was already open and connected; the unique connections
// keep a second call from doubling its refreshes.
void followWindow(ItemDetailView* view, DocumentContext& context) {
    QObject::connect(&context.bridge(), &DocumentBridge::lockChanged, view,
                     &ItemDetailView::scheduleRefresh, Qt::UniqueConnection);
    QObject::connect(&context.bridge(), &DocumentBridge::quotesChanged, view,
                     &ItemDetailView::scheduleRefresh, Qt::UniqueConnection);
}

} // namespace

ItemDetailServices itemDetailServices(DocumentContext& context) {
    ItemDetailServices services{context.store(),  windowLock(context),
                                context.clock(),  CurrencyFormatter::shared(interfaceLocaleId()),
                                context.window(), &context.quotes()};
    services.defaults = &context.defaults();
    services.timers = &context.timers();
    return services;
}

QWidget* makeItemDetailPane(const std::string& itemId, DocumentContext& context, QWidget* parent) {
    auto* view =
        new ItemDetailView(itemId, false, itemDetailServices(context), context.window(), parent);
    followWindow(view, context);
    return view;
}

QWidget* openItemWindow(DocumentContext& context, const Item& item) {
    QWidget* window =
        ItemWindows::shared().open(&context.bridge(), item, itemDetailServices(context));
    if (window) {
        if (auto* view = window->findChild<ItemDetailView*>())
            followWindow(view, context);
    }
    return window;
}

} // namespace tallyfern::ui
