/*
 * These screens are made by working the sample document's own widgets: an item is found or added
 * in the store, selected so that the inspector shows it, and then its fields are typed into and
 * its buttons clicked. `sampleWithItem` and `showItem` do the first part for most item screens,
 * and `newItemSheetScreen` does it for the new item forms. Events are settled between steps,
 * because a widget may exist only once the step before it has been handled. No window gives null,
 * while a widget that is not found leaves the window to be returned as it stands.
 */
#include "Tallyfern/app/screens/ItemScreens.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/item/ClickableFrame.h"
#include "Tallyfern/item/ExpenseLogDetailView.h"
#include "Tallyfern/item/ItemDetailPane.h"
#include "Tallyfern/item/PaymentEditorSheet.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/newitem/NewItemSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace tallyfern::ui {
namespace {

// Five passes of at most about 50 ms each, ending sooner when no events are pending. Work in the
// background may take longer, so the ticker screen waits on a condition instead.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Gives a copy, in the store's order. Later changes to the store do not reach it, so callers read
// the item again after changing its shares.
std::optional<Item> firstOf(const ScenarioStore& store, ItemSubtype subtype) {
    for (const Item& item : store.items())
        if (item.subtype == subtype)
            return item;
    return std::nullopt;
}

// A stock of the sample kept trade by trade, with a later buy and a sale.
void tradeByTrade(ScenarioStore& store, const Item& stock, const Day& today) {
    auto shares = store.shareStore(stock);
    (void)shares.convertToCumulative();
    // Read again because `stock` is a copy from before the conversion, and the trades below must
    // go to a share store made from the item as it is now.
    const auto stored = store.item(stock.itemId);
    if (!stored || !stored->summary)
        return;
    auto trades = store.shareStore(*stored);
    // The average cost of a share, with 100 standing in when there are no shares to divide by. A
    // cost of 1500 for 10 shares gives 150, so the buy of 5 is made with 300 and the sale of 3
    // with 450.
    const Decimal price = stored->summary->count.isZero()
                              ? Decimal(100)
                              : stored->summary->cost / stored->summary->count;
    trades.insertShare(Share::make(Decimal(5), price * Decimal(2), today.addingDays(-90)));
    trades.insertShare(Share::make(Decimal(-3), price * Decimal(3), today.addingDays(-20)));
}

// The window of the sample with the item in the inspector.
DocumentWindow* showItem(ScreenshotEnvironment& environment, const std::string& itemId) {
    // Takes the last window in the controller's list, so a caller opens the sample just before
    // calling this.
    DocumentWindow* window = environment.controller.windows().empty()
                                 ? nullptr
                                 : environment.controller.windows().back();
    if (!window)
        return nullptr;
    const auto item = window->session().store().item(itemId);
    // An unknown id still gives the window, with its size and selection untouched.
    if (!item)
        return window;
    window->resize(1400, 900);
    // The item's folder is selected and settled first, so that the item is picked in a window
    // already showing its folder.
    window->windowState().setSidebarSelection(SidebarSelection::folder(item->folderId));
    settle();
    window->windowState().setShowInspector(true);
    window->windowState().setSelectedItemIds({itemId});
    settle();
    return window;
}

// `itemId` is an output, set only when an item was found. A sample without the subtype gives the
// window and leaves `itemId` alone; only for the expense log is an item added.
DocumentWindow* sampleWithItem(ScreenshotEnvironment& environment, ItemSubtype subtype,
                               std::string& itemId) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window)
        return nullptr;
    ScenarioStore& store = window->session().store();
    auto item = firstOf(store, subtype);
    if (!item && subtype == ItemSubtype::expenseLog) {
        // The sample has no log of spendings: a grocery log with a few of this month's.
        std::string folderId;
        // The first folder is taken as a fallback and "Expenses" replaces it when reached. With
        // Home, Expenses and Trips, the id goes from Home's to that of Expenses, and Trips is
        // passed over.
        for (const Folder& folder : store.folders())
            if (folder.name == "Expenses" || folderId.empty())
                folderId = folder.folderId;
        Item log = Item::make(folderId, "Groceries", ItemSubtype::expenseLog, ShareHistory::log);
        store.insertItem(log);
        const Day today = Day::today(*environment.services.clock);
        // The log must be in the store by now, since the item read back is dereferenced unchecked.
        auto entries = store.shareStore(*store.item(log.itemId));
        const std::pair<const char*, const char*> spent[] = {
            {"Farmers market", "23.75"}, {"Weekly shop", "142.10"}, {"Bakery", "8.40"}};
        int daysBack = 0;
        // The entries fall today, two days ago and four days ago, so none lies in the future.
        for (const auto& [label, amount] : spent) {
            entries.insertShare(
                newExpenseEntry(label, Decimal::precise(amount), today.addingDays(-daysBack)));
            daysBack += 2;
        }
        item = store.item(log.itemId);
    }
    if (!item)
        return window;
    // The trades are added before the item is shown, so the inspector opens on an item that
    // already has them.
    if (subtype == ItemSubtype::stock)
        tradeByTrade(store, *item, Day::today(*environment.services.clock));
    itemId = item->itemId;
    return showItem(environment, itemId);
}

} // namespace

