/*
 * Shows one folder as a table or a grid of cards below a header and pinned items, and turns clicks
 * and keys into store calls, saved settings and sheets. A store change schedules refresh(), which
 * rebuilds m_data, trims the selection, picks the layout and then fills the header, the pinned
 * strip and one page of the stack. Most handlers write to the store or the defaults and let a
 * refresh bring the result back, while a sort refills the table alone. Both item views follow
 * m_selection, and m_layout decides which of them scrolling, focus and sorting act on.
 */
#include "Tallyfern/folder/FolderPage.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/folder/FolderHeader.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderTableDelegate.h"
#include "Tallyfern/folder/NavSourceSheet.h"
#include "Tallyfern/folder/ReallocationSheet.h"
#include "Tallyfern/folder/logic/FolderActions.h"
#include "Tallyfern/folder/logic/FolderSections.h"
#include "Tallyfern/folder/logic/FolderTableView.h"
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

// Builds the widgets once, then connects them, and only then observes the store and fills the
// page. The first refresh() has to come last: it writes to the widgets made here and reads
// m_displayMode.
FolderPage::FolderPage(FolderPageServices services, std::string folderId, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_folderId(std::move(folderId)) {
    setObjectName(QStringLiteral("folderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header and the pinned plan items stand on the header band above the scrolling rows.
    auto* band = new HeaderBackground(this);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 1);
    bandLayout->setSpacing(0);
    m_header = new FolderHeader(band);
    bandLayout->addWidget(m_header);
    m_pinnedStrip = new QWidget(band);
    m_pinnedStrip->setObjectName(QStringLiteral("pinnedItems"));
    m_pinnedLayout = new QHBoxLayout(m_pinnedStrip);
    m_pinnedLayout->setContentsMargins(16, 0, 16, 2);
    bandLayout->addWidget(m_pinnedStrip);
    layout->addWidget(band);

    m_stack = new QStackedWidget(this);
    // The stretch gives the stack all the height the header band leaves, whichever of its three
    // pages is current.
    layout->addWidget(m_stack, 1);

    m_emptyState = new QWidget(m_stack);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    auto* emptyLayout = new QVBoxLayout(m_emptyState);
    emptyLayout->addStretch(1);
    m_emptySymbol = new QLabel(m_emptyState);
    m_emptySymbol->setObjectName(QStringLiteral("emptySymbol"));
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel(m_emptyState);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_emptyTitle->font();
    // The title is scaled from the label's own font, so it follows the system size: 13 points
    // become 18.2.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_emptyTitle->setFont(titleFont);
    m_emptyMessage = new QLabel(m_emptyState);
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setWordWrap(true);
    m_emptyMessage->setForegroundRole(QPalette::PlaceholderText);
    m_emptyButton = new QPushButton(m_emptyState);
    m_emptyButton->setObjectName(QStringLiteral("emptyAddButton"));
    m_emptyButton->setDefault(true);
    emptyLayout->addWidget(m_emptySymbol);
    emptyLayout->addSpacing(6);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyMessage);
    emptyLayout->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyState);

    // The holder stays in the stack for good and starts empty. ensureTable() puts a table into it
    // and can swap that table without touching the stack's pages.
    m_tableHolder = new QWidget(m_stack);
    auto* tableLayout = new QVBoxLayout(m_tableHolder);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_tableHolder);

    m_cardScroll = new QScrollArea(m_stack);
    m_cardScroll->setWidgetResizable(true);
    m_cardScroll->setFrameShape(QFrame::NoFrame);
    m_cards = new FolderCardGrid(m_cardScroll);
    m_cardScroll->setWidget(m_cards);
    m_stack->addWidget(m_cardScroll);

    connect(m_emptyButton, &QPushButton::clicked, this, [this] {
        // Editability is asked again at the click, because the lock can change between a refresh
        // and the click without the button having been updated.
        if (m_services.newItem && isEditable()) {
            m_services.newItem(m_folderId, newItemPreselection(m_data));
        }
    });
    // The header's add command clicks the empty state's button, so both share one handler and its
    // check. This works while the button is hidden, since click() needs the button enabled, not
    // visible.
    connect(m_header, &FolderHeader::addItemRequested, m_emptyButton, &QPushButton::click);
    connect(m_header, &FolderHeader::folderSettingsRequested, this,
            &FolderPage::openFolderSettings);
    connect(m_header, &FolderHeader::inspectorToggled, this, [this] {
        if (m_services.toggleInspector) {
            m_services.toggleInspector();
        }
    });
    connect(m_header, &FolderHeader::periodChosen, this, &FolderPage::setPeriod);
    connect(m_header, &FolderHeader::displayModeChosen, this, &FolderPage::setDisplayMode);
    connect(m_header, &FolderHeader::groupByKindToggled, this, [this](const TagKind& kind) {
        if (isEditable()) {
            m_services.store->toggleGroupByCategory(kind, m_folderId);
        }
    });
    connect(m_header, &FolderHeader::groupSortOrderChosen, this, [this](GroupSortOrder order) {
        if (isEditable()) {
            m_services.store->setGroupSortOrder(order, m_folderId);
        }
    });
    connect(m_cards, &FolderCardGrid::selectionEdited, this, &FolderPage::setSelectionFromView);
    connect(m_cards, &FolderCardGrid::openRequested, this,
            [this](const std::string& itemId) { openItems({itemId}); });
    connect(m_cards, &FolderCardGrid::contextMenuRequested, this, &FolderPage::showCardMenu);

    // Every store change leads to a refresh, whatever fields it names. The callback captures the
    // page, so the id is kept for the destructor to remove it.
    m_observerId = m_services.store->addObserver([this](const StoreFields&) { scheduleRefresh(); });
    // Only the display mode is taken from this load, so no columns are passed. The full
    // customization comes with m_data in each refresh, which does not read the mode into
    // m_displayMode again.
    m_displayMode =
        FolderCustomization::load(*m_services.defaults, m_folderId, {}, std::nullopt).displayMode;
    refresh();
}

