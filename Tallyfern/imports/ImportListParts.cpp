/*
 * Builds the small widgets around an import list and carries each row's choice between the model
 * and the mark cell. setRowMark() and showRowChoice() write the choice into the cell;
 * rowCheckChange() and rowId() read it back for followRowChecks(). The check-box flag in the cell
 * decides which way a row is treated, so the readers test it before they trust a check state.
 * Nothing is kept here between calls: the state lives in the items and in the widgets, which
 * belong to the parent passed in.
 */
#include "Tallyfern/imports/ImportListParts.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

namespace tallyfern::ui {

ImportSummaryBar makeSummaryBar(const std::vector<csv::SkippedLine>& skippedLines,
                                QWidget* parent) {
    ImportSummaryBar parts;
    parts.bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(parts.bar);
    layout->setContentsMargins(20, 8, 20, 8);
    parts.summary = new QLabel(parts.bar);
    parts.summary->setObjectName(QStringLiteral("importSummary"));
    parts.summary->setTextFormat(Qt::PlainText);
    parts.summary->setStyleSheet(secondaryTextStyle());
    parts.skipped = makeSkippedLinesButton(skippedLines, parts.bar);
    // The stretch gives the summary the spare width, which pushes the button to the trailing end.
    layout->addWidget(parts.summary, 1);
    layout->addWidget(parts.skipped);
    return parts;
}

ImportLinesButton* makeSkippedLinesButton(const std::vector<csv::SkippedLine>& skippedLines,
                                          QWidget* parent) {
    ImportLinesButton::Lines lines;
    for (const csv::SkippedLine& line : skippedLines) {
        lines.emplace_back(line.lineNumber, line.reason);
    }
    // The count in the label is taken from `skippedLines`, not from `lines`, which is moved away
    // in this same call.
    auto* button = new ImportLinesButton("exclamationmark.triangle.fill",
                                         readableTextColor(qColorOf(ColorSetting::orange), *parent),
                                         qs(csv::skippedLinesText(skippedLines.size())),
                                         QObject::tr("Skipped Lines"), std::move(lines), parent);
    button->setObjectName(QStringLiteral("importSkippedLines"));
    button->setVisible(!skippedLines.empty());
    return button;
}

QCheckBox* makeAcknowledgementBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 8, 20, 8);
    auto* box = new QCheckBox(bar);
    layout->addWidget(box);
    // Keeps the box at its own width at the leading edge.
    layout->addStretch(1);
    return box;
}

QColor statusMarkColor(ColorSetting color, const QWidget& list) {
    return readableTextColor(qColorOf(color), list);
}

QIcon issueMarkIcon(const QWidget& list) {
    return symbolIcon("xmark.octagon.fill", statusMarkColor(ColorSetting::red, list));
}

QFrame* showRowIssues(QWidget* view, const QRect& cell, const QString& title,
                      std::size_t lineNumber, const std::vector<std::string>& issues) {
    ImportLinesButton::Lines lines;
    for (const std::string& issue : issues) {
        lines.emplace_back(lineNumber, issue);
    }
    return ImportLinesButton::showPopup(view, view->mapToGlobal(cell.bottomLeft()), title, lines);
}

void setRowMark(QTreeWidgetItem& item, const QWidget& list, int markColumn, bool hasIssues,
                bool selected, bool editable) {
    if (hasIssues) {
        // Leaving out ItemIsUserCheckable is what marks the row as having no choice:
        // showRowChoice() and rowCheckChange() both skip such a row.
        item.setFlags(Qt::ItemIsEnabled);
        item.setIcon(markColumn, issueMarkIcon(list));
        return;
    }
    item.setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable |
                  (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    item.setCheckState(markColumn, selected ? Qt::Checked : Qt::Unchecked);
}

void showRowChoice(QTreeWidgetItem& item, int markColumn, bool selected) {
    const Qt::CheckState state = selected ? Qt::Checked : Qt::Unchecked;
    // Writing a check state makes the tree emit itemChanged, so an equal state is left alone. When
    // it does differ, the handler of followRowChecks() finds the box equal to the model's choice
    // and toggles nothing.
    if ((item.flags() & Qt::ItemIsUserCheckable) && item.checkState(markColumn) != state) {
        item.setCheckState(markColumn, state);
    }
}

std::optional<bool> rowCheckChange(const QTreeWidgetItem& item, int column, int markColumn) {
    // An edit of another column, or a change to a row with issues, gives nothing. With the mark in
    // column 0, a text typed in column 2 therefore never reads as a click.
    if (column != markColumn || !(item.flags() & Qt::ItemIsUserCheckable)) {
        return std::nullopt;
    }
    return item.checkState(markColumn) == Qt::Checked;
}

std::string rowId(const QTreeWidgetItem& item, int markColumn) {
    // An item without an id gives an empty string, which followRowChecks() ignores.
    return item.data(markColumn, kRowIdRole).toString().toStdString();
}

void showChecked(QCheckBox& box, bool checked) {
    if (box.isChecked() != checked) {
        // Blocks toggled and the box's other signals during the write, so a handler connected to
        // them does not take the model's own choice for a click.
        const QSignalBlocker block(&box);
        box.setChecked(checked);
    }
}

void setUpSectionedRows(QTreeWidget& tree, int columnCount, int stretchColumn) {
    // The columns have to exist before the call below, which sets the resize mode of one of them
    // by its index.
    tree.setColumnCount(columnCount);
    setUpSectionedRows(static_cast<QTreeView&>(tree), stretchColumn);
}

void setUpSectionedRows(QTreeView& tree, int stretchColumn) {
    tree.setHeaderHidden(true);
    tree.setRootIsDecorated(true);
    tree.setSelectionMode(QAbstractItemView::NoSelection);
    tree.setUniformRowHeights(true);
    tree.setTextElideMode(Qt::ElideRight);
    QHeaderView* header = tree.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Has to follow the call for all sections, which would otherwise set this column back to
    // Fixed.
    header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}

} // namespace tallyfern::ui
