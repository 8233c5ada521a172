/*
 * Computes the statement's pages as lists of positioned texts, rules and boxes in points, without
 * drawing anything. A single-use builder moves a vertical cursor down the page: each block works
 * out the height it needs, starts a new page if that doesn't fit, adds its items and moves the
 * cursor on. Header, summary, cash flow, sections and closing note follow in that order, and the
 * footers come last because they name the page count. Heights reserved up front and the steps
 * taken while drawing are separate figures that have to be changed together.
 */
#include "Tallyfern/reports/logic/StatementLayout.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Report/ReportText.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include <unicode/numberformatter.h>

#include <cmath>
#include <functional>
#include <memory>

namespace tallyfern {

// These sizes serve both measuring and painting. Heights that are measured follow a change here,
// but the rows with fixed steps of 14 or 16 points do not, so a larger font there needs a larger
// step too.
StatementFontSpec fontSpec(StatementFont font) {
    switch (font) {
    case StatementFont::title:
        return {14, FontWeight::bold};
    case StatementFont::sectionTitle:
        return {9, FontWeight::bold};
    case StatementFont::groupTitle:
        return {8, FontWeight::semibold};
    case StatementFont::tableHeader:
        return {7, FontWeight::semibold};
    case StatementFont::tableBody:
        return {8.5, FontWeight::regular};
    case StatementFont::subtotal:
        return {8.5, FontWeight::semibold};
    case StatementFont::total:
        return {9, FontWeight::bold};
    case StatementFont::hero:
        return {20, FontWeight::bold};
    case StatementFont::heroLabel:
        return {8, FontWeight::semibold};
    case StatementFont::footer:
        return {7, FontWeight::regular};
    case StatementFont::meta:
        return {9, FontWeight::regular};
    case StatementFont::metaBold:
        return {9, FontWeight::semibold};
    case StatementFont::cashFlow:
        return {8.5, FontWeight::regular};
    case StatementFont::cashFlowBold:
        return {8.5, FontWeight::bold};
    case StatementFont::cashFlowSupplemental:
    case StatementFont::breakdown:
        return {8, FontWeight::regular};
    }
    // Reached only by a value outside the enumerators, since the switch covers each of them; it
    // falls back to the table body's font.
    return {8.5, FontWeight::regular};
}

namespace {

// The statement's inks, on a white page. Secondary text (the date, "NET WORTH", the shares of net
// worth, the breakdown line, the deferred and reinvestment rows, 8 to 9 points) and the small
// print (the page footer and the closing note, 7 points) are regular-weight text whose stems are
// thinner than a pixel on a screen showing the page at its size, so they draw lighter than their
// ink. Each takes the lightest grey that still reads at 4.5:1 there, with a little margin: the
// secondary grey stays apart from the body text, and the small print, which draws lighter for its
// size, needs a deeper ink than the secondary text to read. Gains and losses take deep shades of
// green and red for the same reason.
constexpr Rgb kBodyInk{26, 26, 26};
constexpr Rgb kHeaderInk{26, 35, 50};
constexpr Rgb kSecondaryInk{72, 72, 72};
constexpr Rgb kSmallPrintInk{56, 56, 56};
// Also the ink of the table column headers, which use the subtotal colour.
constexpr Rgb kSubtotalInk{68, 68, 68};
constexpr Rgb kCurrencyCodeInk{85, 85, 85};
constexpr Rgb kGainInk{17, 97, 42};
constexpr Rgb kLossInk{176, 48, 43};
constexpr Rgb kRuleLight{240, 241, 243};
constexpr Rgb kRuleMedium{226, 229, 233};
constexpr Rgb kRuleDark{208, 211, 216};

} // namespace

// Items carry a colour's role, and the ink is looked up only when painting. Muted and supplemental
// text share one ink, so changing it affects both.
Rgb rgb(StatementColor color) {
    switch (color) {
    case StatementColor::text:
        return kBodyInk;
    case StatementColor::header:
        return kHeaderInk;
    case StatementColor::muted:
    case StatementColor::supplemental:
        return kSecondaryInk;
    case StatementColor::footer:
        return kSmallPrintInk;
    case StatementColor::positive:
        return kGainInk;
    case StatementColor::negative:
        return kLossInk;
    case StatementColor::borderLight:
        return kRuleLight;
    case StatementColor::borderMedium:
        return kRuleMedium;
    case StatementColor::borderDark:
        return kRuleDark;
    case StatementColor::subtotal:
        return kSubtotalInk;
    case StatementColor::currencyMeta:
        return kCurrencyCodeInk;
    }
    return kBodyInk;
}

// Used for the section's heading and again in its closing line, where "Income" becomes "Total
// Income".
std::string_view statementSectionTitle(ItemType type) {
    switch (type) {
    case ItemType::income:
        return "Income";
    case ItemType::expense:
        return "Expenses";
    case ItemType::transfer:
        return "Contributions & Withdrawals";
    case ItemType::balance:
        return "Cash & Banking";
    case ItemType::liability:
        return "Liabilities";
    case ItemType::investment:
        return "Investments";
    case ItemType::asset:
        return "Assets";
    }
    return "";
}

namespace {

using namespace statement;

constexpr std::string_view kDash = report_text::kMissingFigure;

// The currency column holds a three-letter code in the body font, the widest ("MWK") about 21
// points, besides its 12 points of cell padding; the name column gives up this width.
constexpr double kCurrencyColumnFraction = 0.07;

// Rounds up to whole points so that a box is not smaller than its text. The tiny subtraction
// absorbs floating-point noise: 12.2 gives 13, but 12.0000000001 gives 12 and not 13.
double roundUp(double value) {
    return std::ceil(value - 1e-9);
}

// One table column: its share of the content width, and functions that give a cell's text and ink
// for an item. A column that sets no colour function uses the body ink.
struct Column {
    std::string_view header;
    double widthFraction = 0;
    TextAlign align = TextAlign::left;
    std::function<std::string(const ReportItem&)> value;
    std::function<StatementColor(const ReportItem&)> color = [](const ReportItem&) {
        return StatementColor::text;
    };
};

// Holds the layout being built and the cursor m_y, which all drawing steps share. Text and rules
// go onto the last page, so a block must ask for its page break before it adds anything.
class Builder {
public:
    // Keeps references to the report and the measurer, which must outlive the builder. The row
    // heights are fixed here once for the whole statement: a header line measuring 8.2 points
    // gives 9 + 6 = 15, where the 6 is the padding drawTableHeader splits above and below the
    // text; body rows get 5 in the same way.
    Builder(const Report& report, const TextMeasurer& measurer, std::string_view localeId)
        : m_report(report), m_measure(measurer), m_locale(std::string(localeId).c_str()),
          m_money(CurrencyFormatter::shared(localeId)),
          m_showCurrency(report.hasForeignCurrencyItems()),
          m_headerRow(roundUp(measurer.lineHeight(StatementFont::tableHeader)) + 6),
          m_bodyRow(roundUp(measurer.lineHeight(StatementFont::tableBody)) + 5) {}

