#pragma once

// A dashboard's five what-if amounts: extra monthly income and expense, extra savings,
// investments and debt balances, in the dashboard's currency. All zero means no what-if. They
// live in the user's defaults, one JSON object per dashboard under "dashboardAssumptions.v2." +
// id, never in the document, and become synthetic items beside today's live items.
//
// Reading is forgiving: nothing stored, text that is not JSON, a member missing or not a number
// all read as zero amounts, silently, and the stored text is left as it is.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Defaults;

struct Assumptions {
    Decimal income;
    Decimal expense;
    Decimal savings;
    Decimal investments;
    Decimal debt;

    [[nodiscard]] bool isZero() const;
    friend bool operator==(const Assumptions&, const Assumptions&) = default;

    [[nodiscard]] static std::string key(const std::optional<std::string>& dashboardId);
    // The JSON of all five amounts as exact numbers.
    [[nodiscard]] std::string json() const;
    // Nothing when the text is not an object holding all five as numbers (extra members are fine).
    [[nodiscard]] static std::optional<Assumptions> fromJson(std::string_view text);

    [[nodiscard]] static Assumptions load(const Defaults& defaults,
                                          const std::optional<std::string>& dashboardId);
    // Removes the key when all five are zero, else stores the JSON.
    void save(Defaults& defaults, const std::optional<std::string>& dashboardId) const;

    // The synthetic items of the non-zero amounts, in the order income, expense, investments,
    // debt, savings; ids begin with "assumption-". Cash flows get a new payment id every call.
    [[nodiscard]] std::vector<ItemSnapshot> items(Currency currency, const Day& day) const;
    [[nodiscard]] ItemSnapshotRows rows(Currency currency, const Day& day) const;
};

} // namespace tallyfern
