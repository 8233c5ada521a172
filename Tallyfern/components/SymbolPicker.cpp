/*
 * Shows a searchable grid of symbol buttons in a sheet, and a form field that opens it. Each
 * change of the search text rebuilds the cells, while a change of width only places the existing
 * cells anew. Pressing a cell emits symbolChosen and then accepts the sheet; the field listens for
 * that signal, stores the symbol and emits its own. The picker works on copies of the selection
 * and tint taken when it opens.
 */
#include "Tallyfern/components/SymbolPicker.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/SymbolSearch.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

constexpr int kCellSize = 36;
constexpr int kCellSpacing = 8;

// One button of the grid. It paints itself entirely, and its selected state is fixed at
// construction, which suffices because a choice closes the picker.
class SymbolCell : public QAbstractButton {
public:
    SymbolCell(SymbolSetting symbol, QColor tint, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_symbol(symbol), m_tint(tint), m_selected(selected) {
        setFixedSize(kCellSize, kCellSize);
        // Named by the words it is found by, never by its stored code ("laptopcomputer").
        const QString words = qs(symbolKeywords(symbol));
        setAccessibleName(words);
        setToolTip(words);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath square;
            square.addRoundedRect(QRectF(rect()), 6, 6);
            QColor fill = m_tint;
            fill.setAlphaF(0.15f);
            painter.fillPath(square, fill);
        }
        // The inset of 8 leaves a 20 by 20 area of the 36 pixel cell for the symbol.
        drawSymbol(painter, QRectF(rect()).adjusted(8, 8, -8, -8), sf(m_symbol), m_tint);
    }

private:
    SymbolSetting m_symbol;
    QColor m_tint;
    bool m_selected;
};

} // namespace

SymbolPicker::SymbolPicker(SymbolSetting selection, QColor tint, QWidget* parent)
    : SheetFrame(QStringLiteral("Choose Icon"), "star", ColorSetting::primary, QSize(380, 400),
                 parent),
      m_selection(selection), m_tint(tint), m_search(new QLineEdit(this)), m_page(new QWidget),
      m_grid(new QGridLayout(m_page)), m_scroll(new QScrollArea(this)) {
    m_search->setPlaceholderText("Search icons");
    m_search->setClearButtonEnabled(true);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kCellSpacing);
    m_grid->setVerticalSpacing(kCellSpacing);
    m_grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the page here, which was created without a parent.
    m_scroll->setWidget(m_page);
    // The rows follow the page's width, which the vertical scroll bar narrows when it shows.
    m_scroll->viewport()->installEventFilter(this);
    contentLayout()->addWidget(m_search);
    contentLayout()->addWidget(m_scroll, 1);
    addCancelButton();
    connect(m_search, &QLineEdit::textChanged, this, &SymbolPicker::showMatches);
    // The field starts out empty and sends no textChanged for that, so the first fill is asked for
    // directly.
    showMatches(QString());
}

void SymbolPicker::showMatches(const QString& query) {
    for (auto* cell : m_cells) {
        m_grid->removeWidget(cell);
        cell->hide();
        // Deletion waits for the event loop, so the cells are hidden now and dropped from m_cells
        // below; otherwise the old ones would stay visible among the new.
        cell->deleteLater();
    }
    m_cells.clear();
    m_shown = searchSymbols(query.toStdString());
    for (const auto symbol : m_shown) {
        auto* cell = new SymbolCell(symbol, m_tint, symbol == m_selection, m_page);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            // The symbol is announced before the sheet closes, so receivers have it by the time
            // accept() runs.
            emit symbolChosen(symbol);
            accept();
        });
        m_cells.push_back(cell);
    }
    // The width is read afresh because placeCells relies on m_columns, and a new search may come
    // without any resize.
    m_columns = columnsFor(m_scroll->viewport()->width());
    placeCells();
}

int SymbolPicker::columnsFor(int width) {
    // A row of n cells needs n * 36 + (n - 1) * 8 pixels, because the last cell has no gap after
    // it; adding one gap to the width accounts for that. A width of 344 gives 352 / 44 = 8
    // columns, and 343 gives 7. The minimum of 1 also keeps placeCells from dividing by zero.
    return std::max(1, (width + kCellSpacing) / (kCellSize + kCellSpacing));
}

void SymbolPicker::placeCells() {
    // All cells leave the grid before any is placed, so no cell keeps a position from the former
    // column count.
    for (auto* cell : m_cells) {
        m_grid->removeWidget(cell);
    }
    for (std::size_t index = 0; index < m_cells.size(); ++index) {
        const int at = static_cast<int>(index);
        // Fills row by row: with 8 columns, index 9 lands in row 1, column 1.
        m_grid->addWidget(m_cells[index], at / m_columns, at % m_columns);
    }
}

bool SymbolPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        const int columns = columnsFor(m_scroll->viewport()->width());
        // Most width changes leave the column count as it is, and then the grid is not touched.
        if (columns != m_columns) {
            m_columns = columns;
            placeCells();
        }
    }
    // The resize is only observed here; passing it on leaves the base class to decide whether the
    // event goes further.
    return SheetFrame::eventFilter(watched, event);
}

// A null label makes the field paint its own row; otherwise the given widget becomes its child and
// shows the content.
SymbolPickerField::SymbolPickerField(SymbolSetting selection, QColor tint, QWidget* label,
                                     QWidget* parent)
    : QWidget(parent), m_selection(selection), m_tint(tint), m_defaultLabel(label == nullptr) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(28);
    // One form row high; the form's extra room goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName("Icon");
    if (label) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        label->setParent(this);
        // Presses on the label fall through to the field, whose mouse handler opens the picker.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
    }
}

// Emits nothing, so an owner can set the value without hearing its own change back.
void SymbolPickerField::setSelection(SymbolSetting selection) {
    m_selection = selection;
    update();
}

void SymbolPickerField::setTint(QColor tint) {
    m_tint = tint;
    update();
}

SymbolPicker* SymbolPickerField::openPicker() {
    auto* picker = new SymbolPicker(m_selection, m_tint, this);
    // The picker is deleted once it closes, so the returned pointer must not be kept beyond that.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &SymbolPicker::symbolChosen, this, [this](SymbolSetting symbol) {
        // The field is updated before it signals, so a receiver that reads selection() sees the
        // new symbol.
        setSelection(symbol);
        emit symbolChosen(symbol);
    });
    picker->open();
    return picker;
}

void SymbolPickerField::paintEvent(QPaintEvent*) {
    if (!m_defaultLabel)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, "Icon");
    // An 18 pixel square, 2 pixels from the right edge and centred vertically: in a row 28 high it
    // starts at y = 5.
    drawSymbol(painter, QRectF(width() - 20, (height() - 18) / 2.0, 18, 18), sf(m_selection),
               m_tint);
}

void SymbolPickerField::mouseReleaseEvent(QMouseEvent* event) {
    // Acting on release inside the field lets the user cancel a press by dragging off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        openPicker();
}

void SymbolPickerField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        openPicker();
        return;
    }
    // Other keys go to the base class, so that Qt's usual handling of them still applies.
    QWidget::keyPressEvent(event);
}

} // namespace tallyfern::ui