    StatementLayout build() {
        // Must come first, because the drawing steps add to the last page and there is none yet.
        startPage();
        drawHeader();
        drawSummary();
        drawCashFlow();
        for (const ReportSection& section : m_report.sections) {
            drawSection(section);
        }
        drawClosingNote();
        addFooters();
        // Moves the pages out, so a builder can be used for one statement only.
        return std::move(m_layout);
    }

private:
    // Page flow

    void startPage() {
        m_layout.pages.emplace_back();
        m_y = kTop;
    }

    void breakPageIfNeeded(double needed) {
        // An exact fit stays on the page. The test against kTop keeps a block taller than a page
        // from leaving an empty page behind: at the top of a page it is drawn there whatever its
        // height.
        if (m_y > kTop && m_y + needed > kBottomLimit) {
            startPage();
        }
    }

    void addFooters() {
        const auto count = m_layout.pages.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Items are added to each page directly, since text() reaches only the last one.
            std::string text =
                "Page " + std::to_string(i + 1) + " of " + std::to_string(count);
            // The box is as wide as its text and is placed back from the right margin, so the
            // footer ends at the same edge whether it has one digit or several.
            const double w = roundUp(m_measure.width(StatementFont::footer, text));
            const double h = roundUp(m_measure.height(StatementFont::footer, text, std::nullopt));
            m_layout.pages[i].items.emplace_back(TextItem{{kRight - w, kFooterTop, w, h},
                                                          std::move(text), StatementFont::footer,
                                                          StatementColor::footer, TextAlign::left});
        }
    }

