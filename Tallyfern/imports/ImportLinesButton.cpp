/*
 * Gives a flat tool button that opens a popup listing numbered lines of an import, each with its
 * text. The button keeps a title and the lines from construction; a click hands them to the popup
 * builder, which lays out heading, optional note and lines, then passes the frame to a helper that
 * sizes, places and shows it. The builder uses no state of the button, so it can serve another
 * owner widget as well.
 */
#include "Tallyfern/imports/ImportLinesButton.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// Needs a font sized in points, since pointSizeF() is -1 for one sized in pixels.
QFont scaled(QFont font, qreal factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Sized to its content, kept on the owner's screen, and shown.
QFrame* placePopup(QFrame* popup, QWidget* owner, QPoint at) {
    // Comes first because the clamp below uses the popup's final width.
    popup->adjustSize();
    if (const QScreen* screen = owner->screen()) {
        // The left edge is held between the screen's left edge and the last x at which the whole
        // width fits. With an area from 0 to 1919 and a popup 400 wide, x = 1700 becomes 1519. The
        // inner max covers a popup wider than the screen: std::clamp needs its upper bound to be
        // no less than its lower one.
        const QRect area = screen->availableGeometry();
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
    return popup;
}

} // namespace

ImportLinesButton::ImportLinesButton(const std::string& symbol, const QColor& color,
                                     const QString& text, QString title, Lines lines,
                                     QWidget* parent)
    : QToolButton(parent), m_title(std::move(title)), m_lines(std::move(lines)) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIcon(symbolIcon(symbol, color));
    setIconSize(text.isEmpty() ? QSize(14, 14) : QSize(11, 11));
    if (!text.isEmpty()) {
        setText(text);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setFont(scaled(font(), 0.9));
    }
    setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0px; color: %1; }").arg(color.name()));
    connect(this, &QToolButton::clicked, this, &ImportLinesButton::present);
}

ImportLinesButton::~ImportLinesButton() {
    // The popup is a child of this button; deleting it here removes it from the child list before
    // the base destructor deletes the children that remain.
    delete m_popup;
}

void ImportLinesButton::present() {
    // A press while the popup is visible closes it instead of opening a second one.
    if (m_popup && m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // The popup is a window of its own, so the button's lower left corner is passed in screen
    // coordinates.
    m_popup = showPopup(this, mapToGlobal(QPoint(0, height())), m_title, m_lines);
}

QFrame* ImportLinesButton::showPopup(QWidget* owner, QPoint at, const QString& title,
                                     const Lines& lines, const QString& note) {
    auto* popup = new QFrame(owner, Qt::Popup);
    // The frame deletes itself once closed, so the returned pointer must not be used after that.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("importLinesPopup"));
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setMinimumWidth(300);
    popup->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto* heading = new QLabel(title, popup);
    // Plain text keeps QLabel from detecting markup in the text and rendering it as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(heading);
    if (!note.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* mark = new QLabel(popup);
        mark->setPixmap(symbolPixmap("questionmark.circle", QSize(14, 14),
                                     qColorOf(ColorSetting::orange), popup->devicePixelRatioF()));
        auto* text = new QLabel(note, popup);
        text->setObjectName(QStringLiteral("importLinesNote"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(scaled(popup->font(), 0.9));
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        layout->addLayout(row);
    }
    // A note without lines stands alone, with no divider or empty grid below it.
    if (!note.isEmpty() && lines.empty()) {
        return placePopup(popup, owner, at);
    }
    auto* divider = new QFrame(popup);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const QFont caption = scaled(popup->font(), 0.9);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Fixed-width digits keep the line numbers aligned, at the size of the text beside them.
    mono.setPointSizeF(caption.pointSizeF());
    // Caps the labels made for a long list; the remainder is only counted below.
    const std::size_t shown = std::min(lines.size(), kShownLines);
    for (std::size_t i = 0; i < shown; ++i) {
        const int row = static_cast<int>(i);
        auto* number = new QLabel(qs(csv::lineLabel(lines[i].first)), popup);
        number->setFont(mono);
        number->setStyleSheet(secondaryTextStyle());
        auto* text = new QLabel(qs(lines[i].second), popup);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(caption);
        grid->addWidget(number, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
    }
    // Spare width goes to the text column, leaving the numbers as narrow as they need.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    if (shown < lines.size()) {
        auto* more = new QLabel(QObject::tr("and %1 more").arg(lines.size() - shown), popup);
        more->setFont(caption);
        more->setStyleSheet(secondaryTextStyle());
        layout->addWidget(more);
    }
    return placePopup(popup, owner, at);
}

} // namespace tallyfern::ui
