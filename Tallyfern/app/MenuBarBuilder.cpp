#include "Tallyfern/app/MenuBarBuilder.h"

#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace tallyfern::ui::MenuBarBuilder {
namespace {

// What a menu position holds; positions of the same kind are updated in place.
enum class Kind { separator, action, submenu };

Kind kindOf(const MenuItemData& item) {
    if (item.separator) {
        return Kind::separator;
    }
    return item.submenu.empty() ? Kind::action : Kind::submenu;
}

// The live data behind one action: the trigger reads it when it fires, so an update in place
// also updates what the action does (a recent document's path, a window's index).
struct Entry {
    QPointer<QAction> action;
    std::shared_ptr<MenuItemData> data;
    QPointer<QMenu> submenu; // for Kind::submenu
    std::vector<Entry> children;
    Kind kind = Kind::action;
};

// The state a bar keeps between refreshes; owned by the bar, so it goes with it.
class BarState final : public QObject {
public:
    BarState(QMenuBar& bar, QWidget& window, Handler handler, std::function<void()> beforeShow)
        : QObject(&bar), m_bar(bar), m_window(window), m_handler(std::move(handler)),
          m_beforeShow(std::move(beforeShow)) {
        setObjectName(QStringLiteral("menuBarState"));
    }

    void update(const std::vector<MenuData>& menus) {
        for (std::size_t i = 0; i < menus.size(); ++i) {
            const QString title = shownText(menus[i].title);
            if (i == m_menus.size()) {
                QMenu* menu = m_bar.addMenu(title);
                if (m_beforeShow) {
                    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { m_beforeShow(); });
                }
                m_menus.push_back({menu, {}});
            }
            Top& top = m_menus[i];
            if (top.menu->title() != title) {
                top.menu->setTitle(title);
            }
            sync(*top.menu, top.entries, menus[i].items);
        }
        while (m_menus.size() > menus.size()) {
            delete m_menus.back().menu.data();
            m_menus.pop_back();
        }
    }

private:
    struct Top {
        QPointer<QMenu> menu;
        std::vector<Entry> entries;
    };

    // Makes the menu's positions show the items: same kinds are updated, others replaced.
    void sync(QMenu& menu, std::vector<Entry>& entries, const std::vector<MenuItemData>& items) {
        std::size_t position = 0;
        for (std::size_t i = 0; i < items.size(); ++i, ++position) {
            const MenuItemData& item = items[i];
            if (position < entries.size() && entries[position].kind != kindOf(item)) {
                discard(menu, entries[position]);
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
            }
            if (position == entries.size()) {
                entries.push_back(make(menu, item, before(entries, position)));
                continue;
            }
            refresh(entries[position], item);
        }
        while (entries.size() > position) {
            discard(menu, entries.back());
            entries.pop_back();
        }
    }

    // The action a new entry at `position` goes before (none: at the end). Hidden entries live
    // on the window, not in the menu, and are skipped.
    static QAction* before(const std::vector<Entry>& entries, std::size_t position) {
        for (std::size_t i = position; i < entries.size(); ++i) {
            if (entries[i].action && !(entries[i].data && entries[i].data->hidden)) {
                return entries[i].action;
            }
        }
        return nullptr;
    }

    Entry make(QMenu& menu, const MenuItemData& item, QAction* before) {
        Entry entry;
        entry.kind = kindOf(item);
        entry.data = std::make_shared<MenuItemData>(item);
        if (entry.kind == Kind::separator) {
            entry.action = menu.insertSeparator(before);
            return entry;
        }
        if (entry.kind == Kind::submenu) {
            auto* sub = new QMenu(shownText(item.title), &menu);
            entry.submenu = sub;
            entry.action = sub->menuAction();
            menu.insertMenu(before, sub);
            entry.data->submenu.clear();
            applyLook(*entry.action, item);
            sync(*sub, entry.children, item.submenu);
            return entry;
        }
        auto* action = new QAction(&menu);
        // Tests and tools find an action by its command, whatever its title.
        const std::string_view command = name(item.command);
        action->setObjectName(
            QString::fromLatin1(command.data(), static_cast<qsizetype>(command.size())));
        entry.action = action;
        std::weak_ptr<MenuItemData> data = entry.data;
        QObject::connect(action, &QAction::triggered, this, [this, data] {
            if (const auto live = data.lock()) {
                const MenuItemData copy = *live; // the handler may refresh the menus
                m_handler(copy);
            }
        });
        applyLook(*action, item);
        if (item.hidden) {
            // An invisible menu entry has no working shortcut in Qt; the window carries it.
            action->setParent(&m_window);
            action->setShortcutContext(Qt::WindowShortcut);
            m_window.addAction(action);
        } else {
            menu.insertAction(before, action);
        }
        return entry;
    }

    void refresh(Entry& entry, const MenuItemData& item) {
        if (entry.kind == Kind::separator) {
            return;
        }
        if (entry.kind == Kind::submenu) {
            if (entry.submenu->title() != shownText(item.title)) {
                entry.submenu->setTitle(shownText(item.title));
            }
            applyLook(*entry.action, item);
            sync(*entry.submenu, entry.children, item.submenu);
            MenuItemData head = item;
            head.submenu.clear();
            *entry.data = std::move(head);
            return;
        }
        applyLook(*entry.action, item);
        *entry.data = item;
    }

    // Sets what differs, so an unchanged action sends no change signal.
    void applyLook(QAction& action, const MenuItemData& item) const {
        const QString text = shownText(item.title);
        if (action.text() != text) {
            action.setText(text);
        }
        const QKeySequence shortcut(QString::fromStdString(item.shortcut));
        if (action.shortcut() != shortcut) {
            action.setShortcut(shortcut);
        }
        if (action.isEnabled() != item.enabled) {
            action.setEnabled(item.enabled);
        }
        if (action.isCheckable() != item.checked.has_value()) {
            action.setCheckable(item.checked.has_value());
        }
        if (item.checked && action.isChecked() != *item.checked) {
            action.setChecked(*item.checked);
        }
        const QString icon = QString::fromStdString(item.icon);
        if (action.property("symbolName").toString() != icon) {
            action.setProperty("symbolName", icon);
            action.setIcon(item.icon.empty()
                               ? QIcon()
                               : symbolIcon(item.icon, m_window.palette().color(QPalette::WindowText)));
        }
    }

    void discard(QMenu& menu, Entry& entry) {
        if (entry.kind == Kind::submenu) {
            delete entry.submenu.data();
            return;
        }
        if (entry.action) {
            menu.removeAction(entry.action);
            m_window.removeAction(entry.action);
            delete entry.action.data();
        }
    }

    QMenuBar& m_bar;
    QWidget& m_window;
    Handler m_handler;
    std::function<void()> m_beforeShow;
    std::vector<Top> m_menus;
};

} // namespace

QString shownText(const std::string& title) {
    return actionText(title);
}

void populate(QMenuBar& bar, QWidget& window, const std::vector<MenuData>& menus,
              const Handler& handler, const std::function<void()>& beforeShow) {
    auto* state = static_cast<BarState*>(
        bar.findChild<QObject*>(QStringLiteral("menuBarState"), Qt::FindDirectChildrenOnly));
    if (!state) {
        state = new BarState(bar, window, handler, beforeShow);
    }
    state->update(menus);
}

} // namespace tallyfern::ui::MenuBarBuilder
