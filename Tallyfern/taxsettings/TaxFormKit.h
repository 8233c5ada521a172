#pragma once

// The building blocks of the tax editors' rows and sections: the number field (the
// shared AmountField, sized and aligned for a row), the secondary-text label, the trash and add
// buttons, and a grouped form section (a header row above a framed box of rows).

// moc of Qt 6.4 cannot parse the standard <concepts> header that Decimal.h brings in.
#ifndef Q_MOC_RUN
#include "Platform/Decimal.h"
#include "Tallyfern/taxsettings/logic/TaxRowRules.h"
#endif

#include <QFrame>
#include <QString>

#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tallyfern::ui {

class AmountField;

// A number field of a tax row holding `number`: `width` wide, the prompt shown while empty, text
// right-aligned unless `leading`.
[[nodiscard]] AmountField* taxNumberField(tax_rows::TaxNumber number, int width,
                                          const QString& prompt, QWidget* parent,
                                          bool leading = false);
// Shows a stored value in a number field. While the user types in it the field keeps the typed
// text (a typed 0 in a rate field, whose shown text is empty, stays); once editing ends, or for a
// field without focus, the field shows the value. Unreadable typed text stays, in red, so the
// user sees what to correct.
void showNumber(AmountField& field, const std::optional<Decimal>& value, bool editingEnded = false);

[[nodiscard]] QLabel* secondaryText(const QString& text, QWidget* parent);
// Adds "<name>:", its hint behind an information button, the currency symbol unless empty, and a
// number field holding `number`, `width` wide, that shows a dash while empty (its accessible name
// is `name`) to the line; returns the field.
AmountField* hintedNumberField(QHBoxLayout& line, const QString& name, const std::string& hint,
                               tax_rows::TaxNumber number, const QString& symbol, int width,
                               QWidget* parent);
[[nodiscard]] QToolButton* trashButton(const QString& accessibleName, QWidget* parent);
// "Add" with a plus, for the end of a list section.
[[nodiscard]] QPushButton* addRowButton(QWidget* parent);
// A row with the button at its trailing edge.
[[nodiscard]] QWidget* trailingRow(QWidget* content, QWidget* parent);

// A section of a grouped form: its header row (empty unless filled) and the framed box below.
class TaxFormSection final : public QWidget {
    Q_OBJECT
public:
    explicit TaxFormSection(QWidget* parent = nullptr);

    [[nodiscard]] QHBoxLayout* header() const { return m_header; }
    [[nodiscard]] QVBoxLayout* body() const { return m_body; }
    // A header of plain text with an optional information button beside it.
    void setTitle(const QString& title, const QString& hint = {});

private:
    QHBoxLayout* m_header;
    QVBoxLayout* m_body;
};

} // namespace tallyfern::ui
