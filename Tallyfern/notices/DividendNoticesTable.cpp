/*
 * Shows dividend change notices as a sortable table with snooze, reject and approve buttons in
 * each row. New entries are merged into the model by notice id, a proxy puts the rows in order,
 * and the view draws them. The buttons are real widgets laid over the last column, so they are
 * added whenever rows appear. A press looks the notice up by id in the model, asks through a
 * popover, looks it up once more and then passes it to the owner's handler.
 */
#include "Tallyfern/notices/DividendNoticesTable.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/NaturalTextOrder.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/notices/NoticePopover.h"
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tallyfern::ui {
namespace {

const QString kDash = QStringLiteral("\u2014");

// The columns whose header click is kept; the sort handler in the table's constructor undoes a
// click on the others.
bool isSortable(int column) {
    return column == DividendNoticesModel::symbol || column == DividendNoticesModel::item ||
           column == DividendNoticesModel::folder;
}

// Sorts the text columns in the interface's natural order.
class DividendSortProxy final : public QSortFilterProxyModel {
public:
    explicit DividendSortProxy(QObject* parent)
        : QSortFilterProxyModel(parent), m_order(interfaceLocaleId()) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        // Compares the sort key instead of the cell text, so a row that shows a dash is placed by
        // the value the model supplies for sorting.
        const std::string a =
            left.data(DividendNoticesModel::kSortKeyRole).toString().toStdString();
        const std::string b =
            right.data(DividendNoticesModel::kSortKeyRole).toString().toStdString();
        return m_order.less(a, b);
    }

private:
    NaturalTextOrder m_order;
};

struct ColumnWidth {
    int minimum;
    int ideal;
};
// Minimum and ideal widths; the item column takes what is left.
constexpr ColumnWidth kWidths[] = {{60, 80},  {100, 180}, {80, 120}, {80, 100},
                                   {80, 100}, {60, 80},   {100, 130}};

} // namespace

// ---- Model ----

void DividendNoticesModel::setCurrency(Currency currency) {
    // Rates are turned into text on display, so a new currency needs no change to the entries,
    // only a repaint of the two rate columns.
    if (currency == m_currency) {
        return;
    }
    m_currency = currency;
    // Without rows the last index would be row -1, which is not a valid cell to announce.
    if (!m_entries.empty()) {
        emit dataChanged(index(0, currentRate), index(rowCount() - 1, proposedRate));
    }
}

void DividendNoticesModel::setEntries(const std::vector<NoticeEntryData>& entries) {
    // Merges instead of resetting, so rows that stay keep their button widgets. With A, B, C shown
    // and B, D coming in, C and then A are removed, B is refreshed and D is appended. The map
    // points into `entries` and is used only during this call; ids must be distinct, since rows
    // are matched by id alone.
    std::map<std::string, const NoticeEntryData*> incoming;
    for (const NoticeEntryData& entry : entries) {
        incoming.emplace(entry.id(), &entry);
    }
    // Rows whose notice is gone, from the last so the positions stay valid.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (!incoming.contains(m_entries[static_cast<std::size_t>(row)].id())) {
            beginRemoveRows({}, row, row);
            m_entries.erase(m_entries.begin() + row);
            endRemoveRows();
        }
    }
    // Rows that stay take their new figures; the view's sort places them.
    for (int row = 0; row < rowCount(); ++row) {
        NoticeEntryData& shown = m_entries[static_cast<std::size_t>(row)];
        // The lookup cannot miss here: the loop above has removed the rows whose id is not in the
        // map.
        const NoticeEntryData& fresh = *incoming.at(shown.id());
        // Unchanged rows send no signal, which spares the view and the proxy needless work.
        if (!sameEntries({shown}, {fresh})) {
            shown = fresh;
            emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        }
        // What is left in the map after this loop is exactly the set of ids that have no row yet.
        incoming.erase(shown.id());
    }
    // Walks the list and not the map, so new rows are appended in the order given and not in order
    // of id.
    for (const NoticeEntryData& entry : entries) {
        if (incoming.contains(entry.id())) {
            // The new row's position equals the row count before the append, so it must be
            // announced before push_back.
            beginInsertRows({}, rowCount(), rowCount());
            m_entries.push_back(entry);
            endInsertRows();
        }
    }
}

