// The statement page's style sheet.

#include "Model/Report/HTMLReportRenderer.h"

namespace tallyfern {

// Supplies the CSS that Page::write() places inside the page's style element, so the statement
// needs no outside file. The rules find their targets through the class names that the renderer
// writes, such as "numeric", "negative" and "other-currency"; renaming one on either side silently
// loses the styling. Screen and print share the same rules, and the print block at the end changes
// only page width and where pages may break. The page element's padding forms the margins in both
// cases: at the full width of 8.5in, 0.45in on each side leaves 7.6in for content.
std::string_view HTMLReportRenderer::styleSheet() {
    // The text is fixed at compile time and goes into the page without escaping, so it must not
    // contain a closing style tag, nor the sequence that ends this raw string. Some rules depend
    // on the markup: the summary grid has four columns for the four cards, and the first cell of a
    // report table may wrap because it holds the item name, while the other cells stay on one
    // line. Selectors with an extra class, such as those for "numeric" headers and
    // "other-currency" totals, win by being more specific than the general rule they adjust.
    static constexpr std::string_view kStyleSheet = R"css(* {
    margin: 0;
    padding: 0;
    box-sizing: border-box;
}
body {
    font-family: -apple-system, BlinkMacSystemFont, "Helvetica Neue", Arial, sans-serif;
    font-size: 9px;
    color: #1a1a1a;
    background: #ffffff;
    line-height: 1.35;
    -webkit-font-smoothing: antialiased;
}
.page {
    max-width: 8.5in;
    margin: 0 auto;
    padding: 0.4in 0.45in;
}

/* Header */
.report-header {
    margin-bottom: 10px;
    padding-bottom: 6px;
    border-bottom: 2px solid #1a2332;
    display: flex;
    justify-content: space-between;
    align-items: baseline;
}
.report-header h1 {
    font-size: 14px;
    font-weight: 700;
    color: #1a2332;
}
.report-meta {
    font-size: 9px;
    color: #666666;
}
.meta-dot {
    margin: 0 4px;
}
.report-currency {
    font-weight: 600;
    color: #555555;
}

/* Summary Panel */
.summary-panel {
    border: 1px solid #d0d3d8;
    border-radius: 4px;
    padding: 10px 12px;
    margin-bottom: 12px;
}
.summary-primary {
    text-align: center;
    margin-bottom: 8px;
}
.summary-label {
    font-size: 8px;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 0.8px;
    color: #666666;
    margin-bottom: 1px;
}
.summary-value {
    font-size: 20px;
    font-weight: 700;
    color: #1a2332;
    font-variant-numeric: tabular-nums;
}
.summary-grid {
    display: grid;
    grid-template-columns: repeat(4, 1fr);
    gap: 8px;
}
.summary-card {
    text-align: center;
    padding: 5px 4px;
    background: #f8f9fb;
    border: 1px solid #e8eaed;
    border-radius: 3px;
}
.summary-card-label {
    font-size: 7px;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 0.4px;
    color: #666666;
    margin-bottom: 1px;
}
.summary-card-value {
    font-size: 11px;
    font-weight: 600;
    color: #1a2332;
    font-variant-numeric: tabular-nums;
}
.summary-card-value.negative {
    color: #c93c37;
}
.summary-inv-breakdown {
    margin-top: 6px;
    text-align: center;
}
.inv-tag {
    display: inline-block;
    font-size: 8px;
    color: #666666;
    margin: 0 6px;
}

/* Sections */
.report-section {
    margin-bottom: 12px;
}
.section-title {
    font-size: 9px;
    font-weight: 700;
    color: #1a2332;
    padding: 0 2px 3px;
    border-bottom: 1.5px solid #d0d3d8;
    margin-bottom: 4px;
}
.group-title {
    font-size: 8px;
    font-weight: 600;
    color: #1a2332;
    padding: 4px 6px 2px;
}

/* Tables */
.report-table {
    width: 100%;
    border-collapse: collapse;
    font-size: 8.5px;
    margin-bottom: 1px;
}
.report-table th {
    font-weight: 600;
    font-size: 7px;
    color: #444444;
    padding: 3px 6px;
    text-align: left;
    border-bottom: 1px solid #1a2332;
}
.report-table th.numeric {
    text-align: right;
}
.report-table td {
    padding: 2.5px 6px;
    border-bottom: 1px solid #f0f1f3;
    font-variant-numeric: tabular-nums;
    white-space: nowrap;
}
.report-table td:first-child {
    white-space: normal;
    max-width: 180px;
    overflow: hidden;
    text-overflow: ellipsis;
}
.report-table tr:last-child td {
    border-bottom: none;
}
.report-table td.numeric {
    text-align: right;
}
.report-table td.positive {
    color: #1a7f37;
}
.report-table td.negative {
    color: #c93c37;
}

/* Group / Section Totals */
.group-subtotal {
    display: flex;
    justify-content: space-between;
    padding: 3px 6px;
    font-size: 8.5px;
    font-weight: 600;
    color: #444444;
    border-top: 1px solid #e2e5e9;
    margin-bottom: 4px;
}
.section-total {
    display: flex;
    justify-content: space-between;
    padding: 4px 6px;
    font-size: 9px;
    font-weight: 700;
    color: #1a2332;
    border-top: 1.5px solid #d0d3d8;
    font-variant-numeric: tabular-nums;
}
.group-subtotal.other-currency,
.section-total.other-currency {
    border-top: none;
    padding-top: 0;
}

/* Cash Flow Summary */
.cashflow-section {
    margin-top: 0;
}
.cf-table {
    width: 100%;
    max-width: 300px;
    border-collapse: collapse;
    font-size: 8.5px;
}
.cf-table td {
    padding: 2px 6px;
}
.cf-table td.numeric {
    text-align: right;
    font-variant-numeric: tabular-nums;
}
.cf-table td.negative {
    color: #c93c37;
}
.cf-table td.supplemental {
    color: #666666;
    font-size: 8px;
}
.cf-total td {
    font-weight: 700;
    border-top: 1.5px solid #d0d3d8;
    padding-top: 3px;
}

/* Footer */
.report-footer {
    margin-top: 16px;
    padding-top: 6px;
    border-top: 1px solid #e2e5e9;
    font-size: 7px;
    color: #707070;
    line-height: 1.5;
}

/* Print: the system lays out the pages, so the margins come from the page element's own
   padding rather than from page margins. */
@page {
    size: letter;
    margin: 0;
}
@media print {
    body {
        margin: 0;
    }
    .page {
        max-width: 100%;
    }
    .report-section {
        break-inside: avoid;
    }
    .report-table {
        break-inside: auto;
    }
    .report-table tr {
        break-inside: avoid;
    }
    .summary-panel {
        break-inside: avoid;
    }
})css";
    // The view points at a literal with static storage, so callers may keep it for as long as the
    // program runs. In print, a section stays on one page if it fits; a longer one may break
    // inside its tables, but between rows and not within one.
    return kStyleSheet;
}

} // namespace tallyfern