FolderPage::~FolderPage() {
    // The observer's callback holds a bare pointer to this page, so it must be removed before the
    // page goes.
    m_services.store->removeObserver(m_observerId);
}

bool FolderPage::isEditable() const {
    return folderPageEditable(m_services.store->scenario().defaultEditRule.has_value(),
                              m_services.editorUnlocked());
}

// Gathers a burst of store changes into one refresh on the next turn of the event loop. Five
// notifications in a row start one timer, and the other four return at the flag.
void FolderPage::scheduleRefresh() {
    if (m_refreshPending) {
        return;
    }
    m_refreshPending = true;
    // The page is the timer's context object, so the call is dropped if the page is destroyed
    // before the timer fires.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the refresh, so a store change made during it schedules
        // another one and is not lost.
        m_refreshPending = false;
        refresh();
    });
}

RowSources FolderPage::rowSources(const FolderQuotes& quotes) const {
    // Today is read from the clock at each call, so a page left open past midnight uses the new
    // date from its next refresh on.
    return {*m_services.store, quotes, m_period, Day::today(*m_services.clock)};
}

// Brings the whole page up to date from the store, the quotes and the defaults. The order matters:
// the data comes first, then the selection that depends on it, then the layout, and last the one
// view that layout needs.
void FolderPage::refresh() {
    const FolderQuotes quotes = m_services.currentQuotes();
    // The period is stored under a key without the folder's id, so a choice made on one page
    // reaches another page with the same defaults at that page's next refresh.
    m_period = periodFromCode(m_services.defaults->string(kPeriodDefaultsKey));
    // The items read last go before the folder is read again, so a large folder is not held
    // twice while it is.
    m_data = FolderData();
    m_data = FolderData::build(m_folderId, *m_services.store, quotes, *m_services.defaults,
                               m_services.showsItemIcon, m_services.localeId);
    // An open estimate follows the amounts and quotes it was made from.
    for (auto* sheet : findChildren<ReallocationSheet*>(Qt::FindDirectChildrenOnly)) {
        // The search looks at direct children only, so a sheet is found because runMenuAction()
        // makes this page its parent.
        sheet->refreshFigures();
    }
    // Items that left the folder leave the selection.
    std::set<std::string> kept;
    // Keeps the part of the selection that is still on the page: with a and b selected and b moved
    // away, kept holds a alone.
    for (const Item* item : m_data.pageItems()) {
        if (m_selection.contains(item->itemId)) {
            kept.insert(item->itemId);
        }
    }
    // The host is told only of a real change, so an ordinary refresh stays silent. The views are
    // not touched here; they get m_selection when refreshTable() or refreshCards() has set their
    // rows.
    if (kept != m_selection) {
        m_selection = kept;
        if (m_services.selectionChanged) {
            m_services.selectionChanged(m_selection);
        }
    }
    refreshHeader();
    refreshPinned();
    // The layout is stored before any view is filled, because refreshTable() switches on it and
    // scrollToItem(), focusItems() and sortBy() read it later.
    m_layout = folderLayout(m_data, m_displayMode);
    // Without a folder there is nothing to add to, so the button is hidden and the method ends
    // here. The code below may therefore rely on m_data.folder being set.
    if (!m_data.folder) {
        showEmptySymbol("folder");
        m_emptyTitle->setText(QStringLiteral("Choose a Folder"));
        m_emptyMessage->clear();
        m_emptyButton->hide();
        m_stack->setCurrentWidget(m_emptyState);
        return;
    }
    if (m_data.isEmpty) {
        showEmptyState();
        return;
    }
    if (m_layout == FolderLayout::cards) {
        refreshCards();
    } else {
        refreshTable();
    }
}

void FolderPage::refreshHeader() {
    // The header is hidden without a folder, and the early return keeps the optional from being
    // read while it is empty.
    m_header->setVisible(m_data.folder.has_value());
    if (!m_data.folder) {
        return;
    }
    FolderHeaderState state;
    state.folder = *m_data.folder;
    state.period = m_period;
    state.displayMode = m_displayMode;
    state.editable = isEditable();
    // The toggle is offered only when the host supplied a function for it.
    state.hasInspectorToggle = static_cast<bool>(m_services.toggleInspector);
    state.groupByRows = groupByRows(m_services.store->groupByTags(m_folderId),
                                    m_data.folder->groupBySelections, m_data.resolvedGroupByTagIds);
    state.groupSortOption = groupSortOption(m_data.homogeneousItemType);
    state.grouped = !m_data.resolvedGroupByTagIds.empty();
    m_header->setState(std::move(state));
}

