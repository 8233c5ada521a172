#pragma once

// The few text styles the detail pane uses, so every section draws its headlines, captions and
// document texts alike. Texts from the document are always plain text.

#include <QFont>
#include <QLabel>
#include <QString>

class QVBoxLayout;

namespace tallyfern::ui {

[[nodiscard]] QFont titleFont(int level); // 1 largest, 3 smallest
[[nodiscard]] QLabel* headline(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* caption(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* secondaryLabel(const QString& text, QWidget* parent);
// A rounded card behind a section's content.
[[nodiscard]] QString cardStyleSheet();
// The column of a section or block: no margins of its own, the given spacing between rows.
QVBoxLayout* sectionLayout(QWidget* owner, int spacing);

} // namespace tallyfern::ui
