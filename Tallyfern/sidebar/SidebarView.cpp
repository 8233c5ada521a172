/*
 * Builds the sidebar's list and footer from the rows and footer data that SidebarModel computes,
 * and turns clicks, drags and menu choices into changes of the store or of the window's selection.
 * Store, lock and preference signals lead to reload(), which updates the list items in place or
 * rebuilds them and then applies the selection held in WindowState. Each list item carries its
 * index into m_rows, the last rows shown, so handlers find a row through that index and not
 * through the item's position. m_syncing marks the view's own changes to its widgets, so the
 * handlers do not take them for the user's.
 */
#include "Tallyfern/sidebar/SidebarView.h"

#include "Tallyfern/dashboard/SidebarDashboardCard.h"

#include "Model/Records/Dashboard.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/WindowRequests.h"
#include "Tallyfern/document/logic/WindowState.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include <algorithm>

#include <utility>

namespace tallyfern::ui {
namespace {

// Data that items carry beside Qt's own roles: the index into m_rows, the badge text, and the icon
// to use while selected. The index is stored because a drag moves items before m_rows is rebuilt,
// so for a moment an item's position and its row differ.
constexpr int kRowIndexRole = Qt::UserRole + 1;
constexpr int kBadgeRole = Qt::UserRole + 2;
constexpr int kSelectedIconRole = Qt::UserRole + 3;
constexpr int kIconSide = 16;

// Draws a row's count in a capsule at its trailing edge.
class SidebarRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // A selected row draws its symbol in the highlighted-text colour, so a blue symbol stays
    // visible on the blue selection.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The role is set just for rows with a known symbol. A row with a round colour mark has no
        // value here and keeps that mark on the selection.
        const QVariant selected = index.data(kSelectedIconRole);
        if (option->state.testFlag(QStyle::State_Selected) && selected.isValid()) {
            option->icon = selected.value<QIcon>();
        }
    }

public:
    // Draws the item with the style's control and the badge on top. The base class's paint() is
    // not used, because it would call initStyleOption() again on its own copy and bring back the
    // full title in place of the shortened one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString badge = index.data(kBadgeRole).toString();
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        // The extra 12 pixels leave 6 on either side of the centred text. Zero stands for "no
        // badge" in the room calculation below.
        const int width = badge.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(badge) + 12;
        // The title ends with "…" before the badge instead of running under it.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int iconRoom = opt.icon.isNull() ? 0 : opt.decorationSize.width() + 8;
        // For a row 200 pixels wide with a 16-pixel icon and a badge text of 10, the icon takes 24
        // and the badge 22 + 14, so the title gets 200 - 24 - 6 - 36 = 134. In a very narrow row
        // the result can be negative, hence the max() on the next line.
        const int room = opt.rect.width() - iconRoom - 6 - (width ? width + 14 : 0);
        opt.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, std::max(room, 0));
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (badge.isEmpty()) {
            return;
        }
        // The font, pen, brush and render hint set from here on would otherwise leak into the rows
        // painted after this one with the same painter.
        painter->save();
        painter->setFont(font);
        // The capsule sits near the trailing edge and is centred on the row's height. With a rect
        // from 0 to 199 and a width of 22 it starts at x = 199 - 22 - 8 = 169. Its height of 18
        // matches the corner radius of 9 used below, which makes the ends half circles.
        const QRect capsule(option.rect.right() - width - 8, option.rect.center().y() - 9, width,
                            18);
        painter->setRenderHint(QPainter::Antialiasing);
        const SidebarBadgeInk ink =
            sidebarBadgeInk(option.palette, option.state.testFlag(QStyle::State_Selected));
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink.fill);
        painter->drawRoundedRect(capsule, 9, 9);
        painter->setPen(ink.text);
        painter->drawText(capsule, Qt::AlignCenter, badge);
        painter->restore();
    }
};

