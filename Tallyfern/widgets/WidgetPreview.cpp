#include "Tallyfern/widgets/WidgetPreview.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentContext.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/logic/DocumentSession.h"
#include "Tallyfern/app/logic/QuoteServiceBridge.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/dashboard/DashboardScope.h"
#include "Tallyfern/dashboard/logic/WidgetDefinition.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <set>

namespace tallyfern::ui {

namespace {

constexpr int kColumns = 6;
constexpr int kCellWidth = 168;
constexpr int kSpacing = 10;
constexpr double kRowAspect = 0.8;

DashboardWidget widgetOf(std::string type, WidgetSize size) {
    DashboardWidget widget;
    widget.widgetId = "preview-" + type + "-" + std::string(code(size));
    widget.type = std::move(type);
    widget.displaySize = std::string(code(size));
    (void)WidgetRegistry::applyKindDefaults(widget);
    return widget;
}

std::optional<std::string> firstItemOf(const WidgetScopeData& scope, ItemSubtype subtype) {
    for (const auto& row : scope.allItems) {
        if (row->subtype() == subtype)
            return row->itemId();
    }
    return std::nullopt;
}

} // namespace

WidgetHostServices documentServices(DocumentContext& context) {
    WidgetHostServices services;
    services.context = &context;
    services.store = &context.store();
    services.quotes = &context.quotes();
    services.editGuard = &context.editGuard();
    return services;
}

PreviewCard::PreviewCard(const DashboardWidget& widget, WidgetSize size,
                         const WidgetScopeData& scope, const WidgetHostServices& services,
                         QWidget* parent)
    : QFrame(parent), m_widget(widget) {
    setObjectName(QStringLiteral("previewCard"));
    setStyleSheet(QStringLiteral("#previewCard { border: 1px solid rgba(128,128,128,0.35);"
                                 " border-radius: 14px; background: palette(base); }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    const WidgetDefinition* definition = WidgetRegistry::definition(widget.type);
    if (!definition || !definition->ownsCardLayout) {
        const WidgetHeader header = definition ? definition->header(widget, scope)
                                               : WidgetHeader{widget.type, "square.dashed"};
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* icon = new QLabel(this);
        icon->setPixmap(symbolPixmap(header.iconName, QSize(12, 12), secondaryTextColor(*this),
                                     devicePixelRatioF()));
        row->addWidget(icon);
        auto* title = new QLabel(QString::fromStdString(header.title), this);
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 0.88);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
        title->setPalette(palette);
        row->addWidget(title, 1);
        column->addLayout(row);
    }
    m_view = makeWidgetKindView(widget, size, scope, services, this);
    if (m_view)
        column->addWidget(m_view, 1);
}

WidgetPreviewBoard::WidgetPreviewBoard(std::vector<DashboardWidget> widgets,
                                       const WidgetScopeData& scope,
                                       const WidgetHostServices& services, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("widgetPreviewBoard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(kSpacing);
    std::set<std::pair<int, int>> taken;
    int rows = 0;
    for (const auto& widget : widgets) {
        const WidgetSize size = widgetSizeFromCode(widget.displaySize).value_or(WidgetSize::small);
        const WidgetSpan spanned = span(size, kColumns);
        const WidgetSpan widgetSpan{spanned.columns, spanned.rows};
        const int spanColumns = static_cast<int>(widgetSpan.columns);
        const int spanRows = static_cast<int>(widgetSpan.rows);
        // The first free cell that holds the span, row by row.
        for (int row = 0;; ++row) {
            int found = -1;
            for (int col = 0; col + spanColumns <= kColumns && found < 0; ++col) {
                bool free = true;
                for (int r = row; r < row + spanRows && free; ++r)
                    for (int c = col; c < col + spanColumns && free; ++c)
                        free = !taken.contains({r, c});
                if (free)
                    found = col;
            }
            if (found < 0)
                continue;
            for (int r = row; r < row + spanRows; ++r)
                for (int c = found; c < found + spanColumns; ++c)
                    taken.insert({r, c});
            auto* card = new PreviewCard(widget, size, scope, services, this);
            grid->addWidget(card, row, found, spanRows, spanColumns);
            m_cards.push_back(card);
            rows = std::max(rows, row + spanRows);
            break;
        }
    }
    for (int col = 0; col < kColumns; ++col)
        grid->setColumnMinimumWidth(col, kCellWidth);
    for (int row = 0; row < rows; ++row)
        grid->setRowMinimumHeight(row, static_cast<int>(kCellWidth * kRowAspect));
    setFixedSize(32 + kColumns * kCellWidth + (kColumns - 1) * kSpacing,
                 32 + rows * static_cast<int>(kCellWidth * kRowAspect) + (rows - 1) * kSpacing);
}

void WidgetPreviewBoard::refresh(const WidgetScopeData& scope) {
    for (PreviewCard* card : m_cards) {
        if (card->view())
            card->view()->updateContent(card->widget(), scope);
    }
}

std::vector<DashboardWidget> everyWidgetKind(const WidgetScopeData& scope) {
    std::vector<DashboardWidget> widgets;
    for (const WidgetDefinition& definition : WidgetRegistry::allDefinitions()) {
        for (const WidgetSize size : definition.supportedSizes) {
            DashboardWidget widget = widgetOf(definition.typeId, size);
            if (definition.typeId == "savingsGoal") {
                widget.itemId = firstItemOf(scope, ItemSubtype::allocated);
                widget.target = 7500;
            }
            if (definition.typeId == "expenseLog")
                widget.itemId = firstItemOf(scope, ItemSubtype::expenseLog);
            if (definition.typeId == "notes" && size != WidgetSize::small) {
                widget.notes = "**Rent** goes out on the 1st.\nCheck the card at "
                               "bank.example.com or write to help@example.com.\n# not a heading";
            }
            if (definition.typeId == "item") {
                for (const ItemSubtype subtype : {ItemSubtype::checking, ItemSubtype::allocated,
                                                  ItemSubtype::stock, ItemSubtype::expense}) {
                    DashboardWidget item = widget;
                    item.widgetId += std::string(code(subtype));
                    item.itemId = firstItemOf(scope, subtype);
                    widgets.push_back(item);
                }
                continue;
            }
            widgets.push_back(widget);
        }
    }
    widgets.push_back(widgetOf("taxes", WidgetSize::small));
    return widgets;
}

namespace {

// A coffee log with two entries this month, so the expense log card has figures.
void addExpenseLog(ScenarioStore& store, const Day& today) {
    const auto& folders = store.folders();
    if (folders.empty())
        return;
    Item log = Item::make(folders.front().folderId, "Coffee", ItemSubtype::expenseLog);
    log.currency = store.currency();
    log.shareHistory = ShareHistory::log;
    store.insertItem(log);
    ShareStore shares = store.shareStore(log);
    shares.insertShare(newExpenseEntry("Latte", Decimal::precise("4.5"), today));
    shares.insertShare(newExpenseEntry("Beans", Decimal(18), today));
}

// Quotes for the screenshots, which never go to the network: every symbol gets a price and a
// day's change of its own, the same on every run.
class ScreenshotQuotes final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            int seed = 0;
            for (const char c : symbol)
                seed = seed * 31 + static_cast<unsigned char>(c);
            seed = std::abs(seed);
            FetchedQuote quote;
            quote.symbol = symbol;
            quote.previousClose = Decimal(40 + seed % 300);
            quote.change = Decimal((seed % 13) - 6) * Decimal::precise("0.37");
            quote.price = quote.previousClose + quote.change;
            quote.currencyCode = "USD";
            fetch.quotes.push_back(quote);
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

QWidget* boardFor(DocumentWindow* window, bool addLog) {
    DocumentContext& context = window->context();
    const Day today = Day::today(context.clock());
    if (addLog)
        addExpenseLog(context.store(), today);
    // The window brings its live rows up to date on the next turns of the event loop.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    static auto alive = std::make_shared<bool>(true);
    const WidgetScopeData scope = dashboardScope(context, std::nullopt, alive);
    auto* board = new WidgetPreviewBoard(everyWidgetKind(scope), scope, documentServices(context));
    // Stored years load in the background; the cards then show what they read, as a dashboard
    // redraws when a year arrives.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    board->refresh(dashboardScope(context, std::nullopt, alive));
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->setAutoFillBackground(true);
    board->show();
    return board;
}

} // namespace

QWidget* sampleWidgetsScreen(ScreenshotEnvironment& environment) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (!window)
        return nullptr;
    if (QuoteService* quotes = environment.services.quotes) {
        quotes->setProvider(std::make_shared<ScreenshotQuotes>());
        quotes->refresh(QuoteServiceBridge::trackedQuoteSymbols(window->session().store().items())
                            .stockSymbols);
    }
    return boardFor(window, true);
}

QWidget* emptyWidgetsScreen(ScreenshotEnvironment& environment) {
    return boardFor(environment.controller.newDocument(), false);
}

} // namespace tallyfern::ui
