#include "Tallyfern/components/ReadableFade.h"

#include "Tallyfern/components/logic/ReadableFadeOpacity.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace tallyfern::ui {

namespace {

Rgba rgbaOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), 1};
}

} // namespace

ReadableFade::ReadableFade(QObject* parent) : QGraphicsEffect(parent) {}

void ReadableFade::setOpacity(double opacity) {
    if (opacity == m_opacity) {
        return;
    }
    m_opacity = opacity;
    m_sourceKey = 0;
    update();
}

void ReadableFade::setBackgrounds(const QColor& base, const QColor& under) {
    if (base == m_base && under == m_under) {
        return;
    }
    m_base = base;
    m_under = under;
    m_sourceKey = 0;
    update();
}

QImage ReadableFade::faded(const QImage& picture) const {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Rgba base = rgbaOf(m_base);
    const Rgba under = rgbaOf(m_under);
    // A card holds few colours beyond its glyphs' soft edges: each is worked out once.
    QHash<QRgb, int> shareOf;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0) {
                continue;
            }
            int share = 0;
            const auto known = shareOf.constFind(pixel);
            if (known != shareOf.constEnd()) {
                share = *known;
            } else {
                // A widget that leaves its background to its parent draws its text with soft
                // edges over nothing: such a pixel shows as its colour laid over the base.
                const double alpha = qAlpha(pixel) / 255.0;
                const Rgba shown = composited(
                    Rgba{qRed(pixel) / 255.0 / alpha, qGreen(pixel) / 255.0 / alpha,
                         qBlue(pixel) / 255.0 / alpha, alpha},
                    base);
                share = qRound(readableFadeOpacity(shown, base, under, m_opacity) * 256);
                shareOf.insert(pixel, share);
            }
            const auto scaled = [share](int channel) { return (channel * share) >> 8; };
            line[x] = qRgba(scaled(qRed(pixel)), scaled(qGreen(pixel)), scaled(qBlue(pixel)),
                            scaled(qAlpha(pixel)));
        }
    }
    return image;
}

void ReadableFade::draw(QPainter* painter) {
    if (m_opacity >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        return;
    }
    // The source keeps its pixmap while the widget does not change; so does the fade.
    if (source.cacheKey() != m_sourceKey || m_faded.isNull()) {
        m_faded = faded(source.toImage());
        m_faded.setDevicePixelRatio(source.devicePixelRatio());
        m_sourceKey = source.cacheKey();
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, m_faded);
    painter->restore();
}

} // namespace tallyfern::ui