    // Drawing primitives

    void text(PageRect rect, std::string value, StatementFont font, StatementColor color,
              TextAlign align = TextAlign::left, bool truncate = true) {
        // Doesn't move the cursor, so a label and its amount can be placed on the same line; the
        // caller advances m_y afterwards.
        m_layout.pages.back().items.emplace_back(
            TextItem{rect, std::move(value), font, color, align, truncate});
    }

    // Draws at the cursor and leaves it there; any gap below the line is the caller's step.
    void rule(double x1, double x2, StatementColor color, double lineWidth) {
        m_layout.pages.back().items.emplace_back(RuleItem{x1, x2, m_y, lineWidth, color});
    }

    double textHeight(StatementFont font, std::string_view value,
                      std::optional<double> wrapWidth = std::nullopt) const {
        return roundUp(m_measure.height(font, value, wrapWidth));
    }

    [[nodiscard]] std::string money(const Decimal& amount, Currency currency) const {
        return m_money.format(currency, amount, true);
    }
    // For figures in the statement's own currency. Nothing is converted here: the amount has to be
    // in that currency already.
    [[nodiscard]] std::string money(const Decimal& amount) const {
        return money(amount, m_report.currency);
    }

    // Rounded as every percentage is, ties away from zero on the exact decimal, before the
    // locale writes it (ICU alone would round ties to even).
    [[nodiscard]] std::string percent(const Decimal& value) const {
        // The sign is taken off the number and shown as parentheses: 12.25 gives "12.3%" with an
        // English locale, and -4.25 gives "(4.3%)".
        const Decimal shown = value.rounded(1, RoundingMode::halfUp);
        const std::string magnitude = report_text::numberText(
            shown.abs(), m_locale, icu::number::Precision::fixedFraction(1), "0.0");
        return shown.isNegative() ? "(" + magnitude + "%)" : magnitude + "%";
    }

    // Shows up to four fraction digits and no padding zeros: 10 stays "10", and 1.23456 becomes
    // "1.2346" with an English locale.
    [[nodiscard]] std::string shares(const Decimal& count) const {
        return report_text::numberText(
            count, m_locale, icu::number::Precision::minMaxFraction(0, 4), count.toString());
    }

    // Moves the cursor by the title's height plus 7: a title measuring 11 points takes 18, the
    // figure drawSection sets aside for it.
    void drawSectionTitle(std::string_view title) {
        const double t = textHeight(StatementFont::sectionTitle, title);
        text({34, m_y, 546, t}, std::string(title), StatementFont::sectionTitle,
             StatementColor::header);
        m_y += t + 3;
        rule(kLeft, kRight, StatementColor::borderDark, 1.5);
        m_y += 4;
    }

    // Header, summary, cash flow, closing note

    void drawHeader() {
        constexpr std::string_view kTitle = "Financial Statement";
        const double t = textHeight(StatementFont::title, kTitle);
        text({kLeft, m_y, kContentWidth * 0.6, t}, std::string(kTitle), StatementFont::title,
             StatementColor::header);

        // The date line ends at the right edge with its bottom on the title's; with foreign lines
        // it continues with " · " and the statement's code in a bolder face.
        const std::string date = report_text::dayText(m_report.day, m_locale);
        const std::string dateRun = m_showCurrency ? date + " \u00B7 " : date;
        const std::string code(tallyfern::code(m_report.currency));
        // Both runs are measured before either is placed, because the start of the date depends on
        // the width of the code that follows it.
        const double dateWidth = roundUp(m_measure.width(StatementFont::meta, dateRun));
        const double codeWidth =
            m_showCurrency ? roundUp(m_measure.width(StatementFont::metaBold, code)) : 0;
        const double h = textHeight(StatementFont::meta, dateRun);
        const double x = kRight - dateWidth - codeWidth;
        // With a title 17 points high and a date of 11, the date starts 6 points below the title's
        // top, so both end at the same height.
        text({x, m_y + t - h, dateWidth, h}, dateRun, StatementFont::meta, StatementColor::muted,
             TextAlign::left, false);
        if (m_showCurrency) {
            const double ch = textHeight(StatementFont::metaBold, code);
            text({x + dateWidth, m_y + t - ch, codeWidth, ch}, code, StatementFont::metaBold,
                 StatementColor::currencyMeta, TextAlign::left, false);
        }
        m_y += t + 6;
        rule(kLeft, kRight, StatementColor::header, 2);
        m_y += 10;
    }

