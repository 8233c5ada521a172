/*
 * Builds the main window of one document and keeps its page, inspector and title in step with the
 * session, the window state and the commands sent through the relay. The constructor makes the
 * undo, bridge and context objects first, then the layout that uses them, then the listeners that
 * drive the layout. State changes lead to showPage and showInspector, which rebuild their content
 * when the selection or panel differs. Item edits lead, after a delay, to a quote sync and fresh
 * live snapshots. The destructor depends on its order: what uses a shared object goes before that
 * object.
 */
#include "Tallyfern/app/DocumentWindow.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/PageFactory.h"
#include "Tallyfern/app/SearchOverlay.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/app/StoreUndo.h"
#include "Tallyfern/app/logic/WindowFrame.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/ToastOverlay.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"
#include "Tallyfern/dashboard/logic/GridGeometry.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/SettingsDefaults.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/item/ItemDetailPane.h"
#include "Tallyfern/item/ItemWindows.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSplitter>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallyfern::ui {
namespace {

constexpr int kSidebarMinWidth = 150;
constexpr int kSidebarWidth = 250;
constexpr int kPageMinWidth = 300;
constexpr double kNavigationDelaySeconds = 0.15;
constexpr double kItemsChangedDelaySeconds = 0.3;

// An item with no quote gets no entry at all, not a zero price. Without a quote service the map is
// empty, and the snapshots are still refreshed from it.
SnapshotProvider::Prices marketPrices(const std::vector<Item>& items, const QuoteService* quotes) {
    SnapshotProvider::Prices prices;
    if (!quotes) {
        return prices;
    }
    for (const Item& item : items) {
        if (auto price = QuoteServiceBridge::quoteForItem(item, *quotes)) {
            prices[item.itemId] = *price;
        }
    }
    return prices;
}

} // namespace

