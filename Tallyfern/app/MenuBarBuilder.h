#pragma once

// Builds a window's menu bar from the menu data and keeps it in step with later data in place:
// each menu, submenu and action made once stays, and a refresh only sets the texts, shortcuts,
// icons and enabled or checked states that changed. A menu whose entries change in number (the
// recent documents, the open windows) gains or loses actions at the positions that differ, and
// what it loses is deleted then and there. Hidden items become actions of the window, so their
// shortcuts work while the menus do not show them.
//
// Titles are shown as they are: an "&" in a name is an ampersand, never a mnemonic.

#include "Tallyfern/app/logic/MainMenuModel.h"

#include <functional>
#include <vector>

class QMenu;
class QMenuBar;
class QString;
class QWidget;

namespace tallyfern::ui::MenuBarBuilder {

using Handler = std::function<void(const MenuItemData&)>;

// Makes the bar show the given menus. The handler is the one of the bar's first call; it receives
// the item's data as it is when the action is triggered. `beforeShow`, when given on the first
// call, runs as a top menu is about to open, so states that change without notice (a field's
// selection) are current when the user sees them.
void populate(QMenuBar& bar, QWidget& window, const std::vector<MenuData>& menus,
              const Handler& handler, const std::function<void()>& beforeShow = {});

// The text Qt shows for a title: every "&" doubled, so none is taken as a mnemonic.
[[nodiscard]] QString shownText(const std::string& title);

} // namespace tallyfern::ui::MenuBarBuilder
