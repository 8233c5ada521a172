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
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// The category of a row as a capsule badge on the faint fill.
class CategoryBadgeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (text.isEmpty()) {
            return;
        }
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, option.rect.width() - 16);
        const QRectF badge(option.rect.left() + 2,
                           option.rect.center().y() - metrics.height() / 2.0 - 2,
                           metrics.horizontalAdvance(shown) + 12, metrics.height() + 4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        painter->fillPath(capsule, view ? quinaryFill(*view).darker(108) : QColor(0, 0, 0, 20));
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter, shown);
        painter->restore();
    }
};

QString groupTitle(const char* title, std::size_t count) {
    return QStringLiteral("%1 (%2)").arg(QObject::tr(title)).arg(count);
}

} // namespace

ExpenseConfirmationList::ExpenseConfirmationList(csv::ExpenseImportModel& model, Currency currency,
                                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_currency(currency) {
    setObjectName(QStringLiteral("expenseConfirmationList"));
    const ImportSummaryBar summary = makeSummaryBar(m_model.skippedLines(), this);
    m_summary = summary.summary;

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("expenseImportRows"));
    setUpSectionedRows(*m_tree, 6, nameColumn);
    m_tree->setIndentation(18);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setItemDelegateForColumn(categoryColumn, new CategoryBadgeDelegate(m_tree));
    QHeaderView* header = m_tree->header();
    header->resizeSection(markColumn, 62);
    header->resizeSection(categoryColumn, 120);
    header->resizeSection(frequencyColumn, 70);
    header->resizeSection(amountColumn, 110);
    header->resizeSection(infoColumn, 30);

    const struct {
        const char* symbol;
        ColorSetting color;
    } groupLooks[] = {{"checkmark.circle.fill", ColorSetting::green},
                      {"xmark.octagon.fill", ColorSetting::red},
                      {"minus.circle", ColorSetting::primary}};
    for (int group = 0; group < 3; ++group) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setFirstColumnSpanned(true);
        item->setFlags(Qt::ItemIsEnabled);
        const QColor color = groupLooks[group].color == ColorSetting::primary
                                 ? secondaryTextColor(*this)
                                 : statusMarkColor(groupLooks[group].color, *this);
        item->setIcon(markColumn, symbolIcon(groupLooks[group].symbol, color));
        QFont bold = font();
        bold.setBold(true);
        item->setFont(markColumn, bold);
        m_groups[group] = item;
    }
    for (std::size_t index = 0; index < m_model.rows().size(); ++index) {
        addRow(index);
    }
    for (QTreeWidgetItem* group : m_groups) {
        group->setExpanded(true);
    }

    m_acknowledge = makeAcknowledgementBar(this);
    m_acknowledge->setObjectName(QStringLiteral("expenseErrorsAcknowledged"));
    m_acknowledgeBar = m_acknowledge->parentWidget();
    connect(m_acknowledge, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setErrorsAcknowledged(on); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == infoColumn) {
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
    m_acknowledgeDivider = horizontalDivider(this);
    layout->addWidget(m_acknowledgeDivider);
    layout->addWidget(m_acknowledgeBar);
    refresh();
}

void ExpenseConfirmationList::addRow(std::size_t index) {
    const csv::ParsedExpenseRow& row = m_model.rows()[index];
    auto* item = new QTreeWidgetItem;
    item->setData(markColumn, kRowIdRole, qs(row.id));
    item->setText(nameColumn, qs(row.name));
    item->setToolTip(nameColumn, plainToolTip(row.name));
    if (row.category) {
        item->setText(categoryColumn, qs(*row.category));
    }
    item->setText(frequencyColumn, qs(csv::frequencyText(row.frequency)));
    item->setTextAlignment(frequencyColumn, Qt::AlignCenter);
    item->setForeground(frequencyColumn, secondaryTextColor(*this));
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    item->setFont(frequencyColumn, caption);
    item->setText(amountColumn, qs(interfaceFormatter().format(m_currency, row.amount, true)));
    item->setTextAlignment(amountColumn, Qt::AlignRight | Qt::AlignVCenter);
    setRowMark(*item, *this, markColumn, !row.issues.empty(), row.isSelected);
    if (!row.issues.empty()) {
        item->setIcon(infoColumn, symbolIcon("info.circle", secondaryTextColor(*this)));
        item->setToolTip(infoColumn, plainToolTip(tr("Issues for %1").arg(qs(row.name))));
    }
    m_items.emplace(row.id, item);
    m_groups[groupOf(index)]->addChild(item);
}

QFrame* ExpenseConfirmationList::showIssues(const std::string& id) {
    QTreeWidgetItem* item = rowItem(id);
    for (const csv::ParsedExpenseRow& row : m_model.rows()) {
        if (row.id == id && item && !row.issues.empty()) {
            QRect cell = m_tree->visualItemRect(item);
            cell.setLeft(m_tree->header()->sectionViewportPosition(infoColumn));
            return showRowIssues(m_tree->viewport(), cell, tr("Issues for %1").arg(qs(row.name)),
                                 row.lineNumber, row.issues);
        }
    }
    return nullptr;
}

ExpenseConfirmationList::Group ExpenseConfirmationList::groupOf(std::size_t index) const {
    const csv::ParsedExpenseRow& row = m_model.rows()[index];
    if (!row.issues.empty()) {
        return errors;
    }
    return row.isSelected ? ready : deselected;
}

QTreeWidgetItem* ExpenseConfirmationList::rowItem(const std::string& id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

// Moves each row whose group changed to its place in the new group (by file order), keeping the
// other items as they are.
void ExpenseConfirmationList::placeRows() {
    std::size_t counts[3] = {};
    for (std::size_t index = 0; index < m_model.rows().size(); ++index) {
        const csv::ParsedExpenseRow& row = m_model.rows()[index];
        QTreeWidgetItem* item = m_items.at(row.id);
        const Group group = groupOf(index);
        QTreeWidgetItem* target = m_groups[group];
        const int position = static_cast<int>(counts[group]++);
        // Rows that stay keep their order, so only a moved row needs its place worked out.
        if (item->parent() != target) {
            item->parent()->removeChild(item);
            target->insertChild(position, item);
        }
        showRowChoice(*item, markColumn, row.isSelected);
    }
}

void ExpenseConfirmationList::refresh() {
    {
        const QSignalBlocker block(m_tree);
        placeRows();
    }
    const auto withIssues = m_model.rowsWithIssues().size();
    const std::size_t counts[3] = {m_model.rowsToImport().size(), withIssues,
                                   m_model.deselectedRows().size()};
    const char* titles[3] = {"Ready to Import", "Errors", "Skipped"};
    for (int group = 0; group < 3; ++group) {
        m_groups[group]->setText(markColumn, groupTitle(titles[group], counts[group]));
        m_groups[group]->setHidden(counts[group] == 0);
    }
    m_summary->setText(qs(csv::expenseSummaryText(m_model.rows())));
    m_acknowledgeBar->setVisible(withIssues > 0);
    m_acknowledgeDivider->setVisible(withIssues > 0);
    m_acknowledge->setText(qs(csv::skipRowsWithErrorsText(withIssues, "expense")));
    showChecked(*m_acknowledge, m_model.errorsAcknowledged());
}

} // namespace tallyfern::ui