ScreenMaker itemDetailScreen(ItemSubtype subtype, InvestmentTab tab) {
    return [subtype, tab](ScreenshotEnvironment& environment) -> QWidget* {
        std::string itemId;
        DocumentWindow* window = sampleWithItem(environment, subtype, itemId);
        // The overview needs no click, so the window is returned as `showItem` left it.
        if (!window || tab == InvestmentTab::overview)
            return window;
        if (auto* bar = window->inspector()->findChild<SegmentedControl*>(
                QStringLiteral("investmentTabs"))) {
            const auto title = investmentTabTitle(tab);
            // The segment is matched by its caption and not by position, so the order of the tabs
            // does not matter. A title that no segment bears leaves the tab as it was.
            for (int i = 0; i < bar->count(); ++i)
                if (bar->caption(i) == QString::fromUtf8(title.data(), int(title.size())))
                    bar->segment(i)->click();
            settle();
        }
        return window;
    };
}

// The widget of the kind that is on screen: a rebuilt pane keeps its old widgets, hidden, until
// the event loop deletes them.
template <class T> T* shownChild(QWidget* root, const char* name) {
    for (T* child : root->findChildren<T*>(QString::fromLatin1(name)))
        if (child->isVisible())
            return child;
    return nullptr;
}

// Typed as a user types it, so that the field reads it.
ScreenMaker expenseLogRefusedScreen(QSize windowSize) {
    return [windowSize](ScreenshotEnvironment& environment) -> QWidget* {
        std::string itemId;
        DocumentWindow* window = sampleWithItem(environment, ItemSubtype::expenseLog, itemId);
        if (!window)
            return nullptr;
        // The fields are looked up after the new size has settled, so the pointers are to the pane
        // as it stands at that size.
        window->resize(windowSize);
        settle();
        QWidget* pane = window->inspector();
        auto* label = shownChild<QLineEdit>(pane, "newLabelField");
        auto* amount = shownChild<QLineEdit>(pane, "newAmountField");
        auto* entry = shownChild<QPushButton>(pane, "entryAmount");
        if (!label || !amount || !entry)
            return window;
        typeInto(label, QStringLiteral("Market"));
        typeInto(amount, QStringLiteral("10000000000000000"));
        entry->click();
        settle();
        // The editor is looked for only after the click on the entry has settled. Its text has two
        // decimal points, so it fails as a number, while the amount in the add row fails by its
        // size.
        if (auto* editor = shownChild<QLineEdit>(pane, "entryAmountField"))
            typeInto(editor, QStringLiteral("23.7.5"));
        settle();
        return window;
    };
}

namespace {

// Opens the holdings editor of the item shown in `pane` and types `count` as its shares.
void editHoldingTotals(QWidget* pane, const QString& count) {
    // Only opens the editor and types; saving is left to the caller. Each lookup that finds
    // nothing skips its step.
    if (auto* pencil = shownChild<QPushButton>(pane, "editTotalsButton"))
        pencil->click();
    settle();
    if (auto* field = shownChild<QLineEdit>(pane, "totalsCountField"))
        typeInto(field, count);
}

} // namespace

QWidget* holdingsRefusedScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window)
        return nullptr;
    for (const Item& item : window->session().store().items()) {
        // Chosen here and not through `sampleWithItem`, which would turn the stock into one kept
        // trade by trade. The loop stops at the first match.
        if (item.subtype == ItemSubtype::stock && item.shareHistory == ShareHistory::discrete) {
            window = showItem(environment, item.itemId);
            break;
        }
    }
    if (!window)
        return nullptr;
    QWidget* pane = window->inspector();
    editHoldingTotals(pane, QStringLiteral("10000000000000000"));
    if (auto* cost = shownChild<QLineEdit>(pane, "totalsCostField"))
        typeInto(cost, QStringLiteral("12500..75"));
    settle();
    return window;
}

QWidget* holdingsReopenedScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = openPricedSample(environment);
    if (!window)
        return nullptr;
    for (const Item& item : window->session().store().items()) {
        if (item.name == "Apple Inc.")
            window = showItem(environment, item.itemId);
    }
    if (!window)
        return nullptr;
    QWidget* pane = window->inspector();
    editHoldingTotals(pane, QStringLiteral("60"));
    // Saved and settled before the editor is opened again, so the second opening shows what the
    // store holds and not what was typed.
    if (auto* save = shownChild<QPushButton>(pane, "saveTotalsButton"))
        save->click();
    settle();
    // Looked up anew, because the save may have rebuilt the pane and the earlier button could be
    // one of the hidden old widgets.
    if (auto* pencil = shownChild<QPushButton>(pane, "editTotalsButton"))
        pencil->click();
    settle();
    return window;
}

