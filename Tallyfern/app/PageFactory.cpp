#include "Tallyfern/app/PageFactory.h"

#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/FolderPageWindow.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/ItemIcon.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/UnavailablePage.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/components/logic/ItemIconModel.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderPageServices.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/item/ItemDetailPane.h"
#include "Tallyfern/notices/NoticesView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// The selected dashboard, or without one the first outside folders (none when there is none).
std::optional<std::string> dashboardIdFor(const std::optional<std::string>& id,
                                          const ScenarioStore& store) {
    if (id) {
        return id;
    }
    const auto dashboards = store.nonFolderDashboards();
    return dashboards.empty() ? std::nullopt : std::optional(dashboards.front().dashboardId);
}

// Item rows show the institution's web icon or a keyword symbol; without a favicon cache, only the
// symbols. A row asks for its icon when drawn, which may start the icon's download; the page draws
// again when icons arrive.
void attachItemIcons(FolderPageServices& services, DocumentContext& context, QWidget* parent) {
    DocumentContext* window = &context;
    services.showsItemIcon = [window](const Item& item) {
        FaviconCache* cache = window->favicons();
        return anyItemHasIcon(
            {item}, [cache](const std::string& host) { return cache && cache->holds(host); });
    };
    // Drawn once per item and kept; a row asks at every paint.
    auto pixmaps = std::make_shared<ItemIconPixmaps>(window->favicons());
    services.itemIcon = [window, parent, pixmaps](const std::string& itemId) -> QPixmap {
        const Item* item = window->store().itemById(itemId);
        if (!item) {
            return {};
        }
        const QWidget* host = window->window() ? window->window() : parent;
        return pixmaps->pixmap(*item, true, host ? host->palette() : QPalette(),
                               host ? host->devicePixelRatioF() : 1.0);
    };
}

// The folder page over the window's store, settings and edit lock; it derives itself again on every
// change of the store or of the lock.
QWidget* makeFolderPage(const Folder& folder, DocumentContext& context, QWidget* parent) {
    DocumentContext* window = &context;
    FolderPageServices services = folderServicesOf(context);
    services.openItem = [window](const Item& item) { openItemWindow(*window, item); };
    attachItemIcons(services, context, parent);
    addWindowServices(services, context);
    auto* page = new FolderPage(std::move(services), folder.folderId, parent);
    followWindow(page, context);
    if (FaviconCache* favicons = context.favicons()) {
        QObject::connect(favicons, &FaviconCache::iconsChanged, page, [page] {
            if (FolderItemTable* table = page->table()) {
                table->tableModel().refreshItemIcons();
            }
            page->refresh();
        });
    }
    // The page follows the store itself, once per turn, and the quotes and preferences through
    // followWindow: a second connection here would derive it twice per edit.
    QObject::connect(&context.bridge(), &DocumentBridge::lockChanged, page, &FolderPage::refresh);
    return page;
}

} // namespace

QWidget* makePlaceholderPage(const QString& title, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    layout->addStretch(1);
    return page;
}

FolderPageServices folderServicesOf(DocumentContext& context) {
    DocumentContext* window = &context;
    FolderPageServices services;
    services.store = &context.store();
    services.defaults = &context.defaults();
    services.clock = &context.clock();
    services.isLocked = [window](const std::set<std::string>& itemIds) {
        return window->editGuard().isLocked(itemIds, window->store());
    };
    services.isEditorUnlocked = [window] { return window->editGuard().isEditorUnlocked(); };
    services.isFolderLocked = [window](const Folder& shown) {
        return window->editGuard().isFolderLocked(shown, window->store());
    };
    services.toast = [window](const std::string& message) { window->showConfirmation(message); };
    services.timers = &context.timers();
    services.lookupQuote = [window](const std::string& symbol, TickerLookup::Answer answer) {
        window->quotes().lookupSingle(
            symbol, [answer = std::move(answer)](std::optional<FetchedQuote> quote,
                                                 std::exception_ptr error) {
                std::vector<FetchedQuote> quotes;
                if (quote) {
                    quotes.push_back(std::move(*quote));
                }
                answer(lookupStateFromQuotes(quotes, error));
            });
    };
    return services;
}

QWidget* makeDetailPage(const std::optional<SidebarSelection>& selection, DocumentContext& context,
                        QWidget* parent) {
    if (!selection) {
        return makeUnavailablePage(QStringLiteral("Select a sidebar item"), {}, parent);
    }
    const ScenarioStore& store = context.store();
    switch (selection->kind) {
    case SidebarSelection::Kind::dashboard:
        return new DashboardPage(context, dashboardIdFor(selection->id, store), parent);
    case SidebarSelection::Kind::folder: {
        const auto folder = store.folder(selection->id.value_or(""));
        if (folder) {
            return makeFolderPage(*folder, context, parent);
        }
        return makePlaceholderPage(QStringLiteral("Folder"), parent);
    }
    case SidebarSelection::Kind::notices:
        return new NoticesView(context, parent);
    case SidebarSelection::Kind::history:
        return new HistoryPage(context, parent);
    }
    return makePlaceholderPage(QString(), parent);
}

QWidget* makeInspectorContent(const InspectorPanel& panel, DocumentContext& context,
                              QWidget* parent) {
    if (const std::string* itemId = panel.itemId()) {
        return makeItemDetailPane(*itemId, context, parent);
    }
    if (const Day* day = panel.day()) {
        return new HistoryDayPane(*day, context, parent);
    }
    return makePlaceholderPage(QString(), parent);
}

QWidget* makeInspectorEmptyState(const std::optional<SidebarSelection>& selection,
                                 QWidget* parent) {
    if (selection && selection->isHistory()) {
        return makeUnavailablePage(QStringLiteral("No Date Selected"),
                                   QStringLiteral("Select a date to view details."), parent,
                                   "clock.arrow.trianglehead.counterclockwise.rotate.90");
    }
    return makeUnavailablePage(QStringLiteral("No Item Selected"),
                               QStringLiteral("Select an item to view details."), parent, "folder");
}

} // namespace tallyfern::ui
