/*
 * Ties a folder page to the window around it in two steps. The first fills the callbacks that need
 * the window, before a page is built with them; the second takes the finished page and refreshes
 * it when quotes or preferences change. The callbacks keep a plain pointer to the context, so the
 * context must outlive every page that uses them.
 */
#include "Tallyfern/folder/FolderPageWindow.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentBridge.h"
#include "Tallyfern/app/DocumentContext.h"
#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"
#include "Tallyfern/newitem/NewItemSheet.h"

namespace tallyfern::ui {

void addWindowServices(FolderPageServices& services, DocumentContext& context) {
    DocumentContext* window = &context;
    services.quotes = [window] { return FolderQuotes::from(window->quotes()); };
    services.selectionChanged = [window](const std::set<std::string>& itemIds) {
        window->windowState().setSelectedItemIds(itemIds);
    };
    services.toggleInspector = [window] { window->windowState().toggleInspectorCommand(); };
    // A folder id the store does not find leaves the preset name at its default, and the sheet
    // still opens. The hooks run after this call has returned, so they copy the context pointer.
    services.newItem = [window](const std::string& folderId,
                                const NewItemPreselection& preselection) {
        NewItemSheetState presets;
        presets.folderId = folderId;
        if (const auto folder = window->store().folder(folderId)) {
            presets.folderName = folder->name;
        }
        presets.autoSelectCategory = preselection.category;
        presets.autoSelectSubtype = preselection.subtype;
        NewItemSheet::Hooks hooks;
        hooks.toast = [window](const QString& text) {
            window->showConfirmation(text.toStdString());
        };
        hooks.onCreated = [window](const std::string& itemId) {
            window->windowState().setSelectedItemIds({itemId});
            window->windowState().setPendingScrollItemId(itemId);
        };
        auto* sheet = new NewItemSheet(window->store(), window->quotes(), window->clock(),
                                       std::move(presets), std::move(hooks), window->window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
}

// A null widget or one of another class is left alone. The page is the receiver, so Qt drops both
// connections when it is destroyed; calling this twice for one page would refresh it twice per
// signal.
void followWindow(QWidget* folderPage, DocumentContext& context) {
    auto* page = qobject_cast<FolderPage*>(folderPage);
    if (!page) {
        return;
    }
    QObject::connect(&context.bridge(), &DocumentBridge::quotesChanged, page, &FolderPage::refresh);
    QObject::connect(&context.bridge(), &DocumentBridge::preferencesChanged, page,
                     &FolderPage::refresh);
}

} // namespace tallyfern::ui
