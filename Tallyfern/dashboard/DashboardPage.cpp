/*
 * Shows one dashboard: a header with title, what-if badge, currency filter and edit controls,
 * above a body that switches between the card grid, a quick-add list and a blank pane. Store,
 * quote, lock and preference signals all lead to refresh(), which reads the dashboard again and
 * hands new inputs to header and grid. User edits travel the other way, as StoreWrites planned by
 * DashboardEdits and applied by commit() or guardedCommit(). What-if amounts first wait in
 * m_assumptions, where the header already reads them, and reach the grid once saved to the
 * dashboard settings. Callbacks that can outlive the page hold a QPointer or the store, not the
 * bare page.
 */
#include "Tallyfern/dashboard/DashboardPage.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/BadgeIconWithText.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/DismissableBadge.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/dashboard/AssumptionPopover.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/WindowRequests.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/widgets/DashboardScope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// Added under the grid in layoutGrid(), so the last row of cards does not end flush with the edge
// of the scrolled area.
constexpr double kBottomPadding = 16;

QColor purple() {
    return qColorOf(ColorSetting::purple);
}

// Clicks on a widget that has no click of its own (the what-if badge).
class ClickFilter final : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    // Event filters run before the widget's own handling, which is where Qt drops mouse input for
    // disabled widgets, so the enabled check has to be made here. A handled release is consumed
    // and goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isEnabled()) {
                m_onClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// Follows the scroll area's width to lay the grid out.
