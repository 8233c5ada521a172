#include "Tallyfern/app/MenuBarBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace tallyfern::ui::MenuBarBuilder {
namespace {

const char* const kHiddenActionProperty = "tallyfernHiddenMenuAction";

void fill(QMenu& menu, QWidget& window, const std::vector<MenuItemData>& items,
          const Handler& handler) {
    for (const MenuItemData& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.title));
            sub->setEnabled(item.enabled);
            fill(*sub, window, item.submenu, handler);
            continue;
        }
        auto* action = new QAction(QString::fromStdString(item.title), &menu);
        if (!item.shortcut.empty()) {
            action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
        }
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        QObject::connect(action, &QAction::triggered, &menu, [handler, item] { handler(item); });
        if (item.hidden) {
            // An invisible menu entry has no working shortcut in Qt; the window carries it.
            action->setParent(&window);
            action->setProperty(kHiddenActionProperty, true);
            action->setShortcutContext(Qt::WindowShortcut);
            window.addAction(action);
            continue;
        }
        menu.addAction(action);
    }
}

} // namespace

void populate(QMenuBar& bar, QWidget& window, const std::vector<MenuData>& menus,
              const Handler& handler) {
    for (QAction* action : window.actions()) {
        if (action->property(kHiddenActionProperty).toBool()) {
            window.removeAction(action);
            action->deleteLater();
        }
    }
    bar.clear();
    for (const MenuData& data : menus) {
        QMenu* menu = bar.addMenu(QString::fromStdString(data.title));
        fill(*menu, window, data.items, handler);
    }
}

} // namespace tallyfern::ui::MenuBarBuilder