namespace {

QLabel* pinnedLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text is forced because a QLabel otherwise guesses the format, and a name such as
    // <b>Rent</b> would be drawn as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// What a pinned row shows of its item, in the order it shows it.
struct PinnedRowParts {
    ItemSubtype subtype = ItemSubtype::contribution;
    QString name;
    QString amount;
    QString period;
    std::vector<Tag> tags;
    QString linkedName;

    // The row read as one line: its accessible name, and the key that tells a changed row.
    [[nodiscard]] QString line() const {
        // refreshPinned() compares this line with the button's accessible name, so a part newly
        // shown in the row has to be added here too, or a change in it alone would not reach the
        // button. An empty amount or linked name adds nothing, just as the row leaves it out.
        QStringList parts{qtext(std::string(displayName(subtype))), name};
        if (!amount.isEmpty()) {
            parts << amount + QStringLiteral(" ") + period;
        }
        for (const Tag& tag : tags) {
            parts << qtext(tag.name);
        }
        if (!linkedName.isEmpty()) {
            parts << QStringLiteral("\u2192 ") + linkedName;
        }
        return parts.join(QStringLiteral("  "));
    }
};

// Lays out a pinned row's content inside its button: the subtype's symbol and badge, the name, the
// amount with its period, the tags' badges and the item it is linked to. The content lets the
// clicks through to the button.
void fillPinnedButton(QPushButton& button, const PinnedRowParts& parts) {
    // The old content is deleted at once so that two rows never share the button, and Qt takes the
    // deleted widget out of the layout. On a button's first fill nothing is found, and deleting
    // null does nothing.
    delete button.findChild<QWidget*>(QStringLiteral("pinnedContent"), Qt::FindDirectChildrenOnly);
    auto* content = new QWidget(&button);
    content->setObjectName(QStringLiteral("pinnedContent"));
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    QFont footnote = button.font();
    // Both sizes derive from the button's font: at 13 points this footnote is 11.96 points, and
    // the badge's caption below is 0.85 of that, about 10.17.
    footnote.setPointSizeF(footnote.pointSizeF() * 0.92);
    const QColor secondary = secondaryTextColor(button);
    // Symbols are made as tall as a line of the footnote, so they grow with the text beside them.
    const int side = QFontMetrics(footnote).height();

    auto* symbol = new QLabel(content);
    symbol->setPixmap(symbolPixmap(sf(icon(parts.subtype)), QSize(side, side), secondary,
                                   button.devicePixelRatioF()));
    row->addWidget(symbol);
    auto* badge = new ItemSubtypeBadge(parts.subtype, content);
    QFont caption = footnote;
    caption.setPointSizeF(footnote.pointSizeF() * 0.85);
    caption.setWeight(QFont::DemiBold);
    badge->setFont(caption);
    row->addWidget(badge);
    auto* name = pinnedLabel(parts.name, footnote, content);
    name->setObjectName(QStringLiteral("pinnedName"));
    row->addWidget(name);
    if (!parts.amount.isEmpty()) {
        auto* amount = pinnedLabel(parts.amount, footnote, content);
        amount->setObjectName(QStringLiteral("pinnedAmount"));
        row->addWidget(amount);
        auto* period = pinnedLabel(parts.period, footnote, content);
        QPalette palette = period->palette();
        palette.setColor(QPalette::WindowText, secondary);
        period->setPalette(palette);
        row->addWidget(period);
    }
    for (const Tag& tag : parts.tags) {
        row->addWidget(makeInlineTagBadge(tag, false, content));
    }
    if (!parts.linkedName.isEmpty()) {
        auto* arrow = new QLabel(content);
        arrow->setPixmap(
            symbolPixmap("arrow.right", QSize(side, side), secondary, button.devicePixelRatioF()));
        row->addWidget(arrow);
        row->addWidget(pinnedLabel(parts.linkedName, footnote, content));
    }
    // The stretch takes the spare width, which keeps the row's parts together at the leading edge
    // of a wide button.
    row->addStretch(1);
    // This name is also the record of what the button shows, and the next refresh reads it to
    // decide whether the row must be laid out again.
    button.setAccessibleName(parts.line());
    // The button must already have a layout, which makePinnedButton() gives it before the first
    // fill.
    button.layout()->addWidget(content);
}

} // namespace

// The pinned buttons are kept and given their new contents: a refresh may come while a button's
// own handler runs (its context menu's nested event loop), so a button is never deleted by a
// refresh. Buttons not needed now are hidden and kept for the next refresh that needs them.
void FolderPage::refreshPinned() {
    // Buttons are gathered in layout order, so the button at an index always shows the pinned item
    // at the same index.
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < m_pinnedLayout->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(m_pinnedLayout->itemAt(i)->widget())) {
            buttons.push_back(button);
        }
    }
    // Starts at the first button without an item: with five buttons and three items, those at
    // index 3 and 4 are hidden. Their id is cleared so that they no longer stand for an item that
    // was unpinned.
    for (std::size_t index = m_data.pinnedItems().size(); index < buttons.size(); ++index) {
        buttons[index]->hide();
        buttons[index]->setProperty("itemId", QString());
    }
    m_pinnedStrip->setVisible(!m_data.pinnedItems().empty());
    const CurrencyFormatter& money = CurrencyFormatter::shared(m_services.localeId);
    for (std::size_t index = 0; index < m_data.pinnedItems().size(); ++index) {
        const Item& item = *m_data.pinnedItems()[index];
        PinnedRowParts parts;
        parts.subtype = item.subtype;
        parts.name = qtext(item.name);
        // When the item has no amount to show, amount and period both stay empty, and the row and
        // its line leave them out together.
        if (const auto amount =
                pinnedAmount(item, *m_services.store, m_period, Day::today(*m_services.clock))) {
            parts.amount = qtext(money.format(item.currency, amount->amount, true));
            parts.period = qtext(amount->caption);
        }
        parts.tags = m_services.store->tagsFor(item.itemId);
        if (item.linkedItemId) {
            // A link may name an item the store no longer holds; the row then shows no arrow and
            // no linked name.
            if (const auto linked = m_services.store->item(*item.linkedItemId)) {
                parts.linkedName = qtext(linked->name);
            }
        }
        // A new button is appended to the layout, so the next refresh finds it at this same index.
        QPushButton* button = index < buttons.size() ? buttons[index] : makePinnedButton();
        button->show();
        // Rows that read the same are not laid out again. A new button has an empty accessible
        // name while a line holds at least its separators, so the first pass always fills it.
        if (button->accessibleName() != parts.line()) {
            fillPinnedButton(*button, parts);
        }
        // The id is set even when the row was not refilled, because two different items can read
        // exactly alike.
        button->setProperty("itemId", qtext(item.itemId));
    }
}

