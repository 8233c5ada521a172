#pragma once

// The small pieces the settings and tag sheets build their forms from: a section heading, a
// footer in the secondary colour, and a red error line. All plain text.

#include <QString>

class QLabel;
class QMessageBox;
class QWidget;

namespace tallyfern::ui {

[[nodiscard]] QLabel* settingsHeading(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* settingsFooter(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* settingsErrorLine(QWidget* parent);
// Gives an alert room for a few lines of message instead of a narrow column.
void widenAlert(QMessageBox& box);

} // namespace tallyfern::ui
