/*
 * Writes a comparison as short English sentences. narrative() puts the diff, the formatter and the
 * prior day's text in a Context and hands it to five sentence builders in a fixed order; each
 * returns its runs, or nothing when it has nothing to tell, and the results are joined with
 * spaces. Whether something is worth telling is decided on exact decimals, and rounding happens
 * only when a value becomes text.
 */
#include "Model/Snapshots/SnapshotNarrative.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ItemType.h"


#include <algorithm>
#include <charconv>
#include <optional>

namespace tallyfern {
namespace {

using Runs = std::vector<NarrativeRun>;

// What the sentence builders share. It refers to the diff and the formatter, so it is valid only
// while both live; the date is formatted once for all sentences.
struct Context {
    const SnapshotDiff& diff;
    const CurrencyFormatter& formatter;
    std::string date;

    [[nodiscard]] std::string amount(const Decimal& value) const {
        return formatter.format(diff.currency(), value, false);
    }
    [[nodiscard]] std::string signedAmount(const Decimal& value) const {
        return signedChangeText(formatter, diff.currency(), value);
    }
};

// to_chars ignores the process locale, so the decimal sign is always a point. A value too long for
// the buffer gives "0".
std::string formatDouble(double value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

// Turns a fraction into a percentage with one decimal: 0.075 gives "7.5%", or "+7.5%" with a sign.
// A negative value already carries its minus from the formatting, so only the plus is added.
std::string percentText(const Decimal& fraction, bool withSign) {
    const double value = (fraction * Decimal(100)).toDouble();
    std::string text = formatDouble(value, std::chars_format::fixed, 1);
    if (withSign && text.front() != '-') {
        text.insert(0, "+");
    }
    return text + "%";
}

// Whole counts are written in full, because six significant digits would turn 1234567 into
// "1.23457e+06". Other counts are cut to those six digits, so 12.3456789 becomes "12.3457".
std::string shareCountText(const Decimal& count) {
    if (count.rounded(0, RoundingMode::halfEven) == count) {
        return count.toString();
    }
    return formatDouble(count.toDouble(), std::chars_format::general, 6);
}

// Gives "A", "A and B" or "A, B, and C", and an empty text for no names. The loop leaves out the
// last name, which follows the final "and".
std::string nameList(const std::vector<std::string>& names) {
    if (names.empty()) {
        return {};
    }
    if (names.size() == 1) {
        return names[0];
    }
    if (names.size() == 2) {
        return names[0] + " and " + names[1];
    }
    std::string text;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    return text + ", and " + names.back();
}

// Names the items by their type if they all share one, otherwise as "item": two liabilities give
// "debts", a liability and an asset give "items". The prefix goes in front unchanged, so it must
// bring its own space.
std::string kindNoun(const std::vector<SnapshotDiff::ItemStub>& items, const std::string& prefix) {
    std::optional<ItemType> common;
    bool mixed = false;
    for (const auto& item : items) {
        const ItemType type = itemType(item.subtype);
        // Comparing with the type just before is enough, because `mixed` stays true once any
        // neighbours differ.
        mixed = mixed || (common && *common != type);
        common = type;
    }
    std::string noun = "item";
    if (common && !mixed) {
        switch (*common) {
        case ItemType::income: noun = "income source"; break;
        case ItemType::expense: noun = "expense"; break;
        case ItemType::transfer: noun = "transfer"; break;
        case ItemType::balance: noun = "account"; break;
        case ItemType::liability: noun = "debt"; break;
        case ItemType::investment: noun = "investment"; break;
        case ItemType::asset: noun = "asset"; break;
        }
    }
    return prefix + noun + (items.size() == 1 ? "" : "s");
}

// The short name used in running text: the symbol where the entry has one, else the item's name.
template <typename T> std::string label(const T& entry) {
    return entry.symbol ? *entry.symbol : entry.name;
}

std::optional<Runs> netWorthSentence(const Context& ctx) {
    const auto& fields = ctx.diff.summaryFields();
    const auto line = std::find_if(fields.begin(), fields.end(),
                                   [](const auto& f) { return f.label == "Net Worth"; });
    // The diff leaves out a line that is zero on both sides, so a missing line simply means no
    // sentence.
    if (line == fields.end() || (line->prior.isZero() && line->current.isZero())) {
        return std::nullopt;
    }
    const Decimal change = line->change();
    const std::string since = " since " + ctx.date + ".";
    if (change.isZero()) {
        return Runs{NarrativeRun::plain("Net worth held at "),
                    NarrativeRun::bold(ctx.amount(line->current)), NarrativeRun::plain(since)};
    }
    // Zero was handled above, so a change that is not above zero is a fall.
    const bool rose = change > Decimal();
    return Runs{NarrativeRun::plain(std::string("Net worth ") + (rose ? "rose" : "fell") + " "),
                NarrativeRun::bold(ctx.signedAmount(change)), NarrativeRun::plain(" to "),
                NarrativeRun::bold(ctx.amount(line->current)), NarrativeRun::plain(since)};
}

std::optional<Runs> moversSentence(const Context& ctx) {
    const auto& movers = ctx.diff.investmentMovers();
    if (movers.empty()) {
        return std::nullopt;
    }
    if (movers.size() == 1) {
        const auto& m = movers[0];
        // With a single mover the verb tells the direction, so the percentage is written without a
        // sign. With more movers there is no such verb and the signs are shown.
        const bool under = m.excessReturn.isNegative();
        return Runs{NarrativeRun::plain(label(m) + " " +
                                        (under ? "underperformed" : "outperformed") +
                                        " the rest by "),
                    NarrativeRun::bold(percentText(m.excessReturn.abs(), false)),
                    NarrativeRun::plain(".")};
    }
    // Only the first two are named, though the diff may hold a third. They come sorted by size of
    // excess return, so these are the strongest.
    return Runs{NarrativeRun::plain(label(movers[0]) + " "),
                NarrativeRun::bold(percentText(movers[0].excessReturn, true)),
                NarrativeRun::plain(" and " + label(movers[1]) + " "),
                NarrativeRun::bold(percentText(movers[1].excessReturn, true)),
                NarrativeRun::plain(" stood out from the rest.")};
}

// Tells at most two share changes in one sentence, such as "Added 5 ABC (+$15/yr) and sold 2 XYZ
// (-$8/yr)." The verb follows the change in shares, while the signed amount is the effect on
// yearly income.
std::optional<Runs> shareSentence(const Context& ctx) {
    Runs runs;
    int clauses = 0;
    for (const auto& change : ctx.diff.shareChanges()) {
        // An effect below one unit of the currency is passed over and does not use up one of the
        // two places.
        if (change.yearlyIncomeImpact.abs() < Decimal(1)) {
            continue;
        }
        const Decimal delta = change.currentShares - change.priorShares;
        std::string verb = delta.isNegative() ? "sold" : "added";
        if (clauses == 0) {
            // Only the first clause opens the sentence. The arithmetic works because both verbs
            // start with a lower-case ASCII letter.
            verb[0] = static_cast<char>(verb[0] - 'a' + 'A');
        } else {
            runs.push_back(NarrativeRun::plain(" and "));
        }
        runs.push_back(NarrativeRun::plain(verb + " "));
        runs.push_back(NarrativeRun::bold(shareCountText(delta.abs())));
        runs.push_back(NarrativeRun::plain(" " + label(change) + " ("));
        runs.push_back(NarrativeRun::bold(ctx.signedAmount(change.yearlyIncomeImpact)));
        runs.push_back(NarrativeRun::plain("/yr)"));
        if (++clauses == 2) {
            break;
        }
    }
    if (clauses == 0) {
        return std::nullopt;
    }
    runs.push_back(NarrativeRun::plain("."));
    return runs;
}

// One clause without capital or full stop, so that cashFlowSentence() can join two. Deltas of 600,
// -500 and 50 give a total of 150, written as a rise of 150. Nothing is returned when the total is
// below one unit either way, even if single items moved more.
std::optional<Runs> cashFlowClause(const Context& ctx, const std::string& noun,
                                   const std::vector<SnapshotDiff::CashFlowChange>& changes) {
    Decimal total;
    for (const auto& change : changes) {
        total += change.yearlyDelta;
    }
    if (changes.empty() || total.abs() < Decimal(1)) {
        return std::nullopt;
    }
    Runs runs{NarrativeRun::plain(noun + " " + (total > Decimal() ? "rose" : "fell") + " "),
              NarrativeRun::bold(ctx.amount(total.abs()))};
    // The diff already delivers its lists in this order; sorting a copy keeps the choice of
    // leaders independent of that.
    auto sorted = changes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.yearlyDelta.abs() > b.yearlyDelta.abs();
    });
    std::vector<std::string> leaders;
    for (std::size_t i = 0; i < sorted.size() && i < 2; ++i) {
        leaders.push_back(sorted[i].name);
    }
    runs.push_back(NarrativeRun::plain(", led by " + nameList(leaders)));
    return runs;
}

// Joins the income and expense clauses with a semicolon. If only one exists it stands alone, which
// is why the capital letter is set after joining and not in the clauses.
std::optional<Runs> cashFlowSentence(const Context& ctx) {
    const auto income = cashFlowClause(ctx, "yearly income", ctx.diff.incomeChanges());
    const auto expense = cashFlowClause(ctx, "expenses", ctx.diff.expenseChanges());
    if (!income && !expense) {
        return std::nullopt;
    }
    Runs runs;
    if (income) {
        runs.insert(runs.end(), income->begin(), income->end());
    }
    if (income && expense) {
        runs.push_back(NarrativeRun::plain("; "));
    }
    if (expense) {
        runs.insert(runs.end(), expense->begin(), expense->end());
    }
    for (auto& run : runs) {
        if (run.kind == NarrativeRun::Kind::text && !run.text.empty()) {
            if (run.text[0] >= 'a' && run.text[0] <= 'z') {
                run.text[0] = static_cast<char>(run.text[0] - 'a' + 'A');
            }
            // Stop after the first plain run with text; going on would capitalise the later pieces
            // of the sentence as well.
            break;
        }
    }
    runs.push_back(NarrativeRun::plain("."));
    return runs;
}

// When items came and went, only the counts are told, as in "2 new debts added; 1 account
// removed." When the items are all on one side, one or two of them are also named in brackets.
std::optional<Runs> itemsSentence(const Context& ctx) {
    const auto& added = ctx.diff.added();
    const auto& removed = ctx.diff.removed();
    if (added.empty() && removed.empty()) {
        return std::nullopt;
    }
    if (!added.empty() && !removed.empty()) {
        return Runs{NarrativeRun::bold(std::to_string(added.size())),
                    NarrativeRun::plain(" " + kindNoun(added, "new ") + " added; "),
                    NarrativeRun::bold(std::to_string(removed.size())),
                    NarrativeRun::plain(" " + kindNoun(removed, "") + " removed.")};
    }
    const bool isAdded = !added.empty();
    // Just one of the lists has entries here, so isAdded settles the list, the prefix and the verb
    // together.
    const auto& items = isAdded ? added : removed;
    std::string tail = " " + kindNoun(items, isAdded ? "new " : "") +
                       (isAdded ? " added" : " removed");
    if (items.size() < 3) {
        std::vector<std::string> names;
        for (const auto& item : items) {
            names.push_back(item.name);
        }
        tail += " (" + nameList(names) + ").";
    } else {
        tail += ".";
    }
    return Runs{NarrativeRun::bold(std::to_string(items.size())), NarrativeRun::plain(tail)};
}

} // namespace

