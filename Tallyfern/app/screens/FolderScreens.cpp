/*
 * Prepares pictures of folder pages and of the sheets that open over them. Nearly all start from
 * one helper, which opens the priced sample, stores the wanted layout for a folder found by name
 * and selects that folder; the empty folder screen uses a new document instead. The other helpers
 * then add tags, an expense log, a holding's sheet or the folder's settings to that window. A null
 * result means that a needed window, folder, page or sheet was not there, and it is passed
 * straight up to the caller. Each run opens a document of its own, so changes made for one picture
 * do not show in another.
 */
#include "Tallyfern/app/screens/FolderScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/folder/FolderHeader.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/ReallocationSheet.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

namespace tallyfern::ui {

namespace {

// Walks the folders and stops at the first one with this name, so with duplicate names only that
// one is changed and shown. Without a match it returns null, although the window has been opened.
QWidget* showSampleFolder(ScreenshotEnvironment& environment, const std::string& folderName,
                          FolderDisplayMode mode) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window) {
        return nullptr;
    }
    ScenarioStore& store = window->session().store();
    for (const Folder& folder : store.folders()) {
        if (folder.name != folderName) {
            continue;
        }
        // The layout is the user's choice stored per folder, as View Options stores it.
        Defaults& defaults = window->context().defaults();
        // The stored settings are loaded first and only the layout is replaced, so saving does not
        // reset the folder's other choices. The save comes before the folder is selected, so the
        // choice is already stored when its page is shown.
        FolderCustomization settings =
            FolderCustomization::load(defaults, folder.folderId, {}, std::nullopt);
        settings.displayMode = mode;
        settings.save(defaults, folder.folderId);
        window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        return window;
    }
    return nullptr;
}

QWidget* showHoldingSheet(ScreenshotEnvironment& environment, const std::string& sheet) {
    // The cast is sound because the helper returns either a document window or null, and null
    // stays null. The same holds for the other casts of its result below.
    auto* window = static_cast<DocumentWindow*>(
        showSampleFolder(environment, "Investments", FolderDisplayMode::table));
    if (!window) {
        return nullptr;
    }
    // Gives the window a turn to react to the new selection before it is asked for its current
    // page.
    QApplication::processEvents();
    auto* page = qobject_cast<FolderPage*>(window->currentPage());
    // Two holdings are required even for the NAV sheet, which uses just the first, so the items
    // can be indexed below without further checks.
    if (!page || page->data().listItems().size() < 2) {
        return nullptr;
    }
    const auto items = page->data().listItems();
    if (sheet == "nav") {
        page->runMenuAction({FolderMenuAction::Kind::setNav, {items[0]->itemId}, "", {}, {}, {}});
    } else if (sheet == "reallocate-priced") {
        // Priced by the sample's own quotes, as the table behind it.
        const FolderPageServices priced = page->services();
        // Built directly instead of through the menu action, so that it works with the services
        // taken from the page. The page is its parent and owns it, and the attribute deletes it
        // sooner if it is closed.
        auto* estimator = new ReallocationSheet(priced, *items[0], *items[1],
                                                MonthQuarterYear::Column::yearly, page);
        estimator->setAttribute(Qt::WA_DeleteOnClose);
        // Opening this way shows the dialog and returns at once; a blocking call would keep the
        // share count below from being entered.
        estimator->open();
        estimator->setSharesToSell(QStringLiteral("20"));
    } else {
        // Any other sheet name ends up here, not only "reallocate". The menu action creates the
        // sheet itself, so it is then looked up among the page's children to enter 10 shares.
        page->runMenuAction({FolderMenuAction::Kind::reallocate,
                             {items[0]->itemId, items[1]->itemId},
                             "",
                             {},
                             {},
                             {items[0]->itemId, items[1]->itemId}});
        if (auto* estimator = page->findChild<ReallocationSheet*>()) {
            estimator->setSharesToSell(QStringLiteral("10"));
        }
    }
    return window;
}

// The expenses with labels on a few rows, so the rows show their badges.
QWidget* showTaggedExpenses(ScreenshotEnvironment& environment) {
    auto* window = static_cast<DocumentWindow*>(
        showSampleFolder(environment, "Expenses", FolderDisplayMode::table));
    if (!window) {
        return nullptr;
    }
    ScenarioStore& store = window->session().store();
    const Tag owner = Tag::make("Shared", ColorSetting::purple, std::nullopt, 1,
                                TagKind::label(ItemSubtype::expense));
    const Tag label = Tag::make("Fixed", ColorSetting::teal, std::nullopt, 2,
                                TagKind::label(ItemSubtype::expense));
    // Both tags are stored before any item refers to their ids.
    store.insertTag(owner);
    store.insertTag(label);
    // Counts the expenses tagged so far and decides which tags come next: the first gets "Shared"
    // and "Fixed", the second only "Fixed", the third only "Shared". From then on the count is 3
    // and the remaining items are skipped.
    std::size_t tagged = 0;
    for (const Item& item : store.items()) {
        if (item.subtype != ItemSubtype::expense || tagged == 3) {
            continue;
        }
        // The store is given the item's whole tag list, so the list starts from the tags the item
        // already has; otherwise they would be lost.
        std::vector<std::string> tagIds = item.tagIds;
        tagIds.push_back(tagged == 1 ? label.tagId : owner.tagId);
        if (tagged == 0) {
            tagIds.push_back(label.tagId);
        }
        store.setTags(item.itemId, tagIds);
        ++tagged;
    }
    return window;
}

