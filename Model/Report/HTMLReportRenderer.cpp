/*
 * Turns a finished Report into one HTML string. render() makes a Page for the report, and
 * Page::write() appends head, summary, cash flow, sections and footer in page order to m_out, the
 * buffer that the write methods share. A section's tables are driven by Column objects:
 * columnsOf() picks them by item type, and writeTable() runs them over each line. The write
 * methods insert labels and cell text as they stand, so text from the document has to pass through
 * escaped() once, and only once, before it reaches them.
 */
#include "Model/Report/HTMLReportRenderer.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Report/ReportText.h"

#include <unicode/numberformatter.h>

#include <functional>
#include <memory>
#include <vector>

namespace tallyfern {

namespace {

constexpr std::string_view kMissing = report_text::kMissingFigure;

// Share counts: decimal style with up to four fraction digits; the plain text if ICU cannot.
std::string formattedCount(const Decimal& count, const icu::Locale& locale) {
    // With 0 to 4 fraction digits, 10 stays without decimals, 1.25 keeps both of its digits, and
    // 1.23456 is rounded to four places.
    return report_text::numberText(count, locale, icu::number::Precision::minMaxFraction(0, 4),
                                   count.toString());
}

// The titles are finished HTML with their ampersands already written as entities, so callers must
// not escape them again: that would show "&amp;" on the page.
std::string_view sectionTitle(ItemType type) {
    switch (type) {
    case ItemType::income:
        return "Income";
    case ItemType::expense:
        return "Expenses";
    case ItemType::transfer:
        return "Contributions &amp; Withdrawals";
    case ItemType::balance:
        return "Cash &amp; Banking";
    case ItemType::liability:
        return "Liabilities";
    case ItemType::investment:
        return "Investments";
    case ItemType::asset:
        return "Assets";
    }
    // Reached only by a value that no case names. Leaving out a default lets the compiler warn
    // when a new ItemType has no title.
    return "";
}

// Right alignment becomes the class "numeric" on both the header cell and the body cells, which
// the style sheet aligns.
enum class Alignment { left, right };

// One column of an item table: its header, alignment, cell text and the cell's extra class.
struct Column {
    // Only a view, written without escaping: give it a literal or other text that outlives the
    // column.
    std::string_view header;
    Alignment alignment = Alignment::left;
    // Returns finished HTML for the cell. writeTable() does not escape it, so a function that
    // returns document text must do so itself.
    std::function<std::string(const ReportItem&)> render;
    // The default adds no class. It also means that writeTable() can call cssClass without a
    // check, where an empty std::function would throw.
    std::function<std::string_view(const ReportItem&)> cssClass = [](const ReportItem&) {
        return std::string_view();
    };
};

} // namespace

// The state of one rendering. A Page is used for a single write() and holds references to the
// report and the formatter, so both must outlive it.
class HTMLReportRenderer::Page {
public:
    Page(const Report& report, const std::string& localeId)
        : m_report(report), m_locale(localeId.c_str()),
          m_money(CurrencyFormatter::shared(localeId)), m_foreign(report.hasForeignCurrencyItems()),
          m_date(report_text::dayText(report.day, m_locale)) {}

    // Call once per Page: the methods only append, and the finished buffer is moved out at the
    // end.
    std::string write() {
        m_out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
                 "<title>Financial Statement</title>\n<style>\n";
        m_out += styleSheet();
        m_out += "\n</style>\n</head><body>\n<div class=\"page\">\n";
        writeHeader();
        writeSummary();
        writeCashFlow();
        for (const ReportSection& section : m_report.sections) {
            writeSection(section);
        }
        writeFooter();
        m_out += "</div>\n</body>\n</html>";
        // A member is not moved implicitly on return, so without std::move the whole page would be
        // copied.
        return std::move(m_out);
    }

private:
    // The flag matches the one Report.cpp passes to shownAmount() when it adds up totals. Change
    // them together, or the lines shown may no longer add up to their totals.
    [[nodiscard]] std::string money(Currency currency, const Decimal& amount) const {
        return m_money.format(currency, amount, true);
    }
    [[nodiscard]] std::string money(const Decimal& amount) const {
        return money(m_report.currency, amount);
    }

    void writeHeader() {
        m_out += "<header class=\"report-header\">\n<h1>Financial Statement</h1>\n"
                 "<div class=\"report-meta\">\n<span class=\"report-date\">";
        m_out += m_date + "</span>";
        // The currency code appears only when some line is in another currency, under the same
        // condition as the "Ccy" column in the tables.
        if (m_foreign) {
            m_out += "\n<span class=\"meta-dot\">&middot;</span>\n<span class=\"report-currency\">";
            m_out += escaped(code(m_report.currency)) + "</span>";
        }
        m_out += "\n</div>\n</header>";
    }

