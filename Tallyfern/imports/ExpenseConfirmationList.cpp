/*
 * Shows the parsed expense rows for confirmation and keeps the widgets around them in step with
 * the import model. ExpenseRowsModel presents the rows to the tree, while ticks and the
 * acknowledgement box write to the import model. Nothing here updates itself after such a change:
 * refresh() has to be called, and it first lets the rows move between groups and then adjusts
 * titles, visibility and the box from the new group sizes. The import model is held by reference
 * and must outlive the list.
 */
#include "Tallyfern/imports/ExpenseConfirmationList.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/ImportListParts.h"
#include "Tallyfern/imports/logic/ExpenseImportModel.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// The category of a row as a capsule badge on the faint fill.
class CategoryBadgeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the cell entirely by itself without calling the base class, so a cell without text,
    // such as that of a row without a category, stays blank and gets no empty capsule.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (text.isEmpty()) {
            return;
        }
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        const QFontMetrics metrics(font);
        // The 16 covers the badge's 12 of padding and 2 of space on each side. In a column 120
        // wide the text gets at most 104, the badge is then at most 116 wide, and starting at 2 it
        // ends at 118.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, option.rect.width() - 16);
        const QRectF badge(option.rect.left() + 2,
                           option.rect.center().y() - metrics.height() / 2.0 - 2,
                           metrics.horizontalAdvance(shown) + 12, metrics.height() + 4);
        // The painter is shared with the other cells of the view, so the font, pen and render hint
        // changed below have to be put back.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // A corner radius of half the height turns both ends into half circles.
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        // The style option may carry no widget, and then a faint translucent black stands in for
        // the fill derived from the view.
        painter->fillPath(capsule, view ? quinaryFill(*view).darker(108) : QColor(0, 0, 0, 20));
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter, shown);
        painter->restore();
    }
};

} // namespace

ExpenseConfirmationList::ExpenseConfirmationList(csv::ExpenseImportModel& model, Currency currency,
                                                 QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("expenseConfirmationList"));
    const ImportSummaryBar summary = makeSummaryBar(m_model.skippedLines(), this);
    m_summary = summary.summary;
    // The rows and their categories stay as read; only choices change after this.
    m_summary->setText(qs(csv::expenseSummaryText(m_model.rows())));

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("expenseImportRows"));
    // The tree is the parent of the row model, which is therefore destroyed together with it.
    m_rows = new ExpenseRowsModel(m_model, currency, *this, m_tree);
    m_tree->setModel(m_rows);
    setUpSectionedRows(*m_tree, nameColumn);
    m_tree->setIndentation(18);
    m_tree->setFocusPolicy(Qt::NoFocus);
    // A view does not take ownership of its delegate, so the tree is made its parent.
    m_tree->setItemDelegateForColumn(categoryColumn, new CategoryBadgeDelegate(m_tree));
    // The sections exist only once the tree has its model, so the widths are set after setModel.
    QHeaderView* header = m_tree->header();
    header->resizeSection(markColumn, 62);
    header->resizeSection(categoryColumn, 120);
    header->resizeSection(frequencyColumn, 70);
    header->resizeSection(amountColumn, 110);
    header->resizeSection(infoColumn, 30);
    // A group's title is held in the first column, which is just 62 wide. Spanning lets it run
    // across the whole row.
    for (int group = 0; group < m_rows->rowCount(); ++group) {
        m_tree->setFirstColumnSpanned(group, QModelIndex(), true);
    }
    // Opens all groups at the start. Later, refresh() expands only a group that was empty before,
    // so a group the user has closed stays closed while it still has rows.
    m_tree->expandAll();

    m_acknowledge = makeAcknowledgementBar(this);
    m_acknowledge->setObjectName(QStringLiteral("expenseErrorsAcknowledged"));
    m_acknowledgeBar = m_acknowledge->parentWidget();
    connect(m_acknowledge, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setErrorsAcknowledged(on); });
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // A click on a group title gives no row here and is ignored.
        const csv::ParsedExpenseRow* row = m_rows->rowAt(index);
        if (row && index.column() == infoColumn) {
            showIssues(row->id);
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(summary.bar);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_tree, 1);
    m_acknowledgeDivider = horizontalDivider(this);
    layout->addWidget(m_acknowledgeDivider);
    layout->addWidget(m_acknowledgeBar);
    // Comes last because it uses the tree, the box, its bar and the divider made above.
    refresh();
}

// An unknown id gives an invalid index and so no row, which ends in a null result just like a row
// without issues.
QFrame* ExpenseConfirmationList::showIssues(const std::string& id) {
    const QModelIndex index = rowIndex(id, infoColumn);
    const csv::ParsedExpenseRow* row = m_rows->rowAt(index);
    if (!row || row->issues.empty()) {
        return nullptr;
    }
    QRect cell = m_tree->visualRect(index);
    cell.setLeft(m_tree->header()->sectionViewportPosition(infoColumn));
    return showRowIssues(m_tree->viewport(), cell, tr("Issues for %1").arg(qs(row->name)),
                         row->lineNumber, row->issues);
}

QModelIndex ExpenseConfirmationList::rowIndex(const std::string& id, int column) const {
    return m_rows->rowIndex(id, column);
}

void ExpenseConfirmationList::refresh() {
    using Group = csv::ExpenseRowGroup;
    const Group groups[] = {Group::ready, Group::errors, Group::skipped};
    bool wasEmpty[3] = {};
    for (const Group group : groups) {
        // The sizes are taken before the rows move, because afterwards it can no longer be told
        // which groups were empty. The group's value serves as the index, so the three values must
        // be 0 to 2.
        wasEmpty[static_cast<int>(group)] = m_rows->groupSize(group) == 0;
    }
    m_rows->refresh();
    for (const Group group : groups) {
        const QModelIndex title = m_rows->groupIndex(group);
        const bool empty = m_rows->groupSize(group) == 0;
        // A title keeps its row number even when its group is empty. It is hidden rather than
        // removed, so the numbers of the other titles do not shift.
        m_tree->setRowHidden(title.row(), QModelIndex(), empty);
        // A group that gains its first row opens with it, as it was at first.
        if (wasEmpty[static_cast<int>(group)] && !empty) {
            m_tree->expand(title);
        }
    }
    const std::size_t withIssues = m_rows->groupSize(Group::errors);
    m_acknowledgeBar->setVisible(withIssues > 0);
    m_acknowledgeDivider->setVisible(withIssues > 0);
    m_acknowledge->setText(qs(csv::skipRowsWithErrorsText(withIssues, "expense")));
    // The box is set from the model last, so it shows the model's answer and not merely the last
    // click.
    showChecked(*m_acknowledge, m_model.errorsAcknowledged());
}

} // namespace tallyfern::ui
