#pragma once

// Builds a window's menu bar from the menu data. Hidden items become actions of the window, so
// their shortcuts work while the menus do not show them.

#include "Tallyfern/app/logic/MainMenuModel.h"

#include <functional>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace tallyfern::ui::MenuBarBuilder {

using Handler = std::function<void(const MenuItemData&)>;

// Replaces the bar's menus (and the window's hidden actions) with the given ones.
void populate(QMenuBar& bar, QWidget& window, const std::vector<MenuData>& menus,
              const Handler& handler);

} // namespace tallyfern::ui::MenuBarBuilder
