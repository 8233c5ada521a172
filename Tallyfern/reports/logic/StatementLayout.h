#pragma once

// The printed financial statement as a display list: every text, rule and box of every US-Letter
// page, in points from the page's top-left corner. The layout is computed here without Qt over a
// text-measuring interface, so that fixed metrics make page breaks deterministic in tests and the
// application's font metrics make them true to the drawn text.
//
// Policies:
// - Pages are 612 x 792 points; content runs from x 32 to 580 and from y 29; a block moves to a
//   new page when it starts below the top and would end below 763. Nothing is broken at the top of
//   a page, so an over-tall block runs past the limit rather than leaving a blank page.
// - Subtotal and total rows follow their last row on the same page, and the last row of a table
//   moves to a new page unless they fit above the footer with it; a section title moves with its
//   column headers and first row.
// - Every page ends with the footer "Page i of M", right-aligned at 580, top 771.
// - Amounts go through CurrencyFormatter with cents: cells in the line's own currency, totals and
//   the summary in the statement's. An absent amount is the en dash.
// - Lines in another currency are not converted and not added into the statement-currency totals
//   (the report model keeps them apart): a subtotal or total with such lines reads "... in USD",
//   followed by one "... in EUR" line per other currency in that currency.
// Threads: a pure function of its inputs; any thread.

#include "Model/Report/Report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tallyfern {

enum class StatementFont {
    title,
    sectionTitle,
    groupTitle,
    tableHeader,
    tableBody,
    subtotal,
    total,
    hero,
    heroLabel,
    footer,
    meta,
    metaBold,
    cashFlow,
    cashFlowBold,
    cashFlowSupplemental,
    breakdown,
};

enum class FontWeight { regular, semibold, bold };

struct StatementFontSpec {
    double pointSize = 0;
    FontWeight weight = FontWeight::regular;
};

[[nodiscard]] StatementFontSpec fontSpec(StatementFont font);

enum class StatementColor {
    text,
    header,
    muted,
    positive,
    negative,
    borderLight,
    borderMedium,
    borderDark,
    subtotal,
    supplemental,
    currencyMeta,
    footer,
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

[[nodiscard]] Rgb rgb(StatementColor color);

// Measures text as it will be drawn. Heights and widths are in points, not yet rounded.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The height of the text's bounding rectangle; wrapped within `wrapWidth` when given.
    [[nodiscard]] virtual double height(StatementFont font, std::string_view text,
                                        std::optional<double> wrapWidth) const = 0;
    // The natural width of the text on one line.
    [[nodiscard]] virtual double width(StatementFont font, std::string_view text) const = 0;
    // Ascender less descender of the font (the descender counted negative).
    [[nodiscard]] virtual double lineHeight(StatementFont font) const = 0;
};

enum class TextAlign { left, right, center };

struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct TextItem {
    PageRect rect;
    std::string text;
    StatementFont font = StatementFont::tableBody;
    StatementColor color = StatementColor::text;
    TextAlign align = TextAlign::left;
    // Cut at the tail with an ellipsis when wider than the rectangle; otherwise wrapped.
    bool truncate = true;
};

struct RuleItem {
    double x1 = 0;
    double x2 = 0;
    double y = 0;
    double lineWidth = 1;
    StatementColor color = StatementColor::borderDark;
};

// A stroked rectangle with rounded corners.
struct BoxItem {
    PageRect rect;
    double radius = 0;
    double lineWidth = 1;
    StatementColor color = StatementColor::borderDark;
};

using StatementItem = std::variant<TextItem, RuleItem, BoxItem>;

struct StatementPage {
    std::vector<StatementItem> items;
};

struct StatementLayout {
    std::vector<StatementPage> pages;
};

namespace statement {
inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;
inline constexpr double kLeft = 32;
inline constexpr double kRight = 580;
inline constexpr double kContentWidth = kRight - kLeft;
inline constexpr double kTop = 29;
inline constexpr double kBottomLimit = kPageHeight - kTop;
inline constexpr double kFooterTop = 771;
} // namespace statement

// The whole statement, its numbers written for `localeId` (such as "en_US").
[[nodiscard]] StatementLayout layoutStatement(const Report& report, const TextMeasurer& measurer,
                                              std::string_view localeId);

// The title of a section of the given item type ("Cash & Banking").
[[nodiscard]] std::string_view statementSectionTitle(ItemType type);

} // namespace tallyfern
