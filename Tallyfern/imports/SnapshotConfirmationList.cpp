/*
 * Shows the parsed snapshot rows in a two-section table, with a footer for replaced days and the
 * boxes to tick before importing. The constructor makes one tree item per model row, files it by
 * whether the row has issues, and keeps a map from row id to item. After that, refresh() only
 * rewrites check marks, counts, texts and visibility from the model; it neither adds rows nor
 * moves them. Clicks go the other way, into the model's setters, so the model stays the one holder
 * of the choices. Column widths follow the width of the tree's viewport through an event filter.
 */
#include "Tallyfern/imports/SnapshotConfirmationList.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/ImportListParts.h"
#include "Tallyfern/imports/logic/ImportTexts.h"
#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tallyfern::ui {
namespace {

// Puts the count after the translated title: "Errors" with 3 becomes "Errors (3)".
QString sectionTitle(const char* title, std::size_t count) {
    return QStringLiteral("%1 (%2)").arg(QObject::tr(title)).arg(count);
}

} // namespace

SnapshotConfirmationList::SnapshotConfirmationList(csv::SnapshotImportModel& model,
                                                   Currency currency, QWidget* parent)
    : QWidget(parent), m_model(model), m_currency(currency) {
    setObjectName(QStringLiteral("snapshotConfirmationList"));
    const ImportSummaryBar summary = makeSummaryBar(m_model.skippedLines(), this);
    m_summary = summary.summary;

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("snapshotImportRows"));
    m_tree->setColumnCount(9);
    m_tree->setHeaderLabels({QString(), tr("Date"), tr("Net Worth"), tr("Cash"), tr("Debt"),
                             tr("Investment"), tr("Asset"), tr("Income"), tr("Expenses")});
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setFocusPolicy(Qt::NoFocus);
    // Lets the view measure one row and reuse its height, which keeps long histories quick to lay
    // out.
    m_tree->setUniformRowHeights(true);
    // Rows are children of the section items; without this they would be pushed right inside the
    // narrow mark column.
    m_tree->setIndentation(0);
    QHeaderView* header = m_tree->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Every row counts when a column is fitted to its contents, not the first thousand only.
    header->setResizeContentsPrecision(-1);
    // This overload sets the mode of every column, so the date column's own mode has to be set
    // after it.
    header->setSectionResizeMode(QHeaderView::Fixed); // the figures' by fitFigureColumns
    header->resizeSection(markColumn, 30);
    header->setSectionResizeMode(dateColumn, QHeaderView::ResizeToContents);
    // The figure columns are fitted only when the viewport resizes, so its first resize gives them
    // their first widths.
    m_tree->viewport()->installEventFilter(this);
    for (int column = netWorthColumn; column <= expensesColumn; ++column) {
        m_tree->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }

    QFont bold = font();
    bold.setBold(true);
    // Creation order is display order: the ready section stands above the errors.
    m_ready = new QTreeWidgetItem(m_tree);
    m_errors = new QTreeWidgetItem(m_tree);
    for (QTreeWidgetItem* section : {m_ready, m_errors}) {
        // The title sits in the mark column, 30 pixels wide, and would be cut if it did not span
        // the row. The item must already belong to the tree for spanning to take effect, as it
        // does here.
        section->setFirstColumnSpanned(true);
        // Enabled only, so a section title can be neither checked nor selected.
        section->setFlags(Qt::ItemIsEnabled);
        section->setFont(markColumn, bold);
    }
    // Issues decide the section once, here; selecting or deselecting a row later leaves it where
    // it is.
    for (const csv::ParsedSnapshotRow& row : m_model.rows()) {
        addRow(row, row.issues.empty() ? m_ready : m_errors);
    }
    m_ready->setExpanded(true);
    m_errors->setExpanded(true);

    m_footer = new QWidget(this);
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(0);
    footer->addWidget(horizontalDivider(m_footer));
    m_replaced = new QLabel(m_footer);
    m_replaced->setObjectName(QStringLiteral("snapshotReplacedDays"));
    m_replaced->setTextFormat(Qt::PlainText);
    m_replaced->setWordWrap(true);
    m_replaced->setStyleSheet(secondaryTextStyle());
    m_replaced->setContentsMargins(20, 8, 20, 0);
    footer->addWidget(m_replaced);
    // The helper hands back the check box, whose parent widget is the whole bar. The bar is what
    // goes into the layout and what refresh() shows or hides.
    m_acknowledgeCaptured = makeAcknowledgementBar(m_footer);
    m_acknowledgeCaptured->setObjectName(QStringLiteral("snapshotCapturedAcknowledged"));
    footer->addWidget(m_acknowledgeCaptured->parentWidget());
    m_acknowledgeErrors = makeAcknowledgementBar(m_footer);
    m_acknowledgeErrors->setObjectName(QStringLiteral("snapshotErrorsAcknowledged"));
    footer->addWidget(m_acknowledgeErrors->parentWidget());

    connect(m_acknowledgeErrors, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setErrorsAcknowledged(on); });
    connect(m_acknowledgeCaptured, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setCapturedReplacementAcknowledged(on); });
    // Rows without issues report clicks here too; showIssues() opens nothing for them.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == markColumn) {
            showIssues(rowId(*item, markColumn));
        }
    });
    followRowChecks(*m_tree, markColumn, m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(summary.bar);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_footer);
    // Comes last because it writes to the tree items, labels and boxes made above; until then the
    // section titles and footer texts are empty.
    refresh();
}

