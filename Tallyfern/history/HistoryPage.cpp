/*
 * Lists one year of history in a sortable table under a year menu, shows the selected day in the
 * inspector and deletes stored days. The loader supplies years and rows; each change it reports
 * runs refresh, which updates the menu, the model, the selection and then the visible page. The
 * chosen row's id is kept apart from the table, so it survives a replacement of the rows, and
 * m_applying tells such replacements from the user's own clicks. A deletion passes from the row
 * menu through a confirmation and the edit guard to removeDay.
 */
#include "Tallyfern/history/HistoryPage.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/components/UnavailablePage.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/InspectorPanel.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/history/HistoryYearTableModel.h"
#include "Tallyfern/history/logic/HistoryColumns.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

constexpr std::string_view kHistorySymbol = "clock.arrow.trianglehead.counterclockwise.rotate.90";

QWidget* makeProgress(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(12);
    // This stretch and the one at the end hold the bar and its text together in the middle of the
    // page.
    layout->addStretch(1);
    auto* bar = new QProgressBar(panel);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(120);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("Computing…"), panel);
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    text->setFont(font);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text);
    layout->addStretch(1);
    return panel;
}

} // namespace

// context is held by reference, here and in the loader's callback, so it has to outlive the page.
HistoryPage::HistoryPage(DocumentContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_loader(std::make_unique<HistoryYearLoader>(
          context.snapshots(), context.executor(),
          [&context] {
              return liveToday(context.snapshots(), context.store(), context.clock());
          })),
      m_model(new HistoryYearTableModel(this)), m_sorted(new HistoryYearSortModel(this)) {
    setObjectName(QStringLiteral("historyPage"));
    m_sorted->setSourceModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(m_header);
    buildContent();
    layout->addWidget(m_stack, 1);

    // Comes after both build calls because refresh uses the menu, the table and the stack. The
    // direct refresh below fills the page even if show() reports no change at once.
    m_loader->setChangeHandler([this] { refresh(); });
    m_loader->show();
    refresh();
}

// The loader is destroyed as a member, before the QWidget base deletes the widgets its change
// handler works on.
HistoryPage::~HistoryPage() = default;

void HistoryPage::buildHeader() {
    m_header = new HeaderBackground(this);
    m_header->setObjectName(QStringLiteral("historyHeader"));
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("History"), m_header);
    title->setObjectName(QStringLiteral("historyTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* symbol = new QLabel(m_header);
    // The symbol is as tall as a line of the title's font, so the two keep their proportion at
    // other font sizes.
    const int side = QFontMetrics(titleFont).height();
    symbol->setPixmap(symbolPixmap(kHistorySymbol, QSize(side, side),
                                   palette().color(QPalette::Text), devicePixelRatioF()));
    row->addWidget(symbol);
    row->addWidget(title);
    row->addStretch(1);
    m_yearLabel = new QLabel(QStringLiteral("Year"), m_header);
    m_yearLabel->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_yearLabel);
    m_yearMenu = new QComboBox(m_header);
    m_yearMenu->setObjectName(QStringLiteral("historyYearMenu"));
    m_yearMenu->setAccessibleName(QStringLiteral("Year"));
    m_yearMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_yearMenu);
    // activated is sent for the user's choice only, not for setCurrentIndex, so refreshYearMenu
    // can't start a load through it. Choosing the year already selected does nothing.
    connect(m_yearMenu, &QComboBox::activated, this, [this](int index) {
        const QVariant year = m_yearMenu->itemData(index);
        if (year.isValid() && year.toLongLong() != m_loader->selectedYear().value_or(0)) {
            m_loader->selectYear(year.toLongLong());
        }
    });
}

