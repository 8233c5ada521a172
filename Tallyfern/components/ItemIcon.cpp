/*
 * Chooses an item's icon and draws it as a small badge, either straight into a widget or into a
 * pixmap for table rows. Both ways go through the same choice, which asks the favicon cache and so
 * may start a download, and the same painting routine. When the cache reports a new icon, the
 * widget chooses again and the pixmap store empties itself, so the next paint asks the cache anew.
 * The cache may be null or go away first; icons are then chosen as if no web icon were held.
 */
#include "Tallyfern/components/ItemIcon.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

// The callback tells itemIconChoice() whether a host's icon is held and copies the image out on
// the way, which saves a second lookup. When none is held, *favicon keeps its earlier content;
// that does no harm, as painting reads it only for the favicon kind.
ItemIconChoice choose(const Item& item, FaviconCache* cache, bool reserveSpace, QImage* favicon) {
    return itemIconChoice(item.subtype, item.name, reserveSpace, [&](const std::string& host) {
        if (!cache) {
            return false;
        }
        const auto image = cache->image(host);
        if (image && favicon) {
            *favicon = *image;
        }
        return image.has_value();
    });
}

} // namespace

void paintItemIconBadge(QPainter& painter, const QRectF& rect, const ItemIconChoice& choice,
                        const QImage* favicon, const QPalette& palette) {
    // Reserved space ends here too: nothing is drawn, and the caller's empty square remains.
    if (choice.kind != ItemIconChoice::Kind::favicon &&
        choice.kind != ItemIconChoice::Kind::symbol) {
        return;
    }
    // The hints and the clip set below must not leak into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor foreground = palette.color(QPalette::WindowText);
    QPainterPath background;
    background.addRoundedRect(rect, kItemIconCornerRadius, kItemIconCornerRadius);
    painter.fillPath(background, quaternaryTint(foreground));
    if (choice.kind == ItemIconChoice::Kind::favicon && favicon) {
        // Despite its name this is the side of the centred square, scaled with the badge: a rect
        // twice kItemIconSize wide doubles it.
        const qreal inset = kItemIconFaviconInset * rect.width() / kItemIconSize;
        const QRectF target(rect.center() - QPointF(inset / 2, inset / 2), QSizeF(inset, inset));
        QPainterPath clip;
        clip.addRoundedRect(target, 2, 2);
        painter.setClipPath(clip);
        // The web icons are muted so that a column of them does not shout.
        QImage muted = favicon->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < muted.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(muted.scanLine(y));
            for (int x = 0; x < muted.width(); ++x) {
                const QColor c = QColor::fromRgba(line[x]);
                const int gray = qGray(line[x]);
                // Each channel keeps three tenths of its distance from the gray value. Pure red
                // (255, 0, 0) has gray 87 and becomes (137, 61, 61); alpha is unchanged.
                line[x] =
                    qRgba(gray + (c.red() - gray) * 3 / 10, gray + (c.green() - gray) * 3 / 10,
                          gray + (c.blue() - gray) * 3 / 10, c.alpha());
            }
        }
        painter.drawImage(target, muted);
    } else if (choice.kind == ItemIconChoice::Kind::symbol) {
        const qreal side = kItemIconSymbolSize * rect.width() / kItemIconSize + 1;
        const QRectF target(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        // The symbol is requested at the device's scale so that it stays sharp on high-density
        // screens.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(target,
                           symbolPixmap(choice.value, target.size().toSize(), foreground, ratio),
                           QRectF());
    }
    painter.restore();
}

namespace {

QPixmap drawnIcon(const ItemIconChoice& choice, const QImage& favicon, const QPalette& palette,
                  qreal devicePixelRatio) {
    // A null pixmap means no icon at all, unlike the transparent one that reserved space gets.
    if (choice.kind == ItemIconChoice::Kind::nothing) {
        return {};
    }
    // Rounded up so that a fractional scale does not cut the edge: 16 points at 1.1 give 17.6,
    // hence 18 pixels.
    const int side = static_cast<int>(std::ceil(kItemIconSize * devicePixelRatio));
    QPixmap pixmap(side, side);
    // Set before the painter is opened, so that painting below works in points and not in pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintItemIconBadge(painter, QRectF(0, 0, kItemIconSize, kItemIconSize), choice, &favicon,
                       palette);
    return pixmap;
}

} // namespace

