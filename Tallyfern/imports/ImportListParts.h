#pragma once

// Pieces both import confirmation lists are made of: the summary bar with its skipped-lines
// button, a divider, the acknowledgement bars under the list, and the icons of their rows.

#include "Tallyfern/imports/logic/ImportPhase.h"

#include <QIcon>
#include <QString>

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

[[nodiscard]] QFrame* makeDivider(QWidget* parent);

// A checkbox in a bar inset like the summary bar; the bar's widget is the checkbox's parent.
[[nodiscard]] QCheckBox* makeAcknowledgementBar(QWidget* parent);

[[nodiscard]] QIcon issueMarkIcon();
// Opens the popup of a row's issues under the cell at `cell` (viewport coordinates of `view`),
// each after the row's line number.
QFrame* showRowIssues(QWidget* view, const QRect& cell, const QString& title,
                      std::size_t lineNumber, const std::vector<std::string>& issues);

} // namespace tallyfern::ui
