#pragma once

// The page a pane shows in place of its content when there is nothing to show.

#include <QString>

#include <string_view>

class QWidget;

namespace tallyfern::ui {

// A centred message in the secondary colour, with an optional description below and an optional
// symbol above.
QWidget* makeUnavailablePage(const QString& title, const QString& description, QWidget* parent,
                             std::string_view symbol = {});

} // namespace tallyfern::ui
