#pragma once

// The item detail as a document window shows it: the pane in the inspector and the item's own
// window, both over the window's store, PIN lock, undo stack and quotes, and both drawn again
// when the lock opens or closes or new quotes arrive.

#include <string>

class QWidget;

namespace tallyfern {
struct Item;
}

namespace tallyfern::ui {

class DocumentContext;
struct ItemDetailServices;

// What the detail needs of the window. The lock it holds lives as long as the document's bridge.
[[nodiscard]] ItemDetailServices itemDetailServices(DocumentContext& context);
[[nodiscard]] QWidget* makeItemDetailPane(const std::string& itemId, DocumentContext& context,
                                          QWidget* parent);
// Opens the item's window, or brings the one already open to the front.
QWidget* openItemWindow(DocumentContext& context, const Item& item);

} // namespace tallyfern::ui