class ResizeFilter final : public QObject {
public:
    ResizeFilter(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    // Only observes: the event is passed on, because the watched widget still needs it. Qt sends a
    // resize event after the new geometry is set, so the callback already reads the new width.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            m_onResize();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

// The tip doubles as the accessible name, since a button that shows only an icon has no text for a
// screen reader to speak.
QToolButton* headerButton(const char* objectName, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

} // namespace

// Builds the header, body and grid first, connects them next and calls refresh() last, because
// refresh() uses the child widgets without null checks. The id is optional: without one, currency
// falls back to the store's and there are no what-if amounts.
DashboardPage::DashboardPage(DocumentContext& context, std::optional<std::string> dashboardId,
                             QWidget* parent)
    : QWidget(parent), m_context(context), m_dashboardId(std::move(dashboardId)),
      m_assumptions(context.timers()) {
    setObjectName(QStringLiteral("dashboardPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);

    m_body = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // layoutGrid() sizes the host widget itself; a resizable scroll area would overrule that size.
    m_scroll->setWidgetResizable(false);
    // Created without a parent because setWidget() below takes ownership of it.
    m_gridHost = new QWidget;
    m_grid = new DashboardGridView(hostServices(), m_gridHost);
    m_scroll->setWidget(m_gridHost);
    // Watches the viewport rather than the scroll area, since a vertical scroll bar appearing also
    // narrows the viewport. It is installed only after the grid and its host exist, as
    // layoutGrid() uses both.
    m_scroll->viewport()->installEventFilter(new ResizeFilter(this, [this] { layoutGrid(); }));
    m_body->addWidget(m_scroll);
    m_empty = buildEmptyState();
    m_body->addWidget(m_empty);
    // Shown when the dashboard cannot be found, so that neither stale cards nor the invitation to
    // add a first widget appears.
    m_blank = new QWidget(m_body);
    m_body->addWidget(m_blank);
    layout->addWidget(m_body, 1);

    connect(m_grid, &DashboardGridView::addWidgetRequested, this,
            &DashboardPage::openAddWidgetSheet);
    connect(m_grid, &DashboardGridView::editRequested, this, &DashboardPage::openEditWidgetSheet);
    connect(m_grid, &DashboardGridView::placeRequested, this,
            [this](const DashboardWidget& moving, const GridPosition& cell) {
                // Reads the dashboard again at the moment of the drop, so the move is planned
                // against the widgets stored now and not those of the last refresh.
                const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
                if (!dashboard) {
                    return;
                }
                guardedCommit("Move Widget",
                              DashboardEdits::placeMovingWidget(dashboard->widgets, moving, cell,
                                                                dashboard->columnCount));
            });
    connect(m_grid, &DashboardGridView::pinRequested, this, &DashboardPage::showPinPopover);
    connect(m_grid, &DashboardGridView::contextMenuRequested, this,
            [this](const DashboardWidget& widget, const QPoint& at) {
                // A null menu means there is nothing to offer for this widget. popup() returns at
                // once, and the menu deletes itself when it closes.
                if (QMenu* menu = contextMenuFor(widget)) {
                    menu->popup(at);
                }
            });

    DocumentBridge& bridge = m_context.bridge();
    connect(&bridge, &DocumentBridge::storeChanged, this, &DashboardPage::refresh);
    connect(&bridge, &DocumentBridge::quotesChanged, this, &DashboardPage::refresh);
    // A lock change alters what may be offered: refresh() leaves edit mode and rebuilds the host
    // services, which carry newItem only while editing is allowed.
    connect(&bridge, &DocumentBridge::lockChanged, this, &DashboardPage::refresh);
    connect(&bridge, &DocumentBridge::preferencesChanged, this, &DashboardPage::refresh);
    // Stored years arrive in the background; the widgets waiting for them redraw once per turn.
    QPointer<DashboardPage> self(this);
    // This is a plain callback and not a Qt connection, so Qt does not drop it with the page. The
    // returned handle is kept for the destructor to remove it.
    m_providerListener = m_context.snapshots().addListener([self](SnapshotProvider::Change) {
        if (!self || self->m_refreshQueued) {
            return;
        }
        // If three changes arrive before the event loop runs again, the first sets the flag and
        // queues the timer, the other two return early, and one refresh follows.
        self->m_refreshQueued = true;
        QTimer::singleShot(0, self, [self] {
            if (self) {
                // Cleared before refresh(), so a change reported while refreshing can queue
                // another pass instead of being swallowed.
                self->m_refreshQueued = false;
                self->refresh();
            }
        });
    });
    // Redraws the header alone, which is where amounts still waiting are read. The grid follows
    // when saveAssumptions() stores them and calls refresh().
    m_assumptions.setListener([this] {
        const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
        refreshHeader(dashboard, dashboard ? dashboard->widgets : std::vector<DashboardWidget>{});
    });
    refresh();
}

// m_alive is shared with the scope data given to the widgets. It is cleared before anything else
// is torn down, so whoever still holds the flag can tell that the page is going.
DashboardPage::~DashboardPage() {
    *m_alive = false;
    // Leaving the page drops what-if amounts still waiting: an open popover closes without
    // saving them (its close would otherwise reach this page after its members are gone).
    for (AssumptionPopover* popover : findChildren<AssumptionPopover*>()) {
        // Drops both amountsChanged and closed, so deleting the popover can neither schedule nor
        // flush a save.
        popover->disconnect(this);
        delete popover;
    }
    // The waiting save captures this page, so it has to be dropped before the page goes.
    m_assumptions.discard();
    m_context.snapshots().removeListener(m_providerListener);
}

// Creates each header widget once. refreshHeader() later changes only text, icons, visibility and
// state, so the pointers captured by the click handlers stay valid for the life of the page.
void DashboardPage::buildHeader(QVBoxLayout* layout) {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("dashboardHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    m_symbol = new QLabel(header);
    row->addWidget(m_symbol);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("dashboardTitle"));
    // The name is free text. By default a QLabel guesses the format, and a name with tags such as
    // <b> in it would be rendered as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont title = m_title->font();
    // Scaled from the platform's font and not set to a fixed size: a 10 pt base gives a 14.5 pt
    // title.
    title.setPointSizeF(title.pointSizeF() * 1.45);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    row->addWidget(m_title);
    QColor badgeFill = purple();
    badgeFill.setAlphaF(0.14f);
    auto* badgeLabel = new BadgeIconWithText("wand.and.stars", QStringLiteral("What If"), badgeFill,
                                             purple(), 3, 9, header);
    // The badge has two actions: dismissing it clears the amounts, while a click on its label
    // opens the popover. The label has no clicked signal, hence the event filter below.
    m_badge = new DismissableBadge(
        badgeLabel, [this] { clearAssumptions(); }, header);
    m_badge->setObjectName(QStringLiteral("whatIfBadge"));
    m_badge->setToolTip(QStringLiteral("What If"));
    badgeLabel->installEventFilter(new ClickFilter(this, [this] { openWhatIf(m_badge); }));
    row->addWidget(m_badge);
    row->addStretch(1);

    m_currency = headerButton("currencyMenuButton", QStringLiteral("Filter by Currency"), header);
    // The button has no action of its own, so a press opens the menu at once.
    m_currency->setPopupMode(QToolButton::InstantPopup);
    m_currency->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_currencyMenu = new QMenu(m_currency);
    m_currency->setMenu(m_currencyMenu);
    reserveMenuArrow(*m_currency);
    row->addWidget(m_currency);

    m_whatIf = headerButton("whatIfButton", QStringLiteral("What If"), header);
    styleToolbarButton(*m_whatIf);
    connect(m_whatIf, &QToolButton::clicked, this, [this] { openWhatIf(m_whatIf); });
    row->addWidget(m_whatIf);

    auto* group = new ToolbarButtonGroup(header);
    m_buttonGroup = group;
    m_settings =
        headerButton("dashboardSettingsButton", QStringLiteral("Dashboard Settings"), header);
    connect(m_settings, &QToolButton::clicked, this, &DashboardPage::openSettingsSheet);
    group->addButton(m_settings);
    m_edit = headerButton("editDashboardButton", QStringLiteral("Edit Dashboard"), header);
    m_edit->setCheckable(true);
    // Connected to toggled, so keyboard and mouse take the same path. The signal also fires on
    // setChecked(), which is why refreshHeader() blocks it there.
    connect(m_edit, &QToolButton::toggled, this, &DashboardPage::setEditing);
    group->addButton(m_edit);

    row->addWidget(group);
    layout->addWidget(header);
}

// Builds only the frame around the quick-add list. Its rows come from refreshEmptyState(), because
// the kinds on offer depend on the tax profile, which can change while the page is open. The
// stretches above and below keep the content centred.
QWidget* DashboardPage::buildEmptyState() {
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("dashboardEmptyState"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(20);
    layout->addStretch(1);
    auto* symbol = new QLabel(page);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(
        symbolPixmap("chart.pie", QSize(48, 48), tertiaryTextColor(*page), devicePixelRatioF()));
    layout->addWidget(symbol);
    auto* text = new QLabel(QStringLiteral("Add your first widget to get started"), page);
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*page));
    text->setPalette(palette);
    layout->addWidget(text);
    m_quickAdd = new QWidget(page);
    m_quickAdd->setObjectName(QStringLiteral("quickAddList"));
    m_quickAdd->setMaximumWidth(400);
    // The selectors go by object name, so the background and hover rules do not spread to the
    // labels inside the rows.
    m_quickAdd->setStyleSheet(QStringLiteral(
        "QWidget#quickAddList { background: rgba(128,128,128,20); border-radius: 10px; }"
        " QPushButton#quickAddRow { text-align: left; border: none; padding: 0; }"
        " QPushButton#quickAddRow:hover { background: rgba(128,128,128,30); }"));
    auto* rows = new QVBoxLayout(m_quickAdd);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    layout->addWidget(m_quickAdd, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return scroll;
}

// Fills the quick-add list. refresh() comes here on each quote or store change while the dashboard
// is empty, so the rows are kept as long as their number matches the kinds on offer.
void DashboardPage::refreshEmptyState() {
    auto* rows = static_cast<QVBoxLayout*>(m_quickAdd->layout());
    const bool hasTaxProfile = m_context.store().scenario().taxProfile.has_value();
    const auto kinds = WidgetRegistry::pickerDefinitions(hasTaxProfile);
    if (rows->count() == static_cast<int>(kinds.size())) {
        return;
    }
    // A layout item does not own its widget, so both are deleted. takeAt() returns null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor secondary = secondaryTextColor(*this);
    for (const WidgetDefinition* kind : kinds) {
        auto* row = new QPushButton(m_quickAdd);
        row->setObjectName(QStringLiteral("quickAddRow"));
        row->setAccessibleName(QString::fromStdString(kind->displayName));
        row->setFlat(true);
        row->setMinimumWidth(380);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        line->setSpacing(12);
        auto* icon = new QLabel(row);
        icon->setFixedWidth(28);
        icon->setPixmap(
            symbolPixmap(kind->iconName, QSize(20, 20), secondary, devicePixelRatioF()));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new QLabel(QString::fromStdString(kind->displayName), row));
        auto* summary = new QLabel(QString::fromStdString(kind->summary), row);
        QFont caption = summary->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        summary->setFont(caption);
        QPalette palette = summary->palette();
        palette.setColor(QPalette::WindowText, secondary);
        summary->setPalette(palette);
        texts->addWidget(summary);
        line->addLayout(texts, 1);
        auto* plus = new QLabel(row);
        plus->setPixmap(symbolPixmap("plus.circle", QSize(20, 20),
                                     palette.color(QPalette::Highlight), devicePixelRatioF()));
        line->addWidget(plus);
        // Lets clicks and hovering pass through the labels to the button, so the whole row reacts
        // as one.
        for (QLabel* label : row->findChildren<QLabel*>()) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // A button does not size itself by the layout inside it.
        row->setFixedHeight(line->sizeHint().height());
        // Captures the pointer to the definition and not a copy, so the registry's definitions
        // must outlive the rows.
        connect(row, &QPushButton::clicked, this, [this, kind] { addWidgetOfKind(*kind); });
        rows->addWidget(row);
    }
}

// The one answer to whether this page may edit, from the store's state and the edit lock together.
// The header, edit mode, host services and guardedCommit() all ask here, so they cannot disagree.
bool DashboardPage::canEdit() const {
    return DashboardEdits::canEditDashboard(m_context.store(),
                                            m_context.editGuard().isEditorUnlocked());
}

Currency DashboardPage::activeCurrency() const {
    if (!m_dashboardId) {
        return m_context.store().currency();
    }
    return m_context.dashboardSettings().shown(*m_dashboardId, m_context.store()).activeCurrency;
}

Assumptions DashboardPage::storedAssumptions() const {
    if (!m_dashboardId) {
        return {};
    }
    return m_context.dashboardSettings()
        .settings(*m_dashboardId, m_context.store().currency())
        .assumptions;
}

// Waiting amounts win over stored ones. If 100 is stored and 250 has just been typed, the header
// and a newly opened popover work with 250 before it is saved.
Assumptions DashboardPage::effectiveAssumptions() const {
    return m_assumptions.pending().value_or(storedAssumptions());
}

// Hands the widgets pointers into the document context, which must outlive them. newItem stays
// unset while editing is not allowed, so the result is a snapshot of the lock and refresh() has to
// fetch it anew.
WidgetHostServices DashboardPage::hostServices() const {
    WidgetHostServices services;
    services.context = &m_context;
    services.store = &m_context.store();
    services.quotes = &m_context.quotes();
    services.editGuard = &m_context.editGuard();
    if (canEdit()) {
        // The method is const because it changes nothing now, but the callback later opens a sheet
        // on the page, hence the cast.
        QPointer<DashboardPage> self(const_cast<DashboardPage*>(this));
        services.newItem = [self](std::optional<ItemType> type) {
            if (self) {
                self->requestNewItem(type);
            }
        };
    }
    return services;
}

// Adds the two ways a widget can write back to the shared dashboard scope. Both go through the
// page, where the lock is checked, and do nothing once the page is gone.
WidgetScopeData DashboardPage::scope() const {
    WidgetScopeData scope = dashboardScope(m_context, m_dashboardId, m_alive);
    QPointer<DashboardPage> self(const_cast<DashboardPage*>(this));
    scope.updateBalance = [self](const std::string& itemId, const Decimal& amount) {
        if (self) {
            self->updateBalance(itemId, amount);
        }
    };
    scope.updateWidgetNotes = [self](const std::string& widgetId,
                                     const std::optional<std::string>& notes) {
        if (self) {
            self->updateWidgetNotes(widgetId, notes);
        }
    };
    return scope;
}

QWidget* DashboardPage::whatIfBadge() const {
    return m_badge;
}

// Brings the whole page in line with the store. The edit mode is settled first, so header and grid
// see the same value; a missing dashboard stops after the header, and the grid then keeps its
// former inputs behind the blank pane.
void DashboardPage::refresh() {
    if (m_editing && !canEdit()) {
        m_editing = false; // the lock closed: no editing controls without the right to edit
    }
    const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
    const std::vector<DashboardWidget> widgets =
        dashboard ? dashboard->widgets : std::vector<DashboardWidget>{};
    refreshHeader(dashboard, widgets);
    if (!dashboard) {
        m_body->setCurrentWidget(m_blank);
        return;
    }
    if (widgets.empty()) {
        refreshEmptyState();
        m_body->setCurrentWidget(m_empty);
    } else {
        m_body->setCurrentWidget(m_scroll);
    }
    // Reached for an empty dashboard too, so the hidden grid drops the cards of removed widgets.
    // Services go in before the inputs, so that cards added by the inputs start with current ones.
    m_grid->setServices(hostServices());
    DashboardGridView::Inputs inputs;
    inputs.widgets = widgets;
    inputs.columnCount = dashboard->columnCount;
    inputs.config = DashboardLayoutConfig::forLayout(dashboard->layout);
    inputs.scope = scope();
    // Takes the day from the scope instead of asking the clock again, so the two cannot differ
    // around midnight.
    inputs.today = inputs.scope.day;
    inputs.isEditing = m_editing;
    inputs.pinnedWidgetId = dashboard->pinnedWidgetId;
    m_grid->setInputs(std::move(inputs));
    // Must follow setInputs(), because the height of the grid depends on the widgets it now holds.
    layoutGrid();
}

// Runs as part of refresh() and on its own when the what-if amounts change. Without a dashboard it
// hides the header parts and returns early, leaving m_header as it was.
void DashboardPage::refreshHeader(const std::optional<Dashboard>& dashboard,
                                  const std::vector<DashboardWidget>& widgets) {
    const bool shown = dashboard.has_value();
    for (QWidget* part :
         std::initializer_list<QWidget*>{m_symbol, m_title, m_currency, m_whatIf, m_buttonGroup}) {
        part->setVisible(shown);
    }
    if (!shown) {
        m_badge->setVisible(false);
        return;
    }
    m_title->setText(QString::fromStdString(dashboard->name));
    // The primary colour is taken from the palette, so the symbol stays readable in light and dark
    // themes; other colours are fixed settings.
    m_symbol->setPixmap(symbolPixmap(sf(dashboard->symbol), QSize(22, 22),
                                     dashboard->color == ColorSetting::primary
                                         ? palette().color(QPalette::WindowText)
                                         : qColorOf(dashboard->color),
                                     devicePixelRatioF()));
    DashboardHeaderModel::Input input;
    input.canEdit = canEdit();
    input.hasWidgets = !widgets.empty();
    input.isEditing = m_editing;
    input.effectiveAssumptions = effectiveAssumptions();
    input.activeCurrency = activeCurrency();
    m_header =
        DashboardHeaderModel::make(m_context.store(), m_context.snapshots().snapshots({}), input);
    m_badge->setVisible(m_header.showsBadge);
    m_badge->setEnabled(m_header.controlsEnabled);
    m_whatIf->setEnabled(m_header.controlsEnabled);
    m_whatIf->setIcon(symbolIcon("wand.and.stars", m_header.whatIfTinted
                                                       ? purple()
                                                       : palette().color(QPalette::WindowText)));
    // Overrides the general setVisible() above: with no currencies to choose from, the button
    // stays hidden even though the dashboard exists.
    m_currency->setVisible(!m_header.currencyMenu.empty());
    m_currency->setEnabled(m_header.controlsEnabled);
    m_currency->setText(QString::fromStdString(m_header.currencyTitle));
    // Rebuilds only when the entries differ. A quote update can arrive while the menu is open, and
    // clearing it then would take the actions away from under the pointer.
    if (m_header.currencyMenu != m_currencyEntries) {
        m_currencyEntries = m_header.currencyMenu;
        rebuildCurrencyMenu();
    }
    m_settings->setVisible(m_header.showsSettings);
    m_settings->setEnabled(m_header.controlsEnabled);
    m_settings->setIcon(symbolIcon("gear", palette().color(QPalette::WindowText)));
    m_edit->setVisible(m_header.showsEditToggle);
    // Edit mode also shows as the accent-coloured symbol.
    m_edit->setIcon(
        symbolIcon("slider.horizontal.3",
                   palette().color(m_editing ? QPalette::Highlight : QPalette::WindowText)));
    m_edit->setToolTip(QString::fromStdString(m_header.editToggleHelp));
    {
        // Mirrors m_editing without sending toggled back into setEditing(). When refresh() has
        // just ended edit mode because of the lock, this is where the button springs back.
        const QSignalBlocker quiet(m_edit);
        m_edit->setChecked(m_editing);
    }
    // Hides the group's frame as well when neither of its buttons is shown.
    m_buttonGroup->setVisible(m_header.showsSettings || m_header.showsEditToggle);
}

void DashboardPage::rebuildCurrencyMenu() {
    m_currencyMenu->clear();
    for (const CurrencyMenuEntry& entry : m_currencyEntries) {
        QAction* action = m_currencyMenu->addAction(QString::fromStdString(entry.text));
        action->setCheckable(true);
        action->setChecked(entry.checked);
        const Currency currency = entry.currency;
        connect(action, &QAction::triggered, this,
                [this, currency] { setActiveCurrency(currency); });
    }
}

// Sizes and centres the grid for the present viewport without touching its content, so it can run
// on each resize.
void DashboardPage::layoutGrid() {
    const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
    if (!dashboard) {
        return;
    }
    const DashboardLayoutConfig config = DashboardLayoutConfig::forLayout(dashboard->layout);
    const int viewport = m_scroll->viewport()->width();
    const double frame = GridGeometry::gridFrameWidth(viewport, dashboard->columnCount, config);
    // Set before minimumHeight() is read below, since the height follows from the width.
    m_grid->setGridWidth(static_cast<int>(frame));
    // With a padding of 20, a viewport of 1000 and a frame of 900 give max(1000, 940) = 1000 and
    // the grid sits at x = 50. A viewport of 500 and a frame of 600 give 640, so the area scrolls
    // sideways and the grid sits at x = 20.
    const int hostWidth =
        std::max(viewport, static_cast<int>(frame + 2 * config.horizontalPadding));
    // At least as tall as the viewport: in a viewport 700 high, a grid of 300 gives 700, while a
    // grid of 900 gives 916 and scrolls.
    const int hostHeight = std::max(m_scroll->viewport()->height(),
                                    m_grid->minimumHeight() + static_cast<int>(kBottomPadding));
    m_gridHost->resize(hostWidth, hostHeight);
    m_grid->move((hostWidth - static_cast<int>(frame)) / 2, 0);
}

// The new mode is only a request: refresh() takes it back at once if editing is not allowed.
void DashboardPage::setEditing(bool editing) {
    if (editing == m_editing) {
        return;
    }
    m_editing = editing;
    refresh();
}

// Applies the writes without asking about the lock, which is guardedCommit()'s part. Nothing is
// redrawn here; the store's change signal brings the page up to date.
void DashboardPage::commit(const std::string& label, const StoreWrites& writes) {
    (void)label; // the store batch is the undo step; the label names it once undo reads it
    applyStoreWrites(m_context.store(), writes);
}

// Applies the writes now if editing is allowed, or parks them with the edit guard and asks for the
// PIN. An empty plan returns first, so an edit that changes nothing never prompts.
void DashboardPage::guardedCommit(const std::string& label, StoreWrites writes) {
    if (writes.empty()) {
        return;
    }
    if (canEdit()) {
        commit(label, writes);
        return;
    }
    QPointer<DashboardPage> self(this);
    ScenarioStore* store = &m_context.store();
    // Holds the store and a copy of the writes but not the page, so it does not depend on the page
    // still being open. It is set before the prompt, so the action is in place when the PIN is
    // entered.
    m_context.editGuard().setPendingAction([store, writes] { applyStoreWrites(*store, writes); });
    m_context.editGuard().promptForPin();
}

// Selects the dashboard named by the plan and not m_dashboardId, which may be unset. The writes go
// first, so the store already holds the widget when the sidebar moves there.
void DashboardPage::addWidgetOfKind(const WidgetDefinition& kind) {
    const auto plan = DashboardEdits::addWidget(m_context.store(), m_dashboardId, kind);
    commit("Add Widget", plan.writes);
    m_context.windowState().setSidebarSelection(SidebarSelection::dashboard(plan.dashboardId));
}

void DashboardPage::openAddWidgetSheet(const GridPosition& cell) {
    const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
    if (!dashboard) {
        return;
    }
    AddWidgetSheetModel model(dashboard->dashboardId, dashboard->columnCount, cell,
                              m_context.store().scenario().taxProfile.has_value());
    ScenarioStore* store = &m_context.store();
    const std::string id = dashboard->dashboardId;
    // The sheet gets a lookup and not a list, so it sees the widgets as they are when it asks. Its
    // callbacks may capture the page because the sheet is the page's child and is destroyed with
    // it.
    auto* sheet = new AddWidgetSheet(
        std::move(model), [store, id] { return store->widgetsFor(id); },
        [this](const std::string& label, const StoreWrites& writes) { commit(label, writes); },
        hostServices(), this);
    // open() returns at once and the sheet frees itself on closing; its result arrives only
    // through the commit callback.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void DashboardPage::openEditWidgetSheet(const DashboardWidget& widget) {
    const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
    if (!dashboard) {
        return;
    }
    auto* sheet = new EditWidgetSheet(
        EditWidgetSheetModel(widget, dashboard->columnCount), m_context.store(),
        [this](const std::string& label, const StoreWrites& writes) { commit(label, writes); },
        hostServices(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void DashboardPage::openSettingsSheet() {
    const auto dashboard = DashboardEdits::dashboard(m_context.store(), m_dashboardId);
    // Asks about the lock again, since it may have closed after the button was last drawn.
    if (!dashboard || !canEdit()) {
        return;
    }
    auto* sheet = new DashboardEditorSheet(
        DashboardEditorSheetModel(*dashboard),
        [this](const std::string& label, const StoreWrites& writes) { commit(label, writes); },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Returns null without a dashboard id, because amounts are stored per dashboard. The popover
// starts from the effective amounts, so reopening it shows values that are not saved yet.
AssumptionPopover* DashboardPage::openWhatIf(QWidget* anchor) {
    if (!m_dashboardId) {
        return nullptr;
    }
    auto* popover = new AssumptionPopover(effectiveAssumptions(), activeCurrency(), this);
    connect(popover, &AssumptionPopover::amountsChanged, this, &DashboardPage::updateAssumptions);
    connect(popover, &AssumptionPopover::closed, this, [this] {
        // Closing saves what is still waiting right away instead of leaving it to the timer.
        m_assumptions.flush([this](const Assumptions& amounts) { saveAssumptions(amounts); });
    });
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height() + 4));
    // The size must be settled before width() is used. The popover's right edge lines up with the
    // anchor's: with that edge at x = 800 and a popover 300 wide, it starts at 500, 4 pixels below
    // the anchor.
    popover->adjustSize();
    popover->move(below.x() - popover->width(), below.y());
    popover->show();
    return popover;
}

void DashboardPage::updateAssumptions(const Assumptions& amounts) {
    m_assumptions.schedule(amounts, [this](const Assumptions& saved) { saveAssumptions(saved); });
}

void DashboardPage::saveAssumptions(const Assumptions& amounts) {
    if (!m_dashboardId) {
        return;
    }
    m_context.dashboardSettings().setAssumptions(*m_dashboardId, amounts);
    // Redraws the grid as well; until now only the header has followed the typed amounts.
    refresh();
}

void DashboardPage::clearAssumptions() {
    // Discards the waiting amounts first; otherwise their delayed save would write them back over
    // the cleared ones.
    m_assumptions.discard();
    if (m_dashboardId) {
        m_context.dashboardSettings().setAssumptions(*m_dashboardId, Assumptions{});
    }
    refresh();
}

void DashboardPage::setActiveCurrency(Currency currency) {
    if (!m_dashboardId) {
        return;
    }
    m_context.dashboardSettings().setActiveCurrency(*m_dashboardId, currency,
                                                    m_context.store().currency());
    refresh();
}

void DashboardPage::requestNewItem(std::optional<ItemType> type) {
    NewItemSheetState presets;
    presets.autoSelectCategory = type;
    NewItemSheet::Hooks hooks;
    // The sheet is parented to the document window when there is one and can then outlive this
    // page, so the hook captures the document context and not the page.
    DocumentContext* window = &m_context;
    hooks.toast = [window](const QString& text) { window->showConfirmation(text.toStdString()); };
    hooks.reviewStatements = m_context.requests().statementReviewCommand();
    auto* sheet = new NewItemSheet(m_context.store(), m_context.quotes(), m_context.clock(),
                                   m_context.timers(), std::move(presets), std::move(hooks),
                                   m_context.window() ? m_context.window() : this);
    sheet->setObjectName(QStringLiteral("newItemSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

// Plans the change, then writes it at once or after the PIN. No plan means there is nothing to
// write. Here the plan itself says whether a PIN is needed, so canEdit() is not asked.
void DashboardPage::updateBalance(const std::string& itemId, const Decimal& amount) {
    const auto change = DashboardEdits::planBalanceChange(m_context.store(), itemId, amount,
                                                          m_context.editGuard().isEditorUnlocked());
    if (!change) {
        return;
    }
    ScenarioStore* store = &m_context.store();
    const Clock* clock = &m_context.clock();
    const auto record = [store, clock](const std::string& id, const Decimal& value) {
        // Looked up by id when the write runs, since the item may have been deleted while the PIN
        // prompt was open.
        const auto item = store->item(id);
        if (!item) {
            return false;
        }
        try {
            // The day is also read at this point, so a change confirmed after midnight is booked
            // on the new day. An exception from the store ends here as false and does not escape
            // into the caller.
            store->shareStore(*item).updateSimpleAmount(Day::today(*clock), value);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    };
    // The window's undo records the write like every other store edit.
    const auto write = [record, change = *change] { record(change.itemId, change.newStored); };
    if (change->needsPin) {
        m_context.editGuard().setPendingAction(write);
        m_context.editGuard().promptForPin();
    } else {
        write();
    }
}

void DashboardPage::updateWidgetNotes(const std::string& widgetId,
                                      const std::optional<std::string>& notes) {
    guardedCommit("Edit Note", DashboardEdits::setWidgetNotes(m_context.store(), widgetId, notes));
}

void DashboardPage::togglePin(const DashboardWidget& widget) {
    guardedCommit(DashboardEdits::isPinned(m_context.store(), widget) ? "Unpin from Sidebar"
                                                                      : "Pin to Sidebar",
                  DashboardEdits::togglePin(m_context.store(), widget));
}

void DashboardPage::moveToDashboard(const DashboardWidget& widget, const std::string& targetId) {
    // The target may have been deleted while the menu was open; the move is then dropped without a
    // prompt.
    const auto target = DashboardEdits::dashboard(m_context.store(), targetId);
    if (!target) {
        return;
    }
    guardedCommit("Move Widget",
                  DashboardEdits::moveToDashboard(m_context.store(), widget, *target));
}

// Builds the menu from the entries DashboardEdits offers for the widget and the present edit mode,
// or returns null if there are none. The menu frees itself on closing, so the caller must not
// delete it.
QMenu* DashboardPage::contextMenuFor(const DashboardWidget& widget) {
    const auto entries = DashboardEdits::contextMenu(m_context.store(), widget, m_editing);
    if (entries.empty()) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("widgetContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor ink = palette().color(QPalette::WindowText);
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(symbolIcon(entry.symbol, ink), actionText(entry.title));
        if (entry.action == DashboardEdits::ContextMenuEntry::Action::togglePin) {
            connect(action, &QAction::triggered, this, [this, widget] { togglePin(widget); });
        } else {
            // Entries other than togglePin are moves and must carry a target id, as it is read
            // without a check. The id and the widget are copied into the handler, because the
            // entries are gone by the time it runs.
            const std::string target = *entry.targetDashboardId;
            connect(action, &QAction::triggered, this,
                    [this, widget, target] { moveToDashboard(widget, target); });
        }
    }
    return menu;
}

void DashboardPage::showPinPopover(const DashboardWidget& widget, const QPoint& globalAnchor) {
    const bool pinned = DashboardEdits::isPinned(m_context.store(), widget);
    // A popup window closes on a click outside it, which counts as cancelling, and
    // WA_DeleteOnClose then frees it.
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("pinPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setFixedWidth(240);
    auto* layout = new QVBoxLayout(popover);
    layout->setSpacing(8);
    auto* title = new QLabel(
        pinned ? QStringLiteral("Unpin from Sidebar") : QStringLiteral("Pin to Sidebar"), popover);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);
    auto* explanation = new QLabel(
        pinned ? QStringLiteral("This widget will no longer appear in the sidebar.")
               : QStringLiteral("This widget will appear as a compact view in the sidebar."),
        popover);
    explanation->setWordWrap(true);
    QPalette palette = explanation->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
    explanation->setPalette(palette);
    layout->addWidget(explanation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), popover);
    cancel->setShortcut(Qt::Key_Escape);
    auto* confirm =
        new QPushButton(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"), popover);
    confirm->setObjectName(QStringLiteral("pinConfirm"));
    confirm->setDefault(true);
    confirm->setShortcut(Qt::Key_Return);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, popover, &QWidget::close);
    connect(confirm, &QPushButton::clicked, popover, [this, popover, widget] {
        togglePin(widget);
        popover->close();
    });
    // Needed before height() is read. The popover's lower edge ends 18 pixels above the anchor:
    // for an anchor at (400, 300) and a height of 120 it is placed at (380, 162).
    popover->adjustSize();
    popover->move(globalAnchor.x() - 20, globalAnchor.y() - popover->height() - 18);
    popover->show();
}

} // namespace tallyfern::ui
