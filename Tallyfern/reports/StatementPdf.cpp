/*
 * Draws a laid-out statement with Qt and turns a report into PDF bytes. Measuring and painting
 * both take their fonts from statementFont, so the sizes the layout was computed with are those
 * that get drawn. For a PDF, the writer itself serves as the measuring device, then as the
 * painting device; a printer receives the same finished layout through paintStatement, scaled from
 * points to its own resolution.
 */
#include "Tallyfern/reports/StatementPdf.h"

#include <QBuffer>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace tallyfern::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor qcolor(StatementColor color) {
    const Rgb value = rgb(color);
    return QColor(value.red, value.green, value.blue);
}

Qt::Alignment qalign(TextAlign align) {
    switch (align) {
    case TextAlign::left:
        return Qt::AlignLeft;
    case TextAlign::right:
        return Qt::AlignRight;
    case TextAlign::center:
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

} // namespace

QFont statementFont(StatementFont font) {
    const StatementFontSpec spec = fontSpec(font);
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setPointSizeF(spec.pointSize);
    switch (spec.weight) {
    case FontWeight::regular:
        result.setWeight(QFont::Normal);
        break;
    case FontWeight::semibold:
        result.setWeight(QFont::DemiBold);
        break;
    case FontWeight::bold:
        result.setWeight(QFont::Bold);
        break;
    }
    return result;
}

// Without a wrap width the result is the font's line height, whatever the text. With one, the text
// is broken at words in a box 1e6 units tall, so that the height is never the limit.
double QtTextMeasurer::height(StatementFont font, std::string_view text,
                              std::optional<double> wrapWidth) const {
    const QFontMetricsF metrics(statementFont(font), m_device);
    if (!wrapWidth) {
        return metrics.height();
    }
    return metrics.boundingRect(QRectF(0, 0, *wrapWidth, 1e6), Qt::TextWordWrap, qstr(text))
        .height();
}

double QtTextMeasurer::width(StatementFont font, std::string_view text) const {
    return QFontMetricsF(statementFont(font), m_device).horizontalAdvance(qstr(text));
}

// Needs no text, so row heights can be fixed before the first item is looked at; leading is left
// out.
double QtTextMeasurer::lineHeight(StatementFont font) const {
    const QFontMetricsF metrics(statementFont(font), m_device);
    return metrics.ascent() + metrics.descent();
}

void paintStatementPage(QPainter& painter, const StatementPage& page, double scale) {
    for (const StatementItem& item : page.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            // At 600 dpi the scale is 600 / 72 = 8.33, so 8.5 points become 1.02. The device turns
            // that into 8.5 pixels and the painter's scaling into about 70.8, which is 8.5 points
            // on paper. Without the division the scaling would count twice.
            QFont font = statementFont(text->font);
            // Fonts follow the device's resolution on their own; undo the painter's scaling.
            font.setPointSizeF(fontSpec(text->font).pointSize / scale);
            painter.setFont(font);
            painter.setPen(qcolor(text->color));
            const QRectF rect(text->rect.x, text->rect.y, text->rect.width, text->rect.height);
            QString value = qstr(text->text);
            // TextDontClip lets glyphs that reach past their box be drawn whole.
            int flags = static_cast<int>(qalign(text->align) | Qt::AlignTop) | Qt::TextDontClip;
            if (text->truncate) {
                // The reduced font measured on this device gives widths in layout points, the same
                // unit as the rect's width, so the two can be compared at any resolution.
                value = QFontMetricsF(font, painter.device())
                            .elidedText(value, Qt::ElideRight, rect.width());
            } else {
                flags |= Qt::TextWordWrap;
            }
            painter.drawText(rect, flags, value);
        } else if (const auto* rule = std::get_if<RuleItem>(&item)) {
            // A flat cap ends the line exactly at x1 and x2; QPen's default square cap would add
            // half the line width at both ends.
            painter.setPen(QPen(qcolor(rule->color), rule->lineWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(rule->x1, rule->y), QPointF(rule->x2, rule->y));
        } else if (const auto* box = std::get_if<BoxItem>(&item)) {
            painter.setPen(QPen(qcolor(box->color), box->lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                QRectF(box->rect.x, box->rect.y, box->rect.width, box->rect.height), box->radius,
                box->radius);
        }
    }
}

bool paintStatement(QPagedPaintDevice& device, const StatementLayout& layout) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The layout is in points; a device of another resolution (a printer) is scaled to them.
    const double scale = device.logicalDpiX() / 72.0;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on; otherwise the document would start with a blank page.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        // Undone after the page, since scaling accumulates: the second page would otherwise be
        // scaled twice.
        painter.save();
        painter.scale(scale, scale);
        paintStatementPage(painter, layout.pages[i], scale);
        painter.restore();
    }
    return painter.end();
}

QByteArray renderStatementPdf(const Report& report, const std::string& localeId,
                              StatementLayout* laidOut) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    {
        // The inner block ends the writer's life before the buffer it writes into is closed and
        // the bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, so the measurer's results can be used directly
        // as layout coordinates.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(QStringLiteral("Financial Statement"));
        writer.setCreator(QStringLiteral("Tallyfern"));
        const QtTextMeasurer measurer(&writer);
        const StatementLayout layout = layoutStatement(report, measurer, localeId);
        if (!paintStatement(writer, layout)) {
            return {};
        }
        // Set only after painting succeeded; on a failure the caller's layout stays as it was.
        if (laidOut != nullptr) {
            *laidOut = layout;
        }
    }
    buffer.close();
    return bytes;
}

} // namespace tallyfern::ui
