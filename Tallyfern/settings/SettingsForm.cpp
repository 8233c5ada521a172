/*
 * Creates the labels that settings forms share and widens message boxes. Each label belongs to the
 * given parent, and its font and colours are derived from the label's own, so it follows the style
 * it is created under.
 */
#include "Tallyfern/settings/SettingsForm.h"

#include "Tallyfern/components/ComponentStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

namespace tallyfern::ui {

QLabel* settingsHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* settingsFooter(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*label));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// Starts hidden and empty; the owner sets the text and shows it. Lines made here share one object
// name, so a search by name needs the right page as its starting point.
QLabel* settingsErrorLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("pinError"));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    // The system red, deepened as far as the sheet's surfaces need for the small type to read.
    palette.setColor(QPalette::WindowText, readableTextColor(systemQColor(SystemColor::red), *label));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->hide();
    return label;
}

void widenAlert(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The row after the last one, across all columns: in a grid of 3 rows the spacer goes to
        // row 3. Its 380 pixels set a minimum width for the whole box. Callers do this after
        // setting the informative text.
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace tallyfern::ui
