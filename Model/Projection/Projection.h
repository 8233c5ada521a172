#pragma once

// A stored projection rule: makes one pool grow at a yearly rate (`rate`) or adds a yearly amount
// to it (`amount`). Rates and fractions are fractions (0.05 is 5 % a year), not percentages.
// Nothing is validated after reading: missing numbers count as zero where the projection pass
// reads them, and a rule may name an item that no longer exists.

#include "Model/Projection/PoolKey.h"
#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;
class Encoder;
class Decoder;

enum class ProjectionType { rate, amount };

[[nodiscard]] std::string_view code(ProjectionType type);
// "rate" or "amount"; anything else fails with "Unknown ProjectionType raw value: <text>".
[[nodiscard]] ProjectionType parseProjectionType(std::string_view text);

template <> struct Coding<ProjectionType> {
    static void encode(ProjectionType type, Encoder& encoder);
    static ProjectionType decode(const Decoder& decoder);
};

struct Projection {
    std::string projectionId;
    PoolKey poolKey = PoolKey::standard();
    Instant modified = Instant::distantPast();
    ProjectionType type = ProjectionType::rate;
    std::optional<Decimal> fraction;
    std::optional<Decimal> annualRate;
    std::optional<Decimal> annualAmount;
    std::optional<std::string> label;
    std::optional<AccountTaxStatus> taxStatus;

    // A new rule stamped with the clock's now; the caller supplies the id.
    static Projection make(std::string projectionId, PoolKey poolKey, ProjectionType type,
                           std::optional<Decimal> fraction, std::optional<Decimal> annualRate,
                           std::optional<Decimal> annualAmount, std::optional<std::string> label,
                           std::optional<AccountTaxStatus> taxStatus, const Clock& clock);

    [[nodiscard]] const std::string& id() const { return projectionId; }
    // The item of a transfer or value pool key.
    [[nodiscard]] const std::string* itemId() const { return poolKey.itemId(); }

    void encode(KeyedEncoder& encoder) const;
    static Projection decode(const KeyedDecoder& decoder);

    friend bool operator==(const Projection&, const Projection&) = default;
};

// What a projection query hands to the projection pass; never stored.
struct ProjectionProfile {
    std::optional<Decimal> defaultGrowthRate;
    std::vector<Projection> projections;

    friend bool operator==(const ProjectionProfile&, const ProjectionProfile&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Projection> {
    std::size_t operator()(const tallyfern::Projection& rule) const noexcept;
};
template <> struct std::hash<tallyfern::ProjectionProfile> {
    std::size_t operator()(const tallyfern::ProjectionProfile& profile) const noexcept;
};