Rgba rgbaOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// The row's symbol in its colour (the secondary colour when it has none); a round mark of the
// colour for a row without a symbol the table knows.
QIcon rowIcon(const SidebarRowData& row) {
    // The empty check and the table lookup decide together. The code that fills kSelectedIconRole
    // repeats the same test and has to stay in step with it, or a round mark would turn into a
    // symbol when its row is selected.
    if (row.icon.empty() || !hasSymbolIcon(row.icon)) {
        return ShellPalette::mark(row.color);
    }
    return symbolIcon(row.icon,
                      row.color ? ShellPalette::color(*row.color) : ShellPalette::secondaryText());
}

} // namespace

// Works out both badge colours from the palette alone, so the delegate can call it for each paint.
// The fill is chosen first, since the text colour depends on how that fill looks over the row's
// background.
SidebarBadgeInk sidebarBadgeInk(const QPalette& palette, bool selected) {
    const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
    QColor fill = ink;
    // White selected text has a luminance of 1, so its capsule is black. At 12 percent opacity
    // that takes a blue channel of 255 down to about 224, which moves the background away from the
    // text and not towards it.
    if (selected) {
        // The selection is only as deep as its text needs, so a capsule of the text's own colour
        // would lighten it under the count below what reads: the capsule shades it the other way.
        fill = relativeLuminance(rgbaOf(ink)) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    }
    fill.setAlphaF(0.12f);
    // An unselected count starts from the dimmer placeholder colour and a selected one from the
    // ink itself. This is a starting point, and readableColor() below has the last word.
    const QColor preferred = selected ? ink : palette.color(QPalette::PlaceholderText);
    // The capsule over each background the row can have.
    std::vector<Rgba> under;
    for (const auto role : selected ? std::vector{QPalette::Highlight}
                                    : std::vector{QPalette::Window, QPalette::Base}) {
        // The fill is translucent, so contrast has to be measured against the blended result and
        // not against the fill colour by itself.
        under.push_back(composited(rgbaOf(fill), rgbaOf(palette.color(role))));
    }
    const Rgba text = readableColor(rgbaOf(preferred), rgbaOf(ink), under,
                                    kMinimumTextContrast + kAntialiasingMargin);
    // The fill keeps its alpha and is blended when painted, while the text is built from three
    // channels and is therefore opaque.
    return {fill, QColor::fromRgbF(static_cast<float>(text.red), static_cast<float>(text.green),
                                   static_cast<float>(text.blue))};
}