std::vector<NarrativeRun> narrative(const SnapshotDiff& diff, const CurrencyFormatter& formatter) {
    const Context ctx{diff, formatter, diff.prior().localizedShort(formatter.localeId())};
    Runs runs;
    // The order of this list is the order of the sentences. The builders must all have the same
    // signature, or the list has no common type to loop over.
    for (const auto builder :
         {netWorthSentence, moversSentence, shareSentence, cashFlowSentence, itemsSentence}) {
        auto sentence = builder(ctx);
        if (!sentence) {
            continue;
        }
        if (!runs.empty()) {
            runs.push_back(NarrativeRun::plain(" "));
        }
        runs.insert(runs.end(), sentence->begin(), sentence->end());
    }
    // The result is never empty, so a view always has something to show.
    if (runs.empty()) {
        runs.push_back(NarrativeRun::plain("No material changes since " + ctx.date + "."));
    }
    return runs;
}

std::string signedChangeText(const CurrencyFormatter& formatter, Currency currency,
                             const Decimal& change) {
    // The sign is taken from the exact value, not from the text, so a rise too small to show still
    // gets its plus.
    const std::string text = formatter.format(currency, change, false);
    return change.isNegative() ? text : "+" + text;
}

// Runs are joined as they are, so the builders must put spaces and punctuation inside the runs.
std::string narrativePlainText(const std::vector<NarrativeRun>& runs) {
    std::string text;
    for (const auto& run : runs) {
        text += run.text;
    }
    return text;
}

} // namespace tallyfern