    void drawSummary() {
        const SnapshotSummary& s = m_report.summary;
        // The split is shown only when both parts are non-zero; with one of them zero, the line
        // would just repeat the investments figure.
        const bool breakdown =
            !s.investmentStandard().isZero() && !s.investmentTaxAdvantaged().isZero();
        constexpr std::string_view kLabel = "NET WORTH";
        const std::string netWorth = money(s.netWorth());
        const double l = textHeight(StatementFont::heroLabel, kLabel, kContentWidth);
        const double v = textHeight(StatementFont::hero, netWorth, kContentWidth);
        // Adds up the steps below: 10 above the label, 2 between label and amount, 10 after it,
        // four rows of 16, and 10 at the bottom. With a label of 10 and an amount of 24 points
        // that is 130, or 146 with the breakdown line. A row added to the block needs its 16
        // points here as well, or it would run out of the box.
        const double boxHeight = l + 10 + 2 + v + 10 + 64 + 10 + (breakdown ? 16 : 0);
        breakPageIfNeeded(boxHeight + 12);
        const double y0 = m_y;
        // The frame is added before its contents, so its height has to be known in advance and
        // cannot follow from the rows drawn.
        m_layout.pages.back().items.emplace_back(
            BoxItem{{kLeft, y0, kContentWidth, boxHeight}, 4, 1, StatementColor::borderDark});
        text({kLeft, y0 + 10, kContentWidth, l}, std::string(kLabel), StatementFont::heroLabel,
             StatementColor::muted, TextAlign::center, false);
        text({kLeft, y0 + 10 + l + 2, kContentWidth, v}, netWorth, StatementFont::hero,
             StatementColor::header, TextAlign::center, false);

        // Three columns 38 %, 38 % and 24 % of a block 52 % of the content wide, centred.
        const double block = kContentWidth * 0.52;
        const double x0 = kLeft + (kContentWidth - block) / 2;
        const double labelWidth = block * 0.38;
        const double percentWidth = block * 0.24;
        // The rows have their own cursor, starting below the hero amount; these offsets repeat the
        // first terms of boxHeight.
        double r = y0 + 10 + l + 2 + v + 10;
        const std::pair<std::string_view, const Decimal*> rows[] = {
            {"Cash & Banking", &s.balance()},
            {"Investments", &s.investment()},
            {"Assets", &s.asset()},
            {"Liabilities", &s.liability()},
        };
        for (const auto& [label, amount] : rows) {
            text({x0, r, labelWidth, 16}, std::string(label), StatementFont::metaBold,
                 StatementColor::text);
            text({x0 + labelWidth, r, labelWidth, 16}, money(*amount), StatementFont::meta,
                 amount->isNegative() ? StatementColor::negative : StatementColor::text,
                 TextAlign::right);
            // A share of a net worth that is zero or below reads backwards (a holding as a
            // negative share, the debts as more than the whole), so none is drawn.
            if (s.netWorth() > Decimal(0)) {
                // With a net worth of 200, an amount of 50 is shown as 25.0% and one of -20 as
                // (10.0%).
                text({x0 + 2 * labelWidth, r, percentWidth, 16},
                     percent(*amount / s.netWorth() * Decimal(100)), StatementFont::breakdown,
                     StatementColor::muted, TextAlign::right);
            }
            r += 16;
        }
        if (breakdown) {
            r += 4;
            const std::string line = "Standard: " + money(s.investmentStandard()) +
                                     "     Tax-Advantaged: " + money(s.investmentTaxAdvantaged());
            text({kLeft, r, kContentWidth,
                  textHeight(StatementFont::breakdown, line, kContentWidth)},
                 line, StatementFont::breakdown, StatementColor::muted, TextAlign::center, false);
        }
        // Taken from the box's top and height and not from the row cursor, so the gap below the
        // box is the same with or without the breakdown line.
        m_y = y0 + boxHeight + 12;
    }