// Creates the widgets, connects them, and ends with a first upkeep and reload. The context is kept
// by reference and used again in the destructor, so it must outlive the view.
SidebarView::SidebarView(DocumentContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(0);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy the list would not emit customContextMenuRequested, and
    // showContextMenu() would not run.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setIconSize(QSize(kIconSide, kIconSide));
    m_list->setSpacing(1);
    m_list->setItemDelegate(new SidebarRowDelegate(m_list));
    // Neither the list nor its viewport fills its background, so what lies behind the sidebar
    // shows through between and under the rows.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_list, 1);

    // The footer: the history toggle at the leading edge, and centred over the whole width the
    // item count or, for a document with a PIN, the lock button.
    auto* footer = new QWidget(this);
    auto* footerLayout = new QGridLayout(footer);
    footerLayout->setContentsMargins(4, 8, 4, 0);
    m_history = new QToolButton(footer);
    m_history->setObjectName(QStringLiteral("historyToggle"));
    m_history->setCheckable(true);
    m_history->setText(QStringLiteral("History"));
    m_history->setToolTip(QStringLiteral("History"));
    m_history->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The symbol turns to the highlighted-text colour while the toggle is on its highlight.
    QIcon historyIcon;
    // One icon holds both pixmaps, keyed by the On and Off states, so the button switches colour
    // by itself when toggled and no handler has to replace the icon.
    for (const auto& [state, colour] :
         {std::pair{QIcon::Off, ShellPalette::secondaryText()},
          std::pair{QIcon::On, palette().color(QPalette::HighlightedText)}}) {
        historyIcon.addPixmap(symbolPixmap("clock.arrow.trianglehead.counterclockwise.rotate.90",
                                           QSize(14, 14), colour, devicePixelRatioF()),
                              QIcon::Normal, state);
    }
    m_history->setIcon(historyIcon);
    m_history->setIconSize(QSize(14, 14));
    m_history->setFixedSize(26, 26);
    m_history->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 13px; }"
                       "QToolButton:checked { background: palette(highlight); border-color: "
                       "palette(highlight); }"));
    footerLayout->addWidget(m_history, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* centre = new QWidget(footer);
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->setSpacing(4);
    m_countIcon = new QLabel(centre);
    m_countIcon->setPixmap(symbolPixmap("bolt.fill", QSize(11, 11), ShellPalette::secondaryText(),
                                        devicePixelRatioF()));
    centreRow->addWidget(m_countIcon);
    m_count = new QLabel(centre);
    m_count->setObjectName(QStringLiteral("itemCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setForegroundRole(QPalette::PlaceholderText);
    QFont footnote = m_count->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_count->setFont(footnote);
    centreRow->addWidget(m_count);
    m_lock = new QToolButton(centre);
    m_lock->setObjectName(QStringLiteral("lockButton"));
    m_lock->setAutoRaise(true);
    m_lock->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_lock->setIconSize(QSize(14, 14));
    centreRow->addWidget(m_lock);
    // This is the same grid cell as the history button. Sharing it centres the count over the full
    // footer width; in a column of its own it would be pushed aside by the 26-pixel button.
    footerLayout->addWidget(centre, 0, 0, Qt::AlignCenter);
    layout->addWidget(footer);

    // Folders are reordered by dragging; the list moves the row, the store takes the new order
    // and the rows are rebuilt from it.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int row) {
                folderRowsMoved(start, end, row);
            });
    // The order of these two connections matters to what the cards see: the window's selection is
    // updated first, then the cards take the items' selected state.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SidebarView::selectionFromList);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SidebarView::markSelectedCards);
    // While the window shows a page that has no row (History), no row is current either: the
    // list would otherwise make its first row current when it takes the focus, and draw it
    // framed as if it were the page shown. A click or a key still selects a row as before.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A click or key applies its selection before the current index changes, so
                // hasSelection() is already true then and the index stays. A bare focus change has
                // no selection and is undone. The nested call emits the signal again with an
                // invalid index, which stops at the isValid() test.
                if (!m_syncing && current.isValid() &&
                    !m_list->selectionModel()->hasSelection()) {
                    m_list->selectionModel()->setCurrentIndex(QModelIndex(),
                                                              QItemSelectionModel::NoUpdate);
                }
            });
    // The "add folder" row is handled on click. The stored index is checked against m_rows before
    // use, and without an installed handler the click has no effect.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = item->data(kRowIndexRole).toInt();
        if (index >= 0 && index < static_cast<int>(m_rows.size()) &&
            m_rows[static_cast<std::size_t>(index)].kind == SidebarRowData::Kind::addFolder &&
            m_newFolder) {
            m_newFolder();
        }
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &SidebarView::showContextMenu);
    connect(m_history, &QToolButton::toggled, this, [this](bool on) {
        // toggled also fires when syncListSelection() calls setChecked(). Without this test,
        // following a selection change would count as a press and change the selection again.
        if (m_syncing) {
            return;
        }
        WindowState& state = m_context.windowState();
        const auto toggle = SidebarModel::toggleHistory(
            m_context.store(), on, state.sidebarSelection(), m_previousSelection);
        // The remembered selection is stored before the window state is set, because setting the
        // state can run listeners, and they should find this member already up to date.
        m_previousSelection = toggle.previous;
        state.setSidebarSelection(toggle.selection);
    });
    connect(m_lock, &QToolButton::clicked, this, [this] { m_context.editGuard().toggleLock(); });

    DocumentBridge& bridge = m_context.bridge();
    // Upkeep comes first because it may replace the selection after dashboards change, and
    // reload() hands the current selection to the model when it asks for the rows.
    connect(&bridge, &DocumentBridge::storeChanged, this, [this] {
        runUpkeep();
        reload();
    });
    connect(&bridge, &DocumentBridge::lockChanged, this, &SidebarView::reload);
    connect(&bridge, &DocumentBridge::preferencesChanged, this, &SidebarView::reload);
    m_stateListener = m_context.windowState().addListener([this] { syncListSelection(); });

    runUpkeep();
    reload();
}