DocumentWindow::DocumentWindow(DocumentSession& session, AppServices& services, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_services(services),
      m_relay(std::make_unique<DocumentActionRelay>()), m_state(std::make_unique<WindowState>()),
      m_editGuard(std::make_unique<EditGuard>(*services.timers, &hashPin)),
      m_toast(std::make_unique<Toast>(*services.timers)) {
    setObjectName(QStringLiteral("TallyfernDocumentWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window is still hidden, so Qt holds the resize event back until the first show. That
    // matters because resizeEvent calls showInspector, which uses the splitter and inspector that
    // buildLayout has yet to make.
    resize(WindowFrames::kBaseWidth, WindowFrames::kBaseHeight);

    m_undoStack = new QUndoStack(this);
    // These hooks are made before m_bridge and m_context are set further down. They capture the
    // window and read both members when called, so they must not run before the constructor has
    // got that far.
    ItemWindowHooks itemWindows;
    itemWindows.isOpen = [this](const std::string& itemId) {
        const QWidget* window = ItemWindows::shared().window(m_bridge, itemId);
        return window && window->isVisible();
    };
    itemWindows.open = [this](const std::string& itemId) {
        if (const auto item = m_session.store().item(itemId)) {
            ItemWindows::shared().open(m_bridge, *item, itemDetailServices(*m_context));
        }
    };
    // Each write that StoreUndo passes to this callback goes through the edit lock, which gets the
    // guarded flag along with it. The lambda holds a plain pointer to the lock, so StoreUndo must
    // be gone before the lock is.
    m_storeUndo = std::make_unique<StoreUndo>(
        session.sharedStore(), *m_undoStack,
        [guard = m_editGuard.get()](bool guarded, std::function<void()> write) {
            guard->performGuarded(guarded, std::move(write));
        },
        std::move(itemWindows));
    m_bridge = new DocumentBridge(&session.store(), services.quotes, m_editGuard.get(),
                                  services.defaults, this);

    // The lock reads the document's PIN hash at every prompt, so a PIN set or removed in the
    // settings is in force at once; it answers none once the document is gone.
    std::weak_ptr<ScenarioStore> store = session.sharedStore();
    m_editGuard->setPinHashProvider([store]() -> std::optional<std::string> {
        const auto locked = store.lock();
        return locked ? locked->scenario().pinHash : std::nullopt;
    });

    // The context gets plain pointers to objects owned by the window, the session or the services,
    // so it must not be used once any of them is gone.
    DocumentContextParts parts;
    parts.store = &session.store();
    parts.snapshots = &session.snapshots();
    parts.quotes = services.quotes;
    parts.editGuard = m_editGuard.get();
    parts.toast = m_toast.get();
    parts.bridge = m_bridge;
    parts.undoStack = m_undoStack;
    parts.clock = services.clock.get();
    parts.defaults = services.defaults;
    parts.executor = services.executor.get();
    parts.timers = services.timers;
    parts.window = this;
    parts.relay = m_relay.get();
    parts.windowState = m_state.get();
    parts.favicons = services.favicons;
    // The sheets and the context need each other: the context takes a pointer to the sheets, and
    // the sheets are attached to the finished context. Creating them empty and attaching them
    // afterwards breaks the circle.
    m_requests = std::make_unique<WindowSheets>();
    parts.requests = m_requests.get();
    parts.navigateToItem = [this](const std::string& itemId) { navigateToItem(itemId); };
    parts.storedSnapshotsEdited = [this](const std::set<std::int64_t>& years) {
        m_session.storedSnapshotsEdited(years);
    };
    m_context = std::make_unique<DocumentContext>(std::move(parts));
    m_requests->attach(*m_context);

    // The layout has to exist before the window is placed: placeWindow measures the minimum size
    // and firstSize reads the handle width of m_split.
    buildLayout();
    placeWindow();

    m_pinPrompt = new EditGuardPrompt(*m_editGuard, this);
    m_editGuard->setPromptPresenter([this] { showPinPrompt(); });

    // One listener serves all state changes, whatever changed. It relies on showPage and
    // showInspector to return early when their content is already right. For the search it only
    // closes the overlay once the flag is off; opening is done in onRelay.
    m_stateListener = m_state->addListener([this] {
        showPage();
        showInspector();
        if (!m_state->showSearch() && m_search->isVisible()) {
            m_search->dismiss();
        }
        emit commandsChanged();
    });
    // A call with a flag is a command. A call without one means the new item request may have
    // changed.
    m_relayListener = m_relay->addListener([this](std::optional<DocumentActionRelay::Flag> flag) {
        if (flag) {
            onRelay(static_cast<int>(*flag));
        } else {
            onNewItemRequest();
        }
    });
    // Registered before startWindowServices starts the notices, so that the sidebar's count
    // follows from the first evaluation on.
    m_noticesListener = m_context->notices().addListener([this] {
        m_sidebar->setNoticeCount(static_cast<std::int64_t>(m_context->notices().entries().size()));
    });
    // The title follows the store even while the window is closing, but notices and pages are then
    // left alone.
    connect(m_bridge, &DocumentBridge::storeChanged, this, [this] {
        refreshTitle();
        if (m_closing) {
            return;
        }
        // Every edit can raise or settle a notice; an evaluation that finds the same is silent.
        m_context->notices().evaluate();
        // A placeholder page shows its record's name; other pages redraw themselves.
        if (m_page && m_page->objectName() == QStringLiteral("placeholderPage")) {
            // Clearing the flag defeats the early return in showPage, which would otherwise keep
            // the old page because the selection is still the same.
            m_pageShown = false;
            showPage();
        }
    });
    // The timer exists before the observer that starts it, and the destructor removes the observer
    // before the timer.
    m_itemsChanged = std::make_unique<SingleShot>(*services.timers);
    m_storeObserver = session.store().addObserver([this](const StoreFields& fields) {
        if (fields.contains(StoreField::items) && !m_closing) {
            scheduleItemsChanged();
        }
    });
    showPage();
    showInspector();
    refreshTitle();
    startWindowServices();
}

// The frame is stored first, while the window's geometry and the session can still be read. The
// undo object goes before the bridge because its hooks read m_bridge, and the store observer goes
// before the timer it would start.
DocumentWindow::~DocumentWindow() {
    storeFrame();
    *m_alive = false;
    m_context->notices().removeListener(m_noticesListener);
    m_storeUndo.reset();
    m_session.store().removeObserver(m_storeObserver);
    m_itemsChanged.reset();
    // The views use the lock, the toast and the bridge: they go first.
    m_editGuard->setPromptPresenter(nullptr);
    // The presenter has just been cleared, so the lock can no longer ask for a prompt that is
    // being deleted.
    delete m_pinPrompt;
    m_pinPrompt = nullptr;
    // Left to Qt, the child widgets would be deleted by the base class destructor, after the
    // members they point to. takeCentralWidget hands over ownership, so the sidebar, page,
    // inspector, search and toast overlay are deleted here while the context, lock and toast still
    // exist.
    delete takeCentralWidget();
    // No hourly re-evaluation outlives the window.
    m_context->notices().stop();
    // The window is the bridge's parent, but waiting for Qt to delete it would leave it alive
    // after the lock it was given.
    delete m_bridge;
    m_bridge = nullptr;
    m_services.timers->cancel(m_navigationTimer);
    m_state->removeListener(m_stateListener);
    m_relay->removeListener(m_relayListener);
}

// Two splitters are nested: the outer one holds the sidebar and the detail side, the inner one the
// page and the inspector. The stretch factors give extra width to the page, so the sidebar and
// inspector tend to keep theirs when the window grows. The context must already exist, as the
// sidebar is built from it.
void DocumentWindow::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("windowContent"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Horizontal, central);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    layout->addWidget(m_split);

    m_sidebar = new SidebarView(*m_context, m_split);
    m_sidebar->setNewFolderHandler([this] { openFolderEditor(*m_context, std::nullopt); });
    m_sidebar->setFolderSettingsHandler(
        [this](const std::string& folderId) { openFolderEditor(*m_context, folderId); });
    m_sidebar->setMinimumWidth(kSidebarMinWidth);
    m_sidebar->setMaximumWidth(300);
    m_split->addWidget(m_sidebar);

    m_detailSplit = new QSplitter(Qt::Horizontal, m_split);
    m_detailSplit->setChildrenCollapsible(false);
    m_detailSplit->setHandleWidth(5);
    m_pageHost = new QWidget(m_detailSplit);
    m_pageHost->setObjectName(QStringLiteral("pageHost"));
    m_pageHost->setMinimumWidth(kPageMinWidth);
    auto* pageLayout = new QVBoxLayout(m_pageHost);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_detailSplit->addWidget(m_pageHost);
    m_inspector = new QWidget(m_detailSplit);
    m_inspector->setObjectName(QStringLiteral("inspector"));
    // Filling the background paints the palette's Window colour, which is why the alternate colour
    // is put in that role below.
    m_inspector->setAutoFillBackground(true);
    QPalette inspectorPalette = m_inspector->palette();
    inspectorPalette.setColor(QPalette::Window, inspectorPalette.color(QPalette::AlternateBase));
    m_inspector->setPalette(inspectorPalette);
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    m_detailSplit->addWidget(m_inspector);
    m_detailSplit->setStretchFactor(0, 1);
    m_detailSplit->setStretchFactor(1, 0);
    m_inspector->hide();
    // Qt sends this signal for a dragged handle and not for setSizes, so the width kept in the
    // state is one the user chose. The minimum is restored first, so the state gets the corrected
    // width where there was room for it.
    connect(m_detailSplit, &QSplitter::splitterMoved, this, [this] {
        if (m_inspector->isVisible()) {
            keepInspectorMinimum();
            m_state->setInspectorWidth(m_inspector->width());
        }
    });
    m_split->addWidget(m_detailSplit);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({kSidebarWidth, WindowFrames::kBaseWidth - kSidebarWidth});
    setCentralWidget(central);

    // The search and toast overlays are children of the central widget but not in its layout.
    // Created after the splitter, they are stacked above it and take no space from it.
    m_search = new SearchOverlay(m_session.store(), central);
    m_search->setSelectHandler([this](const Item& item) { navigateToItem(item.itemId); });
    connect(m_search, &SearchOverlay::dismissed, this, [this] { m_state->setShowSearch(false); });
    m_toastOverlay = new ToastOverlay(*m_toast, central);
}

// Does nothing if the page for this selection is already up. m_pageShown is kept apart from the
// selection so that the first call builds a page even if the selection equals the initial
// m_shownSelection.
void DocumentWindow::showPage() {
    const auto& selection = m_state->sidebarSelection();
    if (m_pageShown && selection == m_shownSelection) {
        return;
    }
    m_pageShown = true;
    m_shownSelection = selection;
    if (m_page) {
        // The old page may be the one whose click led here, so it is deleted later, from the event
        // loop, and only hidden now. Deleting it at once could pull it away under its own running
        // handler.
        m_page->deleteLater();
        m_page->hide();
    }
    m_page = makeDetailPage(selection, *m_context, m_pageHost);
    // A page that needs more than the least width (the history's columns) takes it from the
    // inspector, which gives way first.
    m_pageHost->setMinimumWidth(std::max(kPageMinWidth, m_page->minimumWidth()));
    m_pageHost->layout()->addWidget(m_page);
    m_page->show();
}

// Applies the state's visibility, width limits and width on every call, then replaces the content
// only if needed. It runs on each state change and each window resize, so it has to be cheap when
// nothing changed.
void DocumentWindow::showInspector() {
    const bool visible = m_state->isInspectorVisible();
    if (visible != m_inspector->isVisible()) {
        m_inspector->setVisible(visible);
    }
    // Below its own minimum only when the window is too narrow for it, so that a small screen
    // still holds the window; a drag keeps to the minimum (keepInspectorMinimum).
    m_inspector->setMinimumWidth(
        std::min(kInspectorYieldWidth, static_cast<int>(m_state->inspectorMinWidth())));
    m_inspector->setMaximumWidth(static_cast<int>(WindowState::kInspectorMaxWidth));
    if (visible) {
        // With a splitter 1000 wide and a stored width of 300, this asks for 700 and 300. It is
        // skipped when the splitter is no wider than the inspector, since the page would be asked
        // to take zero or less.
        const int width = static_cast<int>(m_state->inspectorWidth());
        const int total = m_detailSplit->width();
        if (m_inspector->width() != width && total > width) {
            m_detailSplit->setSizes({total - width, width});
        }
    }
    const auto& panel = m_state->inspectorPanel();
    if (!visible) {
        // Forgetting that content was shown makes the next opening build it anew, even for the
        // same panel. The hidden content stays in place until then.
        m_inspectorShown = false;
        return;
    }
    if (m_inspectorShown && panel == m_shownPanel && m_inspectorContent) {
        return;
    }
    m_inspectorShown = true;
    m_shownPanel = panel;
    if (m_inspectorContent) {
        m_inspectorContent->hide();
        m_inspectorContent->deleteLater();
    }
    // No panel chosen is a valid state: the inspector then shows an empty view made for the
    // sidebar selection.
    m_inspectorContent = panel ? makeInspectorContent(*panel, *m_context, m_inspector)
                               : makeInspectorEmptyState(m_state->sidebarSelection(), m_inspector);
    m_inspector->layout()->addWidget(m_inspectorContent);
    m_inspectorContent->show();
}

// Structure counts as editable when the scenario's default edit rule is off or the editor is
// unlocked. With the rule on and the editor locked, the tags and tax setup commands do nothing,
// without a message; the other commands don't test this here.
void DocumentWindow::onRelay(int flagValue) {
    using Flag = DocumentActionRelay::Flag;
    const auto flag = static_cast<Flag>(flagValue);
    const bool structureEditable =
        !m_session.store().scenario().defaultEditRule || m_editGuard->isEditorUnlocked();
    switch (flag) {
    case Flag::inspector:
        m_state->toggleInspectorCommand();
        break;
    case Flag::search:
        // The flag is set before the overlay is presented, because the state listener dismisses a
        // visible overlay whenever the flag is off. Presenting has its own test, so an overlay
        // that is already open is not presented again.
        m_state->setShowSearch(true);
        if (!m_search->isVisible()) {
            m_search->present();
        }
        break;
    case Flag::settings:
        openSettingsSheet(*m_context);
        break;
    case Flag::tags:
        if (structureEditable) {
            openTagsSheet(*m_context);
        }
        break;
    case Flag::splitCalculator:
        toggleSplitCalculator(*m_context);
        break;
    case Flag::printReport:
        printFinancialStatement(*m_context);
        break;
    case Flag::refreshQuotes:
        refreshQuotes();
        break;
    case Flag::importSnapshots:
        openSnapshotImportSheet(*m_context);
        break;
    case Flag::importExpenses:
        openExpenseImportSheet(*m_context);
        break;
    case Flag::reviewStatements:
        openStatementReview(*m_context);
        break;
    case Flag::importTaxClassifications:
        openTaxClassificationImportSheet(*m_context);
        break;
    case Flag::taxSetup:
        if (structureEditable) {
            openTaxSheet(*m_context);
        }
        break;
    case Flag::importTaxLots:
        openTaxLotImportSheet(*m_context);
        break;
    }
}

void DocumentWindow::onNewItemRequest() {
    const auto request = m_relay->newItemRequest();
    if (!request) {
        return;
    }
    // The request is copied, then cleared before the sheet opens. If clearing it notifies the
    // relay's listeners, this method runs again, finds no request and returns, so one request
    // opens one sheet.
    m_relay->setNewItemRequest(std::nullopt);
    openNewItemSheet(*m_context, *request);
}

// An unknown id is ignored and leaves both the selection and any pending navigation as they were.
void DocumentWindow::navigateToItem(const std::string& itemId) {
    const auto item = m_session.store().item(itemId);
    if (!item) {
        return;
    }
    m_state->setSidebarSelection(SidebarSelection::folder(item->folderId));
    // The selection of the item waits until the folder page has taken the new selection, which
    // empties the item selection.
    m_services.timers->cancel(m_navigationTimer);
    // Cancelling the earlier timer means that of two quick navigations only the last selects its
    // item. The id is captured by copy because the caller's string may be gone when the delay
    // ends.
    m_navigationTimer = m_services.timers->schedule(kNavigationDelaySeconds, [this, itemId] {
        m_navigationTimer = 0;
        m_state->setSelectedItemIds({itemId});
        m_state->setPendingScrollItemId(itemId);
    });
}

void DocumentWindow::showPinPrompt() {
    m_pinPrompt->present();
}

// Reads the quote service's prices afresh each time, so it has to run again whenever items or
// quotes change.
void DocumentWindow::rebuildLiveSnapshots() {
    const auto& items = m_session.store().items();
    m_session.snapshots().refresh(items, marketPrices(items, m_services.quotes));
}

// Runs at the end of construction and again when a close is called off. Snapshots are built at
// once from the prices at hand, then rebuilt when the sync reports back. Without a quote service
// there is no sync, and so no dividend check.
void DocumentWindow::startWindowServices() {
    rebuildLiveSnapshots();
    // The notices show at once from the rules; the dividend check follows the quote refresh.
    m_context->notices().start(m_session.store());
    if (!m_services.quotes) {
        return;
    }
    const auto symbols = QuoteServiceBridge::trackedQuoteSymbols(m_session.store().items());
    std::weak_ptr<bool> alive = m_alive;
    m_services.quotes->syncSymbols(symbols.stockSymbols, symbols.cryptoSymbolCurrencies,
                                   [this, alive] {
                                       if (alive.lock()) {
                                           rebuildLiveSnapshots();
                                           checkDividends();
                                       }
                                   });
}

// Setting the same value again does nothing, so services are not started twice. While closing, the
// store observer and the bridge handler also test m_closing and start no new work.
void DocumentWindow::setClosing(bool closing) {
    if (closing == m_closing) {
        return;
    }
    m_closing = closing;
    if (!closing) {
        startWindowServices();
        return;
    }
    // Replacing the pointer releases the old flag. Quote callbacks still under way hold weak
    // pointers to it, which no longer lock, so they return without touching the window. Callbacks
    // started after a cancelled close hold the new flag and work as usual.
    m_alive = std::make_shared<bool>(true);
    m_itemsChanged->cancel();
    m_context->notices().stop();
}

void DocumentWindow::checkDividends() {
    if (m_services.quotes) {
        m_context->notices().checkDividends(m_services.quotes->snapshotDividendRates());
    }
}

void DocumentWindow::scheduleItemsChanged() {
    m_itemsChanged->start(kItemsChangedDelaySeconds, [this] {
        if (!m_services.quotes) {
            rebuildLiveSnapshots();
            return;
        }
        // The symbols are collected when the delay ends, not when the edit was made, so they cover
        // every item change made in between.
        const auto symbols = QuoteServiceBridge::trackedQuoteSymbols(m_session.store().items());
        std::weak_ptr<bool> alive = m_alive;
        m_services.quotes->syncSymbols(symbols.stockSymbols, symbols.cryptoSymbolCurrencies,
                                       [this, alive] {
                                           if (alive.lock()) {
                                               rebuildLiveSnapshots();
                                               checkDividends();
                                           }
                                       });
    });
}

void DocumentWindow::refreshQuotes() {
    const auto symbols = QuoteServiceBridge::trackedQuoteSymbols(m_session.store().items());
    // Three stock symbols and one crypto entry give 4 asked. If three of them come back with a new
    // fetch time, the toast reads "Refreshed 3 of 4 quotes".
    const std::size_t asked = symbols.stockSymbols.size() + symbols.cryptoSymbolCurrencies.size();
    if (!m_services.quotes || asked == 0) {
        rebuildLiveSnapshots();
        m_toast->show("No quotes to refresh: no item has a ticker", std::string("info.circle"));
        return;
    }
    // The start time is taken before the refresh is requested, so a quote it brings is not older
    // than this. The callback keeps its own copy of the symbols, so an item edited meanwhile
    // doesn't change what is counted.
    const Instant started = m_services.clock->now();
    auto done = [this, alive = std::weak_ptr<bool>(m_alive), symbols, asked, started] {
        if (!alive.lock()) {
            return;
        }
        rebuildLiveSnapshots();
        checkDividends();
        // A quote fetched since the command started is one the refresh brought.
        std::size_t fetched = 0;
        for (const std::string& symbol : symbols.stockSymbols) {
            const auto quote = m_services.quotes->fetchedQuote(symbol);
            // The condition groups before the question mark, so a symbol with no fetched quote
            // adds 0, as does one whose quote is older than the command.
            fetched += quote && quote->fetchedAt >= started ? 1 : 0;
        }
        for (const auto& [symbol, currency] : symbols.cryptoSymbolCurrencies) {
            const auto quote = m_services.quotes->fetchedCryptoQuote(symbol, currency);
            fetched += quote && quote->fetchedAt >= started ? 1 : 0;
        }
        // The early return above rules out zero asked, so "all fetched" and "none fetched" can't
        // both be true here.
        if (fetched == asked) {
            m_context->showConfirmation("Quotes refreshed");
        } else if (fetched == 0) {
            m_toast->show("Quotes could not be refreshed. Check the internet connection; the "
                          "last prices stay in use.",
                          std::string("exclamationmark.triangle"), ColorSetting::orange);
        } else {
            m_toast->show("Refreshed " + std::to_string(fetched) + " of " + std::to_string(asked) +
                              " quotes; the others could not be fetched",
                          std::string("exclamationmark.triangle"), ColorSetting::orange);
        }
    };
    m_services.quotes->forceRefreshAll(symbols.stockSymbols, symbols.cryptoSymbolCurrencies,
                                       std::move(done));
}

// The cast gives null when there is no page or the page is of another kind, so deletion is offered
// on folder pages alone.
bool DocumentWindow::canDeleteSelection() const {
    const auto* page = qobject_cast<const FolderPage*>(m_page);
    return page && page->canDelete();
}

void DocumentWindow::deleteSelection() {
    if (auto* page = qobject_cast<FolderPage*>(m_page)) {
        page->deleteCommand();
    }
}

void DocumentWindow::refreshTitle() {
    QString title = QString::fromStdString(m_session.displayName());
    if (m_session.isReadOnly()) {
        title += QStringLiteral(" (Read-Only)");
    }
    // Qt shows its modified marker where "[*]" stands and hides the placeholder otherwise. Without
    // it in the title, setWindowModified would have no place to show the mark.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(m_session.isEdited());
}

// A close guard that returns false keeps the window open, and then no frame is stored. Closing
// doesn't delete the window, since WA_DeleteOnClose is off.
void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    storeFrame();
    event->accept();
}

// Restores the frame kept under the document's path, fitted to the available screen area and the
// window's least size. A document without a path, missing defaults, or text that doesn't parse all
// lead to the first size instead.
void DocumentWindow::placeWindow() {
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const auto& path = m_session.fileURL();
    const auto kept = path && m_services.defaults
                          ? m_services.defaults->string(WindowFrames::key(path->string()))
                          : std::nullopt;
    if (const auto frame = kept ? WindowFrames::parse(*kept) : std::nullopt) {
        const QSize least = minimumSizeHint();
        const WindowFrame shown =
            area.isEmpty() ? *frame
                           : WindowFrames::fitted(*frame,
                                                  {area.x(), area.y(), area.width(), area.height()},
                                                  least.width(), least.height());
        setGeometry(shown.x, shown.y, shown.width, shown.height);
        if (shown.maximized) {
            // Shown maximized; the frame just set is the one un-maximizing gives back.
            setWindowState(QWidget::windowState() | Qt::WindowMaximized);
        }
        return;
    }
    const QSize first = firstSize(area.isEmpty() ? 0 : area.width());
    if (first != size()) {
        resize(first);
        // The sidebar keeps its 250 and the rest goes to the detail side: a first width of 1300
        // gives 250 and 1050.
        m_split->setSizes({kSidebarWidth, first.width() - kSidebarWidth});
    }
}

QSize DocumentWindow::firstSize(int available) const {
    // The dashboard a new window opens on, every card at its widest cell so that titles and
    // names show whole, beside the sidebar at its width. A smaller screen narrows the cards
    // first; below their least width the grid scrolls sideways.
    const DashboardLayoutConfig grid = DashboardLayoutConfig::standard();
    // An infinite available width makes the grid's own limits decide, which gives the widest frame
    // for the default column count.
    const double widest = GridGeometry::gridFrameWidth(std::numeric_limits<double>::infinity(),
                                                       grid.defaultColumnCount, grid);
    const double dashboard = std::ceil(widest + 2 * grid.horizontalPadding);
    // With a dashboard of 1000.2, rounded up to 1001, a handle of 1 and a scroll bar of 15, the
    // content is 250 + 1 + 1001 + 15 = 1267. Leaving out the scroll bar would let it cover or
    // squeeze the cards.
    const int content = kSidebarWidth + m_split->handleWidth() + static_cast<int>(dashboard) +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {WindowFrames::firstWidth(content, available), WindowFrames::kBaseHeight};
}

void DocumentWindow::storeFrame() const {
    const auto& path = m_session.fileURL();
    // A window never shown has no frame the user chose.
    if (!path || !m_services.defaults || !testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        return;
    }
    // A maximized window's geometry is the screen's; the frame worth keeping is its normal one.
    const bool maximized = isMaximized();
    // Both rectangles leave out the window's title bar and borders, which matches the setGeometry
    // call in placeWindow. Storing the outer frame would shift the window at each reopening.
    const QRect frame = maximized ? normalGeometry() : geometry();
    // An invalid rectangle is not written, so the frame stored earlier stays.
    if (!frame.isValid()) {
        return;
    }
    m_services.defaults->setString(
        WindowFrames::key(path->string()),
        WindowFrames::text({frame.x(), frame.y(), frame.width(), frame.height(), maximized}));
}

// Widens an inspector dragged below its minimum, but only if the page can keep its own. With a
// splitter of 900, a handle of 5 and a page minimum of 300, the room is 595; a minimum of 320 then
// gives sizes of 575 and 320. With less room than the minimum, the narrower inspector stays.
void DocumentWindow::keepInspectorMinimum() {
    const int minimum = static_cast<int>(m_state->inspectorMinWidth());
    const int room =
        m_detailSplit->width() - m_detailSplit->handleWidth() - m_pageHost->minimumWidth();
    if (m_inspector->width() < minimum && room >= minimum) {
        m_detailSplit->setSizes({m_detailSplit->width() - m_detailSplit->handleWidth() - minimum,
                                 minimum});
    }
}

void DocumentWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Resizing doesn't write to the stored inspector width, so an inspector squeezed by a small
    // window gets its chosen width back once there is room.
    showInspector();
}

} // namespace tallyfern::ui
