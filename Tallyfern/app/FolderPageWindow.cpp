#include "Tallyfern/app/FolderPageWindow.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"
#include "Tallyfern/newitem/NewItemSheet.h"

#include <QTimer>

#include <algorithm>

namespace tallyfern::ui {

void addWindowServices(FolderPageServices& services, DocumentContext& context) {
    DocumentContext* window = &context;
    services.quotes = [window] { return FolderQuotes::from(window->quotes()); };
    services.selectionChanged = [window](const std::set<std::string>& itemIds) {
        window->windowState().setSelectedItemIds(itemIds);
    };
    services.toggleInspector = [window] { window->windowState().toggleInspectorCommand(); };
    services.addToDashboard = [window](const Item& item) {
        openAddItemWidgetSheet(*window, item.itemId);
    };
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
        hooks.reviewStatements = statementReviewCommand(*window);
        hooks.onCreated = [window](const std::string& itemId) {
            window->windowState().setSelectedItemIds({itemId});
            window->windowState().setPendingScrollItemId(itemId);
        };
        auto* sheet =
            new NewItemSheet(window->store(), window->quotes(), window->clock(), window->timers(),
                             std::move(presets), std::move(hooks), window->window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
}

namespace {

// Selects the items the window selected (from the search, a jump, a new item), and scrolls to
// the item the window asks for once the page shows it, giving
// the page the keyboard so that the arrows move on from there.
void takePendingScroll(FolderPage* page, WindowState& state) {
    std::set<std::string> shownSelection;
    for (const Item* item : page->data().pageItems()) {
        if (state.selectedItemIds().contains(item->itemId)) {
            shownSelection.insert(item->itemId);
        }
    }
    if (shownSelection != page->selectedItemIds()) {
        page->setSelectedItemIds(shownSelection);
    }
    const auto pending = state.pendingScrollItemId();
    if (!pending) {
        return;
    }
    const auto items = page->data().pageItems();
    const bool shown = std::any_of(items.begin(), items.end(),
                                   [&](const Item* item) { return item->itemId == *pending; });
    if (!shown) {
        return;
    }
    page->setSelectedItemIds({*pending});
    page->scrollToItem(*pending);
    page->focusItems();
    state.setPendingScrollItemId(std::nullopt);
}

} // namespace

void followWindow(QWidget* folderPage, DocumentContext& context) {
    auto* page = qobject_cast<FolderPage*>(folderPage);
    if (!page) {
        return;
    }
    QObject::connect(&context.bridge(), &DocumentBridge::quotesChanged, page, &FolderPage::refresh);
    QObject::connect(&context.bridge(), &DocumentBridge::preferencesChanged, page,
                     &FolderPage::refresh);
    // A new item reaches the page a turn after the window asks for it, so the request is taken
    // once the page has drawn itself again. The page keeps the window's selection: a row the
    // inspector shows is drawn selected however it was chosen.
    WindowState& state = context.windowState();
    const auto later = [page, &state] {
        QTimer::singleShot(0, page, [page, &state] { takePendingScroll(page, state); });
    };
    const auto listener = state.addListener(later);
    QObject::connect(page, &QObject::destroyed,
                     [&state, listener] { state.removeListener(listener); });
    later();
}

} // namespace tallyfern::ui