void HistoryPage::buildContent() {
    m_stack = new QStackedWidget(this);
    m_noHistory = makeUnavailablePage(
        QStringLiteral("No History"),
        QStringLiteral("History is tracked automatically as you use Tallyfern."), m_stack,
        "clock.arrow.circlepath");
    m_noHistory->setObjectName(QStringLiteral("historyNoHistory"));
    m_loading = makeProgress(m_stack);
    m_loading->setObjectName(QStringLiteral("historyLoading"));
    m_noData = makeUnavailablePage(QStringLiteral("No Data"),
                                   QStringLiteral("No history found for this year."), m_stack,
                                   "calendar.badge.exclamationmark");
    m_noData->setObjectName(QStringLiteral("historyNoData"));
    // The blanks stand until showContent puts in the notice for the year that can't be read.
    m_unreadable = makeUnavailablePage(QStringLiteral(" "), QStringLiteral(" "), m_stack,
                                       "calendar.badge.exclamationmark");
    m_unreadable->setObjectName(QStringLiteral("historyUnreadable"));
    // Found by object name, so these names have to match the ones makeUnavailablePage gives its
    // labels; showContent uses both pointers without a null check.
    m_unreadableTitle = m_unreadable->findChild<QLabel*>(QStringLiteral("unavailableTitle"));
    m_unreadableText = m_unreadable->findChild<QLabel*>(QStringLiteral("unavailableDescription"));

    m_table = new QTableView(m_stack);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    // The newest day comes first until the user sorts by another column. Sorting happens in
    // m_sorted, so m_model keeps its own row order.
    m_table->sortByColumn(static_cast<int>(HistoryColumn::date), Qt::DescendingOrder);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_table->horizontalHeader();
    // A header has one minimum for all its sections, so it takes the smallest of the columns'
    // least widths. With 60, 80 and 90 it is 60; a larger value would keep the first column from
    // shrinking to its least width.
    int narrowest = historyColumnsLeastWidth();
    for (std::size_t column = 0; column < kHistoryColumnCount; ++column) {
        narrowest =
            std::min(narrowest, historyColumnWidth(static_cast<HistoryColumn>(column)).least);
    }
    header->setMinimumSectionSize(narrowest);
    header->setStretchLastSection(false);
    // The columns follow the table's width, and the page asks the window for room for the least
    // widths beside a scroll bar, so its columns show whole beside the inspector.
    m_table->viewport()->installEventFilter(this);
    fitColumns();
    setMinimumWidth(historyColumnsLeastWidth() + 2 * m_table->frameWidth() +
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table));
    // setModel creates the table's selection model, so this has to follow it, and setting another
    // model later would leave the connection on the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { rowSelectionChanged(); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &HistoryPage::showRowMenu);

    // The cast gives the list a single element type, which the loop needs in order to deduce it.
    for (QWidget* content :
         {m_noHistory, m_loading, m_noData, m_unreadable, static_cast<QWidget*>(m_table)}) {
        m_stack->addWidget(content);
    }
}

void HistoryPage::fitColumns() {
    // The viewport's width already leaves out the frame and a visible scroll bar, so the columns
    // share only the room they really have.
    const HistoryColumnWidths widths = historyColumnWidths(m_table->viewport()->width());
    QHeaderView* header = m_table->horizontalHeader();
    for (std::size_t column = 0; column < kHistoryColumnCount; ++column) {
        const int section = static_cast<int>(column);
        if (header->sectionSize(section) != widths[column]) {
            header->resizeSection(section, widths[column]);
        }
    }
}

bool HistoryPage::eventFilter(QObject* watched, QEvent* event) {
    // Watched on the viewport because a scroll bar that comes or goes resizes it while the table
    // keeps its size. The event is passed on, not consumed.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryPage::refresh() {
    refreshYearMenu();
    // Read at each refresh, so a page left open past midnight picks up the new day the next time
    // it refreshes.
    const Day today = Day::today(m_context.clock());
    // Replacing the rows can drop the selection, and restoreSelection sets it again. While this is
    // true rowSelectionChanged ignores both, so the remembered id and the inspector stay as they
    // were.
    m_applying = true;
    m_model->setRows(historyYearRows(m_loader->rows(), today, interfaceFormatter()));
    restoreSelection();
    m_applying = false;
    // Runs last, so the page it brings to the front already holds the new rows.
    showContent(
        historyYearContent({!m_loader->years().empty(), m_loader->isLoading(),
                            m_loader->rows().empty(), m_loader->isSelectedYearUnreadable()}));
}

