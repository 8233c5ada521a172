#pragma once

// What approving a notice would change in the scenario: update the amount of a regular-dividend
// payment, add a payment to the notice's item, or adjust the balance of a transfer's linked item.
//
// Policies:
// - Equality is by case and associated values (decimals by value, payments by their own
//   equality); changes of different cases are never equal. Hashing feeds the case's position,
//   then the values in order.
// - Coded form: one keyed record tagged under "t" ("ud", "ap", "alb"); each case writes and reads
//   only its own keys. Decimals are plain decimal text, read strictly and whole ("12abc" and
//   numbers are refused); an unreadable text fails with "Invalid decimal value (<text>)".
// No document stores a proposed change; the coded form belongs to the type. A plain value.

#include "Model/Records/Payment.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

class ProposedChange {
public:
    enum class Kind : std::uint8_t { updateDividend, addPayment, adjustLinkedBalance };

    // Set the amount of the item's regular-dividend payment `paymentId` from the yearly rate
    // `newAmount`; `currentYearlyRate` is the payment's yearly rate when the notice was made.
    struct UpdateDividend {
        std::string paymentId;
        Decimal currentYearlyRate;
        Decimal newAmount;
        friend bool operator==(const UpdateDividend&, const UpdateDividend&) = default;
    };
    // Add this payment to the notice's item.
    struct AddPayment {
        Payment payment;
        friend bool operator==(const AddPayment&, const AddPayment&) = default;
    };
    // Add `delta` (signed) to the current balance of the item `targetItemId`.
    struct AdjustLinkedBalance {
        std::string targetItemId;
        Decimal delta;
        friend bool operator==(const AdjustLinkedBalance&, const AdjustLinkedBalance&) = default;
    };

    [[nodiscard]] static ProposedChange
    updateDividend(std::string paymentId, Decimal currentYearlyRate, Decimal newAmount);
    [[nodiscard]] static ProposedChange addPayment(Payment payment);
    [[nodiscard]] static ProposedChange adjustLinkedBalance(std::string targetItemId,
                                                            Decimal delta);

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(m_change.index()); }
    // Nothing when the change is of another case.
    [[nodiscard]] const UpdateDividend* asUpdateDividend() const {
        return std::get_if<UpdateDividend>(&m_change);
    }
    [[nodiscard]] const AddPayment* asAddPayment() const {
        return std::get_if<AddPayment>(&m_change);
    }
    [[nodiscard]] const AdjustLinkedBalance* asAdjustLinkedBalance() const {
        return std::get_if<AdjustLinkedBalance>(&m_change);
    }

    void encode(KeyedEncoder& encoder) const;
    static ProposedChange decode(const KeyedDecoder& decoder);

    [[nodiscard]] std::size_t hash() const;
    friend bool operator==(const ProposedChange&, const ProposedChange&) = default;

private:
    using Change = std::variant<UpdateDividend, AddPayment, AdjustLinkedBalance>;
    explicit ProposedChange(Change change) : m_change(std::move(change)) {}

    Change m_change;
};

// "ud", "ap", "alb".
[[nodiscard]] std::string_view tag(ProposedChange::Kind kind);
[[nodiscard]] std::optional<ProposedChange::Kind> proposedChangeKindFromTag(std::string_view text);

std::ostream& operator<<(std::ostream& out, const ProposedChange& change);

} // namespace tallyfern

template <> struct std::hash<tallyfern::ProposedChange> {
    std::size_t operator()(const tallyfern::ProposedChange& value) const noexcept {
        return value.hash();
    }
};
