#pragma once

// Draws the financial statement as one self-contained HTML page: an inline style sheet, no
// scripts, images or outside resources, and print styles for US-Letter pages without margins.
//
// Policies:
// - Every text that comes from the document (item and tag names, subtype and currency names and
//   codes) is escaped: & < > " and ' become entities. Fixed texts are written as they stand.
// - Amounts go through CurrencyFormatter with cents, dates ("MMMM d, yyyy" in GMT) and share
//   counts (0 to 4 fraction digits) through ICU, all in the locale given at construction, never
//   the process's. Line cells use the line's currency, totals the statement's.
// - Lines in another currency are never added into a statement-currency total: where a group or
//   section has them, each currency gets its own total line, named with its code.
// - An absent value is the en dash.
// Threads: rendering is pure; any thread, any number at once.

#include "Model/Report/Report.h"
#include "Model/Report/ReportRenderer.h"

#include <string>
#include <string_view>

namespace tallyfern {

class HTMLReportRenderer {
public:
    using Output = std::string;

    // A locale identifier such as "en_US".
    explicit HTMLReportRenderer(std::string localeId) : m_localeId(std::move(localeId)) {}

    [[nodiscard]] std::string render(const Report& report) const;

    // The text with & < > " ' written as entities (& first, so entities in the text stay
    // visible as typed).
    [[nodiscard]] static std::string escaped(std::string_view text);
    // The page's style sheet.
    [[nodiscard]] static std::string_view styleSheet();

private:
    class Page;

    std::string m_localeId;
};

static_assert(ReportRenderer<HTMLReportRenderer>);

} // namespace tallyfern
