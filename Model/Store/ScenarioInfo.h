#pragma once

// The header of a scenario: its identity, name, document currency, tax profile, PIN hash, the
// default edit rule of items without their own, and the time of its last change.
//
// Stored form: "id", "n", "cur" (the currency's code text) always; "tax", "ph" and "der" (the
// rule's code) only when present; "lm" only when not the distant past. A missing "id", "n" or
// "cur", a value of the wrong kind under any key, or an unknown currency or rule code fails the
// read. Equality and hashing cover all seven fields.

#include "Model/Records/Currency.h"
#include "Model/Records/EditRule.h"
#include "Model/Taxes/TaxProfile.h"
#include "Platform/Instant.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct ScenarioInfo {
    // The name a new document's scenario gets.
    static constexpr std::string_view defaultName = "Finances";

    std::string scenarioId;
    std::string name;
    Currency currency = Currency::USD;
    std::optional<TaxProfile> taxProfile;
    std::optional<std::string> pinHash;
    std::optional<EditRule> defaultEditRule;
    Instant modified = Instant::distantPast();

    ScenarioInfo() = default;
    // No PIN, no default edit rule, modified at the distant past.
    ScenarioInfo(std::string scenarioId, std::string name, Currency currency,
                 std::optional<TaxProfile> taxProfile = std::nullopt);

    [[nodiscard]] const std::string& id() const { return scenarioId; }

    void encode(KeyedEncoder& encoder) const;
    static ScenarioInfo decode(const KeyedDecoder& decoder);

    friend bool operator==(const ScenarioInfo&, const ScenarioInfo&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ScenarioInfo> {
    std::size_t operator()(const tallyfern::ScenarioInfo& info) const noexcept;
};