SidebarView::~SidebarView() {
    // The listener captures this, so it must be gone before the view is, or a later selection
    // change would call into a destroyed object.
    m_context.windowState().removeListener(m_stateListener);
}

// An unchanged count returns early, so setting 0 on a new view does nothing. Otherwise the count
// is stored, the model may propose another selection for it, and the reload comes last so that the
// rows are built from both new values.
void SidebarView::setNoticeCount(std::int64_t count) {
    if (count == m_noticeCount) {
        return;
    }
    m_noticeCount = count;
    if (auto next = SidebarModel::upkeepAfterNoticesChanged(
            m_context.store(), count, m_context.windowState().sidebarSelection())) {
        m_context.windowState().setSidebarSelection(next);
    }
    reload();
}

// Asks the model whether the selection has to change for the store's present dashboards. An empty
// answer leaves the selection as it is.
void SidebarView::runUpkeep() {
    if (auto next = SidebarModel::upkeepAfterDashboardsChanged(
            m_context.store(), m_context.windowState().sidebarSelection())) {
        m_context.windowState().setSidebarSelection(next);
    }
}

// Brings the list, cards, footer and selection in line with the store. Rows that differ just in
// content are updated in place, and a different structure or a pending m_rebuildList clears the
// list and builds it anew. When the rows are equal, the cards, footer and selection are still
// refreshed.
void SidebarView::reload() {
    const bool unlocked = m_context.editGuard().isEditorUnlocked();
    SidebarModel::Inputs inputs;
    inputs.noticeCount = m_noticeCount;
    // Folder badges are shown when the preference has never been set.
    inputs.showFolderBadges = m_context.defaults().boolean("showFolderBadges").value_or(true);
    inputs.editorUnlocked = unlocked;
    inputs.selection = m_context.windowState().sidebarSelection();
    auto rows = SidebarModel::rows(m_context.store(), inputs);

    // Clearing and refilling the list emits selection signals. With the flag set,
    // selectionFromList() ignores them; otherwise an intermediate state of the list could be
    // written to the window as the user's choice.
    m_syncing = true;
    if (rows != m_rows && !m_rebuildList && sameShape(rows, m_rows)) {
        updateRowsInPlace(rows);
    } else if (rows != m_rows || m_rebuildList) {
        // The flag is used up here, so one drop forces one full rebuild and later reloads can
        // update in place again.
        m_rebuildList = false;
        m_rows = std::move(rows);
        m_list->clear(); // takes the header's button with it
        // The button was deleted along with the list's items. The pointer stays null unless a
        // header below makes a new one, which is what setNewFolderHandler() tests before touching
        // it.
        m_addFolder = nullptr;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const SidebarRowData& row = m_rows[i];
            QString text = QString::fromStdString(row.title);
            // Passing the list as parent appends the item to it, so the items follow the order of
            // m_rows from the start.
            auto* item = new QListWidgetItem(m_list);
            item->setData(kRowIndexRole, static_cast<int>(i));
            if (row.kind == SidebarRowData::Kind::sectionHeader) {
                // A header is enabled but not selectable, so it draws normally and can hold a
                // working button without ever becoming the selected row.
                item->setFlags(Qt::ItemIsEnabled);
                QFont font = item->font();
                font.setBold(true);
                font.setPointSizeF(font.pointSizeF() * 0.85);
                item->setFont(font);
                item->setForeground(ShellPalette::secondaryText());
                if (row.showsAddButton) {
                    m_list->setItemWidget(item, makeAddFolderButton());
                }
            } else {
                item->setIcon(rowIcon(row));
                if (!row.icon.empty() && hasSymbolIcon(row.icon)) {
                    item->setData(
                        kSelectedIconRole,
                        symbolIcon(row.icon, m_list->palette().color(QPalette::HighlightedText)));
                }
                Qt::ItemFlags flags = Qt::ItemIsEnabled;
                // A tag is what the window's selection is compared with and set from, so a row
                // without one cannot be selected. It stays enabled and can still be clicked, which
                // the "add folder" row relies on.
                if (row.tag) {
                    flags |= Qt::ItemIsSelectable;
                }
                if (row.kind == SidebarRowData::Kind::folder) {
                    flags |= Qt::ItemIsDragEnabled;
                }
                item->setFlags(flags);
                if (row.kind == SidebarRowData::Kind::addFolder ||
                    row.kind == SidebarRowData::Kind::placeholder) {
                    item->setForeground(ShellPalette::secondaryText());
                }
                if (row.badge) {
                    item->setData(kBadgeRole, QString::fromStdString(*row.badge));
                }
            }
            item->setText(text);
            item->setSizeHint(QSize(0, row.kind == SidebarRowData::Kind::sectionHeader ? 26 : 28));
            // A card needs the dashboard's id, because refreshPinnedCards() looks the dashboard up
            // by it. The card is created without content here and filled in that later step.
            if (row.pinnedWidgetId && row.tag && row.tag->id) {
                // The pinned card draws the row itself: the item keeps its text for search
                // and accessibility but shows none.
                item->setText(QString());
                item->setIcon(QIcon());
                item->setData(Qt::AccessibleTextRole, text);
                auto* card = new SidebarDashboardCard(m_context);
                m_list->setItemWidget(item, card);
                item->setSizeHint(QSize(0, 62));
            }
        }
    }
    // This must follow the row update, since it reads m_rows through the indices stored in the
    // items. It also runs when the rows are equal, so the cards are handed the store's current
    // dashboards on each reload.
    refreshPinnedCards();
    reloadFooter();
    m_syncing = false;
    // Called after the flag is cleared, because syncListSelection() sets the flag itself and
    // resets it to false at its end. The flag is a plain bool and does not count nested uses.
    syncListSelection();
    // Repeated here because the selection may not have changed in this pass, and then no signal
    // would mark the cards.
    markSelectedCards();
}

