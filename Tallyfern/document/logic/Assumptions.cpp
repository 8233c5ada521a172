/*
 * Keeps a dashboard's what-if amounts as JSON in the defaults and turns them into synthetic item
 * snapshots. load() and save() build the same key and go through fromJson() and json(), which walk
 * one field table. items() then makes a row for each non-zero amount, and rows() wraps those for
 * shared use.
 */
#include "Tallyfern/document/logic/Assumptions.h"

#include "Model/Records/Payment.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/Value.h"
#include "Platform/Defaults.h"

#include <array>

namespace tallyfern {
namespace {

// Part of every stored key: with another prefix, load() finds none of the amounts saved before and
// gives zeros.
constexpr std::string_view kKeyPrefix = "dashboardAssumptions.v2.";

// Pairs a JSON member name with a pointer to the amount it holds, so one loop can serve both
// reading and writing.
struct Field {
    const char* name;
    Decimal Assumptions::*member;
};
// An entry added here is written by json() and also required by fromJson(), so text stored without
// it reads as nothing. isZero() and items() name the amounts themselves and must be extended
// separately.
constexpr std::array<Field, 5> kFields = {{
    {"income", &Assumptions::income},
    {"expense", &Assumptions::expense},
    {"savings", &Assumptions::savings},
    {"investments", &Assumptions::investments},
    {"debt", &Assumptions::debt},
}};

// Builds an item whose amount lies in a single fixed payment, due on the last weekday of each
// month, rather than in a balance.
ItemSnapshot cashFlow(std::string id, std::string name, ItemSubtype subtype,
                      PaymentCategory category, const Decimal& amount, Currency currency,
                      const Day& day) {
    std::vector<Payment> payments = {Payment::synthetic(Payment::Occurs::monthlyLastWeekday(),
                                                        Payment::Basis::fixed, amount)};
    return ItemSnapshot(std::move(id), std::move(name), subtype, AccountTaxStatus::standardDefault,
                        day, std::nullopt, std::nullopt, std::nullopt, currency,
                        std::move(payments), category, std::nullopt, std::nullopt, {});
}

} // namespace

bool Assumptions::isZero() const {
    return income.isZero() && expense.isZero() && savings.isZero() && investments.isZero() &&
           debt.isZero();
}

std::string Assumptions::key(const std::optional<std::string>& dashboardId) {
    return std::string(kKeyPrefix) + dashboardId.value_or("");
}

std::string Assumptions::json() const {
    Value root = Value::dictionary();
    for (const Field& field : kFields) {
        root.set(field.name, Value::number(this->*field.member));
    }
    return json::write(root);
}

// All or nothing: with four valid amounts and "debt" missing, the result is nullopt, not four
// amounts and a zero.
std::optional<Assumptions> Assumptions::fromJson(std::string_view text) {
    try {
        const Value root = json::read(text);
        Assumptions read;
        for (const Field& field : kFields) {
            const Value* member = root.find(field.name);
            if (!member || !member->isNumber()) {
                return std::nullopt;
            }
            const auto amount = member->asDecimal();
            // NaN is refused here, so it can't reach the sums made from these items.
            if (!amount || amount->isNaN()) {
                return std::nullopt;
            }
            read.*field.member = *amount;
        }
        return read;
    } catch (const std::exception&) {
        // Text the JSON reader rejects by throwing ends here, like a missing member.
        return std::nullopt;
    }
}

Assumptions Assumptions::load(const Defaults& defaults,
                              const std::optional<std::string>& dashboardId) {
    const auto stored = defaults.string(key(dashboardId));
    if (!stored) {
        return {};
    }
    return fromJson(*stored).value_or(Assumptions{});
}

void Assumptions::save(Defaults& defaults, const std::optional<std::string>& dashboardId) const {
    // Removing the key loses nothing, because load() answers an absent key with five zeros.
    if (isZero()) {
        defaults.remove(key(dashboardId));
        return;
    }
    try {
        // json() runs before setString() is entered, so when it throws, nothing has been written.
        defaults.setString(key(dashboardId), json());
    } catch (const std::exception&) {
        // An amount that cannot be written (NaN) keeps the earlier stored value.
    }
}

// Income 500 and debt 2000 with the rest zero give two rows, "assumption-income" and then
// "assumption-debt". Income and expense become monthly payments, the other three become balances
// on the given day. The ids are fixed, so two dashboards' rows carry the same ones.
std::vector<ItemSnapshot> Assumptions::items(Currency currency, const Day& day) const {
    std::vector<ItemSnapshot> rows;
    if (!income.isZero()) {
        rows.push_back(cashFlow("assumption-income", "Assumed Income", ItemSubtype::salary,
                                PaymentCategory::income, income, currency, day));
    }
    if (!expense.isZero()) {
        rows.push_back(cashFlow("assumption-expense", "Assumed Expense", ItemSubtype::expense,
                                PaymentCategory::expense, expense, currency, day));
    }
    if (!investments.isZero()) {
        rows.push_back(ItemSnapshot::balance("assumption-investments", "Assumed Investments",
                                             ItemSubtype::stock, currency, day, investments));
    }
    if (!debt.isZero()) {
        rows.push_back(ItemSnapshot::balance("assumption-debt", "Assumed Debt", ItemSubtype::loan,
                                             currency, day, debt));
    }
    if (!savings.isZero()) {
        rows.push_back(ItemSnapshot::balance("assumption-savings", "Assumed Savings",
                                             ItemSubtype::savings, currency, day, savings));
    }
    return rows;
}

ItemSnapshotRows Assumptions::rows(Currency currency, const Day& day) const {
    ItemSnapshotRows rows;
    // The loop keeps the returned vector alive until it ends, so each row can be moved out of it
    // into its own shared, read-only snapshot.
    for (ItemSnapshot& row : items(currency, day)) {
        rows.push_back(std::make_shared<const ItemSnapshot>(std::move(row)));
    }
    return rows;
}

} // namespace tallyfern