QWidget* contributionRefusedScreen(ScreenshotEnvironment& environment) {
    std::string itemId;
    DocumentWindow* window = sampleWithItem(environment, ItemSubtype::contribution, itemId);
    if (!window)
        return nullptr;
    // Two points in a row make this text that is no number, unlike the interest rate's screen,
    // where a number is out of range.
    if (auto* limit = shownChild<QLineEdit>(window->inspector(), "deductionField"))
        typeInto(limit, QStringLiteral("7..5"));
    settle();
    return window;
}

QWidget* interestRateRefusedScreen(ScreenshotEnvironment& environment) {
    std::string itemId;
    DocumentWindow* window = sampleWithItem(environment, ItemSubtype::checking, itemId);
    if (!window)
        return nullptr;
    QWidget* pane = window->inspector();
    // The button that opens the rate editor goes by one of two names, so the second is tried when
    // the first is not on screen.
    auto* open = shownChild<QAbstractButton>(pane, "setRateButton");
    if (!open)
        open = shownChild<QAbstractButton>(pane, "editRateButton");
    if (open)
        open->click();
    settle();
    // Searched from the window and not from the pane, so the field is found wherever in the window
    // the editor puts it.
    if (auto* rate = window->findChild<QLineEdit*>(QStringLiteral("rateField")))
        typeInto(rate, QStringLiteral("1000000000000000"));
    settle();
    return window;
}

QWidget* itemWindowScreen(ScreenshotEnvironment& environment) {
    std::string itemId;
    DocumentWindow* window = sampleWithItem(environment, ItemSubtype::stock, itemId);
    // A missing window and a missing item both end as no item. The item is read from the store
    // after the trades were added, so the new window is given its present state.
    const auto item = window ? window->session().store().item(itemId) : std::nullopt;
    if (!item)
        return nullptr;
    QWidget* itemWindow = openItemWindow(window->context(), *item);
    settle();
    return itemWindow;
}

QWidget* paymentEditorScreen(ScreenshotEnvironment& environment) {
    std::string itemId;
    DocumentWindow* window = sampleWithItem(environment, ItemSubtype::salary, itemId);
    if (!window)
        return nullptr;
    // The frame's signal is emitted directly, which runs what is connected to it without a mouse
    // event or a position.
    if (auto* card = window->inspector()->findChild<ClickableFrame*>(QStringLiteral("paymentCard")))
        emit card->clicked();
    settle();
    return window;
}

QWidget* paymentEditorYearlyScreen(ScreenshotEnvironment& environment) {
    QWidget* window = paymentEditorScreen(environment);
    auto* editor = window ? window->findChild<PaymentEditorSheet*>() : nullptr;
    auto* occurs =
        editor ? editor->findChild<OccursField*>(QStringLiteral("occursField")) : nullptr;
    // Without the editor, its field or the field's menu, the picture is of the window as the
    // payment screen left it.
    if (!occurs || !occurs->menu())
        return window;
    // The action is found by its text, so this string must match the menu's wording; otherwise
    // nothing is triggered and the pickers are still signalled below.
    for (QAction* action : occurs->menu()->actions()) {
        if (action->text() == QStringLiteral("On a Specific Date")) {
            action->trigger();
            break;
        }
    }
    // The numbers are indexes counted from 0, so they mean the third entry of the month picker and
    // the fifteenth of the day picker. The signals are emitted by hand because a combo box sends
    // `activated` only for a user's choice.
    emit occurs->monthPicker()->activated(2);
    emit occurs->dayPicker()->activated(14);
    settle();
    return window;
}

QWidget* paymentEditorSwitchedRefusedScreen(ScreenshotEnvironment& environment) {
    std::string itemId;
    DocumentWindow* window = sampleWithItem(environment, ItemSubtype::expense, itemId);
    if (!window)
        return nullptr;
    if (auto* card = window->inspector()->findChild<ClickableFrame*>(QStringLiteral("paymentCard")))
        emit card->clicked();
    settle();
    auto* editor = window->findChild<PaymentEditorSheet*>();
    auto* amount = editor ? shownChild<QLineEdit>(editor, "amountField") : nullptr;
    auto* basis =
        editor ? editor->findChild<SegmentedControl*>(QStringLiteral("basisPicker")) : nullptr;
    if (!amount || !basis || basis->count() < 3)
        return window;
    // Typed before the basis changes, since the screen is about what becomes of unreadable text
    // when the editor switches to the third basis, index 2.
    typeInto(amount, QStringLiteral("12500..75"));
    emit basis->activated(2);
    basis->setCurrentIndex(2);
    settle();
    return window;
}