// Shows the question without blocking and returns at once. The box deletes itself when closed, so
// the returned pointer must not be kept beyond that.
QMessageBox* SidebarView::confirmDeleteDashboard(const std::string& dashboardId) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete this dashboard?"),
                        QStringLiteral("Delete this dashboard?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteDashboardConfirmation"));
    box->setInformativeText(QStringLiteral("Its widgets are deleted with it."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    box->setDefaultButton(QMessageBox::Cancel);
    // The id is copied into the handler, since the caller's string may be gone by the time the
    // button is pressed. deleteDashboard() also returns the selection to show afterwards.
    connect(remove, &QPushButton::clicked, this, [this, dashboardId] {
        m_context.windowState().setSidebarSelection(
            SidebarModel::deleteDashboard(m_context.store(), dashboardId));
    });
    box->open();
    return box;
}

void SidebarView::refreshPinnedCards() {
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // qobject_cast gives null for rows without a widget and for the header's button holder, so
        // just the pinned cards go on from here.
        auto* card = qobject_cast<SidebarDashboardCard*>(m_list->itemWidget(item));
        if (!card) {
            continue;
        }
        const auto& row = m_rows[static_cast<std::size_t>(item->data(kRowIndexRole).toInt())];
        for (const Dashboard& dashboard : m_context.store().dashboards()) {
            if (row.tag && dashboard.dashboardId == row.tag->id) {
                card->update(dashboard);
            }
        }
    }
}

