#pragma once

// Finds menu actions by their path of shown titles ("Folder/New Savings & Planning/Savings Plan")
// and runs them as a user would: a missing entry, a disabled one or one inside a disabled submenu
// is a failure with its reason, never a silent no-op (QAction::trigger() on a disabled action
// does nothing).

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace tallyfern::testing {

// The title as the user reads it: "&&" is an ampersand, a single "&" only marks a mnemonic.
inline QString shownTitle(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

struct MenuLookup {
    QAction* action = nullptr;
    QString problem; // empty when the action exists and can be run
};

inline MenuLookup findMenuAction(const QList<QAction*>& actions, const QString& path) {
    const QString head = path.section(QLatin1Char('/'), 0, 0);
    const QString rest = path.section(QLatin1Char('/'), 1);
    for (QAction* action : actions) {
        if (action->isSeparator() || shownTitle(action->text()) != head)
            continue;
        if (!action->isEnabled())
            return {action, QStringLiteral("\"%1\" is disabled").arg(head)};
        if (rest.isEmpty())
            return {action, {}};
        if (!action->menu())
            return {nullptr, QStringLiteral("\"%1\" has no submenu").arg(head)};
        MenuLookup inner = findMenuAction(action->menu()->actions(), rest);
        if (!inner.problem.isEmpty() && inner.problem.startsWith(QLatin1String("no ")))
            inner.problem = QStringLiteral("no \"%1\" in \"%2\"").arg(rest, head);
        return inner;
    }
    return {nullptr, QStringLiteral("no \"%1\"").arg(head)};
}

inline MenuLookup findMenuAction(QMenuBar* bar, const QString& path) {
    if (!bar)
        return {nullptr, QStringLiteral("no menu bar")};
    return findMenuAction(bar->actions(), path);
}

// The action at the path whether or not it is enabled, for tests of the enabled state.
inline QAction* menuActionAt(const QList<QAction*>& actions, const QString& path) {
    const QString head = path.section(QLatin1Char('/'), 0, 0);
    const QString rest = path.section(QLatin1Char('/'), 1);
    for (QAction* action : actions) {
        if (action->isSeparator() || shownTitle(action->text()) != head)
            continue;
        if (rest.isEmpty())
            return action;
        if (action->menu())
            if (QAction* found = menuActionAt(action->menu()->actions(), rest))
                return found;
    }
    return nullptr;
}

inline QAction* menuActionAt(QMenuBar* bar, const QString& path) {
    return bar ? menuActionAt(bar->actions(), path) : nullptr;
}

// Triggers the enabled action at the path; the reason it could not, else empty.
inline QString runMenuPath(QMenuBar* bar, const QString& path) {
    const MenuLookup found = findMenuAction(bar, path);
    if (!found.problem.isEmpty())
        return path + QStringLiteral(": ") + found.problem;
    found.action->trigger();
    return {};
}

} // namespace tallyfern::testing

namespace tallyfern::testing {

// Triggers a menu action that was found some other way; false when it is missing or disabled.
[[nodiscard]] inline bool triggerEnabled(QAction* action) {
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace tallyfern::testing