// The pointer leads into m_entries and may dangle after the next setEntries, so callers copy what
// they need before giving up control. Null when the notice is gone.
const NoticeEntryData* DividendNoticesModel::entry(const std::string& id) const {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [&id](const NoticeEntryData& entry) { return entry.id() == id; });
    return found != m_entries.end() ? &*found : nullptr;
}

int DividendNoticesModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent answers zero, as Qt expects of flat models.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int DividendNoticesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DividendNoticesModel::display(const NoticeEntryData& entry, int column) const {
    const CurrencyFormatter& money = interfaceFormatter();
    switch (column) {
    case symbol:
        return entry.symbol ? qs(*entry.symbol) : kDash;
    case item:
        return qs(entry.itemName);
    case folder:
        return entry.folderName ? qs(*entry.folderName) : kDash;
    case currentRate:
        // A missing current rate reads "None", because the item simply pays no recorded dividend
        // yet; other missing values show a dash.
        return entry.currentDividendAmount
                   ? qs(notices::rateText(*entry.currentDividendAmount, m_currency, money))
                   : QStringLiteral("None");
    case proposedRate: {
        const auto proposed = notices::proposedAmount(entry);
        return proposed ? qs(notices::rateText(*proposed, m_currency, money)) : kDash;
    }
    case change:
        return qs(notices::changeCell(entry).text);
    // The actions column has no text, since its buttons cover the cell.
    default:
        return {};
    }
}

// An empty QVariant leaves the colour to the view. Muted colour marks the folder, the current rate
// and the dashes that stand for missing values; the change column is coloured by its tone.
QVariant DividendNoticesModel::foreground(const NoticeEntryData& entry, int column) const {
    const QPalette palette = QApplication::palette();
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    switch (column) {
    case symbol:
        return entry.symbol ? QVariant() : QVariant(secondary);
    case folder:
    case currentRate:
        return secondary;
    case proposedRate:
        return notices::proposedAmount(entry) ? QVariant() : QVariant(secondary);
    case change:
        switch (notices::changeCell(entry).tone) {
        case notices::ChangeTone::rise:
            // The system colour is adjusted against the palette, so the text is chosen for the
            // background it is drawn on.
            return readableTextColor(systemQColor(SystemColor::green), palette);
        case notices::ChangeTone::fall:
            return readableTextColor(systemQColor(SystemColor::red), palette);
        case notices::ChangeTone::fresh:
            return readableTextColor(systemQColor(SystemColor::blue), palette);
        case notices::ChangeTone::unchanged:
        case notices::ChangeTone::none:
            return secondary;
        }
        return {};
    default:
        return {};
    }
}