    [[nodiscard]] bool hasSection(ItemType type) const {
        for (const ReportSection& section : m_report.sections) {
            if (section.type == type) {
                return true;
            }
        }
        return false;
    }

    void drawCashFlow() {
        const SnapshotSummary& s = m_report.summary;
        // The block is left out only when the report has neither section and both sums are zero.
        // An income or expense section whose sum is zero still brings it in.
        if (!hasSection(ItemType::income) && !hasSection(ItemType::expense) &&
            s.income().isZero() && s.expenses().isZero()) {
            return;
        }
        // A row marked `always` is drawn even when its amount is zero; the others disappear then.
        // The row count further down has to follow the same rule.
        struct Row {
            std::string_view label;
            const Decimal* amount;
            bool always;
            StatementFont font;
            StatementColor color;
        };
        const Row before[] = {
            {"Gross Income", &s.income(), true, StatementFont::cashFlow, StatementColor::text},
            {"Expenses", &s.expenses(), false, StatementFont::cashFlow, StatementColor::negative},
            {"Estimated Taxes", &s.taxes(), false, StatementFont::cashFlow,
             StatementColor::negative},
        };
        const Row after[] = {
            {"Deferred Income", &s.deferredIncome(), false, StatementFont::cashFlowSupplemental,
             StatementColor::supplemental},
            {"Deferred Expenses", &s.deferredExpense(), false,
             StatementFont::cashFlowSupplemental, StatementColor::supplemental},
            {"Reinvestment (DRIP)", &s.reinvestment(), false,
             StatementFont::cashFlowSupplemental, StatementColor::supplemental},
        };
        // Starts at 2 for Gross Income and Net Income, which are always drawn; that is why
        // before[0] is missing from the loop. With expenses and taxes but no supplemental amounts
        // there are 4 rows, so 14 * 4 + 26 = 82 points are requested.
        int rows = 2;
        for (const Row* row : {&before[1], &before[2], &after[0], &after[1], &after[2]}) {
            rows += row->amount->isZero() ? 0 : 1;
        }
        breakPageIfNeeded(14.0 * rows + 26);
        drawSectionTitle("Annual Cash Flow");
        // Label and amount share one box from 38 to 326, one aligned left and the other right, so
        // the cursor moves only once per row.
        const auto drawRow = [this](std::string_view label, const Decimal& amount,
                                    StatementFont font, StatementColor labelColor,
                                    StatementColor amountColor) {
            text({38, m_y, 288, 14}, std::string(label), font, labelColor);
            text({38, m_y, 288, 14}, money(amount), font, amountColor, TextAlign::right);
            m_y += 14;
        };
        for (const Row& row : before) {
            if (row.always || !row.amount->isZero()) {
                drawRow(row.label, *row.amount, row.font, row.color, row.color);
            }
        }
        rule(kLeft, 332, StatementColor::borderDark, 1.5);
        m_y += 3;
        // Comes from the report and is not summed from the rows above, so a row added here does
        // not change it.
        const Decimal net = m_report.netIncome();
        // Only the amount turns to the loss ink when negative; the label keeps the body ink.
        drawRow("Net Income", net, StatementFont::cashFlowBold, StatementColor::text,
                net.isNegative() ? StatementColor::negative : StatementColor::text);
        for (const Row& row : after) {
            if (!row.amount->isZero()) {
                drawRow(row.label, *row.amount, row.font, row.color, row.color);
            }
        }
        m_y += 12;
    }

