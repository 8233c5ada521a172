#pragma once

// A scenario's tax system with its settings: the built-in United States system or a custom one.
// "No tax system" is the holder's absent value (std::optional<TaxProfile>), not a case.
//
// Stored form: a keyed record with exactly one key naming the case, "us" or "custom", holding a
// record whose required key "_0" holds the payload: {"us": {"_0": {...}}}. Reading ignores other
// keys of both records; none or both case keys fail with a type mismatch whose text is
// "Invalid number of keys found, expected one.".

#include "Model/Taxes/CustomTaxProfile.h"
#include "Model/Taxes/TaxCalculator.h"
#include "Model/Taxes/USTaxProfile.h"

#include <memory>
#include <variant>

namespace tallyfern {

class TaxProfile {
public:
    enum class Kind { us, custom };

    [[nodiscard]] static TaxProfile us(USTaxProfile profile) {
        return TaxProfile(std::move(profile));
    }
    [[nodiscard]] static TaxProfile custom(CustomTaxProfile profile) {
        return TaxProfile(std::move(profile));
    }

    [[nodiscard]] Kind kind() const { return m_payload.index() == 0 ? Kind::us : Kind::custom; }
    // The payload of the case, nothing for the other case.
    [[nodiscard]] const USTaxProfile* usProfile() const {
        return std::get_if<USTaxProfile>(&m_payload);
    }
    [[nodiscard]] const CustomTaxProfile* customProfile() const {
        return std::get_if<CustomTaxProfile>(&m_payload);
    }

    // The calculator of the case: the United States computation for the year, or the custom one
    // (which ignores the year).
    [[nodiscard]] std::unique_ptr<TaxCalculator> makeCalculator(int year) const;

    void encode(KeyedEncoder& encoder) const;
    static TaxProfile decode(const KeyedDecoder& decoder);

    friend bool operator==(const TaxProfile&, const TaxProfile&) = default;

private:
    explicit TaxProfile(std::variant<USTaxProfile, CustomTaxProfile> payload)
        : m_payload(std::move(payload)) {}

    std::variant<USTaxProfile, CustomTaxProfile> m_payload;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TaxProfile> {
    std::size_t operator()(const tallyfern::TaxProfile& profile) const noexcept;
};
