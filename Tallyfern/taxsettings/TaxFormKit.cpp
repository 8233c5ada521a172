/*
 * Builds the small widgets from which the tax rows and sections are assembled. The free functions
 * create a widget under the given parent, set its look, text and accessible name, and return it
 * without connecting any signal, so reacting to input is left to the caller. hintedNumberField
 * combines several of them into a line the caller already has. TaxFormSection stacks a header
 * layout over a framed box and leaves both for its user to fill.
 */
#include "Tallyfern/taxsettings/TaxFormKit.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

AmountField* taxNumberField(tax_rows::TaxNumber number, int width, const QString& prompt,
                            QWidget* parent, bool leading) {
    auto* field = new AmountField(parent);
    field->setKind(tax_rows::amountKind(number));
    field->setPlaceholderText(prompt);
    field->setFixedWidth(width);
    field->setAlignment(leading ? Qt::AlignLeft | Qt::AlignVCenter
                                : Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

void showNumber(AmountField& field, const std::optional<Decimal>& value, bool editingEnded) {
    // Pressing Return can end an edit while the field keeps the focus, so focus alone does not
    // tell whether typing is over. A handler for the end of editing has to pass true, or the
    // stored value would not be shown.
    if (field.hasFocus() && !editingEnded) {
        return;
    }
    field.setAmount(value);
}

QLabel* secondaryText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A label guesses by default whether its text is rich text; plain format shows characters such
    // as "<" literally.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*label));
    label->setPalette(palette);
    return label;
}

AmountField* hintedNumberField(QHBoxLayout& line, const QString& name, const std::string& hint,
                               tax_rows::TaxNumber number, const QString& symbol, int width,
                               QWidget* parent) {
    line.addWidget(secondaryText(name + QLatin1Char(':'), parent));
    line.addWidget(new InfoPopover(QString::fromStdString(hint), 240, parent));
    if (!symbol.isEmpty()) {
        line.addWidget(secondaryText(symbol, parent));
    }
    AmountField* field = taxNumberField(number, width, QStringLiteral("\u2014"), parent);
    // The accessible name is set without the colon of the visible label, as TaxSheet also uses it
    // to say which field holds a refused text.
    field->setAccessibleName(name);
    line.addWidget(field);
    return field;
}

QToolButton* trashButton(const QString& accessibleName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setAutoRaise(true);
    button->setIcon(symbolIcon("trash", secondaryTextColor(*button)));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* addRowButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("Add"), parent);
    button->setObjectName(QStringLiteral("addRowButton"));
    button->setIcon(symbolIcon("plus", button->palette().color(QPalette::ButtonText)));
    // In a dialog a push button is auto-default unless told otherwise, and Return in a field could
    // then add a row.
    button->setAutoDefault(false);
    return button;
}

QWidget* trailingRow(QWidget* content, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // The row becomes the owner of the content whatever parent it was created with, so deleting
    // the row deletes both.
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

TaxFormSection::TaxFormSection(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_header = new QHBoxLayout;
    m_header->setContentsMargins(4, 0, 0, 0);
    m_header->setSpacing(4);
    layout->addLayout(m_header);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("taxFormBox"));
    box->setFrameShape(QFrame::StyledPanel);
    // Installed on the box, this layout makes the box the parent of widgets added to it, even
    // those created with the section as parent.
    m_body = new QVBoxLayout(box);
    m_body->setContentsMargins(12, 10, 12, 10);
    m_body->setSpacing(10);
    layout->addWidget(box);
}

void TaxFormSection::setTitle(const QString& title, const QString& hint) {
    auto* label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    m_header->addWidget(label);
    if (!hint.isEmpty()) {
        m_header->addWidget(new InfoPopover(hint, 240, this));
    }
    // The stretch keeps title and hint at the left; a widget added to the header afterwards lands
    // at the right edge. Each call appends, so a section calls this once.
    m_header->addStretch(1);
}

} // namespace tallyfern::ui
