#include "Tallyfern/history/logic/HistoryDiffRows.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Report/ReportText.h"
#include "Model/Snapshots/SnapshotNarrative.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include <array>
#include <utility>

namespace tallyfern {
namespace {

constexpr std::array<std::pair<DiffSection, std::string_view>, 7> kSectionCodes{{
    {DiffSection::summary, "summary"},
    {DiffSection::income, "income"},
    {DiffSection::expenses, "expenses"},
    {DiffSection::shares, "shares"},
    {DiffSection::movers, "movers"},
    {DiffSection::added, "added"},
    {DiffSection::removed, "removed"},
}};

std::string amountText(const CurrencyFormatter& formatter, Currency currency,
                       const Decimal& amount) {
    return formatter.format(currency, amount, false);
}

// A change of money as the narrative writes it (signedChangeText), so that a summary line and its
// sentence read one text and every change of money in the grid has that form; bare at zero.
std::string moneyChangeText(const CurrencyFormatter& formatter, Currency currency,
                            const Decimal& change) {
    return change.isZero() ? amountText(formatter, currency, change)
                           : signedChangeText(formatter, currency, change);
}

// Shows a figure and its change in the row. The change is exact, rounded only as it is written,
// and its own sign decides the sign and the row's tone, so a change too small to show still reads
// as the rise or fall it is ("-$0").
void showChange(DiffRow& row, std::string value, std::string delta, const Decimal& change) {
    row.value = std::move(value);
    row.delta = std::move(delta);
    row.deltaRaw = change;
}

// A change of money beside its figure, both without cents.
void showMoneyChange(DiffRow& row, const Decimal& value, const Decimal& change,
                     const CurrencyFormatter& formatter, Currency currency) {
    showChange(row, amountText(formatter, currency, value),
               moneyChangeText(formatter, currency, change), change);
}

// Share counts are written with at most this many decimals, rounded as the formatter rounds.
constexpr int kSharePlaces = 3;

// Share counts in the locale's plain number style: grouped, at most three decimals.
std::string shareText(const Decimal& shares, const CurrencyFormatter& formatter) {
    return report_text::numberText(shares, icu::Locale(formatter.localeId().c_str()),
                                   icu::number::Precision::maxFraction(kSharePlaces),
                                   shares.toString());
}

// How far the holding moved against the portfolio, with one decimal whatever its size.
std::string moverPercentText(const Decimal& excessReturn) {
    return signedPercentText(excessReturn * Decimal(100), 1);
}

// The line's change is the one its narrative tells.
DiffRow summaryRow(const SnapshotDiff::SummaryField& field, Currency currency,
                   const CurrencyFormatter& formatter) {
    DiffRow row;
    row.id = "summary-" + field.label;
    row.name = field.label;
    showMoneyChange(row, field.current, field.change(), formatter, currency);
    if (row.deltaRaw.isZero()) {
        row.delta.reset(); // no change: the cell stays empty
    } else {
        row.deltaPercent = percentChangeText(row.deltaRaw, field.prior);
    }
    row.positiveIsGood = field.label != "Expenses";
    return row;
}

std::vector<DiffRow> shareRows(const DiffContents& diff, const CurrencyFormatter& formatter) {
    std::vector<DiffRow> rows;
    for (const auto& change : diff.shareChanges) {
        DiffRow row;
        row.id = "shares-" + change.itemId;
        row.name = change.symbol.value_or(change.name);
        const Decimal delta = change.currentShares - change.priorShares;
        showChange(row, shareText(change.currentShares, formatter),
                   signedFigure(delta, shareText(delta.abs(), formatter)).text, delta);
        row.deltaPercent = percentChangeText(row.deltaRaw, change.priorShares);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DiffRow> moverRows(const DiffContents& diff, const CurrencyFormatter& formatter) {
    std::vector<DiffRow> rows;
    for (const auto& mover : diff.movers) {
        DiffRow row;
        row.id = "mover-" + mover.itemId;
        row.name = mover.symbol.value_or(mover.name);
        showMoneyChange(row, mover.currentValue, mover.currentValue - mover.priorValue, formatter,
                        diff.currency);
        row.deltaPercent = moverPercentText(mover.excessReturn);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Whether the item is listed as added or removed under income or expenses already.
bool listedAsCashFlow(const DiffContents& diff, const std::string& itemId,
                      SnapshotDiff::ChangeKind kind) {
    for (const auto* changes : {&diff.incomeChanges, &diff.expenseChanges}) {
        for (const auto& change : *changes) {
            if (change.kind == kind && change.itemId == itemId) {
                return true;
            }
        }
    }
    return false;
}

// The added or removed items. An item without a market value that an income or expense row
// already lists with its yearly amount is left out, so it is not listed twice with nothing to
// show; an item with a value keeps its row, or its value would be missing from the comparison.
std::vector<DiffRow> stubRows(const DiffContents& diff, DiffBadge badge,
                              const CurrencyFormatter& formatter) {
    const bool added = badge == DiffBadge::added;
    const std::string prefix = added ? "added-" : "removed-";
    const auto kind = added ? SnapshotDiff::ChangeKind::added : SnapshotDiff::ChangeKind::removed;
    const Currency currency = diff.currency;
    std::vector<DiffRow> rows;
    for (const auto& stub : added ? diff.added : diff.removed) {
        if (!stub.marketValue && listedAsCashFlow(diff, stub.itemId, kind)) {
            continue;
        }
        DiffRow row;
        row.id = prefix + stub.itemId;
        row.name = stub.name;
        if (stub.marketValue) {
            row.delta = amountText(formatter, currency, *stub.marketValue);
        }
        row.badge = badge;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string_view code(DiffSection section) {
    for (const auto& [known, text] : kSectionCodes) {
        if (known == section) {
            return text;
        }
    }
    return "summary";
}

std::optional<DiffSection> parseDiffSection(std::string_view text) {
    for (const auto& [section, known] : kSectionCodes) {
        if (known == text) {
            return section;
        }
    }
    return std::nullopt;
}

std::string diffSectionTitle(DiffSection section) {
    if (section == DiffSection::movers) {
        return "Notable Movers";
    }
    std::string title(code(section));
    title.front() = static_cast<char>(title.front() - 'a' + 'A');
    return title;
}

ChangeTone DiffRow::tone() const {
    if (deltaRaw.isZero() || deltaRaw.isNaN()) {
        return ChangeTone::neutral;
    }
    return deltaRaw.isNegative() != positiveIsGood ? ChangeTone::favourable
                                                   : ChangeTone::unfavourable;
}

std::optional<std::string> percentChangeText(const Decimal& change, const Decimal& base) {
    if (base.isZero() || base.isNaN() || change.isNaN()) {
        return std::nullopt;
    }
    const Decimal exact = change / base.abs() * Decimal(100);
    if (exact.isNaN()) {
        return std::nullopt;
    }
    if (exact.abs() >= Decimal(10)) {
        // Whole percent from 10 up, cut toward zero.
        return (exact.isNegative() ? "" : "+") + exact.rounded(0, RoundingMode::down).toString() +
               "%";
    }
    return signedPercentText(exact, 1);
}

std::vector<DiffRow> cashFlowRows(const std::vector<SnapshotDiff::CashFlowChange>& changes,
                                  DiffSection section, bool positiveIsGood, Currency currency,
                                  const CurrencyFormatter& formatter) {
    const std::string prefix = std::string(code(section)) + "-";
    std::vector<DiffRow> rows;
    for (const auto& change : changes) {
        DiffRow row;
        row.id = prefix + change.itemId;
        row.name = change.name;
        row.positiveIsGood = positiveIsGood;
        switch (change.kind) {
        case SnapshotDiff::ChangeKind::amountChanged:
            showMoneyChange(row, change.current, change.yearlyDelta, formatter, currency);
            row.deltaPercent = percentChangeText(change.yearlyDelta, change.prior);
            break;
        case SnapshotDiff::ChangeKind::added:
            row.value = amountText(formatter, currency, change.yearlyDelta);
            row.badge = DiffBadge::added;
            break;
        case SnapshotDiff::ChangeKind::removed:
            // Nothing left of it, and the yearly amount that went with it.
            showMoneyChange(row, Decimal(0), change.yearlyDelta, formatter, currency);
            row.badge = DiffBadge::removed;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

DiffContents DiffContents::of(const SnapshotDiff& diff) {
    return {diff.currency(),       diff.summaryFields(), diff.incomeChanges(),
            diff.expenseChanges(), diff.shareChanges(),  diff.investmentMovers(),
            diff.added(),          diff.removed()};
}

DiffRows buildDiffRows(const SnapshotDiff& diff, const CurrencyFormatter& formatter) {
    return buildDiffRows(DiffContents::of(diff), formatter);
}

DiffRows buildDiffRows(const DiffContents& diff, const CurrencyFormatter& formatter) {
    const Currency currency = diff.currency;
    DiffRows rows;
    auto& summary = rows[DiffSection::summary];
    for (const auto& field : diff.summary) {
        summary.push_back(summaryRow(field, currency, formatter));
    }
    auto addSection = [&rows](DiffSection section, std::vector<DiffRow> built) {
        if (!built.empty()) {
            rows[section] = std::move(built);
        }
    };
    addSection(DiffSection::income,
               cashFlowRows(diff.incomeChanges, DiffSection::income, true, currency, formatter));
    addSection(DiffSection::expenses, cashFlowRows(diff.expenseChanges, DiffSection::expenses,
                                                   false, currency, formatter));
    addSection(DiffSection::shares, shareRows(diff, formatter));
    addSection(DiffSection::movers, moverRows(diff, formatter));
    addSection(DiffSection::added, stubRows(diff, DiffBadge::added, formatter));
    addSection(DiffSection::removed, stubRows(diff, DiffBadge::removed, formatter));
    return rows;
}

} // namespace tallyfern