    void writeSummary() {
        const SnapshotSummary& summary = m_report.summary;
        m_out += "<div class=\"summary-panel\">\n<div class=\"summary-primary\">\n"
                 "<div class=\"summary-label\">Net Worth</div>\n<div class=\"summary-value\">";
        m_out += money(summary.netWorth());
        m_out += "</div>\n</div>\n<div class=\"summary-grid\">";
        const std::pair<std::string_view, const Decimal&> cards[] = {
            {"Cash & Banking", summary.balance()},
            {"Investments", summary.investment()},
            {"Assets", summary.asset()},
            {"Liabilities", summary.liability()},
        };
        for (const auto& [label, value] : cards) {
            m_out += "<div class=\"summary-card\">\n<div class=\"summary-card-label\">";
            m_out += std::string(label) + "</div>\n<div class=\"summary-card-value";
            m_out += value.isNegative() ? " negative\">" : "\">";
            m_out += money(value) + "</div>\n</div>";
        }
        m_out += "</div>\n";
        // Both parts must be non-zero: with 5000 standard and 0 tax-advantaged, no breakdown is
        // written.
        if (!summary.investmentStandard().isZero() && !summary.investmentTaxAdvantaged().isZero()) {
            m_out += "<div class=\"summary-inv-breakdown\">\n";
            m_out += "<span class=\"inv-tag\">Standard: " + money(summary.investmentStandard()) +
                     "</span>\n";
            m_out += "<span class=\"inv-tag\">Tax-Advantaged: " +
                     money(summary.investmentTaxAdvantaged()) + "</span>\n";
            m_out += "</div>\n";
        }
        m_out += "</div>\n";
    }

    [[nodiscard]] bool hasSection(ItemType type) const {
        for (const ReportSection& section : m_report.sections) {
            if (section.type == type) {
                return true;
            }
        }
        return false;
    }

    // The label and the class go in unescaped, so pass fixed texts only. An empty extraClass
    // leaves just "numeric".
    void writeCashFlowRow(std::string_view label, const Decimal& amount,
                          std::string_view extraClass) {
        m_out += "<tr><td>" + std::string(label) + "</td><td class=\"numeric";
        if (!extraClass.empty()) {
            m_out += " " + std::string(extraClass);
        }
        m_out += "\">" + money(amount) + "</td></tr>\n";
    }

    void writeCashFlow() {
        const SnapshotSummary& summary = m_report.summary;
        // Zero totals alone do not hide the table. An income section whose lines have no annual
        // amount still brings it up, with a gross income of zero; it is left out only when there
        // is also no income or expense section.
        if (!hasSection(ItemType::income) && !hasSection(ItemType::expense) &&
            summary.income().isZero() && summary.expenses().isZero()) {
            return;
        }
        m_out += "<section class=\"report-section cashflow-section\">\n"
                 "<h2 class=\"section-title\">Annual Cash Flow</h2>\n<table class=\"cf-table\">";
        writeCashFlowRow("Gross Income", summary.income(), "");
        if (!summary.expenses().isZero()) {
            // The class only marks the cell for colour. The amount is written with the sign it has
            // in the summary, and netIncome() does the subtracting.
            writeCashFlowRow("Expenses", summary.expenses(), "negative");
        }
        if (!summary.taxes().isZero()) {
            writeCashFlowRow("Estimated Taxes", summary.taxes(), "negative");
        }
        m_out += "<tr class=\"cf-total\">\n<td>Net Income</td>\n<td class=\"numeric";
        // Taken from the report rather than worked out here, because netIncome() subtracts the
        // rounded figures that the rows above show.
        const Decimal net = m_report.netIncome();
        m_out += net.isNegative() ? " negative\">" : "\">";
        m_out += money(net) + "</td>\n</tr>";
        // Additional figures below the total. They take no part in netIncome(), and a zero one
        // gets no row.
        const std::pair<std::string_view, const Decimal&> supplemental[] = {
            {"Deferred Income", summary.deferredIncome()},
            {"Deferred Expenses", summary.deferredExpense()},
            {"Reinvestment (DRIP)", summary.reinvestment()},
        };
        for (const auto& [label, amount] : supplemental) {
            if (!amount.isZero()) {
                writeCashFlowRow(label, amount, "supplemental");
            }
        }
        m_out += "</table>\n</section>\n";
    }