QVariant DividendNoticesModel::data(const QModelIndex& index, int role) const {
    // The row is checked before it is used to index m_entries, which does no checking of its own.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const NoticeEntryData& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return display(entry, index.column());
    case Qt::ForegroundRole:
        return foreground(entry, index.column());
    case Qt::FontRole:
        if (index.column() == symbol || index.column() == change) {
            QFont font = QApplication::font();
            font.setWeight(QFont::Medium);
            // Only a real symbol gets the fixed-width face; the dash keeps the normal font. The
            // style hint lets Qt pick another fixed-width font if the named family is not
            // installed.
            if (index.column() == symbol && entry.symbol) {
                font.setFamily(QStringLiteral("monospace"));
                font.setStyleHint(QFont::Monospace);
            }
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Relies on the current rate, proposed rate and change columns being adjacent and in that
        // order; headerData uses the same range.
        if (index.column() >= currentRate && index.column() <= change) {
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case kSortKeyRole:
        switch (index.column()) {
        case symbol:
            return qs(notices::symbolSortValue(entry));
        case folder:
            return qs(notices::folderSortValue(entry));
        // Columns without a sort key of their own fall back to the item name.
        default:
            return qs(entry.itemName);
        }
    // Lets the table learn from a sorted cell which notice it belongs to, without mapping the row
    // back to the model.
    case kNoticeIdRole:
        return qs(entry.id());
    default:
        return {};
    }
}

QVariant DividendNoticesModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        // Titles line up with their cells: figures to the right, texts to the left.
        if (section == actions) {
            return QVariant(Qt::AlignCenter);
        }
        const bool figure = section >= currentRate && section <= change;
        return QVariant((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // Row headers and the roles not handled above keep Qt's default answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const kTitles[] = {"Symbol",        "Item",   "Folder", "Current Rate",
                                          "Proposed Rate", "Change", "Actions"};
    // The titles follow the column order, as kWidths does, so a new column needs an entry in both.
    return section >= 0 && section < kColumnCount ? QString::fromLatin1(kTitles[section])
                                                  : QVariant();
}

// ---- Table ----

DividendNoticesTable::DividendNoticesTable(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)), m_model(new DividendNoticesModel(this)),
      m_proxy(new DividendSortProxy(this)), m_view(new QTableView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Rows on screen are proxy rows, whose numbers differ from the model's once sorted. Code that
    // talks to the view has to use proxy indexes.
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(DividendNoticesModel::kSortKeyRole);
    m_view->setObjectName(QStringLiteral("dividendTable"));
    m_view->setModel(m_proxy);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setAlternatingRowColors(true);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(34);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QHeaderView* header = m_view->horizontalHeader();
    header->setMinimumSectionSize(kWidths[0].minimum);
    // Sets the starting widths; the item column's value gives way to the stretch mode set below.
    for (int column = 0; column < DividendNoticesModel::kColumnCount; ++column) {
        header->resizeSection(column, kWidths[column].ideal);
    }
    header->setSectionResizeMode(DividendNoticesModel::item, QHeaderView::Stretch);
    header->setSectionResizeMode(DividendNoticesModel::actions, QHeaderView::Fixed);
    m_view->setSortingEnabled(true);
    // Runs before the handler below is connected, so this first sort does not pass through it; the
    // remembered column and order change only with a later click on a sortable header.
    m_view->sortByColumn(DividendNoticesModel::item, Qt::AscendingOrder);
    // The rates, the change and the buttons do not sort: a click on their header puts back the
    // order shown before.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (isSortable(column)) {
                    m_sortColumn = column;
                    m_sortOrder = order;
                    return;
                }
                QHeaderView* header = m_view->horizontalHeader();
                // The view has already sorted by the clicked column when this runs. Blocking the
                // header keeps setSortIndicator from calling this handler again, but it also keeps
                // the view from hearing of the change, so the proxy is sorted by hand. Sorted by
                // Folder, a click on Change thus ends with Folder order and its arrow restored.
                const QSignalBlocker block(header);
                header->setSortIndicator(m_sortColumn, m_sortOrder);
                m_proxy->sort(m_sortColumn, m_sortOrder);
            });
    // Inserted rows and a reset leave cells without buttons; both signals lead to the same filling
    // step.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { addActionWidgets(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { addActionWidgets(); });
}

void DividendNoticesTable::setEntries(const std::vector<NoticeEntryData>& entries,
                                      Currency currency) {
    // The currency goes first, so rows inserted or refreshed next are already formatted in it.
    m_model->setCurrency(currency);
    m_model->setEntries(entries);
    // Repeating this after the insert signals costs little, as cells that already have buttons are
    // skipped.
    addActionWidgets();
}

void DividendNoticesTable::addActionWidgets() {
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex cell = m_proxy->index(row, DividendNoticesModel::actions);
        // A row that only got new figures keeps its widget; that works because the buttons hold
        // the notice id and not the figures.
        if (!m_view->indexWidget(cell)) {
            const std::string id =
                cell.data(DividendNoticesModel::kNoticeIdRole).toString().toStdString();
            // The view takes ownership of the widget and deletes it when its row goes.
            m_view->setIndexWidget(cell, makeActions(id));
        }
    }
}

