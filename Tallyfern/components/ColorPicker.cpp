/*
 * Paints a clickable form row and, on a click or key press, opens a sheet of round swatches built
 * from the row's present choice. A pressed swatch emits the sheet's colorChosen and accepts the
 * sheet; the row's handler stores the colour, repaints and emits its own colorChosen. An owner can
 * therefore listen to the row alone and never touch the sheet. The circles are painted by hand,
 * each from the colour its widget holds.
 */
#include "Tallyfern/components/ColorPicker.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/SmallViewTexts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// The name a person reads for a choice: "Red"; the default choice reads "Default".
QString colorName(ColorSetting color) {
    if (color == ColorSetting::primary)
        return QStringLiteral("Default");
    QString name = qs(code(color));
    // Index 0 is read and written, so the code must have at least one character.
    name[0] = name[0].toUpper();
    return name;
}

class Swatch : public QAbstractButton {
public:
    Swatch(ColorSetting color, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_color(color), m_selected(selected) {
        setFixedSize(36, 36);
        setAccessibleName(colorName(color));
        setToolTip(colorName(color));
        // Painting does not read the checked state; it is there for code and assistive tools that
        // ask the button which choice is current.
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColorOf(m_color));
        // The half-pixel inset keeps the smoothed edge inside the widget: a 36 pixel square holds
        // a 35 pixel circle.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // Follows m_selected, fixed at construction, and not isChecked(), which a click toggles.
        if (!m_selected)
            return;
        QFont bold = painter.font();
        bold.setBold(true);
        bold.setPixelSize(16);
        painter.setFont(bold);
        // A translucent black copy one pixel lower acts as a shadow, so the white check still
        // shows on light colours. It has to be drawn first, or it would cover the white one.
        painter.setPen(QColor(0, 0, 0, 84));
        painter.drawText(rect().translated(0, 1), Qt::AlignCenter, QString::fromUtf8("\u2713"));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("\u2713"));
    }

private:
    ColorSetting m_color;
    bool m_selected;
};

} // namespace

ColorPickerGrid::ColorPickerGrid(ColorSetting selection, bool showPrimary, QWidget* parent)
    : SheetFrame(QStringLiteral("Choose Color"), "paintpalette", ColorSetting::primary,
                 QSize(380, 400), parent) {
    auto* scroll = new QScrollArea(this);
    // Lets the page grow to the width of the scroll area, which gives the grid room to centre its
    // swatches.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    int index = 0;
    for (const auto color : offeredColors(showPrimary)) {
        auto* swatch = new Swatch(color, color == selection, page);
        // Six to a row: index 7 lands in row 1, column 1.
        grid->addWidget(swatch, index / 6, index % 6);
        // The colour is captured by value because the loop variable is gone when the click comes.
        // Listeners run before accept(), while the sheet is still open.
        connect(swatch, &QAbstractButton::clicked, this, [this, color] {
            emit colorChosen(color);
            accept();
        });
        // Kept in the order offered and not owned here; the page deletes the swatches.
        m_swatches.push_back(swatch);
        ++index;
    }
    scroll->setWidget(page);
    contentLayout()->addWidget(scroll);
    addCancelButton();
}

ColorPickerField::ColorPickerField(ColorSetting selection, bool showPrimary, QWidget* parent)
    : QWidget(parent), m_selection(selection), m_showPrimary(showPrimary) {
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab as well as by click, without which keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(28);
    // One form row high; the form's extra room goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName("Color");
}

// Emits nothing, so an owner can set the row from its own data without hearing it back as a
// choice.
void ColorPickerField::setSelection(ColorSetting selection) {
    m_selection = selection;
    update();
}

ColorPickerGrid* ColorPickerField::openGrid() {
    auto* grid = new ColorPickerGrid(m_selection, m_showPrimary, this);
    // The sheet deletes itself when closed, so the returned pointer must not be kept beyond that.
    grid->setAttribute(Qt::WA_DeleteOnClose);
    connect(grid, &ColorPickerGrid::colorChosen, this, [this](ColorSetting color) {
        // Stored before the signal goes out, so a listener that calls selection() gets the new
        // colour.
        setSelection(color);
        emit colorChosen(color);
    });
    grid->open();
    return grid;
}

void ColorPickerField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, "Color");
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColorOf(m_selection));
    // Against the right edge and centred in height: a 28 pixel row puts the circle's top at 6.
    painter.drawEllipse(QRectF(width() - 16, (height() - 16) / 2.0, 16, 16));
}

void ColorPickerField::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row cancels the press, as with an ordinary button.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        openGrid();
}

void ColorPickerField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        openGrid();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent, so a dialog around the
    // row still gets its Escape.
    QWidget::keyPressEvent(event);
}

MagicColorSwatch::MagicColorSwatch(QColor color, QWidget* parent)
    : QWidget(parent), m_color(color) {
    setFixedSize(12, 12);
}

void MagicColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace tallyfern::ui