QWidget* showExpenseLog(ScreenshotEnvironment& environment) {
    auto* window = static_cast<DocumentWindow*>(
        showSampleFolder(environment, "Expenses", FolderDisplayMode::table));
    if (!window) {
        return nullptr;
    }
    ScenarioStore& store = window->session().store();
    // The helper has just selected the expenses folder, so its id is read from the selection
    // instead of searching by name again. A selection without an id gives no picture.
    const auto folder = window->windowState().sidebarSelection();
    if (!folder || !folder->id) {
        return nullptr;
    }
    Item log = Item::make(*folder->id, "Groceries Log", ItemSubtype::expenseLog, ShareHistory::log);
    // The log takes the document's currency before it is inserted, so the stored item already has
    // it.
    log.currency = store.currency();
    store.insertItem(log);
    const Day today = Day::today(window->context().clock());
    // The entries belong to the log, so it is inserted first. The two, 86.40 and 12.75, are both
    // dated today and add up to 99.15.
    ShareStore shares = store.shareStore(log);
    shares.insertShare(newExpenseEntry("Market", Decimal::precise("86.40"), today));
    shares.insertShare(newExpenseEntry("Bakery", Decimal::precise("12.75"), today));
    return window;
}

// A part that is not handled below, such as "settings", leaves the form as the page opened it.
QWidget* showFolderEditor(ScreenshotEnvironment& environment, const std::string& part) {
    auto* window = static_cast<DocumentWindow*>(
        showSampleFolder(environment, "Investments", FolderDisplayMode::table));
    if (!window) {
        return nullptr;
    }
    QApplication::processEvents();
    auto* page = qobject_cast<FolderPage*>(window->currentPage());
    if (!page) {
        return nullptr;
    }
    page->openFolderSettings();
    // The sheet is searched for right after the page was told to open it, which works only as long
    // as that call returns while the sheet is still open.
    auto* sheet = page->findChild<FolderEditorSheet*>();
    if (!sheet) {
        return nullptr;
    }
    if (part == "tax") {
        sheet->selectTab(FolderEditorTab::taxStatus);
    } else if (part == "symbols" || part == "colors") {
        // Only the page on top is captured, so the form stands behind it without modality.
        sheet->setWindowModality(Qt::NonModal);
        if (part == "symbols") {
            SymbolPicker* picker = sheet->findChild<SymbolPickerField*>()->openPicker();
            picker->searchField()->setText(QStringLiteral("car"));
            // The field's clear button fades in over a moment, by an animation no widget owns,
            // so the picture waits for it to end rather than catch it half drawn.
            QElapsedTimer fading;
            fading.start();
            // Elapsed time ends this loop, not a number of passes: processing events returns as
            // soon as nothing is pending, so a few passes could be over long before half a second
            // has gone by.
            while (fading.elapsed() < 500) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        } else {
            sheet->findChild<ColorPickerField*>()->openGrid();
        }
    }
    return window;
}

} // namespace

// The helper needs no choice of its own, so it is returned directly as the callable.
std::function<QWidget*(ScreenshotEnvironment&)> sampleTaggedExpensesScreen() {
    return showTaggedExpenses;
}

QWidget* sampleExpenseLogScreen(ScreenshotEnvironment& environment) {
    return showExpenseLog(environment);
}

// The string is moved into the callable, which therefore owns it and can be run after this
// function has returned. The two functions below that take a string do the same.
std::function<QWidget*(ScreenshotEnvironment&)> sampleFolderEditorScreen(std::string part) {
    return [part = std::move(part)](ScreenshotEnvironment& environment) {
        return showFolderEditor(environment, part);
    };
}

// Starts from a new document rather than the sample, so it depends on the new document having a
// folder named "Accounts"; without one there is no picture.
QWidget* emptyFolderScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newDocument();
    if (!window) {
        return nullptr;
    }
    for (const Folder& folder : window->session().store().folders()) {
        if (folder.name == "Accounts") {
            window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
            return window;
        }
    }
    return nullptr;
}

std::function<QWidget*(ScreenshotEnvironment&)> sampleFolderScreen(std::string folderName,
                                                                   FolderDisplayMode mode) {
    return [folderName = std::move(folderName), mode](ScreenshotEnvironment& environment) {
        return showSampleFolder(environment, folderName, mode);
    };
}

std::function<QWidget*(ScreenshotEnvironment&)> sampleHoldingSheetScreen(std::string sheet) {
    return [sheet = std::move(sheet)](ScreenshotEnvironment& environment) {
        return showHoldingSheet(environment, sheet);
    };
}

} // namespace tallyfern::ui
