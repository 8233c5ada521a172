/*
 * Turns folder sections into finished table and card texts, so that drawing needs no further
 * formatting. Each table builder first makes its columns, then hands the sections and a function
 * that turns one row into cells to addSections, which makes the header, fills the rows and empties
 * the source section before going on to the next. Cells are matched to columns by position alone,
 * so a column list and the code that fills its rows must change together. A missing figure gives
 * an empty cell instead of a skipped one, which keeps the positions aligned. The card texts take a
 * separate path that shares the money and caption formatting.
 */
#include "Tallyfern/folder/logic/FolderTableView.h"

#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/UnicodeText.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"

#include <algorithm>

namespace tallyfern {
namespace {

using C = FolderColumn;

// Header totals and the market value on a card pass false for `cents`; cell amounts keep the
// default.
std::string money(const TableFormatting& formatting, Currency currency, const Decimal& amount,
                  bool cents = true) {
    return CurrencyFormatter::shared(formatting.localeId).format(currency, amount, cents);
}


// A price or change cell of a holding without a quote: a dash, so it does not read as missing.
TableCell noQuote() {
    // The tone is tertiary whether or not the column is muted, so investmentCell can return this
    // cell as it is.
    TableCell cell;
    cell.text = "\u2014";
    cell.tone = CellTone::tertiary;
    return cell;
}

// Swapping with an empty temporary gives the old buffer to that temporary, which frees it at the
// end of the statement. A plain clear() would keep the capacity, and with it the memory, until the
// whole section is destroyed.
template <class Row> void releaseRows(RowSection<Row>& section) {
    std::vector<Row>().swap(section.rows);
}

// Copies only the header. The rows and the value label are left for addSections to fill in.
template <class Row>
TableSectionView sectionView(const RowSection<Row>& section, const TableFormatting& formatting) {
    TableSectionView view;
    view.id = section.id;
    view.hasHeader = section.hasHeader;
    view.title = section.title;
    view.tags = section.tags;
    view.category = section.category;
    // Without a value the text stays empty, and addSections reads that emptiness as the sign to
    // leave out the label too.
    if (section.value) {
        view.valueText = money(formatting, formatting.documentCurrency, *section.value, false);
    }
    if (section.share) {
        view.shareText = shareText(*section.share);
    }
    return view;
}

// The three numbers are minimum, ideal and maximum width, followed by the trailing and sortable
// flags. Price, with 50, 65, 85, may shrink to 50 and grow to 85, while symbol, with 56 three
// times, is fixed. Name and tags end in 0 and so take any spare width.
TableColumnView investmentColumn(FolderColumn column, const TableFormatting& formatting) {
    switch (column) {
    case C::symbol:
        return {column, "Symbol", "", 56, 56, 56, false, true};
    case C::name:
        return {column, "Name", "", 60, 120, 0, false, true};
    case C::shares:
        return {column, "Shares", "", 56, 56, 56, true, true};
    case C::nav:
        return {column, "NAV", "Net Asset Value", 65, 65, 65, true, true};
    case C::navPremium:
        return {column, "NAV %", "NAV Premium", 55, 55, 55, true, true};
    case C::price:
        return {column, "Price", "", 50, 65, 85, true, true};
    case C::change:
        return {column, "Change", "", 62, 62, 62, true, true};
    case C::yield:
        return {column, "Yield", "", 55, 55, 55, true, true};
    case C::avgCost:
        return {column, "Avg Cost", "", 50, 65, 85, true, true};
    case C::costBasis:
        return {column, "Cost Basis", "", 60, 80, 110, true, true};
    case C::gainLoss:
        return {column, "Gain/Loss", "", 75, 100, 125, true, true};
    case C::gainLossPct:
        return {column, "G/L %", "Gain Loss Percent", 55, 55, 55, true, true};
    case C::value:
        return {column, "Market Value", "", 75, 100, 125, true, true};
    case C::allocation:
        return {column, "%", "Allocation Percentage", 55, 55, 55, true, true};
    case C::payment:
        return {column, std::string(periodTitle(formatting.period)), "", 75, 100, 125, true, true};
    case C::tags:
        return {column, "Tags", "", 60, 100, 0, false, true};
    }
    // A column that no case lists still gets an entry, so the number of columns stays equal to the
    // number of cells in a row.
    return {column, "", "", 50, 80, 0, false, true};
}

// Makes the one cell where a holding and a column meet. Each case that has nothing to show returns
// an empty cell, or a dash for a missing quote, and the row keeps its length either way.
TableCell investmentCell(const InvestmentRow& row, FolderColumn column, bool muted,
                         const TableFormatting& formatting) {
    const CellTone style = muted ? CellTone::tertiary : CellTone::primary;
    const Currency currency = row.currency;
    // Formats in the holding's own currency. The NAV and price cases can't use this helper,
    // because their amounts may be in another currency.
    const auto amount = [&](const Decimal& value) {
        return TableCell{money(formatting, currency, value), "", style, "", "", {}};
    };
    const auto text = [&](std::string value) {
        return TableCell{std::move(value), "", style, "", "", {}};
    };
    // Gains only mean something when the price is in the currency of the cost.
    const bool comparablePrice =
        row.marketPrice && row.marketPrice->currency == currency && !row.costBasis.isZero();
    // Red below zero, green at zero and above, judged on the value itself: a fall too small to
    // show is still red.
    const auto signedCell = [&](const SignedFigure& figure) {
        // Muting is tested first, so a loss in a muted column is drawn tertiary and not red.
        const CellTone tone = muted                               ? CellTone::tertiary
                              : figure.tone == GainLossTone::loss ? CellTone::loss
                                                                  : CellTone::gain;
        return TableCell{figure.text, "", tone, "", "", {}};
    };
    switch (column) {
    case C::symbol:
        return text(row.symbol);
    case C::name: {
        TableCell cell = text(row.name);
        cell.badges = row.badges;
        return cell;
    }
    case C::tags:
        return text(row.symbol);
    case C::shares:
        return row.hasSummary ? text(row.shares.toString()) : TableCell{};
    case C::nav:
        if (!row.navPrice) {
            return {};
        }
        // A NAV that comes without a currency is taken to be in the holding's currency.
        return {money(formatting, row.navCurrency.value_or(currency), *row.navPrice),
                "",
                style,
                "",
                "",
                {}};
    case C::navPremium:
        // The premium is held as a ratio, so 0.05 is multiplied to 5 before it is written as a
        // percentage. Yield, allocation and the gain ratio are scaled the same way.
        return row.navPremium ? text(signedPercentText(*row.navPremium * Decimal(100)))
                              : TableCell{};
    case C::price:
        if (!row.marketPrice) {
            return noQuote();
        }
        return {money(formatting, row.marketPrice->currency, row.marketPrice->price),
                "",
                style,
                "",
                "",
                {}};
    case C::change:
        // Signed as "%+.2f%%" writes it: an unchanged price reads "+0.00%", a fall of 0.004 %
        // "-0.00%".
        if (!row.marketPrice) {
            return noQuote();
        }
        // The daily change is already in percent, so unlike the ratios it is not multiplied by
        // 100: 0.5 here means 0.5 %.
        return signedCell(signedPercent(row.dailyChange, 2, SignRule::always));
    case C::yield:
        // Zero leaves the cell blank instead of showing a zero percentage. Average cost, cost
        // basis, market value and allocation follow the same rule.
        return row.yield.isZero() ? TableCell{} : text(percentText(row.yield * Decimal(100)));
    case C::avgCost:
        return row.avgCost.isZero() ? TableCell{} : amount(row.avgCost);
    case C::costBasis:
        return row.costBasis.isZero() ? TableCell{} : amount(row.costBasis);
    case C::gainLoss:
        // Blank when there is no quote, when the quote is in another currency than the holding, or
        // when the cost basis is zero. A holding in USD quoted in EUR therefore shows its price
        // but no gain. The percent column uses the same test, so the two are filled or blank
        // together.
        if (!comparablePrice) {
            return {};
        }
        // "+" only above zero, so a loss too small to show reads "$0.00", but red: the colour is
        // the value's, as the percent beside it.
        return signedCell(
            {signedAmount(CurrencyFormatter::shared(formatting.localeId), currency, row.gainLoss)
                 .text,
             toneOf(row.gainLoss)});
    case C::gainLossPct:
        if (!comparablePrice) {
            return {};
        }
        return signedCell(signedPercent(row.gainLossRatio * Decimal(100), 2, SignRule::always));
    case C::value:
        return row.marketValue.isZero() ? TableCell{} : amount(row.marketValue);
    case C::allocation:
        return row.allocation.isZero() ? TableCell{}
                                       : text(percentText(row.allocation * Decimal(100)));
    case C::payment:
        // Must come before the plain amount below, which would accept the same rows and lose the
        // symbol. A row with this flag but zero dividends falls through to the blank cell.
        if (row.isDrip && !row.dividends.isZero()) {
            return {money(formatting, currency, row.dividends), "", CellTone::secondary,
                    "arrow.trianglehead.2.clockwise",           "", {}};
        }
        if (row.dividends.isZero()) {
            return {};
        }
        return {money(formatting, currency, row.dividends),
                "",
                muted ? CellTone::tertiary : CellTone::income,
                "",
                "",
                {}};
    }
    return {};
}

// The monthly figure decides whether there is a payment at all, but the amount shown is that of
// the chosen period. The amount takes precedence: the pause symbol appears only for a paused row
// that has no amount to show.
TableCell paymentCell(const FolderRow& row, const TableFormatting& formatting, bool withCaption) {
    if (row.supportsPayments && !row.mqy.monthly().isZero()) {
        return {money(formatting, row.currency, row.mqy.column(formatting.period)),
                withCaption ? unicode_text::lowercased(periodTitle(formatting.period)) : "",
                row.paymentsAreIncome ? CellTone::income : CellTone::expense,
                "",
                "",
                {}};
    }
    if (row.isPaymentPaused) {
        return {"", "", CellTone::secondary, "pause.circle", "", {}};
    }
    return {};
}

// Only an absent value gives a blank cell. A value of zero is still written out, unlike the zero
// amounts in the investment table.
TableCell valueCell(const FolderRow& row, const TableFormatting& formatting, bool withCaption) {
    if (!row.displayValue) {
        return {};
    }
    return {money(formatting, row.currency, *row.displayValue),
            withCaption ? unicode_text::lowercased(valueCaption(row.subtype)) : "",
            CellTone::primary,
            "",
            "",
            {}};
}

// Leaves the detail line and the ticker empty; mixedRow adds them afterwards, while singularRow
// uses the cell as it is.
TableCell nameCell(const FolderRow& row) {
    return {row.name, "", row.isPaymentPaused ? CellTone::secondary : CellTone::primary,
            "",       "", row.badges};
}

// Builds the small line under a name. A holding with a symbol, a count of 12 and a dividend yield
// reads "12 Shares", then "Yield" with its percentage; other items start with the name of their
// subtype.
std::string mixedDetail(const FolderRow& row) {
    std::vector<std::string> parts;
    if (row.isInvestmentWithSymbol) {
        if (row.summaryCount) {
            // For crypto the count stands alone, without the word "Shares".
            parts.push_back(row.summaryCount->toString() +
                            (row.subtype == ItemSubtype::crypto ? "" : " Shares"));
        }
        if (row.dividendYield) {
            parts.push_back("Yield " + signedPercentText(*row.dividendYield * Decimal(100)));
        }
    } else {
        parts.emplace_back(displayName(row.subtype));
        // Lots are counted only for a cumulative history; with any other history the line is just
        // the subtype's name.
        if (row.summaryCount && row.shareHistory == ShareHistory::cumulative) {
            parts.push_back(row.summaryCount->toString() + " lots");
        }
    }
    std::string text;
    for (const std::string& part : parts) {
        // Three spaces separate the parts, and the test for empty text keeps them from leading the
        // line.
        text += (text.empty() ? "" : "   ") + part;
    }
    return text;
}

// Gives two columns, or three when the item type has a value title. singularView compares the size
// with 3 to learn whether rows need a value cell, so adding a column here means changing that test
// and singularRow as well.
std::vector<TableColumnView> singularColumns(std::optional<ItemType> itemType,
                                             const TableFormatting& formatting) {
    std::vector<TableColumnView> columns{{C::name, "Name", "", 120, 200, 0, false, true}};
    if (const auto valueTitle = singularValueTitle(itemType)) {
        columns.push_back({C::value, *valueTitle, "", 70, 90, 140, true, true});
    }
    columns.push_back(
        {C::payment, std::string(periodTitle(formatting.period)), "", 70, 90, 140, true, true});
    return columns;
}

// A row's cells are put in place, never copied out of an initializer list: a large folder makes
// them by the ten thousand.
TableRowView singularRow(const FolderRow& row, bool withValue, const TableFormatting& formatting) {
    TableRowView rowOut{row.id, {}, row.isPaymentPaused};
    rowOut.cells.reserve(withValue ? 3 : 2);
    rowOut.cells.push_back(nameCell(row));
    // The order name, value, payment repeats that of singularColumns. Captions are off because the
    // headings already say what the amounts are.
    if (withValue) {
        rowOut.cells.push_back(valueCell(row, formatting, false));
    }
    rowOut.cells.push_back(paymentCell(row, formatting, false));
    return rowOut;
}

std::vector<TableColumnView> mixedColumns(const TableFormatting& formatting) {
    // Headings like every other folder table, though the rows keep their category order.
    return {{C::name, "Name", "", 120, 200, 0, false, false},
            {C::value, "Value", "", 70, 100, 0, true, false},
            {C::payment, std::string(periodTitle(formatting.period)), "", 70, 100, 0, true, false}};
}

// Rows of different kinds share these columns, so the value and payment cells carry their own
// captions and the name cell gets a detail line and a ticker.
TableRowView mixedRow(const FolderRow& row, const TableFormatting& formatting) {
    TableRowView rowOut{row.id, {}, row.isPaymentPaused};
    rowOut.cells.reserve(3);
    // The reference points into the vector, and the space reserved for three cells keeps it from
    // moving while the row is filled.
    TableCell& name = rowOut.cells.emplace_back(nameCell(row));
    name.detail = mixedDetail(row);
    name.ticker = row.ticker;
    rowOut.cells.push_back(valueCell(row, formatting, true));
    rowOut.cells.push_back(paymentCell(row, formatting, true));
    return rowOut;
}

// Each section's header, then its rows turned into cells one at a time by the row view that
// `rowViewOf` gives for the section; a section's rows go as soon as its cells are made.
template <class Row, class RowViewOf>
void addSections(FolderTableView& view, std::vector<RowSection<Row>>& sections,
                 const std::string& valueLabel, const TableFormatting& formatting,
                 RowViewOf rowViewOf) {
    view.sections.reserve(sections.size());
    for (RowSection<Row>& section : sections) {
        TableSectionView sectionOut = sectionView(section, formatting);
        // The label names the total, so it is set only where there is one. The mixed tables pass
        // an empty label and their totals stay unlabelled.
        if (!sectionOut.valueText.empty()) {
            sectionOut.valueLabel = valueLabel;
        }
        // Asked for once per section, because the function may depend on the section, as the one
        // from fromItems does with the section's tags.
        const auto rowView = rowViewOf(section);
        sectionOut.rows.reserve(section.rows.size());
        for (const Row& row : section.rows) {
            sectionOut.rows.push_back(rowView(row));
        }
        // Has to follow the loop, which reads the rows by reference. For item sections the rows
        // are pointers, so this frees the list of pointers and leaves the items alone.
        releaseRows(section);
        view.sections.push_back(std::move(sectionOut));
    }
}

// The row views of an item section: each row is made from its item only for as long as its cells
// take to make, its group's tags left out of its badges.
template <class RowView> auto fromItems(const RowSources& sources, const RowView& rowView) {
    // Two functions are nested here: the outer one receives a section, the inner one an item of
    // that section. Both hold `sources` and `rowView` by reference, so those must live until
    // addSections has returned.
    return [&sources, &rowView](const ItemSection& section) {
        // The set is built once per section and owned by the inner function. In a section grouped
        // under one tag, the rows leave out that tag's badge but keep their others.
        return [&sources, &rowView,
                exclude = std::set<std::string>(section.tagIds.begin(), section.tagIds.end())](
                   const Item* item) { return rowView(FolderRow::make(*item, sources, exclude)); };
    };
}

// The same row view for every section of made rows.
template <class Section, class RowView> auto fromRows(const RowView& rowView) {
    // The section is ignored; the parameter exists so that addSections can call this and fromItems
    // alike. Each call returns a copy of `rowView`.
    return [&rowView](const Section&) { return rowView; };
}

// The single-kind table of `sections`, whose rows the row views that `rowViewsOf` makes of
// `singularRow` turn into cells.
template <class Row, class RowViewsOf>
FolderTableView singularView(std::vector<RowSection<Row>>& sections,
                             std::optional<ItemType> itemType, const TableFormatting& formatting,
                             RowViewsOf rowViewsOf) {
    FolderTableView view;
    view.columns = singularColumns(itemType, formatting);
    // Read from the columns just made, so that header and rows agree on whether there is a value
    // cell.
    const bool withValue = view.columns.size() == 3;
    const auto rowView = [&](const FolderRow& row) {
        return singularRow(row, withValue, formatting);
    };
    // `rowView` is a local that the functions built from it may hold by reference, so they must be
    // used up before this function returns. The section totals are labelled with the period, such
    // as "monthly".
    addSections(view, sections, periodLabel(formatting.period), formatting, rowViewsOf(rowView));
    return view;
}

} // namespace

// Follows the drawing order, section by section. Duplicates are kept: an item with rows in two
// sections is listed twice.
std::vector<std::string> FolderTableView::itemIdsInOrder() const {
    std::vector<std::string> ids;
    for (const auto& section : sections) {
        for (const auto& row : section.rows) {
            ids.push_back(row.itemId);
        }
    }
    return ids;
}

// The same `visible` list drives the columns and the cells of each row, which keeps them in step.
// Muting a column changes only its tone; it still takes its place in the table.
FolderTableView investmentTableView(std::vector<InvestmentSection> sections,
                                    const std::vector<FolderColumn>& visible,
                                    const std::set<FolderColumn>& muted,
                                    const TableFormatting& formatting) {
    FolderTableView view;
    for (const FolderColumn column : visible) {
        view.columns.push_back(investmentColumn(column, formatting));
    }
    const auto rowView = [&](const InvestmentRow& row) {
        // Rows of holdings are never dimmed as a whole; fading is done per column through the
        // muted set.
        TableRowView rowOut{row.id, {}, false};
        rowOut.cells.reserve(visible.size());
        for (const FolderColumn column : visible) {
            rowOut.cells.push_back(investmentCell(row, column, muted.contains(column), formatting));
        }
        return rowOut;
    };
    addSections(view, sections, "market value", formatting, fromRows<InvestmentSection>(rowView));
    return view;
}

FolderTableView singularTableView(std::vector<FolderSection> sections,
                                  std::optional<ItemType> itemType,
                                  const TableFormatting& formatting) {
    return singularView(sections, itemType, formatting,
                        [](const auto& rowView) { return fromRows<FolderSection>(rowView); });
}

// Works from items instead of finished rows. The sections hold pointers, so the items and the
// sources must stay alive for the whole call.
FolderTableView singularTableView(std::vector<ItemSection> sections, const RowSources& sources,
                                  std::optional<ItemType> itemType,
                                  const TableFormatting& formatting) {
    return singularView(sections, itemType, formatting,
                        [&sources](const auto& rowView) { return fromItems(sources, rowView); });
}

FolderTableView mixedTableView(std::vector<FolderSection> sections,
                               const TableFormatting& formatting) {
    FolderTableView view;
    view.columns = mixedColumns(formatting);
    const auto rowView = [&](const FolderRow& row) { return mixedRow(row, formatting); };
    addSections(view, sections, "", formatting, fromRows<FolderSection>(rowView));
    return view;
}

// Gives the same columns and cells as the overload above, but makes each FolderRow from its item
// just before its cells.
FolderTableView mixedTableView(std::vector<ItemSection> sections, const RowSources& sources,
                               const TableFormatting& formatting) {
    FolderTableView view;
    view.columns = mixedColumns(formatting);
    const auto rowView = [&](const FolderRow& row) { return mixedRow(row, formatting); };
    addSections(view, sections, "", formatting, fromItems(sources, rowView));
    return view;
}

// A card takes one of three forms, tried in order: a holding with a symbol, an item whose subtype
// has a value caption, or an item shown by its recurring payment. The first form that fits
// returns, so later ones never add to it.
CardView cardView(const Item& item, const std::vector<Tag>& tags, const RowSources& sources,
                  const TableFormatting& formatting) {
    CardView card;
    card.itemId = item.itemId;
    card.name = item.name;
    card.tags = tags;
    card.subtype = item.subtype;
    const auto value = cardValue(item, sources.quotes);
    if (item.isInvestmentWithSymbol()) {
        card.investment = true;
        card.ticker = item.symbol.value_or("");
        const auto quote = sources.quotes.quote(item);
        // A quote in no known currency is not shown as if it were in the item's.
        if (const auto price = FolderQuotes::priceOf(quote)) {
            card.priceText = money(formatting, price->currency, price->price);
            // The quote is read only inside this branch, where a price has been found for it.
            // Otherwise the price and change texts stay empty and the tone stays primary.
            const Decimal percent = quote->changePercent();
            card.changeText = GainLossText{price->currency, quote->change, percent}.summaryText(
                CurrencyFormatter::shared(formatting.localeId));
            // An unchanged price counts as a gain, as it does in the table.
            card.changeTone = quote->change < Decimal(0) ? CellTone::loss : CellTone::gain;
        }
        // A holding without a value is written as zero here, where the investment table would
        // leave a zero value blank.
        card.valueText = money(formatting, item.currency, value.value_or(Decimal(0)), false);
        card.caption = "market value";
        card.sharesText = (item.summary ? item.summary->count : Decimal(0)).toString() + " shares";
        return card;
    }
    if (!valueCaption(item.subtype).empty()) {
        // An item of this kind that has no value keeps an empty text. It still returns below, so a
        // payment is never shown in place of the missing value.
        if (value) {
            card.valueText = money(formatting, item.currency, *value);
            card.caption = unicode_text::lowercased(valueCaption(item.subtype));
        }
        return card;
    }
    const MonthQuarterYear mqy = sources.store.mqy(item);
    // As in the table, the monthly figure decides whether there is a payment, and the chosen
    // period decides which amount and caption appear.
    if (!mqy.monthly().isZero()) {
        card.valueText = money(formatting, item.currency, mqy.column(formatting.period));
        card.caption = unicode_text::lowercased(periodTitle(formatting.period));
    }
    return card;
}

std::string periodLabel(MonthQuarterYear::Column period) {
    return unicode_text::lowercased(periodTitle(period));
}

} // namespace tallyfern
