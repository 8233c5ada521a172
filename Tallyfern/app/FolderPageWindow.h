#pragma once

// The folder page as a document window shows it: over the window's quotes, selection and
// inspector, opening the new item sheet on the window, and drawn again
// whenever the store, the quotes or the lock change.

#include <string>

class QWidget;

namespace tallyfern::ui {

class DocumentContext;
struct FolderPageServices;

// Fills in what the window offers besides the store, the settings, the clock, the lock and the
// toast (which the page factory sets); call before the page is made.
void addWindowServices(FolderPageServices& services, DocumentContext& context);
// Draws the page again when the window's quotes or preferences change, and selects and scrolls
// to the item the window asks for (a new item, a search result) once the page shows it.
void followWindow(QWidget* folderPage, DocumentContext& context);

} // namespace tallyfern::ui