    // One total line, or, when some lines are in other currencies, one line per currency, each
    // named with its code, so that no amount of one currency is added to another's.
    void writeTotals(std::string_view cssClass, const std::string& label, const Decimal& own,
                     const std::vector<ReportCurrencyTotal>& others) {
        // Both texts are inserted as they stand, so the label handed to writeTotals() must already
        // be HTML.
        const auto line = [&](std::string_view classes, const std::string& text,
                              const std::string& amount) {
            m_out += "<div class=\"" + std::string(classes) + "\">\n<span>" + text +
                     "</span>\n<span>" + amount + "</span>\n</div>";
        };
        if (others.empty()) {
            line(cssClass, label, money(own));
            return;
        }
        // With a USD statement that holds EUR lines, the label "Total Assets" gives "Total Assets
        // in USD" and then "Total Assets in EUR". The extra class lets the style sheet drop the
        // rule above the later lines.
        line(cssClass, label + " in " + escaped(code(m_report.currency)), money(own));
        const std::string otherClasses = std::string(cssClass) + " other-currency";
        for (const ReportCurrencyTotal& other : others) {
            m_out += "\n";
            line(otherClasses, label + " in " + escaped(code(other.currency)),
                 money(other.currency, other.amount));
        }
    }

    void writeSection(const ReportSection& section) {
        const std::string title(sectionTitle(section.type));
        m_out +=
            "<section class=\"report-section\">\n<h2 class=\"section-title\">" + title + "</h2>\n";
        // Chosen once per section, so the tables of all its groups have the same columns.
        const std::vector<Column> columns = columnsOf(section.type);
        // A lone group gets neither heading nor subtotal, since its subtotal would repeat the
        // section total. Investments that are all standard therefore form one plain table,
        // although their group has a title.
        const bool split = section.groups.size() >= 2;
        for (const ReportGroup& group : section.groups) {
            const bool titled = split && group.title;
            if (titled) {
                m_out += "<h3 class=\"group-title\">" + escaped(*group.title) + "</h3>\n";
            }
            writeTable(columns, group);
            if (titled) {
                // The group title comes from the document and is escaped here, while the section
                // title below is already HTML.
                writeTotals("group-subtotal", escaped(*group.title) + " Subtotal", group.subtotal,
                            group.otherCurrencySubtotals);
            }
        }
        writeTotals("section-total", "Total " + title, section.subtotal,
                    section.otherCurrencySubtotals);
        m_out += "\n</section>";
    }

    void writeTable(const std::vector<Column>& columns, const ReportGroup& group) {
        m_out += "<table class=\"report-table\">\n<thead><tr>\n";
        for (const Column& column : columns) {
            m_out += column.alignment == Alignment::right ? "<th class=\"numeric\">" : "<th>";
            m_out += std::string(column.header) + "</th>\n";
        }
        m_out += "</tr></thead>\n<tbody>\n";
        for (const ReportItem& item : group.items) {
            m_out += "<tr>\n";
            for (const Column& column : columns) {
                // Joins the two sources of classes with a space only when both are present: a loss
                // in a right-aligned column gives "numeric negative", a plain left-aligned cell
                // gives no class attribute.
                std::string classes(column.alignment == Alignment::right ? "numeric" : "");
                if (const std::string_view extra = column.cssClass(item); !extra.empty()) {
                    classes += classes.empty() ? "" : " ";
                    classes += extra;
                }
                m_out += classes.empty() ? "<td>" : "<td class=\"" + classes + "\">";
                m_out += column.render(item) + "</td>\n";
            }
            m_out += "</tr>\n";
        }
        m_out += "</tbody>\n</table>\n";
    }

    // Formats in the item's own currency, not the statement's. An absent amount becomes the mark;
    // a zero is a real figure unless zeroIsMissing is set.
    [[nodiscard]] std::string amountOrMark(const ReportItem& item,
                                           const std::optional<Decimal>& amount,
                                           bool zeroIsMissing = false) const {
        if (!amount || (zeroIsMissing && amount->isZero())) {
            return std::string(kMissing);
        }
        return money(item.currency, *amount);
    }

    [[nodiscard]] Column valueColumn(std::string_view header) const {
        return {header, Alignment::right,
                [this](const ReportItem& item) { return amountOrMark(item, item.marketValue); }};
    }

