#pragma once

// Pieces the import confirmation lists are made of: the summary bar with its skipped-lines
// button, the acknowledgement bars under the list, and the mark cells of their rows.

#include "Model/Records/ColorSetting.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/imports/logic/ImportPhase.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QRect;
class QWidget;

namespace tallyfern::ui {

class ImportLinesButton;

// The bar above a list: the summary text, then the skipped-lines button at the trailing end
// (hidden without skipped lines).
struct ImportSummaryBar {
    QWidget* bar = nullptr;
    QLabel* summary = nullptr;
    ImportLinesButton* skipped = nullptr;
};
[[nodiscard]] ImportSummaryBar makeSummaryBar(const std::vector<csv::SkippedLine>& skippedLines,
                                              QWidget* parent);
// The skipped-lines button alone ("2 lines skipped" in orange, listing each line and its reason),
// hidden without skipped lines.
[[nodiscard]] ImportLinesButton*
makeSkippedLinesButton(const std::vector<csv::SkippedLine>& skippedLines, QWidget* parent);

// A checkbox in a bar inset like the summary bar; the bar's widget is the checkbox's parent.
[[nodiscard]] QCheckBox* makeAcknowledgementBar(QWidget* parent);

// A status mark's colour (a row's or a group's ok, warning or error) in the form that reads on
// the list, as the error texts beside the marks do.
[[nodiscard]] QColor statusMarkColor(ColorSetting color, const QWidget& list);
[[nodiscard]] QIcon issueMarkIcon(const QWidget& list);
// The mark cell of a row: a check box showing whether the row is chosen or, for a row with
// issues, the issue mark and no check box. `editable` rows can also be typed in.
void setRowMark(QTreeWidgetItem& item, const QWidget& list, int markColumn, bool hasIssues,
                bool selected, bool editable = false);
// Shows the row's choice in its check box, where it has one and it shows otherwise.
void showRowChoice(QTreeWidgetItem& item, int markColumn, bool selected);
// Whether the check box of a row is now checked, when the change of the item's `column` was the
// user's click on it; nothing for any other change.
[[nodiscard]] std::optional<bool> rowCheckChange(const QTreeWidgetItem& item, int column,
                                                 int markColumn);
// Shows the model's choice in the check box without handing it back as a click.
void showChecked(QCheckBox& box, bool checked);

// A list of rows under section headings: no column headers, rows one line high and cut with
// "…", nothing to select; every column keeps its width but `stretchColumn`, which takes the rest.
void setUpSectionedRows(QTreeWidget& tree, int columnCount, int stretchColumn);
// The same for a view of a model, which gives the columns; the model is set first.
void setUpSectionedRows(QTreeView& view, int stretchColumn);

// The row id a list keeps in the mark cell of its rows.
inline constexpr int kRowIdRole = Qt::UserRole;
[[nodiscard]] std::string rowId(const QTreeWidgetItem& item, int markColumn);

// Hands the user's clicks on the rows' check boxes to the model, whose rows have an `id` and an
// `isSelected`: a row is toggled when its box now disagrees with its choice.
template <class Model> void followRowChecks(QTreeWidget& tree, int markColumn, Model& model) {
    QObject::connect(&tree, &QTreeWidget::itemChanged, &tree,
                     [markColumn, &model](QTreeWidgetItem* item, int column) {
                         const std::string id = rowId(*item, markColumn);
                         const auto checked = rowCheckChange(*item, column, markColumn);
                         if (!checked || id.empty()) {
                             return;
                         }
                         for (const auto& row : model.rows()) {
                             if (row.id == id && row.isSelected != *checked) {
                                 model.toggleRow(id);
                                 return;
                             }
                         }
                     });
}
// Opens the popup of a row's issues under the cell at `cell` (viewport coordinates of `view`),
// each after the row's line number.
QFrame* showRowIssues(QWidget* view, const QRect& cell, const QString& title,
                      std::size_t lineNumber, const std::vector<std::string>& issues);

} // namespace tallyfern::ui
