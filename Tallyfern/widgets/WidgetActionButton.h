#pragma once

// The empty state of a widget that can offer a remedy: a bordered button that asks the page to
// create a new item of a suggested type. Where the host offers no new-item action (a locked
// document, the sidebar), it is the plain NoDataView with the label as its hint.

#include "Model/Records/ItemType.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tallyfern::ui {

class WidgetActionButton : public QWidget {
    Q_OBJECT
public:
    using NewItemAction = std::function<void(std::optional<ItemType>)>;
    WidgetActionButton(const std::string& iconName, const std::string& label,
                       std::optional<ItemType> preferredType, NewItemAction action,
                       QWidget* parent = nullptr);

    // Whether it shows a button (false: the plain hint).
    [[nodiscard]] bool offersAction() const { return static_cast<bool>(m_action); }

private:
    std::optional<ItemType> m_preferredType;
    NewItemAction m_action;
};

} // namespace tallyfern::ui
