/*
 * A centred symbol over a short hint, shown where there is nothing to display. Both colours come
 * from the palette and are applied by one method, which runs at the end of construction and again
 * on each palette change.
 */
#include "Tallyfern/widgets/NoDataView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {
constexpr int kSymbolSize = 22;
}

NoDataView::NoDataView(const std::string& iconName, const std::optional<std::string>& hint,
                       QWidget* parent)
    : QWidget(parent), m_iconName(iconName) {
    setObjectName(QStringLiteral("noDataView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_symbol);
    // Only a missing hint gets the default text; an empty one stays empty.
    m_hint = new QLabel(QString::fromStdString(hint.value_or("No data")), this);
    m_hint->setObjectName(QStringLiteral("noDataHint"));
    // Keeps markup in a hint from being interpreted.
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    QFont font = m_hint->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    m_hint->setFont(font);
    layout->addWidget(m_hint);
    layout->addStretch(1);
    paintSymbol();
}

QString NoDataView::hintText() const {
    return m_hint->text();
}

void NoDataView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The pixmap has its colour drawn in, so it must be made anew. The repaint sets the palette of
    // the hint label, not of this widget, and so doesn't lead back here.
    if (event->type() == QEvent::PaletteChange) {
        paintSymbol();
    }
}

// The symbol is faint; the hint is text, so it takes the secondary colour, which reads on the card.
void NoDataView::paintSymbol() {
    m_symbol->setPixmap(symbolPixmap(m_iconName, QSize(kSymbolSize, kSymbolSize),
                                     tertiaryTextColor(*this), devicePixelRatioF()));
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
    m_hint->setPalette(palette);
}

} // namespace tallyfern::ui
