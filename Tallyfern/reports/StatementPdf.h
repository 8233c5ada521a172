#pragma once

// The financial statement drawn with Qt: the page layout measured with Qt's font metrics and painted
// onto a PDF (QPdfWriter at 72 dpi, US Letter, no margins) or onto a printer.
//
// Policies:
// - The layout is computed once with the metrics of the device it is drawn on; since the page count
//   is known before the first page is painted, every footer reads "Page i of M" with the true M.
// - Fonts are the platform's general font at the statement's point sizes and weights.
// - A device that cannot be painted on gives an empty result or false, never a half-written page.
// Threads: the GUI thread (fonts and painting).

#include "Model/Report/Report.h"
#include "Tallyfern/reports/logic/StatementLayout.h"

#include <QByteArray>
#include <QFont>

#include <string>

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;

namespace tallyfern::ui {

[[nodiscard]] QFont statementFont(StatementFont font);

// Measures with the font metrics of a paint device (its resolution decides the units: 72 dpi
// gives points).
class QtTextMeasurer : public TextMeasurer {
public:
    explicit QtTextMeasurer(QPaintDevice* device) : m_device(device) {}
    double height(StatementFont font, std::string_view text,
                  std::optional<double> wrapWidth) const override;
    double width(StatementFont font, std::string_view text) const override;
    double lineHeight(StatementFont font) const override;

private:
    QPaintDevice* m_device;
};

// Paints one page of the layout; the painter's coordinates are points from the page's top-left,
// scaled by `scale` device pixels per point.
void paintStatementPage(QPainter& painter, const StatementPage& page, double scale = 1);

// Paints every page onto a paged device already set to US Letter without margins, one page per
// layout page. False when the device cannot be painted on.
[[nodiscard]] bool paintStatement(QPagedPaintDevice& device, const StatementLayout& layout);

// The statement as the bytes of a PDF document; empty when no PDF could be written. The layout
// drawn is left in `laidOut` when given.
[[nodiscard]] QByteArray renderStatementPdf(const Report& report, const std::string& localeId,
                                            StatementLayout* laidOut = nullptr);

} // namespace tallyfern::ui
