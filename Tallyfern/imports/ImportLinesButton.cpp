#include "Tallyfern/imports/ImportLinesButton.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

QFont scaled(QFont font, qreal factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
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
    delete m_popup;
}

void ImportLinesButton::setLines(QString title, Lines lines) {
    m_title = std::move(title);
    m_lines = std::move(lines);
    delete m_popup;
}

void ImportLinesButton::present() {
    if (m_popup && m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    delete m_popup;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("importLinesPopup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setMinimumWidth(300);
    m_popup->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto* title = new QLabel(m_title, m_popup);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(title);
    auto* divider = new QFrame(m_popup);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const QFont caption = scaled(font(), 0.9);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(caption.pointSizeF());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* number = new QLabel(qs(csv::lineLabel(m_lines[i].first)), m_popup);
        number->setFont(mono);
        number->setStyleSheet(secondaryTextStyle());
        auto* text = new QLabel(qs(m_lines[i].second), m_popup);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(caption);
        grid->addWidget(number, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
}

} // namespace tallyfern::ui