// Makes an empty button with its handlers; refreshPinned() fills it and sets its itemId. The
// handlers are connected once here, which is why they look the item up by that property and do not
// capture an item.
QPushButton* FolderPage::makePinnedButton() {
    auto* button = new QPushButton(m_pinnedStrip);
    button->setObjectName(QStringLiteral("pinnedItem"));
    button->setMinimumWidth(200);
    // The row's content is laid out inside the button and follows its size.
    auto* frame = new QHBoxLayout(button);
    frame->setContentsMargins(0, 0, 0, 0);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // The item is read when the button is used: the same button shows another item after a
    // refresh.
    auto itemOf = [button] { return button->property("itemId").toString().toStdString(); };
    connect(button, &QPushButton::clicked, this, [this, itemOf] {
        // The item is fetched from the store at the click, so the host gets its current state, and
        // a click on an item that is gone does nothing.
        if (const auto found = m_services.store->item(itemOf()); found && m_services.openItem) {
            m_services.openItem(*found);
        }
    });
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button, itemOf](const QPoint& pos) {
                // The id is copied before the menu opens. exec() runs a nested event loop in which
                // a refresh may give this button another item, and Delete must still act on the
                // one that was clicked.
                const std::string itemId = itemOf();
                QMenu menu(this);
                if (!m_services.locked({itemId})) {
                    // A pinned item is not taken from the selection, so deleting it leaves the
                    // selection as it is.
                    menu.addAction(QStringLiteral("Delete"), this,
                                   [this, itemId] { confirmDelete({itemId}, false); });
                }
                if (!menu.isEmpty()) {
                    // The signal goes out before exec(), which does not return until the menu is
                    // closed.
                    emit pinnedMenuShown(&menu);
                    menu.exec(button->mapToGlobal(pos));
                }
            });
    m_pinnedLayout->addWidget(button, 1);
    return button;
}

void FolderPage::showEmptySymbol(std::string_view symbol) {
    m_emptySymbol->setPixmap(symbolPixmap(symbol, QSize(40, 40), secondaryTextColor(*this),
                                          devicePixelRatioF()));
}

// Needs m_data.folder to be set, which refresh() has checked before it calls this. The folder's
// name picks the template, and the template supplies the symbol and texts.
void FolderPage::showEmptyState() {
    const EmptyFolderTexts texts = emptyTexts(folderTemplate(m_data.folder->name));
    showEmptySymbol(texts.systemSymbol);
    m_emptyTitle->setText(qtext(texts.title));
    m_emptyMessage->setText(qtext(texts.message));
    m_emptyButton->setText(qtext(texts.addButtonTitle));
    // The one call to action of the page: room around its title, as a large button has.
    const QSize natural = m_emptyButton->sizeHint();
    m_emptyButton->setMinimumSize(natural.width() + 2 * 12, natural.height() + 2 * 4);
    m_emptyButton->setVisible(isEditable() && static_cast<bool>(m_services.newItem));
    m_stack->setCurrentWidget(m_emptyState);
}

// Keeps the current table as long as the identity is the same, which preserves its scroll position
// and the sort order built up by clicks. A different identity gets a new table and starts again
// from the saved sort column.
void FolderPage::ensureTable(const std::string& identity) {
    if (m_table && identity == m_tableIdentity) {
        return;
    }
    if (m_table) {
        // The old table leaves the layout at once; it is deleted once its events are done.
        m_tableHolder->layout()->removeWidget(m_table);
        m_table->hide();
        m_table->deleteLater();
    }
    m_tableIdentity = identity;
    m_table = new FolderItemTable(m_tableHolder);
    m_tableHolder->layout()->addWidget(m_table);
    const auto& settings = m_data.customization;
    // A folder with no saved sort starts by name, ascending.
    const FolderColumn column = settings.sortColumn.value_or(FolderColumn::name);
    const bool ascending = settings.sortAscending.value_or(true);
    // Each order starts with exactly one comparator, so refreshTable() can call front() without
    // checking for an empty list. Columns sorted earlier are not carried over to the new table.
    m_investmentOrder = {InvestmentComparator::forColumn(column, ascending)};
    m_rowOrder = {FolderRowComparator::forColumn(column, ascending)};
    connect(m_table, &FolderItemTable::sortRequested, this, &FolderPage::sortBy);
    connect(m_table, &FolderItemTable::openRequested, this, &FolderPage::openItems);
    // The answer is written through the pointer while the table is still emitting the signal, so
    // this has to remain a direct connection within one thread.
    connect(m_table, &FolderItemTable::returnPressed, this,
            [this](bool* handled) { *handled = returnKeyPressed(); });
    connect(m_table, &FolderItemTable::deletePressed, this, &FolderPage::deleteCommand);
    connect(m_table, &FolderItemTable::contextMenuRequested, this, &FolderPage::showContextMenu);
    connect(m_table, &FolderItemTable::itemSelectionChanged, this,
            &FolderPage::setSelectionFromView);
}