// Passes the event on after fitting, so the viewport still handles its own resize.
bool SnapshotConfirmationList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize) {
        fitFigureColumns();
    }
    return QWidget::eventFilter(watched, event);
}

// Each figure column is as wide as its widest figure, so that none is cut to read as another
// number; the room left over is shared out evenly, as stretched columns share it. A window too
// narrow for the figures scrolls sideways.
void SnapshotConfirmationList::fitFigureColumns() {
    QHeaderView* header = m_tree->header();
    int used = header->sectionSize(markColumn) + header->sectionSize(dateColumn);
    std::vector<int> widths;
    for (int column = netWorthColumn; column <= expensesColumn; ++column) {
        // The view's own measure of its cells, margins included (public on the base class).
        const QAbstractItemView& view = *m_tree;
        // The header title counts as well as the cells, so neither gets cut.
        widths.push_back(std::max(header->sectionSizeHint(column), view.sizeHintForColumn(column)));
        used += widths.back();
    }
    const int count = static_cast<int>(widths.size());
    // Zero when the columns need more than the viewport offers; they then keep their measured
    // widths.
    const int spare = std::max(0, m_tree->viewport()->width() - used);
    for (int index = 0; index < count; ++index) {
        // The division's remainder goes out one pixel at a time from the left, so no gap is left
        // at the right edge. With 7 columns and 100 spare pixels, each gets 14 and the first two
        // get one more: 2 × 15 + 5 × 14 = 100.
        header->resizeSection(netWorthColumn + index, widths[static_cast<std::size_t>(index)] +
                                                          spare / count +
                                                          (index < spare % count ? 1 : 0));
    }
}

// A zero becomes a dash, so the columns a file leaves at nothing recede. Net worth does not come
// through here, so a net worth of zero is still written as a figure.
void SnapshotConfirmationList::setValue(QTreeWidgetItem* item, int column, const Decimal& value) {
    item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    if (value.isZero()) {
        item->setText(column, QStringLiteral("\u2014"));
        item->setForeground(column, secondaryTextColor(*this));
        return;
    }
    item->setText(column, qs(interfaceFormatter().format(m_currency, value, false)));
    item->setForeground(column, secondaryTextColor(*this));
}