QWidget* newItemSwitchedRefusedScreen(ScreenshotEnvironment& environment) {
    QWidget* window = newItemSheetScreen(4)(environment);
    auto* sheet = window ? window->findChild<NewItemSheet*>() : nullptr;
    auto* name = sheet ? shownChild<QLineEdit>(sheet, "nameField") : nullptr;
    auto* amount = sheet ? shownChild<QLineEdit>(sheet, "Amount Each Time") : nullptr;
    auto* basis =
        sheet ? sheet->findChild<SegmentedControl*>(QStringLiteral("basisPicker")) : nullptr;
    if (!name || !amount || !basis)
        return window;
    typeInto(name, QStringLiteral("Parking"));
    // Reads as a number with a decimal point in English. German writes the decimals after a comma
    // and groups thousands with points, so there the two digits after the point do not form a
    // group.
    typeInto(amount, QStringLiteral("1250.50"));
    basis->setCurrentIndex(1);
    emit basis->activated(1);
    settle();
    return window;
}

QWidget* newItemQuantityPriceScreen(ScreenshotEnvironment& environment) {
    QWidget* window = newItemSheetScreen(4)(environment);
    auto* sheet = window ? window->findChild<NewItemSheet*>() : nullptr;
    auto* basis =
        sheet ? sheet->findChild<SegmentedControl*>(QStringLiteral("basisPicker")) : nullptr;
    // The basis wanted is the third segment, index 2, so a bar with fewer leaves the form on the
    // one it opened with.
    if (!basis || basis->count() < 3)
        return window;
    basis->setCurrentIndex(2);
    emit basis->activated(2);
    settle();
    return window;
}

QWidget* newItemTickerFoundScreen(ScreenshotEnvironment& environment) {
    QWidget* window = newItemSheetScreen(2)(environment);
    auto* sheet = window ? window->findChild<NewItemSheet*>() : nullptr;
    // The ticker field may be null, so it is checked before its line edit is taken.
    if (!sheet || !sheet->tickerField())
        return window;
    QLineEdit* ticker = sheet->tickerField()->symbolEdit();
    ticker->setFocus();
    ticker->insert(QStringLiteral("cost")); // as typed, so the sheet holds the ticker
    emit ticker->returnPressed();
    // The lookup runs in the background.
    settleScreenUntil(environment, [sheet] {
        // Any state but loading ends the wait, a failed lookup as well as a found one. A lookup
        // that has not begun would end it too, so the Return above must have started it.
        return !sheet->state().lookupState.is<StockLookupState::Loading>();
    });
    return window;
}

ScreenMaker newItemSheetScreen(int step) {
    return [step](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = openPricedSample(environment);
        if (!window)
            return nullptr;
        window->resize(1400, 900);
        MenuNewItemRequest request;
        request.id = "screenshot";
        // Step 0 sets neither category nor subtype. Steps 1 and 2 both ask for an investment, and
        // only step 2 adds the stock subtype; steps 3 and 4 set both.
        if (step >= 1)
            request.category = step == 3   ? ItemCategory::balance
                               : step == 4 ? ItemCategory::expense
                                           : ItemCategory::investment;
        if (step == 2)
            request.subtype = ItemSubtype::stock;
        if (step == 3)
            request.subtype = ItemSubtype::checking;
        if (step == 4)
            request.subtype = ItemSubtype::expense;
        // The request is handed over only once it is filled in, and the sheet is given the
        // settling after it to appear.
        window->relay().setNewItemRequest(request);
        settle();
        return window;
    };
}

ScreenMaker shareSheetScreen(const char* sheet) {
    // Copied into a string that the function returned owns, so the caller's text need not outlive
    // this call.
    const std::string which = sheet;
    return [which](ScreenshotEnvironment& environment) -> QWidget* {
        auto* window = qobject_cast<DocumentWindow*>(
            itemDetailScreen(ItemSubtype::stock, InvestmentTab::shares)(environment));
        if (!window)
            return nullptr;
        // The pane is rebuilt once the trades just added reach the live rows; the sheet belongs
        // to the section on screen after that, not to one of a pane being replaced.
        settleQuotes(environment);
        ShareTransactionSection* section = nullptr;
        // Hidden sections of replaced panes are skipped; if several are visible, the last one
        // found is used.
        for (auto* shown : window->inspector()->findChildren<ShareTransactionSection*>())
            if (shown->isVisible())
                section = shown;
        if (!section)
            return window;
        // Any name other than "split" opens the buy sheet.
        which == "split" ? section->openSplitSheet() : section->openBuySheet();
        settle();
        return window;
    };
}

} // namespace tallyfern::ui