// Fills the table for the current layout from m_data. Both refresh() and sortBy() call it, so it
// reads its own quotes and expects m_data and m_layout to be set.
void FolderPage::refreshTable() {
    // This must come first, because a new table resets the two sort orders that the sections below
    // are built with.
    ensureTable(tableIdentity(m_data, m_period));
    const FolderQuotes quotes = m_services.currentQuotes();
    const RowSources sources = rowSources(quotes);
    const Currency currency = m_services.store->currency();
    const TableFormatting formatting{m_services.localeId, currency, m_period};
    const GroupSortOrder groupOrder =
        m_data.folder ? m_data.folder->groupSortOrder : GroupSortOrder::tag;
    FolderTableView view;
    std::optional<FolderColumn> sortColumn;
    bool ascending = true;
    switch (m_layout) {
    case FolderLayout::investmentTable: {
        const InvestmentTableInput input{m_data.tagUngroupedItems,
                                         m_data.tagGroups,
                                         m_data.totalMarketValue,
                                         groupOrder,
                                         currency,
                                         m_investmentOrder,
                                         m_services.localeId};
        view = investmentTableView(investmentSections(input, sources),
                                   m_data.customization.visibleColumns(*m_data.columns),
                                   m_data.customization.mutedColumns, formatting);
        // The front comparator is the column sorted last by the user, so the heading's indicator
        // follows it and not the ones behind it.
        sortColumn = m_investmentOrder.front().column();
        ascending = m_investmentOrder.front().forward;
        break;
    }
    case FolderLayout::singularTable: {
        const SingularTableInput input{m_data.homogeneousItemType,
                                       m_data.tagUngroupedItems,
                                       m_data.tagGroups,
                                       groupOrder,
                                       currency,
                                       m_rowOrder,
                                       m_services.localeId};
        view = singularTableView(singularSections(input, sources), m_data.homogeneousItemType,
                                 formatting);
        sortColumn = m_rowOrder.front().column();
        ascending = m_rowOrder.front().forward;
        break;
    }
    // A mixed table has no sort column, so the indicator is cleared, and sortBy() ignores clicks
    // in this layout. Cards are listed to complete the switch: refresh() sends them to
    // refreshCards().
    case FolderLayout::mixedTable:
    case FolderLayout::cards:
        view = mixedTableView(mixedSections(m_data, sources, m_services.localeId), formatting);
        sortColumn.reset();
        break;
    }
    // The table may be kept from the last refresh, so null is passed on purpose to take away an
    // icon source set while the folder still showed icons.
    m_table->tableModel().setItemIcon(m_data.showFavicons ? m_services.itemIcon : nullptr);
    m_table->setTableView(std::move(view));
    m_table->setSortIndicator(sortColumn, ascending);
    // The selection is applied after the rows, since it can only land on rows that exist, and a
    // newly made table starts with none.
    m_table->selectItems(m_selection);
    m_stack->setCurrentWidget(m_tableHolder);
}

// Turns the card sections into what the grid draws. The amounts become finished text here, in the
// page's locale, and the section's own strings are moved out because the sections are not used
// again.
void FolderPage::refreshCards() {
    const FolderQuotes quotes = m_services.currentQuotes();
    const RowSources sources = rowSources(quotes);
    const Currency currency = m_services.store->currency();
    const TableFormatting formatting{m_services.localeId, currency, m_period};
    CardGridInput input{m_data.tagUngroupedItems, m_data.tagGroups, m_data.typeGroups,
                        m_data.folder ? m_data.folder->groupSortOrder : GroupSortOrder::tag,
                        currency};
    std::vector<FolderCardGrid::Section> sections;
    const CurrencyFormatter& money = CurrencyFormatter::shared(m_services.localeId);
    for (CardSection& section : cardSections(input, sources, m_services.localeId)) {
        FolderCardGrid::Section out;
        out.id = std::move(section.id);
        out.hasHeader = section.hasHeader;
        out.tags = std::move(section.tags);
        out.category = section.category;
        out.title = std::move(section.title);
        if (section.value) {
            // The total is the period's recurring amount, which a card's value is not.
            out.valueText = money.format(currency, *section.value, false);
            out.valueLabel = periodLabel(m_period);
        }
        if (section.share) {
            out.shareText = shareText(*section.share);
        }
        for (const Item* item : section.items) {
            std::vector<Tag> tags;
            for (const Tag& tag : m_services.store->tagsFor(item->itemId)) {
                // A tag the folder is grouped by is left off the cards, since the sections already
                // stand for it. In a folder grouped by tag A, an item tagged A and B shows only B.
                if (!m_data.resolvedGroupByTagIds.contains(tag.tagId)) {
                    tags.push_back(tag);
                }
            }
            out.cards.push_back(cardView(*item, tags, sources, formatting));
        }
        sections.push_back(std::move(out));
    }
    m_cards->setSections(std::move(sections));
    // Set after the sections, so the selection is applied to the new cards and not to those just
    // replaced.
    m_cards->setSelection(m_selection);
    m_stack->setCurrentWidget(m_cardScroll);
}