QPixmap itemIconPixmap(const Item& item, FaviconCache* cache, bool reserveSpace,
                       const QPalette& palette, qreal devicePixelRatio) {
    QImage favicon;
    const ItemIconChoice choice = choose(item, cache, reserveSpace, &favicon);
    return drawnIcon(choice, favicon, palette, devicePixelRatio);
}

ItemIconPixmaps::ItemIconPixmaps(FaviconCache* cache, QObject* parent)
    : QObject(parent), m_cache(cache) {
    if (cache) {
        // A kept entry does not ask the cache again, so without this a row would go on showing its
        // fallback after the web icon has arrived.
        connect(cache, &FaviconCache::iconsChanged, this, &ItemIconPixmaps::clear);
    }
}

QPixmap ItemIconPixmaps::pixmap(const Item& item, bool reserveSpace, const QPalette& palette,
                                qreal devicePixelRatio) {
    const QRgb foreground = palette.color(QPalette::WindowText).rgba();
    const auto found = m_entries.find(item.itemId);
    if (found != m_entries.end()) {
        const Entry& entry = found->second;
        // The entry holds the inputs it was drawn from; a difference in one of them leads to a new
        // choice. A hit returns without touching the favicon cache.
        if (entry.name == item.name && entry.subtype == item.subtype &&
            entry.reserveSpace == reserveSpace && entry.foreground == foreground &&
            entry.devicePixelRatio == devicePixelRatio) {
            return entry.pixmap;
        }
    }
    // Items with the same icon share one drawing.
    QImage favicon;
    const ItemIconChoice choice = choose(item, m_cache.data(), reserveSpace, &favicon);
    // The kind is part of the key, so a host and a symbol with the same text stay apart.
    const Picture picture{static_cast<int>(choice.kind), choice.value, foreground,
                          devicePixelRatio};
    auto drawing = m_drawings.find(picture);
    if (drawing == m_drawings.end()) {
        drawing = m_drawings.emplace(picture, drawnIcon(choice, favicon, palette, devicePixelRatio))
                      .first;
    }
    const QPixmap drawn = drawing->second;
    // There is one entry per item, and a new one replaces the old. A table painted in turn at two
    // scales therefore misses here each time, but still finds both drawings in m_drawings. A null
    // pixmap is kept as well.
    m_entries.insert_or_assign(item.itemId, Entry{item.name, item.subtype, reserveSpace, foreground,
                                                  devicePixelRatio, drawn});
    return drawn;
}

ItemIcon::ItemIcon(Item item, FaviconCache* cache, bool reserveSpace, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_cache(cache), m_reserveSpace(reserveSpace) {
    if (cache) {
        connect(cache, &FaviconCache::iconsChanged, this, &ItemIcon::refresh);
    }
    refresh();
}

void ItemIcon::setItem(Item item) {
    m_item = std::move(item);
    refresh();
}

void ItemIcon::refresh() {
    // If the cache has been destroyed, the QPointer gives null and the choice is made without web
    // icons.
    m_choice = choose(m_item, m_cache.data(), m_reserveSpace, &m_favicon);
    // Hidden, the widget takes no room in a layout. It still receives iconsChanged, so it can
    // reappear once an icon arrives.
    setVisible(m_choice.kind != ItemIconChoice::Kind::nothing);
    updateGeometry();
    update();
}

QSize ItemIcon::sizeHint() const {
    return m_choice.kind == ItemIconChoice::Kind::nothing ? QSize(0, 0)
                                                          : QSize(kItemIconSize, kItemIconSize);
}

void ItemIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The badge keeps its size and is centred in whatever room the layout gives: 24 points of
    // width leave 4 on each side of a 16-point badge.
    const QRectF square(QPointF((width() - kItemIconSize) / 2.0, (height() - kItemIconSize) / 2.0),
                        QSizeF(kItemIconSize, kItemIconSize));
    paintItemIconBadge(painter, square, m_choice, &m_favicon, palette());
}

} // namespace tallyfern::ui