void HistoryPage::refreshYearMenu() {
    const auto entries = historyYearMenu(m_loader->years(), m_loader->unreadableYears());
    // The menu is rebuilt only when a year or a title differs, which leaves it undisturbed by
    // refreshes that change rows alone. Comparing the counts first also keeps the index below
    // within entries.
    bool same = m_yearMenu->count() == static_cast<int>(entries.size());
    for (int index = 0; same && index < m_yearMenu->count(); ++index) {
        const auto& entry = entries[static_cast<std::size_t>(index)];
        same = m_yearMenu->itemData(index).toLongLong() == entry.year &&
               m_yearMenu->itemText(index) == QString::fromStdString(entry.title);
    }
    if (!same) {
        // Clearing and refilling move the current index; the blocker keeps those passing states
        // from being signalled.
        const QSignalBlocker blocker(m_yearMenu);
        m_yearMenu->clear();
        for (const auto& entry : entries) {
            m_yearMenu->addItem(QString::fromStdString(entry.title),
                                QVariant::fromValue<qlonglong>(entry.year));
        }
    }
    if (const auto& year = m_loader->selectedYear()) {
        // Searched with the same integer type the entries were stored with. A year not in the list
        // gives -1, which leaves the menu without a choice.
        const int index = m_yearMenu->findData(QVariant::fromValue<qlonglong>(*year));
        if (index != m_yearMenu->currentIndex()) {
            const QSignalBlocker blocker(m_yearMenu);
            m_yearMenu->setCurrentIndex(index);
        }
    }
}

void HistoryPage::showContent(HistoryYearContent content) {
    m_content = content;
    // The header stays whenever the document has history, so another year can be chosen while
    // this one is empty or unreadable.
    m_header->setVisible(content != HistoryYearContent::noHistory);
    switch (content) {
    case HistoryYearContent::noHistory:
        m_stack->setCurrentWidget(m_noHistory);
        break;
    case HistoryYearContent::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case HistoryYearContent::unreadable: {
        // One page serves each unreadable year, so its texts are set anew before it is shown.
        const auto notice = unreadableYearNotice(m_loader->selectedYear().value_or(0));
        m_unreadableTitle->setText(QString::fromStdString(notice.title));
        m_unreadableText->setText(QString::fromStdString(notice.description));
        m_stack->setCurrentWidget(m_unreadable);
        break;
    }
    case HistoryYearContent::noData:
        m_stack->setCurrentWidget(m_noData);
        break;
    case HistoryYearContent::table:
        m_stack->setCurrentWidget(m_table);
        break;
    }
}

// The table's rows are in sorted order, so the index is mapped back before the model is asked.
// With three rows stored oldest first and shown newest first, table row 0 is model row 2. Use the
// answer before the rows next change.
const HistoryYearRow* HistoryPage::selectedRow() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return nullptr;
    }
    return m_model->rowAt(m_sorted->mapToSource(rows.front()).row());
}

void HistoryPage::rowSelectionChanged() {
    if (m_applying) {
        return; // rows came or went; the user's choice stays
    }
    const HistoryYearRow* row = selectedRow();
    // An empty selection forgets the id and also closes the inspector's panel.
    m_selectedId = row ? std::optional(row->id) : std::nullopt;
    WindowState& state = m_context.windowState();
    state.setInspectorPanel(row ? std::optional(InspectorPanel::history(row->day)) : std::nullopt);
}

