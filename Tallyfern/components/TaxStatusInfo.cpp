/*
 * Shows a tinted hint banner whose visibility follows whether the store's scenario has a tax
 * profile. The constructor builds the row and then calls refresh to set the first visibility;
 * later changes take effect only through further calls. The store is held by reference and must
 * outlive the banner.
 */
#include "Tallyfern/components/TaxStatusInfo.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/StatusGlyph.h"
#include "Tallyfern/components/logic/SmallViewTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

TaxStatusInfo::TaxStatusInfo(const ScenarioStore& store, QWidget* parent)
    : QFrame(parent), m_store(store) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* icon =
        new StatusGlyph(StatusGlyph::Kind::info, systemQColor(SystemColor::blue), 14, this);
    auto* text = new QLabel(kTaxStatusHint, this);
    text->setWordWrap(true);
    QFont caption = text->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    text->setFont(caption);
    // Body text: secondary text would not read on the banner's tint.
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    refresh();
}

void TaxStatusInfo::refresh() {
    // Hiding is explicit, so showing the parent later does not bring the banner back.
    setVisible(!m_store.scenario().taxProfile.has_value());
}

void TaxStatusInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    QColor tint = systemQColor(SystemColor::blue);
    // At 8 percent opacity the background behind the banner still shows through.
    tint.setAlphaF(0.08f);
    painter.fillPath(shape, tint);
}

} // namespace tallyfern::ui
