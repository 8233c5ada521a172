#pragma once

// The delegate of a text field that stands open in a list of a sheet (a persistent editor): the
// field looks and acts like any other field of the sheet, so Escape typed in it cancels the sheet
// on the first press, as it does from every other field, instead of only taking the focus off the
// field as an item view's editor does. Every other key is handled as by QStyledItemDelegate
// (Return commits the text and reaches the sheet's default button).

#include <QStyledItemDelegate>

namespace tallyfern::ui {

class SheetFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

} // namespace tallyfern::ui