void HistoryPage::restoreSelection() {
    if (!m_selectedId) {
        return;
    }
    const int row = m_model->rowOf(*m_selectedId);
    const HistoryYearRow* shown = selectedRow();
    // A row that is not in the model, as when another year is shown, keeps its remembered id, so
    // the selection returns when that row does. A row already selected is left alone.
    if (row < 0 || (shown && shown->id == *m_selectedId)) {
        return;
    }
    const QModelIndex index = m_sorted->mapFromSource(m_model->index(row, 0));
    // Rows widens the single index to its whole row, which matters because selectedRows lists only
    // rows selected in all their columns. select leaves the current cell where it is.
    m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

void HistoryPage::showRowMenu(const QPoint& position) {
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // Selecting first makes the menu act on the row under the pointer, and shows that day in the
    // inspector, even if the user then dismisses the menu.
    m_table->selectRow(index.row());
    const HistoryYearRow* row = selectedRow();
    if (!row || !offersHistoryDelete(*row)) {
        return; // today's row is the live document: there is no stored history to delete
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(QStringLiteral("Delete History…"));
    remove->setObjectName(QStringLiteral("actionHistoryDelete"));
    connect(remove, &QAction::triggered, this, &HistoryPage::confirmDeleteSelected);
    // popup returns at once, so the menu has to live on by itself until closing deletes it. The
    // position is in viewport coordinates, hence the mapping through the viewport.
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

void HistoryPage::confirmDeleteSelected() {
    const HistoryYearRow* row = selectedRow();
    // The selection is read again because it may have changed while the menu was open. A set
    // m_confirmation means a question is already on screen, and a second one is not opened.
    if (!row || !offersHistoryDelete(*row) || m_confirmation) {
        return;
    }
    // Copied, since the rows may be replaced while the question is open.
    const Day day = row->day;
    const QString dayText = QString::fromStdString(day.description());
    m_confirmation = new QMessageBox(this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(QStringLiteral("Delete History"));
    m_confirmation->setText(QStringLiteral("Delete History"));
    m_confirmation->setInformativeText(
        QStringLiteral("Are you sure you want to delete the history for %1? This cannot be undone.")
            .arg(dayText));
    QPushButton* remove = m_confirmation->addButton(QStringLiteral("Delete %1").arg(dayText),
                                                    QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("delete"));
    QPushButton* cancel = m_confirmation->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Return then cancels instead of deleting.
    m_confirmation->setDefaultButton(cancel);
    // finished comes however the box is closed, Escape included, and only a click on the delete
    // button counts as consent. m_confirmation is cleared before deleteDay runs, so a new question
    // can be asked afterwards.
    connect(m_confirmation, &QMessageBox::finished, this, [this, remove, day] {
        const bool confirmed = m_confirmation->clickedButton() == remove;
        m_confirmation = nullptr;
        if (confirmed) {
            deleteDay(day);
        }
    });
    m_confirmation->open();
}

void HistoryPage::deleteDay(const Day& day) {
    // Behind the document's lock like every other change of it: with a document-wide edit rule
    // the deletion waits for the PIN, and is dropped on Cancel.
    const bool guarded = m_context.store().scenario().defaultEditRule.has_value();
    // The guarded work may run much later. The QPointer turns null if the page has been destroyed
    // by then, and the day is captured by value for the same reason.
    m_context.editGuard().performGuarded(guarded, [page = QPointer<HistoryPage>(this), day] {
        if (page) {
            page->removeDay(day);
        }
    });
}

void HistoryPage::removeDay(const Day& day) {
    const auto package = m_context.snapshots().documentPackage();
    // Without a package there are no stored snapshots to remove from, so nothing happens.
    if (!package) {
        return;
    }
    if (const auto unwritten = package->removeSnapshot(day)) {
        showDeleteFailure(day, *unwritten); // nothing was changed
        return;
    }
    // The page shows the year again once the provider has read it; the day goes from the
    // inspector at once.
    if (m_selectedId && m_selectedId->starts_with(day.description())) {
        // Relies on row ids beginning with the day's description. Forgetting the id keeps
        // restoreSelection from looking for the deleted day.
        m_selectedId.reset();
    }
    // With a row selected, this also runs rowSelectionChanged, which closes the panel. The
    // explicit call after it covers a panel left open while no row was selected.
    m_table->clearSelection();
    m_context.windowState().setInspectorPanel(std::nullopt);
    // Reports just the year that changed, and comes last so that a refresh it sets off finds the
    // selection already cleared.
    m_context.storedSnapshotsEdited({day.year()});
}

void HistoryPage::showDeleteFailure(const Day& day, const UnwrittenYear& unwritten) {
    const HistoryDeleteFailure failure = historyDeleteFailure(day, unwritten);
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(failure.title),
                                QString::fromStdString(failure.text), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("historyDeleteFailed"));
    // Keeps Qt from reading anything in the failure's text as markup.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QString::fromStdString(failure.informative));
    // The writer's own words are there for whoever asks for them, behind "Show Details…".
    box->setDetailedText(QString::fromStdString(failure.detail));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

} // namespace tallyfern::ui
