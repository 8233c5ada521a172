#pragma once

// Draws a symbol of the symbol table (logic/SymbolTable.h) as a tinted image: the embedded SVG is
// rendered at the device pixel ratio and filled with one colour, so symbols take the colour of
// the text, tag or folder they stand for. A name the table does not know draws nothing and is
// remembered, so tests can ask whether anything fell back to a blank.
//
// Main thread only (rendered images are cached per name, size and colour).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <set>
#include <string>
#include <string_view>

namespace tallyfern::ui {

// The symbol at `size` device-independent pixels, tinted; a transparent pixmap for an unknown name.
[[nodiscard]] QPixmap symbolPixmap(std::string_view name, QSize size, const QColor& tint,
                                   qreal devicePixelRatio = 1.0);
// The same as an icon for buttons and menus, rendered at the sizes Qt asks for.
[[nodiscard]] QIcon symbolIcon(std::string_view name, const QColor& tint);
// Whether the name resolves to an embedded icon.
[[nodiscard]] bool hasSymbolIcon(std::string_view name);
// The names asked for that resolved to nothing, since the program started.
[[nodiscard]] std::set<std::string> unresolvedSymbolNames();

} // namespace tallyfern::ui