// The row counts in the order shown, not in the model's order. Null when the cell has no buttons.
QWidget* DividendNoticesTable::actionsOfRow(int row) const {
    return m_view->indexWidget(m_proxy->index(row, DividendNoticesModel::actions));
}

QWidget* DividendNoticesTable::makeActions(const std::string& noticeId) {
    // Made without a parent, since setIndexWidget adopts it. The stretches before and after the
    // buttons centre them in the cell.
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("dividendActions"));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    const auto button = [cell, layout](const char* name, std::string_view symbol,
                                       const QColor& tint) {
        auto* made = new QToolButton(cell);
        // The one text serves as both object name and tooltip, so renaming a button changes how it
        // is found as well.
        made->setObjectName(QString::fromLatin1(name));
        made->setToolTip(QString::fromLatin1(name));
        made->setIcon(symbolIcon(symbol, tint));
        made->setAutoRaise(true);
        layout->addWidget(made);
        return made;
    };
    QToolButton* snooze = button("Snooze", "clock", palette().color(QPalette::ButtonText));
    QToolButton* reject =
        button("Reject", "xmark.circle", readableTextColor(systemQColor(SystemColor::red), *this));
    QToolButton* approve = button("Approve", "checkmark.circle",
                                  readableTextColor(systemQColor(SystemColor::green), *this));
    layout->addStretch(1);

    // The buttons find their entry by notice id when pressed, so sorting never misdirects them.
    const auto noticeOf = [this, noticeId]() -> std::optional<Notice> {
        // Returns a copy of the notice, so the caller does not depend on the entry staying in the
        // model while a handler runs.
        const NoticeEntryData* entry = m_model->entry(noticeId);
        return entry ? std::optional(entry->notice) : std::nullopt;
    };
    // The cell is the context object of the three connections, so they end with it, and the
    // captured button, its child, is not used after deletion.
    connect(snooze, &QToolButton::clicked, cell, [this, snooze, noticeOf] {
        NoticePopover::presentSnoozeChoices(snooze, QStringLiteral("Snooze for\u2026"),
                                            notices::snoozeChoices(NoticeType::dividendChange),
                                            [this, noticeOf](std::int64_t days) {
                                                // Looked up when a choice is made, not when the
                                                // popover opens: if the notice has gone meanwhile,
                                                // no handler is called.
                                                if (const auto notice = noticeOf()) {
                                                    m_handlers.snooze(*notice, days);
                                                }
                                            });
    });
    connect(reject, &QToolButton::clicked, cell, [this, reject, noticeOf] {
        NoticePopover::presentConfirmation(reject,
                                           {QStringLiteral("Reject this dividend change?"),
                                            {},
                                            QStringLiteral("Reject"),
                                            true,
                                            true,
                                            true,
                                            0},
                                           [this, noticeOf] {
                                               if (const auto notice = noticeOf()) {
                                                   m_handlers.reject(*notice);
                                               }
                                           });
    });
    connect(approve, &QToolButton::clicked, cell, [this, approve, noticeId, noticeOf] {
        // The question quotes the entry's figures, so the entry is needed before the popover
        // opens; without it none is shown.
        const NoticeEntryData* entry = m_model->entry(noticeId);
        if (!entry) {
            return;
        }
        NoticePopover::presentConfirmation(approve,
                                           {qs(notices::dividendApproveQuestion(
                                                *entry, m_model->currency(), interfaceFormatter())),
                                            QString::fromLatin1(notices::kConfirmRatesHint),
                                            QStringLiteral("Approve"), true, true, false, 260},
                                           [this, noticeOf] {
                                               // The entry pointer from above is deliberately not
                                               // captured, as the model may have changed while the
                                               // question was open; the id is resolved afresh.
                                               if (const auto notice = noticeOf()) {
                                                   m_handlers.approve(*notice);
                                               }
                                           });
    });
    return cell;
}

} // namespace tallyfern::ui