// Takes a selection made outside the views and does not report it back through selectionChanged.
// m_selection is set first, so if a view signals the change, setSelectionFromView() finds an equal
// set and stops there.
void FolderPage::setSelectedItemIds(const std::set<std::string>& itemIds) {
    m_selection = itemIds;
    if (m_table) {
        m_table->selectItems(itemIds);
    }
    // The grid gets the selection even while the table is showing, so both views agree with
    // m_selection.
    m_cards->setSelection(itemIds);
}

// Takes a selection made in a view and reports it to the host. The comparison breaks the loop in
// which setting a view's selection signals back here.
void FolderPage::setSelectionFromView(const std::set<std::string>& itemIds) {
    if (itemIds == m_selection) {
        return;
    }
    m_selection = itemIds;
    if (m_services.selectionChanged) {
        m_services.selectionChanged(m_selection);
    }
}

void FolderPage::scrollToItem(const std::string& itemId) {
    if (m_layout == FolderLayout::cards) {
        const QRect geometry = m_cards->cardGeometry(itemId);
        // The rectangle is null when no card shows the item, and the scroll position then stays
        // where it is.
        if (!geometry.isNull()) {
            // A vertical margin of half the viewport centres the card where the content allows it:
            // in a viewport 600 high, a card centred at 1000 scrolls to 700, which puts it at 300.
            m_cardScroll->ensureVisible(geometry.center().x(), geometry.center().y(), 0,
                                        m_cardScroll->viewport()->height() / 2);
        }
    } else if (m_table) {
        m_table->scrollToItem(itemId);
    }
}

void FolderPage::focusItems() {
    if (m_layout == FolderLayout::cards) {
        m_cards->setFocus(Qt::OtherFocusReason);
    } else if (m_table) {
        m_table->setFocus(Qt::OtherFocusReason);
    }
}

// Opens a single item directly and asks which one is meant when there are several. The ids are
// matched against the page's items, and nothing happens when none match.
void FolderPage::openItems(const std::set<std::string>& itemIds) {
    const std::vector<Item> items = itemsToOpen(itemIds, m_data.pageItems());
    if (items.empty()) {
        return;
    }
    if (items.size() == 1) {
        if (m_services.openItem) {
            m_services.openItem(items.front());
        }
        return;
    }
    showChooser(items);
}

void FolderPage::showChooser(const std::vector<Item>& items) {
    auto* chooser = new QFrame(this, Qt::Popup);
    chooser->setObjectName(QStringLiteral("openChooser"));
    // A popup closes itself on a click outside it, so deletion is tied to closing and not to a row
    // being chosen.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFrameShape(QFrame::StyledPanel);
    chooser->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (const Item& item : items) {
        const ChooserLabel label = chooserLabel(item);
        auto* button = new QPushButton(chooser);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("chooserRow"));
        button->setText(label.symbol.empty()
                            ? qtext(label.name)
                            : qtext(label.symbol) + QStringLiteral("   ") + qtext(label.name));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 12px;"));
        // Each row keeps its own copy of the item, because the list passed in is gone by the time
        // a row is clicked.
        const Item chosen = item;
        connect(button, &QPushButton::clicked, this, [this, chooser, chosen] {
            // Closing only schedules the deletion, so the button and this handler stay valid for
            // the rest of the call.
            chooser->close();
            if (m_services.openItem) {
                m_services.openItem(chosen);
            }
        });
        layout->addWidget(button);
    }
    QWidget* anchor = m_stack->currentWidget();
    // The frame takes its real size here; the centring below would otherwise use a width that does
    // not fit its rows.
    chooser->adjustSize();
    // Centred near the top of the current view: with a view 800 wide and a chooser 220 wide, x is
    // 400 - 110 = 290, and y is 8.
    const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2 - chooser->width() / 2, 8));
    chooser->move(top);
    chooser->show();
    emit chooserShown(chooser);
}

// Reports the key as handled whenever something is selected, and as not handled for an empty
// selection.
bool FolderPage::returnKeyPressed() {
    if (m_selection.empty()) {
        return false;
    }
    openItems(m_selection);
    return true;
}

bool FolderPage::canDelete() const {
    // The lock is asked about the selection as a whole, and an empty selection can never be
    // deleted.
    return !m_selection.empty() && !m_services.locked(m_selection);
}

void FolderPage::deleteCommand() {
    if (!canDelete()) {
        return;
    }
    confirmDelete(m_selection, true);
}