QTreeWidgetItem* SnapshotConfirmationList::addRow(const csv::ParsedSnapshotRow& row,
                                                  QTreeWidgetItem* section) {
    auto* item = new QTreeWidgetItem(section);
    // The id travels with the item, which is how a click finds its way back to the model's row.
    item->setData(markColumn, kRowIdRole, qs(row.id));
    // Fixed-width digits at the widget's own text size keep the dates aligned under each other.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    item->setText(dateColumn, qs(row.day.description()));
    item->setFont(dateColumn, digits);
    const Decimal netWorth = row.netWorth();
    item->setText(netWorthColumn, qs(interfaceFormatter().format(m_currency, netWorth, true)));
    item->setTextAlignment(netWorthColumn, Qt::AlignRight | Qt::AlignVCenter);
    if (netWorth.isNegative()) {
        item->setForeground(netWorthColumn, readableTextColor(qColorOf(ColorSetting::red), *this));
    }
    setValue(item, cashColumn, row.cash);
    setValue(item, debtColumn, row.debt);
    setValue(item, investmentColumn, row.investmentValue);
    setValue(item, assetColumn, row.asset);
    setValue(item, incomeColumn, row.income);
    setValue(item, expensesColumn, row.expenses);
    setRowMark(*item, *this, markColumn, !row.issues.empty(), row.isSelected);
    if (!row.issues.empty()) {
        item->setToolTip(markColumn,
                         plainToolTip(tr("Issues for %1").arg(qs(row.day.description()))));
    }
    // The tree owns the item and the map only points to it. Ids have to be unique, since emplace
    // keeps the first item for a repeated id.
    m_items.emplace(row.id, item);
    return item;
}

// Returns null, opening nothing, when the id is unknown or its row has no issues.
QFrame* SnapshotConfirmationList::showIssues(const std::string& id) {
    QTreeWidgetItem* item = rowItem(id);
    for (const csv::ParsedSnapshotRow& row : m_model.rows()) {
        if (row.id == id && item && !row.issues.empty()) {
            // visualItemRect() answers in viewport coordinates, so the viewport is passed along
            // with it.
            return showRowIssues(m_tree->viewport(), m_tree->visualItemRect(item),
                                 tr("Issues for %1").arg(qs(row.day.description())), row.lineNumber,
                                 row.issues);
        }
    }
    return nullptr;
}

QTreeWidgetItem* SnapshotConfirmationList::rowItem(const std::string& id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

void SnapshotConfirmationList::refresh() {
    {
        // Setting the boxes would otherwise emit itemChanged, as if the user had clicked them. The
        // inner scope ends the blocking once the rows are done.
        const QSignalBlocker block(m_tree);
        for (const csv::ParsedSnapshotRow& row : m_model.rows()) {
            // at() throws for an id that had no item at construction, so the model must not gain
            // rows while this list is in use.
            showRowChoice(*m_items.at(row.id), markColumn, row.isSelected);
        }
    }
    const auto errorCount = m_model.errorRows().size();
    // Counts what the model would import now, not the rows listed under the title.
    m_ready->setText(markColumn, sectionTitle("Ready to Import", m_model.rowsToImport().size()));
    m_errors->setText(markColumn, sectionTitle("Errors", errorCount));
    m_errors->setHidden(errorCount == 0);
    m_summary->setText(qs(csv::snapshotSummaryText(m_model.rows())));

    const auto replaced = m_model.replacedDays();
    const auto captured = m_model.replacedCapturedDays();
    m_replaced->setText(qs(csv::replacedDaysText(replaced)));
    m_replaced->setVisible(!replaced.empty());
    m_acknowledgeCaptured->setText(qs(csv::replaceCapturedText(captured.size())));
    m_acknowledgeCaptured->parentWidget()->setVisible(!captured.empty());
    m_acknowledgeErrors->setText(qs(csv::skipRowsWithErrorsText(errorCount, "snapshot")));
    m_acknowledgeErrors->parentWidget()->setVisible(errorCount > 0);
    // Hides the divider along with the rest when there is nothing to say. Captured days are not
    // tested, so their box is seen only while replaced days or errors keep the footer up.
    m_footer->setVisible(!replaced.empty() || errorCount > 0);
    showChecked(*m_acknowledgeErrors, m_model.errorsAcknowledged());
    showChecked(*m_acknowledgeCaptured, m_model.capturedReplacementAcknowledged());
}

} // namespace tallyfern::ui
