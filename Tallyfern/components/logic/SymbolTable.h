#pragma once

// The one table from the symbol names the program uses (the names of SymbolSetting, the keyword
// symbols of item icons and the fixed symbols of buttons and menus, e.g. "building.columns") to
// the bundled SVG icons. A name ending in ".fill" asks for the filled variant of its base name;
// a base without a filled icon draws its outline icon instead.
//
// The build embeds exactly the icons this table names (Tallyfern/CMakeLists.txt reads the table's
// rows out of SymbolTable.cpp), so a row must keep the one-line form {"name", "icon", "filled"}.
// Every symbol the interface draws goes through symbolIcon() or symbolPixmap()
// (components/SymbolIcon.h) or, in Qt-free code, has its literal name wrapped in symbolName():
// a test finds the literal names given to those calls in the sources and checks that each
// resolves here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct SymbolIconFiles {
    std::string_view name;    // "house"
    std::string_view outline; // the icon file's base name: "house"
    std::string_view filled;  // "house-fill", or "" when the set has no filled variant
};

// Every row, in table order.
[[nodiscard]] std::span<const SymbolIconFiles> symbolIconTable();

// The base name of the icon file that draws the symbol ("house.fill" gives "house-fill"), or
// nothing for a name the table does not know.
[[nodiscard]] std::optional<std::string_view> symbolIconFile(std::string_view symbolName);

// Marks a literal symbol name in code that hands names around without drawing them, so that the
// resolution test finds it.
[[nodiscard]] constexpr std::string_view symbolName(std::string_view name) {
    return name;
}

// Every symbol name a document can make the interface draw: each SymbolSetting's name, filled
// name and badge name.
[[nodiscard]] std::vector<std::string> modelSymbolNames();

} // namespace tallyfern