// A pinned card stands on its row's selection fill when the row is selected, so it draws in the
// selected text's colour there, as the other rows' names and symbols do.
void SidebarView::markSelectedCards() {
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (auto* card = qobject_cast<SidebarDashboardCard*>(m_list->itemWidget(item))) {
            card->setSelected(item->isSelected());
        }
    }
}

QList<SidebarDashboardCard*> SidebarView::pinnedCards() const {
    QList<SidebarDashboardCard*> cards;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto* card = qobject_cast<SidebarDashboardCard*>(m_list->itemWidget(m_list->item(i)))) {
            cards << card;
        }
    }
    return cards;
}

// The same rows in the same order: only titles, counts and colours can differ, and the list's
// items take them in place (selection, scroll position and the pinned cards stay).
bool SidebarView::sameShape(const std::vector<SidebarRowData>& a,
                            const std::vector<SidebarRowData>& b) {
    // Comparing the sizes first makes it valid to index both vectors with the same i below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].tag != b[i].tag ||
            a[i].showsAddButton != b[i].showsAddButton ||
            a[i].pinnedWidgetId != b[i].pinnedWidgetId) {
            return false;
        }
    }
    return true;
}

// Expects rows to have the same shape as m_rows, as sameShape() checks, so that each stored index
// is valid in both. It compares old and new row by row and touches just the items whose data
// differs.
void SidebarView::updateRowsInPlace(std::vector<SidebarRowData> rows) {
    for (int index = 0; index < m_list->count(); ++index) {
        QListWidgetItem* item = m_list->item(index);
        const auto i = static_cast<std::size_t>(item->data(kRowIndexRole).toInt());
        const SidebarRowData& row = rows[i];
        const SidebarRowData& was = m_rows[i];
        if (row == was) {
            continue;
        }
        const QString text = QString::fromStdString(row.title);
        // A pinned row keeps its visible text empty, because its card draws the title. The new
        // title goes to the accessibility role alone; setting it as text would draw it underneath
        // the card.
        if (row.pinnedWidgetId) {
            item->setData(Qt::AccessibleTextRole, text);
        } else if (item->text() != text) {
            item->setText(text);
        }
        if (row.badge != was.badge) {
            // An empty QVariant clears the role, so paint() reads an empty string and draws no
            // capsule.
            item->setData(kBadgeRole, row.badge ? QString::fromStdString(*row.badge) : QVariant());
        }
        if (!row.pinnedWidgetId && row.kind != SidebarRowData::Kind::sectionHeader &&
            (row.icon != was.icon || row.color != was.color)) {
            item->setIcon(rowIcon(row));
            // Both icons change together. If the new icon has no known symbol, the selected
            // variant is cleared, or the old symbol would come back when the row is selected.
            item->setData(kSelectedIconRole,
                          !row.icon.empty() && hasSymbolIcon(row.icon)
                              ? QVariant(symbolIcon(
                                    row.icon, m_list->palette().color(QPalette::HighlightedText)))
                              : QVariant());
        }
    }
    // Replaced after the loop, because the loop compares against the old rows.
    m_rows = std::move(rows);
}

// The lock button and the count with its symbol take turns in the centre of the footer: showsLock
// decides which is visible, and the texts and icon are set in either case.
void SidebarView::reloadFooter() {
    const auto footer =
        SidebarModel::footer(m_context.store(), m_context.editGuard().isEditorUnlocked());
    m_lock->setVisible(footer.showsLock);
    m_count->setVisible(!footer.showsLock);
    m_countIcon->setVisible(!footer.showsLock);
    m_count->setText(QString::fromStdString(footer.text));
    // The text names the state for tooltips and screen readers; the button shows the symbol.
    m_lock->setText(footer.unlocked ? QStringLiteral("Unlocked") : QStringLiteral("Locked"));
    m_lock->setIcon(symbolIcon(footer.icon, footer.unlocked
                                                ? ShellPalette::color(ColorSetting::yellow)
                                                : ShellPalette::secondaryText()));
    m_lock->setToolTip(footer.unlocked ? QStringLiteral("Lock editing")
                                       : QStringLiteral("Unlock editing"));
}