    void drawClosingNote() {
        const std::string note = "As of " + report_text::dayText(m_report.day, m_locale) +
                                 ". All values in " +
                                 std::string(displayName(m_report.currency)) +
                                 " unless otherwise noted.";
        const std::string disclaimer = "This report is for informational purposes only and does "
                                       "not constitute financial advice.";
        // Both lines get one and a half times the measured text height. Together with the gaps of
        // 16 and 6 this is what is reserved: a height of 9 gives 13.5 per line and 49 points in
        // all, so the rule and both lines stay together.
        const double h = textHeight(StatementFont::footer, note) * 1.5;
        breakPageIfNeeded(2 * h + 22);
        m_y += 16;
        rule(kLeft, kRight, StatementColor::borderMedium, 1);
        m_y += 6;
        for (const std::string* line : {&note, &disclaimer}) {
            text({kLeft, m_y, kContentWidth, h}, *line, StatementFont::footer,
                 StatementColor::footer);
            m_y += h;
        }
    }

    // Sections and tables

    [[nodiscard]] std::vector<Column> columns(ItemType type) const {
        const Currency report = m_report.currency;
        // A missing amount becomes a dash, while a zero is still written as an amount. Each figure
        // is shown in its item's currency, without conversion.
        const auto formatted = [this](const std::optional<Decimal>& amount, Currency currency) {
            return amount ? money(*amount, currency) : std::string(kDash);
        };
        // The fractions of a table add up to 1. Names take 0.45 beside 0.55 for the other columns;
        // investments have 0.68 of other columns, so their names get 0.32. A currency column takes
        // its 0.07 from the name, leaving 0.38 or 0.25.
        double nameFraction = 0.45 - (m_showCurrency ? kCurrencyColumnFraction : 0) -
                              (type == ItemType::investment ? 0.13 : 0);
        std::vector<Column> result;
        result.push_back({"Name", nameFraction, TextAlign::left,
                          [](const ReportItem& item) { return item.name; }});
        if (m_showCurrency) {
            result.push_back({"Ccy", kCurrencyColumnFraction, TextAlign::left,
                              [report](const ReportItem& item) {
                                  // Items in the statement's currency leave the cell blank, so
                                  // only the foreign ones carry a code.
                                  return item.currency == report
                                             ? std::string()
                                             : std::string(code(item.currency));
                              }});
        }
        const Column typeColumn{"Type", 0.25, TextAlign::left, [](const ReportItem& item) {
                                    return std::string(displayName(item.subtype));
                                }};
        // The lambda keeps its own copy of `formatted`, which points to this builder. The columns
        // can therefore outlive this call, but not the builder.
        const auto valueColumn = [formatted](std::string_view header, double fraction) {
            return Column{header, fraction, TextAlign::right,
                          [formatted](const ReportItem& item) {
                              return formatted(item.marketValue, item.currency);
                          }};
        };
        // A column added to one of these cases needs its fraction taken from its neighbours, or
        // the table would reach past the right margin.
        switch (type) {
        case ItemType::income:
        case ItemType::expense:
            result.push_back({"Annual Amount", 0.55, TextAlign::right,
                              [formatted](const ReportItem& item) {
                                  return formatted(item.annualCashFlow, item.currency);
                              }});
            break;
        case ItemType::liability: {
            result.push_back(typeColumn);
            Column owed = valueColumn("Amount Owed", 0.3);
            // Replaces the default ink for this column; an absent amount keeps the body ink along
            // with its dash.
            owed.color = [](const ReportItem& item) {
                return item.marketValue && item.marketValue->isNegative()
                           ? StatementColor::negative
                           : StatementColor::text;
            };
            result.push_back(std::move(owed));
            break;
        }
        case ItemType::investment: {
            // A zero share count is treated like a missing one and gives a dash, and so is a zero
            // cost basis below. A zero price is written out.
            result.push_back({"Shares", 0.12, TextAlign::right, [this](const ReportItem& item) {
                                  return item.shareCount && !item.shareCount->isZero()
                                             ? shares(*item.shareCount)
                                             : std::string(kDash);
                              }});
            result.push_back({"Price", 0.12, TextAlign::right,
                              [formatted](const ReportItem& item) {
                                  return formatted(item.marketPrice, item.currency);
                              }});
            result.push_back({"Cost Basis", 0.14, TextAlign::right,
                              [formatted](const ReportItem& item) {
                                  return item.costBasis && !item.costBasis->isZero()
                                             ? formatted(item.costBasis, item.currency)
                                             : std::string(kDash);
                              }});
            result.push_back(valueColumn("Market Value", 0.14));
            Column gain{"Gain/Loss", 0.16, TextAlign::right,
                        [this](const ReportItem& item) {
                            return item.gainLoss
                                       ? signedAmountText(m_money, item.currency, *item.gainLoss)
                                       : std::string(kDash);
                        }};
            gain.color = [](const ReportItem& item) {
                // A gain of exactly zero stays in the body ink, as does the dash of an item
                // without one.
                if (!item.gainLoss || item.gainLoss->isZero()) {
                    return StatementColor::text;
                }
                return item.gainLoss->isNegative() ? StatementColor::negative
                                                   : StatementColor::positive;
            };
            result.push_back(std::move(gain));
            break;
        }
        case ItemType::balance:
            result.push_back(typeColumn);
            result.push_back(valueColumn("Balance", 0.3));
            break;
        case ItemType::transfer:
        case ItemType::asset:
            result.push_back(typeColumn);
            result.push_back(valueColumn("Value", 0.3));
            break;
        }
        return result;
    }

