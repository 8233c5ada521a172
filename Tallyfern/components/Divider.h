#pragma once

// The thin sunken line that separates the parts of a sheet, a pane or a list.

class QFrame;
class QWidget;

namespace tallyfern::ui {

[[nodiscard]] QFrame* horizontalDivider(QWidget* parent);

} // namespace tallyfern::ui