// Carries the window's selection over to the history button and the list, the opposite direction
// of selectionFromList(). It is the WindowState listener and also the closing step of reload().
void SidebarView::syncListSelection() {
    const auto& selection = m_context.windowState().sidebarSelection();
    m_syncing = true;
    m_history->setChecked(selection && selection->isHistory());
    QListWidgetItem* selected = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const auto& row = m_rows[static_cast<std::size_t>(item->data(kRowIndexRole).toInt())];
        // The placeholder row never shows as selected.
        if (row.tag && selection && *row.tag == *selection &&
            row.kind != SidebarRowData::Kind::placeholder) {
            selected = item;
        }
    }
    if (selected) {
        // In single-selection mode this also selects the item and drops the previous selection.
        m_list->setCurrentItem(selected);
    } else {
        // Reached when the selection has no row, as with History, or when there is none. Clearing
        // the selection leaves the current item in place, so that is reset separately; otherwise
        // its focus frame could remain.
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
    m_syncing = false;
}

void SidebarView::selectionFromList() {
    if (m_syncing) {
        return;
    }
    const auto items = m_list->selectedItems();
    // An empty list selection is not passed on, so the window keeps its page when the list merely
    // loses its highlight.
    if (items.isEmpty()) {
        return;
    }
    const auto& row = m_rows[static_cast<std::size_t>(items.front()->data(kRowIndexRole).toInt())];
    if (row.tag) {
        m_context.windowState().setSidebarSelection(row.tag);
    }
}

void SidebarView::showContextMenu(const QPoint& position) {
    QListWidgetItem* item = m_list->itemAt(position);
    if (!item) {
        return;
    }
    // A copy and not a reference: menu.exec() runs an event loop in which a reload can replace
    // m_rows, and the action handlers capture the row as well.
    const auto row = m_rows[static_cast<std::size_t>(item->data(kRowIndexRole).toInt())];
    const bool unlocked = m_context.editGuard().isEditorUnlocked();
    std::vector<SidebarMenuEntry> entries;
    if (row.kind == SidebarRowData::Kind::dashboard && row.tag && row.tag->id) {
        entries = SidebarModel::dashboardMenu(m_context.store(), *row.tag->id, unlocked);
    } else if (row.kind == SidebarRowData::Kind::folder) {
        // The "Folders" header has its own one-entry menu and returns right away. The other rows
        // collect entries from the model, and if none come back, no menu opens.
        entries = SidebarModel::folderMenu(m_context.store(), unlocked);
    } else if (row.kind == SidebarRowData::Kind::sectionHeader && row.showsAddButton &&
               m_newFolder) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Add Folder"), this, [this] { m_newFolder(); });
        menu.exec(m_list->viewport()->mapToGlobal(position));
        return;
    }
    if (entries.empty()) {
        return;
    }
    QMenu menu(this);
    for (const SidebarMenuEntry& entry : entries) {
        QAction* action = menu.addAction(actionText(entry.title));
        // Entry and row are captured by value, since the loop variable is gone when an action is
        // triggered. The row tells the settings action whether to open the folder or the dashboard
        // editor.
        connect(action, &QAction::triggered, this, [this, entry, row] {
            WindowState& state = m_context.windowState();
            switch (entry.action) {
            case SidebarMenuAction::addDashboard:
                // Adding returns the selection to move to, so the window switches to it in the
                // same step.
                state.setSidebarSelection(SidebarModel::addDashboard(m_context.store()));
                break;
            case SidebarMenuAction::deleteDashboard:
                confirmDeleteDashboard(*row.tag->id);
                break;
            case SidebarMenuAction::settings:
                if (row.kind == SidebarRowData::Kind::folder && row.tag && row.tag->id &&
                    m_folderSettings) {
                    m_folderSettings(*row.tag->id);
                } else if (row.kind == SidebarRowData::Kind::dashboard && row.tag && row.tag->id) {
                    m_context.requests().openDashboardEditor(*row.tag->id);
                }
                break;
            }
        });
    }
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

