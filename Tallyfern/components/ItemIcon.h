#pragma once

// The small icon before an item's name in folder rows: the institution's web icon from the
// favicon cache, else a keyword symbol, else an empty square (with reserved space) or nothing.
// ItemIcon is the widget; itemIconPixmap() gives the same picture to table delegates.

#include "Model/Records/Item.h"
#include "Tallyfern/components/logic/ItemIconModel.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace tallyfern::ui {

class FaviconCache;

// Draws the 16-point badge of a favicon or symbol into `rect`.
void paintItemIconBadge(QPainter& painter, const QRectF& rect, const ItemIconChoice& choice,
                        const QImage* favicon, const QPalette& palette);

// The item's icon as a 16-point pixmap; a null pixmap when it shows nothing, a transparent one
// for reserved space. Asking may start the icon's download in the cache (which may be null).
[[nodiscard]] QPixmap itemIconPixmap(const Item& item, FaviconCache* cache, bool reserveSpace,
                                     const QPalette& palette, qreal devicePixelRatio = 1.0);

// The row icons of a table, drawn once per item, palette colour and scale and kept: a row asks at
// every paint. An entry is drawn again when its item's name or kind changes, and all are dropped
// when an icon arrives in the cache. Main thread only.
class ItemIconPixmaps final : public QObject {
    Q_OBJECT

public:
    explicit ItemIconPixmaps(FaviconCache* cache, QObject* parent = nullptr);

    [[nodiscard]] QPixmap pixmap(const Item& item, bool reserveSpace, const QPalette& palette,
                                 qreal devicePixelRatio);
    void clear() {
        m_entries.clear();
        m_drawings.clear();
    }
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string name;
        ItemSubtype subtype;
        bool reserveSpace;
        QRgb foreground;
        qreal devicePixelRatio;
        QPixmap pixmap;
    };
    // What a drawing shows: the icon's kind and host or symbol, colour and scale.
    using Picture = std::tuple<int, std::string, QRgb, qreal>;
    QPointer<FaviconCache> m_cache;
    std::unordered_map<std::string, Entry> m_entries;
    std::map<Picture, QPixmap> m_drawings;
};

class ItemIcon final : public QWidget {
    Q_OBJECT

public:
    ItemIcon(Item item, FaviconCache* cache, bool reserveSpace, QWidget* parent = nullptr);

    void setItem(Item item);
    [[nodiscard]] const ItemIconChoice& choice() const { return m_choice; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Item m_item;
    QPointer<FaviconCache> m_cache;
    bool m_reserveSpace;
    ItemIconChoice m_choice;
    QImage m_favicon;
};

} // namespace tallyfern::ui
