#pragma once

// What the folder page works with, gathered so the page can be built in a window or alone in a
// test: the document's store, the user's defaults, the clock, the quotes, the edit lock's answers
// and the window's actions the page triggers (opening an item, sheets of other screens, toasts).
// The page opens its own sheets (folder settings, NAV source, reallocation estimate).
// An absent action leaves its command out.

#include "Model/Records/Item.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/TickerLookup.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"

#include <QPixmap>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tallyfern {
class Clock;
class Defaults;
class ScenarioStore;
class TimerScheduler;
} // namespace tallyfern

namespace tallyfern::ui {

struct FolderPageServices {
    ScenarioStore* store = nullptr;
    Defaults* defaults = nullptr;
    const Clock* clock = nullptr;
    std::function<FolderQuotes()> quotes;
    // The locale in which the page, its tables, cards and sheets write amounts and sort names.
    std::string localeId = interfaceLocaleId();
    // The window's timers (a ticker field's pause before it looks up) and the quote of one
    // ticker, answered on the main thread. Absent: the sheets that look tickers up use Qt's
    // timers, and every lookup answers that the quote service cannot be reached.
    TimerScheduler* timers = nullptr;
    TickerLookup::LookupFunction lookupQuote;
    // Item icons: whether an item shows one (never starts a download), and the icon of an item
    // row (may start one). Absent: rows show no icons.
    std::function<bool(const Item& item)> showsItemIcon;
    std::function<QPixmap(const std::string& itemId)> itemIcon;

    // The edit lock: whether the chosen items are guarded now, and whether the editor is open.
    std::function<bool(const std::set<std::string>& itemIds)> isLocked;
    std::function<bool()> isEditorUnlocked;
    std::function<bool(const Folder& folder)> isFolderLocked;

    std::function<void(const std::string& message)> toast;
    std::function<void(const Item& item)> openItem;
    std::function<void(const std::string& folderId, const NewItemPreselection& preselection)>
        newItem;
    std::function<void(const Item& item)> addToDashboard;
    // The window's inspector toggle; absent hides the button.
    std::function<void()> toggleInspector;
    // The window's item selection, shared with the inspector.
    std::function<void(const std::set<std::string>& itemIds)> selectionChanged;

    [[nodiscard]] bool locked(const std::set<std::string>& itemIds) const {
        return isLocked && isLocked(itemIds);
    }
    [[nodiscard]] bool editorUnlocked() const { return isEditorUnlocked && isEditorUnlocked(); }
    [[nodiscard]] FolderQuotes currentQuotes() const {
        return quotes ? quotes() : FolderQuotes::none();
    }
};

} // namespace tallyfern::ui
