/*
 * Turns symbol names into tinted pixmaps and icons. A name is looked up in the symbol table, its
 * SVG is loaded from the built-in resources into a renderer kept for the life of the program, and
 * the drawing is then recoloured through its alpha channel. Icons hold only the name and tint and
 * render when Qt asks for a size. Names that fail in rendererFor collect in one shared set, which
 * unresolvedSymbolNames copies out.
 */
#include "Tallyfern/components/SymbolIcon.h"

#include "Tallyfern/components/logic/SymbolTable.h"

#include <QHash>
#include <QIconEngine>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// The resource is built into this static library; initialising it here makes the linker keep it.
static void initSymbolResources() {
    // The macro declares an external function, so it has to be used outside any namespace; hence
    // this global helper.
    Q_INIT_RESOURCE(symbols);
}

namespace tallyfern::ui {
namespace {

std::set<std::string>& unresolved() {
    static std::set<std::string> names;
    return names;
}

QSvgRenderer* rendererFor(std::string_view name) {
    // A static initialiser runs once, on the first call, so the resources are registered before
    // the first path below is opened.
    static const bool initialised = [] {
        initSymbolResources();
        return true;
    }();
    (void)initialised;
    static QHash<QString, QSvgRenderer*> renderers; // lives as long as the program
    const auto file = symbolIconFile(name);
    if (!file) {
        unresolved().emplace(name);
        return nullptr;
    }
    // The cache key is the file's path, not the symbol's name, so names that share a file also
    // share a renderer.
    const QString path = QStringLiteral(":/symbols/%1.svg")
                             .arg(QString::fromUtf8(file->data(), static_cast<int>(file->size())));
    auto found = renderers.find(path);
    if (found == renderers.end()) {
        auto* renderer = new QSvgRenderer(path);
        // A file that fails to load is cached as null, so later requests do not parse it again.
        found = renderers.insert(path, renderer->isValid() ? renderer : nullptr);
        if (!renderer->isValid()) {
            delete renderer;
        }
    }
    // Checked outside the loading branch, so a second name that leads to the same failed file is
    // recorded too.
    if (!found.value()) {
        unresolved().emplace(name);
    }
    return found.value();
}

QImage tinted(QSvgRenderer& renderer, QSize pixels, const QColor& tint) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Keep the icon's proportions inside the square.
    const QSizeF natural =
        renderer.defaultSize().isEmpty() ? QSizeF(pixels) : QSizeF(renderer.defaultSize());
    // The smaller ratio makes the whole drawing fit. A 24 by 12 icon in 28 by 28 pixels scales by
    // 28/24 to 28 by 14, and centring leaves 7 pixels above and below.
    const qreal scale =
        std::min(pixels.width() / natural.width(), pixels.height() / natural.height());
    const QSizeF drawn = natural * scale;
    renderer.render(&painter, QRectF(QPointF((pixels.width() - drawn.width()) / 2,
                                             (pixels.height() - drawn.height()) / 2),
                                     drawn));
    // SourceIn keeps the alpha already drawn and replaces the colour, so the SVG's own colours do
    // not matter. It must come after the render and before the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(std::string name, QColor tint) : m_name(std::move(name)), m_tint(tint) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // A disabled symbol is drawn in the grey of disabled text, so a disabled button's icon
        // and title read as one.
        const QColor tint = mode == QIcon::Disabled
                                ? QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text)
                                : m_tint;
        // Renders at the target's pixel density, so the image is not enlarged on a high-density
        // screen.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, symbolPixmap(m_name, rect.size(), tint, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_tint); }

private:
    std::string m_name;
    QColor m_tint;
};

} // namespace

QPixmap symbolPixmap(std::string_view name, QSize size, const QColor& tint,
                     qreal devicePixelRatio) {
    // Rounds up so that a fractional ratio does not lose the last pixel: 15 at a ratio of 1.5 is
    // 22.5, which becomes 23.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QSvgRenderer* renderer = rendererFor(name);
    if (!renderer || pixels.isEmpty()) {
        // At least one pixel each way, so that callers get a non-null pixmap even for an empty
        // size.
        QPixmap blank(pixels.expandedTo(QSize(1, 1)));
        blank.fill(Qt::transparent);
        blank.setDevicePixelRatio(devicePixelRatio);
        return blank;
    }
    QPixmap pixmap = QPixmap::fromImage(tinted(*renderer, pixels, tint));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon symbolIcon(std::string_view name, const QColor& tint) {
    (void)rendererFor(name); // an unknown name is recorded now, not at the first paint
    return QIcon(new SymbolIconEngine(std::string(name), tint));
}

bool hasSymbolIcon(std::string_view name) {
    // Returns before rendererFor, so asking about a name the table lacks does not record it as
    // unresolved. A listed name whose file fails to load is still recorded.
    if (!symbolIconFile(name)) {
        return false;
    }
    return rendererFor(name) != nullptr;
}

std::set<std::string> unresolvedSymbolNames() {
    return unresolved();
}

} // namespace tallyfern::ui