// Translates a move in list rows into a move in folder positions. m_rows still has the order from
// before the drag, so the position of its first folder row is the offset between the two.
void SidebarView::folderRowsMoved(int start, int end, int destination) {
    if (m_syncing) {
        return;
    }
    const auto first = std::ranges::find_if(
        m_rows, [](const SidebarRowData& row) { return row.kind == SidebarRowData::Kind::folder; });
    if (first == m_rows.end()) {
        return;
    }
    // The moved rows' indices were taken before the move, as the store's folder positions are.
    const int firstFolder = static_cast<int>(first - m_rows.begin());
    const int folderCount = static_cast<int>(m_context.store().folders().size());
    std::vector<std::size_t> from;
    // With the first folder at row 4 and three folders, dragging row 4 below the last one gives
    // start and end 4 and destination 7, so from is {0} and to is 3. Rows outside the folder range
    // are skipped.
    for (int row = start; row <= end; ++row) {
        if (row - firstFolder >= 0 && row - firstFolder < folderCount) {
            from.push_back(static_cast<std::size_t>(row - firstFolder));
        }
    }
    if (from.empty()) {
        return;
    }
    // The upper limit is the folder count itself, since "after the last folder" is a valid target.
    // A drop at row 1 with the first folder at row 4 gives -3 and becomes 0.
    const int to = std::clamp(destination - firstFolder, 0, folderCount);
    SidebarModel::moveFolders(m_context.store(), from, static_cast<std::size_t>(to));
    // The list is rebuilt from the store's order once the drop is over, also when the order did
    // not change (a folder dropped above the header goes back among the folders).
    m_rebuildList = true;
    // Queued, because this runs inside the list's own move signal. The rebuild deletes the items,
    // and the list must finish handling the drop first.
    QMetaObject::invokeMethod(this, &SidebarView::reload, Qt::QueuedConnection);
}

// The handler may arrive before or after the header's button exists: an existing button is enabled
// or disabled here, and a later one reads m_newFolder when it is made.
void SidebarView::setNewFolderHandler(std::function<void()> handler) {
    m_newFolder = std::move(handler);
    if (m_addFolder) {
        m_addFolder->setEnabled(static_cast<bool>(m_newFolder));
    }
}

// The "Folders" header's trailing button; the row's title is drawn by the list beneath it.
QWidget* SidebarView::makeAddFolderButton() {
    auto* holder = new QWidget(m_list);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 4, 0);
    // The stretch pushes the button to the trailing edge and leaves the rest of the translucent
    // holder empty, so the title below stays visible.
    row->addStretch(1);
    m_addFolder = new QToolButton(holder);
    m_addFolder->setObjectName(QStringLiteral("addFolderButton"));
    m_addFolder->setAutoRaise(true);
    m_addFolder->setToolTip(QStringLiteral("Add Folder"));
    m_addFolder->setIcon(symbolIcon("plus.circle", ShellPalette::secondaryText()));
    m_addFolder->setIconSize(QSize(14, 14));
    m_addFolder->setFixedSize(22, 22);
    m_addFolder->setEnabled(static_cast<bool>(m_newFolder));
    connect(m_addFolder, &QToolButton::clicked, this, [this] {
        if (m_newFolder) {
            m_newFolder();
        }
    });
    row->addWidget(m_addFolder);
    return holder;
}

QStringList SidebarView::rowTitles() const {
    QStringList titles;
    for (const auto& row : m_rows) {
        titles << QString::fromStdString(row.title);
    }
    return titles;
}

QStringList SidebarView::rowBadges() const {
    QStringList badges;
    for (const auto& row : m_rows) {
        // A row without a badge adds an empty string, which keeps this list the same length as
        // rowTitles() and lets both be read by the same index.
        badges << QString::fromStdString(row.badge.value_or(""));
    }
    return badges;
}

} // namespace tallyfern::ui
