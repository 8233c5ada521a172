#pragma once

// The pages of a document window's detail area and the contents of its inspector. Each page's
// role adds its case to PageFactory.cpp; a page not built yet shows its title over an empty area.

#include "Tallyfern/components/UnavailablePage.h"
#include "Tallyfern/document/logic/InspectorPanel.h"
#include "Tallyfern/document/logic/SidebarSelection.h"
#include "Tallyfern/folder/FolderPageServices.h"

#include <QString>

#include <optional>
#include <string_view>

class QWidget;

namespace tallyfern::ui {

class DocumentContext;

// The page for a sidebar selection (none: "Select a sidebar item").
QWidget* makeDetailPage(const std::optional<SidebarSelection>& selection, DocumentContext& context,
                        QWidget* parent);
// What the folder page and the folder editor need of a window: its store, settings, clock, edit
// lock and toast.
FolderPageServices folderServicesOf(DocumentContext& context);
// The inspector's content for a panel.
QWidget* makeInspectorContent(const InspectorPanel& panel, DocumentContext& context,
                              QWidget* parent);
// The inspector's empty state: "No Date Selected" for the history, else "No Item Selected".
QWidget* makeInspectorEmptyState(const std::optional<SidebarSelection>& selection,
                                 QWidget* parent);

// A page that is not built yet: its title over an empty area.
QWidget* makePlaceholderPage(const QString& title, QWidget* parent);

} // namespace tallyfern::ui