    // Several of the functions in these columns capture this, so the list must not outlive the
    // Page. Their order here is the order on the page.
    [[nodiscard]] std::vector<Column> columnsOf(ItemType type) const {
        std::vector<Column> columns;
        columns.push_back(
            {"Name", Alignment::left, [](const ReportItem& item) { return escaped(item.name); }});
        if (m_foreign) {
            columns.push_back({"Ccy", Alignment::left, [this](const ReportItem& item) {
                                   // Lines in the statement's currency leave the cell blank, so
                                   // that only the exceptions stand out.
                                   return item.currency == m_report.currency
                                              ? std::string()
                                              : escaped(code(item.currency));
                               }});
        }
        // Built before the switch because several cases share it; income, expense and investment
        // tables go without it.
        const Column typeColumn{"Type", Alignment::left, [](const ReportItem& item) {
                                    return escaped(displayName(item.subtype));
                                }};
        switch (type) {
        case ItemType::income:
        case ItemType::expense:
            columns.push_back({"Annual Amount", Alignment::right, [this](const ReportItem& item) {
                                   return amountOrMark(item, item.annualCashFlow);
                               }});
            break;
        // The braces give owed a scope of its own. Without them, the later case labels would jump
        // past its initialization, which C++ does not allow.
        case ItemType::liability: {
            columns.push_back(typeColumn);
            Column owed = valueColumn("Amount Owed");
            // Replaces the default that adds no class. The item may lack a market value, so that
            // is checked before the sign is read.
            owed.cssClass = [](const ReportItem& item) {
                return item.marketValue && item.marketValue->isNegative() ? "negative" : "";
            };
            columns.push_back(std::move(owed));
            break;
        }
        case ItemType::investment:
            appendInvestmentColumns(columns);
            break;
        case ItemType::balance:
            columns.push_back(typeColumn);
            columns.push_back(valueColumn("Balance"));
            break;
        case ItemType::asset:
        case ItemType::transfer:
            columns.push_back(typeColumn);
            columns.push_back(valueColumn("Value"));
            break;
        }
        return columns;
    }

    void appendInvestmentColumns(std::vector<Column>& columns) const {
        columns.push_back({"Shares", Alignment::right, [this](const ReportItem& item) {
                               // A zero count is treated like an absent one, since it says nothing
                               // about a holding.
                               if (!item.shareCount || item.shareCount->isZero()) {
                                   return std::string(kMissing);
                               }
                               return formattedCount(*item.shareCount, m_locale);
                           }});
        columns.push_back({"Price", Alignment::right, [this](const ReportItem& item) {
                               return amountOrMark(item, item.marketPrice);
                           }});
        columns.push_back({"Cost Basis", Alignment::right, [this](const ReportItem& item) {
                               // A cost basis of zero shows the mark, unlike a price of zero in
                               // the column before, which is printed as an amount.
                               return amountOrMark(item, item.costBasis, true);
                           }});
        columns.push_back(valueColumn("Market Value"));
        Column gain{"Gain/Loss", Alignment::right, [this](const ReportItem& item) {
                        if (!item.gainLoss) {
                            return std::string(kMissing);
                        }
                        // Only gains need a sign added here. A loss goes to the formatter with its
                        // own sign, and a zero gets none.
                        const std::string sign = item.gainLoss->sign() > 0 ? "+" : "";
                        return sign + money(item.currency, *item.gainLoss);
                    }};
        // The return type is spelled out so that both return statements yield a string_view. Zero
        // and absent figures stay uncoloured.
        gain.cssClass = [](const ReportItem& item) -> std::string_view {
            if (!item.gainLoss || item.gainLoss->isZero()) {
                return "";
            }
            return item.gainLoss->isNegative() ? "negative" : "positive";
        };
        columns.push_back(std::move(gain));
    }

    void writeFooter() {
        m_out += "<footer class=\"report-footer\">\n<p>As of " + m_date + ". All values in " +
                 escaped(displayName(m_report.currency)) + " unless otherwise noted.</p>\n";
        m_out += "<p>This report is for informational purposes only and does not constitute "
                 "financial advice.</p>\n</footer>";
    }

    const Report& m_report;
    // Must stay declared before m_date: members are initialized in declaration order, and the date
    // text is formatted with this locale.
    icu::Locale m_locale;
    const CurrencyFormatter& m_money;
    // Found once in the constructor, because the answer needs a walk over the lines and is used
    // for the header and again for each section.
    bool m_foreign;
    std::string m_date;
    std::string m_out;
};

std::string HTMLReportRenderer::render(const Report& report) const {
    // A new Page for each call keeps the output buffer out of the renderer, so calls do not share
    // it.
    return Page(report, m_localeId).write();
}

std::string HTMLReportRenderer::escaped(std::string_view text) {
    std::string result;
    // A lower bound only: each replaced character makes the result longer.
    result.reserve(text.size());
    // One pass over the input, so the ampersands of entities just written are not escaped again:
    // "A&B <x>" becomes "A&amp;B &lt;x&gt;". Working byte by byte is fine for UTF-8, because the
    // bytes of a multi-byte character never equal an ASCII character.
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&#39;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace tallyfern