    // Must get the same columns as the rows below it, since both compute their positions from the
    // fractions. A cell has 6 points of padding on either side, so a column 60 points wide leaves
    // 48 for its text.
    void drawTableHeader(const std::vector<Column>& columns) {
        double x = kLeft;
        for (const Column& column : columns) {
            const double width = column.widthFraction * kContentWidth;
            text({x + 6, m_y + 3, width - 12, m_headerRow - 6}, std::string(column.header),
                 StatementFont::tableHeader, StatementColor::subtotal, column.align);
            x += width;
        }
        // The cursor moves first, so the rule lies on the row's lower edge.
        m_y += m_headerRow;
        rule(kLeft, kRight, StatementColor::header, 1);
    }

    void drawTableRow(const ReportItem& item, const std::vector<Column>& columns, bool isLast) {
        double x = kLeft;
        for (const Column& column : columns) {
            const double width = column.widthFraction * kContentWidth;
            // The 2.5 points above and below use up the 5 that m_bodyRow contains, which leaves a
            // box of exactly the rounded line height.
            text({x + 6, m_y + 2.5, width - 12, m_bodyRow - 5}, column.value(item),
                 StatementFont::tableBody, column.color(item), column.align);
            x += width;
        }
        m_y += m_bodyRow;
        // The last row gets no light rule, because a subtotal or total draws its own, heavier one
        // at the same height.
        if (!isLast) {
            rule(kLeft, kRight, StatementColor::borderLight, 0.5);
        }
    }

    // The lines of a subtotal or total: the statement currency's amount, and where lines of other
    // currencies were totalled apart, one line per currency, each label naming its code.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>>
    totalLines(const std::string& label, const Decimal& own,
               const std::vector<ReportCurrencyTotal>& others) const {
        // Without other currencies the label stays plain. Otherwise the first line names the
        // statement's currency too, so "Total Income" becomes for instance "Total Income in USD",
        // followed by "Total Income in EUR".
        if (others.empty()) {
            return {{label, money(own)}};
        }
        std::vector<std::pair<std::string, std::string>> lines{
            {label + " in " + std::string(code(m_report.currency)), money(own)}};
        for (const ReportCurrencyTotal& other : others) {
            lines.emplace_back(label + " in " + std::string(code(other.currency)),
                               money(other.amount, other.currency));
        }
        return lines;
    }

    // Takes 3 + 14 per line + 4 points, the 7 + 14 per line that drawSection reserves. It makes no
    // page check of its own and relies on that reservation.
    void drawSubtotalRow(const std::vector<std::pair<std::string, std::string>>& lines) {
        rule(kLeft, kRight, StatementColor::borderMedium, 1);
        m_y += 3;
        for (const auto& [label, value] : lines) {
            text({38, m_y, 536, 14}, label, StatementFont::subtotal, StatementColor::subtotal);
            text({38, m_y, 536, 14}, value, StatementFont::subtotal, StatementColor::subtotal,
                 TextAlign::right);
            m_y += 14;
        }
        m_y += 4;
    }

