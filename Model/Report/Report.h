#pragma once

// The dated financial statement as plain data: the day's summary in the document currency and one
// section per item type (balance, investment, asset, liability, income, expense, in that order;
// transfers never appear), each split into groups of lines. It holds no presentation: titles of
// sections, columns, number formats and colours belong to the renderers.
//
// Policies:
// - Currencies: every line keeps its own currency and unconverted values. The model holds no
//   exchange rates, so a subtotal adds only the lines in the statement's currency; lines of
//   another currency are totalled apart per currency (ReportCurrencyTotal) and never mixed in.
//   The summary likewise counts only the statement's currency.
// - Sums add the amounts as the statement shows them: each line's value rounded to its
//   currency's cents (`shownAmount`), from zero in line order, so a subtotal equals the sum of
//   the lines printed above it and a section total the sum of its subtotals, to the cent. Absent
//   values are skipped, zero values added; no line is dropped for being zero, absent or foreign.
//   The lines themselves keep their exact values.
// - Expense groups follow the expense category tags by sort order (stable, so equal orders keep
//   the tag list's order); an item joins the first such tag among its own tag ids.
// - Building never fails and has no side effects. Threads: a plain value, built on any thread.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Records/Tag.h"
#include "Model/Report/ReportSection.h"
#include "Model/Scheduling/Day.h"
#include "Model/Snapshots/SnapshotSummary.h"
#include "Model/Taxes/TaxProfile.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

struct Report {
    Day day;
    Currency currency = Currency::USD;
    SnapshotSummary summary;
    // The non-empty sections in the fixed order.
    std::vector<ReportSection> sections;

    // The statement of `day` from the item snapshots of that day (in the provider's order), in
    // `currency`, with the taxes of `taxProfile` in the summary and the expense groups of `tags`.
    [[nodiscard]] static Report build(const ItemSnapshotRows& items, const Day& day,
                                      Currency currency,
                                      const std::optional<TaxProfile>& taxProfile,
                                      const std::vector<Tag>& tags);
    [[nodiscard]] static Report build(const std::vector<ItemSnapshot>& items, const Day& day,
                                      Currency currency,
                                      const std::optional<TaxProfile>& taxProfile,
                                      const std::vector<Tag>& tags);

    // The "Net Income" line of the annual cash flow: the gross income less the expenses and the
    // estimated taxes, each as the statement prints it (to the cent), so the line under the rule
    // is what the lines above it add up to.
    [[nodiscard]] Decimal netIncome() const;

    // Some line of some section is in another currency than the statement's.
    [[nodiscard]] bool hasForeignCurrencyItems() const;
};

// The group titles the model fixes.
inline constexpr std::string_view kStandardGroupTitle = "Standard";
inline constexpr std::string_view kTaxAdvantagedGroupTitle = "Tax-Advantaged";
inline constexpr std::string_view kOtherGroupTitle = "Other";

} // namespace tallyfern
