#pragma once

// The sample household a new user can open from the welcome window: two salaries, bank accounts,
// debts, a house, thirty-nine recurring expenses, ten share holdings, a retirement folder, a
// dashboard of eleven widgets and a year of weekly history. Everything is built in code through
// the scenario store; no file is read.
//
// Policies:
// - The sample relies on the new-document content: it finds the folders "Income", "Accounts",
//   "Expenses" and "Investments" and the default expense tags by name. Without one of the four
//   folders it adds nothing; a missing tag leaves its group untagged.
// - Deterministic for a given "today": the only randomness is the records' fresh ids, and the
//   synthetic history is a function of each item's name (or ticker) and the week, never of its
//   id, so every new sample shows the same history.
// - The history is written into the store's document package; without a package the sample gets
//   its records but no history.
// - Main thread only, like the store. Nothing here throws on its own.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;
class ScenarioStore;

// Adds the sample records to a store that holds the new-document content, then writes the weekly
// history (52 snapshots, the last a week before `today`) into the store's package. Today itself
// has no made-up snapshot: the history's Today row is the document as it is.
void buildSampleScenario(ScenarioStore& store, const Day& today);

// A fresh document holding the new-document content and the sample, with its package in memory,
// as the welcome window's sample opens before its first save. Tests use it as their fixture.
struct SampleScenario {
    std::shared_ptr<ScenarioStore> store;
    std::shared_ptr<DocumentPackage> package;
};
[[nodiscard]] SampleScenario makeSampleScenario(std::shared_ptr<const Clock> clock);

// Seeds a store that may be empty with the new-document content and the sample, for "today" of
// the store's clock. Callers that already seeded the new-document content get it left as it is.
void seedSampleDocument(ScenarioStore& store, const Day& today);

// ---- The pieces, exposed for their tests ----

// The ids of the names found in the table, in the order of `names`; unknown names are left out.
[[nodiscard]] std::vector<std::string>
sampleTagIds(const std::vector<std::string>& names,
             const std::map<std::string, std::string>& tagIdsByName);

// The 64-bit FNV-1a hash of the text's bytes.
[[nodiscard]] std::uint64_t fnv1aHash(std::string_view text);

// The days 7 × k days before `last`, for k = count − 1 down to 0, oldest first.
[[nodiscard]] std::vector<Day> weeklyDays(const Day& last, int count);

// A synthetic price per unit for a balance row in week `week` (0 is the first made-up week, 51
// the last, a week before today): from a level between 1.05 and 1.3 times the row's cost per unit
// less a tenth, ramped over the year to the cost per unit itself, with a wobble and a dip placed
// by the key's hash. None when the row has no positive count and cost.
[[nodiscard]] std::optional<Decimal> sampleBalancePrice(const ItemSnapshot& row, int week,
                                                        std::string_view key);

// The price of one share of `ticker` in the history's last made-up week (a week before today): the
// value the history gives the sample's holdings of the ticker over their shares. None for a ticker
// the sample does not hold. Quotes made up for the sample start from it, so that today follows on
// from the history.
[[nodiscard]] std::optional<Decimal> sampleLatestSharePrice(std::string_view ticker);

// The rows of one week of the history, dated `day`, made from today's rows by their kind:
// holdings swing about their cost (the swing placed by the item's name), balances take a synthetic
// price keyed by their ticker or name, flows keep their payments.
[[nodiscard]] std::vector<ItemSnapshot> sampleHistoryRows(const std::vector<ItemSnapshot>& today,
                                                          const Day& day, int week);

} // namespace tallyfern