    // Takes 4 + 16 per line, which drawSection reserves with the last row of the last group; two
    // currencies need 36 points.
    void drawTotalRow(const std::vector<std::pair<std::string, std::string>>& lines) {
        rule(kLeft, kRight, StatementColor::borderDark, 1.5);
        m_y += 4;
        for (const auto& [label, value] : lines) {
            text({38, m_y, 536, 16}, label, StatementFont::total, StatementColor::header);
            text({38, m_y, 536, 16}, value, StatementFont::total, StatementColor::header,
                 TextAlign::right);
            m_y += 16;
        }
    }

    void drawSection(const ReportSection& section) {
        const std::string_view title = statementSectionTitle(section.type);
        breakPageIfNeeded(18 + m_headerRow + m_bodyRow);
        drawSectionTitle(title);
        // A lone group is drawn without heading and subtotal even if it has a title; only the
        // section's total closes it.
        const bool titledGroups = section.groups.size() > 1;
        // Built once per section, so the columns of its groups line up.
        const std::vector<Column> cols = columns(section.type);
        for (const ReportGroup& group : section.groups) {
            const bool titled = titledGroups && group.title.has_value();
            if (titled) {
                breakPageIfNeeded(16 + m_headerRow + m_bodyRow);
                m_y += 4;
                const double t = textHeight(StatementFont::groupTitle, *group.title);
                text({38, m_y, 536, t}, *group.title, StatementFont::groupTitle,
                     StatementColor::header);
                m_y += t + 2;
            }
            drawTableHeader(cols);
            // The last row takes its subtotal and the section's total along, so that they stay
            // on its page without running into the footer.
            const bool lastGroup = &group == &section.groups.back();
            // Has to agree with totalLines: one line without other currencies, otherwise one for
            // each of them and one for the statement's own.
            const auto lineCount = [](const std::vector<ReportCurrencyTotal>& others) {
                return static_cast<double>(others.empty() ? 1 : others.size() + 1);
            };
            // For a titled last group with one other currency in both its subtotal and the total,
            // this is 7 + 28 + 4 + 32 = 71 points, requested together with the last row.
            const double closing =
                (titled ? 7 + 14 * lineCount(group.otherCurrencySubtotals) : 0) +
                (lastGroup ? 4 + 16 * lineCount(section.otherCurrencySubtotals) : 0);
            for (std::size_t i = 0; i < group.items.size(); ++i) {
                const bool last = i + 1 == group.items.size();
                // Every row checks for itself, so a long table runs on over several pages. The
                // column header is drawn once per group and not again after a break.
                breakPageIfNeeded(m_bodyRow + (last ? closing : 0));
                drawTableRow(group.items[i], cols, last);
            }
            if (titled) {
                drawSubtotalRow(totalLines(*group.title + " Subtotal", group.subtotal,
                                           group.otherCurrencySubtotals));
            }
        }
        // Drawn once after all groups. The section's own subtotal is used; nothing is added up
        // from the groups here.
        drawTotalRow(totalLines("Total " + std::string(title), section.subtotal,
                                section.otherCurrencySubtotals));
        m_y += 12;
    }

    const Report& m_report;
    const TextMeasurer& m_measure;
    icu::Locale m_locale;
    const CurrencyFormatter& m_money;
    bool m_showCurrency;
    double m_headerRow;
    double m_bodyRow;
    // Distance of the cursor from the top of the current page in points, growing downwards. It is
    // meaningful only for the last page and returns to kTop with each new one.
    double m_y = kTop;
    StatementLayout m_layout;
};

} // namespace

StatementLayout layoutStatement(const Report& report, const TextMeasurer& measurer,
                                std::string_view localeId) {
    // Each call gets a fresh builder that ends with this statement, so the references it holds
    // need to last only as long as the call.
    return Builder(report, measurer, localeId).build();
}

} // namespace tallyfern