// Asks before deleting and returns at once; the deletion happens in the button's handler.
// clearSelection is true when the items are the selection itself, and false for a pinned item or a
// menu on other items.
void FolderPage::confirmDelete(const std::set<std::string>& itemIds, bool clearSelection) {
    // An earlier question is closed first, so two of them never stand open with different items.
    if (m_confirmation) {
        m_confirmation->close();
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete"),
                                qtext(deleteConfirmationTitle(itemIds, m_data.pageItems())),
                                QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteButton"));
    // Return answers with Cancel, so deleting takes a deliberate choice of the other button.
    box->setDefaultButton(QMessageBox::Cancel);
    // The ids are captured by value. deleteCommand() passes m_selection itself, which is emptied
    // below before the items are deleted, and it may also change while the question is open.
    connect(remove, &QPushButton::clicked, this, [this, itemIds, clearSelection] {
        if (clearSelection) {
            // This order matters. The first call empties m_selection and tells the host, the
            // second clears the views. The other way round, m_selection would already be empty and
            // the host would hear nothing.
            setSelectionFromView({});
            setSelectedItemIds({});
        }
        showToast(deleteItems(*m_services.store, itemIds));
    });
    m_confirmation = box;
    box->open();
}

void FolderPage::showToast(const std::string& message) const {
    if (m_services.toast) {
        m_services.toast(message);
    }
}

void FolderPage::setDisplayMode(FolderDisplayMode mode) {
    // Starts from the whole current customization, because save() is given the full settings and
    // the other choices have to survive.
    FolderCustomization settings = m_data.customization;
    settings.displayMode = mode;
    settings.save(*m_services.defaults, m_folderId);
    // Set by hand before the refresh, which picks the layout from m_displayMode and not from the
    // saved settings.
    m_displayMode = mode;
    refresh();
}

void FolderPage::setPeriod(MonthQuarterYear::Column period) {
    // Only the defaults are written here; refresh() reads the period back from them into m_period.
    m_services.defaults->setString(kPeriodDefaultsKey, std::string(rawValue(period)));
    refresh();
}

// Sorts by the clicked column, or reverses it if it already leads. From name ascending, a click on
// column X gives X ascending, then name; a second click gives X descending, then name; a click on
// name gives name ascending, then X descending.
void FolderPage::sortBy(FolderColumn column) {
    FolderCustomization settings = m_data.customization;
    if (m_layout == FolderLayout::investmentTable) {
        InvestmentComparator first = InvestmentComparator::forColumn(column, true);
        if (!m_investmentOrder.empty() && m_investmentOrder.front().key == first.key) {
            first.forward = !m_investmentOrder.front().forward;
        }
        // The column's old entry is removed before it goes to the front, so a column appears at
        // most once and the list cannot grow with repeated clicks.
        std::erase_if(m_investmentOrder,
                      [&](const InvestmentComparator& c) { return c.key == first.key; });
        m_investmentOrder.insert(m_investmentOrder.begin(), first);
        // Only the leading column and its direction are saved; the ones behind it last as long as
        // the table does.
        settings.sortColumn = first.column();
        settings.sortAscending = first.forward;
    } else if (m_layout == FolderLayout::singularTable) {
        FolderRowComparator first = FolderRowComparator::forColumn(column, true);
        if (!m_rowOrder.empty() && m_rowOrder.front().key == first.key) {
            first.forward = !m_rowOrder.front().forward;
        }
        std::erase_if(m_rowOrder, [&](const FolderRowComparator& c) { return c.key == first.key; });
        m_rowOrder.insert(m_rowOrder.begin(), first);
        settings.sortColumn = first.column();
        settings.sortAscending = first.forward;
    } else {
        return;
    }
    settings.save(*m_services.defaults, m_folderId);
    // No full refresh follows, so the copy in m_data is updated by hand. Otherwise a later
    // setDisplayMode() would start from the old settings and save the old sort again.
    m_data.customization = settings;
    refreshTable();
}

void FolderPage::openFolderSettings() {
    if (!m_data.folder) {
        return;
    }
    auto* sheet = new FolderEditorSheet(
        m_services,
        FolderEditorState::forFolder(*m_data.folder, m_data.columns, m_data.customization), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The page observes the store, but the customization lives in the defaults, so the page
    // refreshes when the sheet closes, however it was closed.
    connect(sheet, &QDialog::finished, this, [this] { refresh(); });
    sheet->open();
}

FolderMenuContext FolderPage::menuContext(const std::set<std::string>& itemIds) const {
    // The lock is asked for exactly the items the menu acts on, which need not be the selection.
    return {*m_services.store, m_data.pageItems(), m_folderId, m_services.locked(itemIds),
            m_services.editorUnlocked()};
}

FolderMenu FolderPage::contextMenuFor(const std::set<std::string>& itemIds) const {
    return offeredCommands(itemContextMenu(itemIds, menuContext(itemIds)));
}

FolderMenu FolderPage::offeredCommands(FolderMenu menu) const {
    // A window without the add-widget sheet offers no entry that would do nothing.
    if (!m_services.addToDashboard) {
        menu = withoutAction(std::move(menu), FolderMenuAction::Kind::addToDashboard);
    }
    return menu;
}

// Turns a menu description into a QMenu, calling itself for submenus. The caller owns the result,
// and deleting it deletes the whole tree.
QMenu* FolderPage::buildMenu(const FolderMenu& menu, QWidget* parent) {
    auto* result = new QMenu(parent);
    for (const FolderMenuEntry& entry : menu) {
        switch (entry.kind) {
        case FolderMenuEntry::Kind::divider:
            result->addSeparator();
            break;
        case FolderMenuEntry::Kind::submenu: {
            // The submenu gets its parent here because addMenu() does not take ownership of it.
            QMenu* sub = buildMenu(entry.children, result);
            sub->setTitle(actionText(entry.title));
            if (!entry.symbol.empty()) {
                sub->setIcon(symbolIcon(entry.symbol, palette().color(QPalette::Text)));
            }
            result->addMenu(sub);
            break;
        }
        case FolderMenuEntry::Kind::action: {
            QAction* action = result->addAction(actionText(entry.title));
            // This symbol means a state and not a picture, so the entry is shown as checked and
            // gets no icon.
            if (entry.symbol == "checkmark") {
                action->setCheckable(true);
                action->setChecked(true);
            } else if (!entry.symbol.empty()) {
                action->setIcon(symbolIcon(entry.symbol, palette().color(QPalette::Text)));
            }
            // An entry of this kind must carry an action. It is copied because the QMenu outlives
            // the description it is built from.
            const FolderMenuAction what = *entry.action;
            connect(action, &QAction::triggered, this, [this, what] { runMenuAction(what); });
            break;
        }
        }
    }
    return result;
}

// Builds the menu anew for each request, so its entries match the items, the lock and the store as
// they are now.
void FolderPage::showContextMenu(const std::set<std::string>& itemIds, const QPoint& globalPos) {
    QMenu* menu = buildMenu(contextMenuFor(itemIds), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("itemContextMenu"));
    if (menu->isEmpty()) {
        // An empty menu is never shown and so never closes, which means deletion on close would
        // not happen; it is deleted here instead.
        delete menu;
        return;
    }
    // popup() returns at once, and the menu deletes itself when it closes.
    menu->popup(globalPos);
}

void FolderPage::showCardMenu(const std::string& itemId, const QPoint& globalPos) {
    // The card may stand for an item that left the store before the next refresh, and there is
    // then no menu to show.
    const auto item = m_services.store->item(itemId);
    if (!item) {
        return;
    }
    // The commands may act on more than the clicked card, so the lock and the entries are worked
    // out for these targets and not for the card alone.
    const std::set<std::string> targets = cardMenuTargets(itemId, m_selection);
    QMenu* menu = buildMenu(offeredCommands(cardMenu(targets, *item, menuContext(targets))), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("cardContextMenu"));
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPos);
}

// Runs a command chosen from a table or card menu. Items are looked up in the store again, since
// the menu holds only ids and the store may have changed while it was open.
void FolderPage::runMenuAction(const FolderMenuAction& action) {
    using Kind = FolderMenuAction::Kind;
    ScenarioStore& store = *m_services.store;
    // The lock may have closed since the menu was built.
    const bool writes = action.kind == Kind::moveTo || action.kind == Kind::newFolder ||
                        action.kind == Kind::toggleTag || action.kind == Kind::setPaymentCategory ||
                        action.kind == Kind::setNav;
    // One locked set of items stops all five of these commands before anything is changed.
    // Deleting and setting the edit rule make their own checks in their cases.
    if (writes && m_services.locked(action.itemIds)) {
        return;
    }
    const auto firstItem = [&]() -> std::optional<Item> {
        // The ids are a sorted set, so the first one is the smallest id and not the one selected
        // first. The result is empty for an empty set and for an id the store does not hold.
        return action.itemIds.empty() ? std::nullopt : store.item(*action.itemIds.begin());
    };
    switch (action.kind) {
    case Kind::deleteItems:
        if (!m_services.locked(action.itemIds)) {
            // The selection is cleared only if the menu acted on exactly that set: with a and b
            // selected, deleting c from its own menu leaves a and b selected.
            confirmDelete(action.itemIds, action.itemIds == m_selection);
        }
        break;
    case Kind::moveTo:
        showToast(moveItems(store, action.itemIds, action.targetId));
        break;
    case Kind::newFolder: {
        auto* sheet = new FolderEditorSheet(m_services,
                                            FolderEditorState::forNewFolder(action.itemIds), this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        break;
    }
    case Kind::toggleTag:
        store.toggleTag(action.targetId, action.itemIds);
        break;
    case Kind::setPaymentCategory:
        if (action.category) {
            setPaymentCategory(store, action.itemIds, *action.category);
        }
        break;
    case Kind::addToDashboard:
        if (const auto item = firstItem(); item && m_services.addToDashboard) {
            m_services.addToDashboard(*item);
        }
        break;
    case Kind::setNav:
        if (const auto item = firstItem()) {
            auto* sheet = new NavSourceSheet(m_services, *item, this);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
        }
        break;
    case Kind::reallocate:
        // Needs exactly two items and takes them from the ordered list, because the order tells
        // the first from the second and the sorted set in itemIds would lose it.
        if (action.orderedItemIds.size() == 2) {
            const auto first = store.item(action.orderedItemIds[0]);
            const auto second = store.item(action.orderedItemIds[1]);
            if (first && second) {
                // The page has to be the direct parent, since refresh() looks for open sheets
                // among its direct children to update their figures.
                auto* sheet = new ReallocationSheet(m_services, *first, *second, m_period, this);
                sheet->setAttribute(Qt::WA_DeleteOnClose);
                sheet->open();
            }
        }
        break;
    case Kind::setEditRule:
        // This asks whether the editor is unlocked and not whether the item is locked, because the
        // rule being set is itself about editing. It is applied to the first id only.
        if (m_services.editorUnlocked() && !action.itemIds.empty()) {
            setEditRule(store, *action.itemIds.begin(), action.editRule);
        }
        break;
    }
}

} // namespace tallyfern::ui
