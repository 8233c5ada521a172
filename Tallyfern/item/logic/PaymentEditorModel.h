#pragma once

// The payment editor sheet's state and rules: the initial state for a new or an edited payment,
// the title and confirm button, which form and basis segments it shows, its preview line and the
// payment that Save builds. The sheet draws this model and writes what save() returns.
//
// Policies:
// - A new payment of a card or debt starts with the fixed basis: an amount per unit of the
//   balance would turn a monthly 1,500 into 1,500 times the balance in every projection.
// - A quantity payment always recurs on the rule of its period.
// - A payment read from a document that already breaks a payment invariant (a begin day after
//   its end day, for one) is not saved over: save() reports the broken rule in English and the
//   sheet stays open, instead of stopping the program.
// Plain value; no store access.

#include "Model/Records/Payment.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/components/logic/UnitsPeriod.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;
struct Item;

[[nodiscard]] UnitsPeriod periodOfRule(const PaymentOccurs& occurs);
[[nodiscard]] inline PaymentOccurs ruleOfPeriod(UnitsPeriod period) {
    return occursOf(period);
}

enum class PaymentEditorForm { dividend, cashFlow, empty };

struct PaymentEditorModel {
    // Inputs fixed when the sheet opens.
    std::string itemName;
    ItemSubtype subtype = ItemSubtype::expense;
    Currency currency = Currency::USD;
    bool stockOrCrypto = false;
    std::optional<Payment> existingPayment;
    std::optional<std::size_t> existingIndex;
    PaymentPurpose purpose = PaymentPurpose::general;
    bool cashFlowMode = true;

    // What the user edits.
    Decimal amount;
    PaymentOccurs occurs;
    PaymentBasis basis = PaymentBasis::fixed;
    bool hasBegin = false;
    Day begin;
    bool hasEnd = false;
    Day end;
    int unitsCount = 1;
    std::string unitsLabel = "items";
    UnitsPeriod unitsPeriod = UnitsPeriod::month;
    std::string notes;
    // The amount field's text reads as a number. While it does not, `amount` still holds the last
    // amount that did, which is not the one the user means: no preview figure and no Save.
    bool amountReads = true;

    [[nodiscard]] static PaymentEditorModel make(const Item& item,
                                                 std::optional<Payment> existingPayment,
                                                 std::optional<std::size_t> existingIndex,
                                                 PaymentPurpose purpose, bool cashFlowMode,
                                                 const Day& today);

    [[nodiscard]] bool isEditing() const { return existingPayment.has_value(); }
    [[nodiscard]] std::string title() const;
    [[nodiscard]] std::string confirmTitle() const { return isEditing() ? "Update" : "Add"; }
    [[nodiscard]] bool canConfirm() const {
        return amountReads && !amount.isNaN() && amount > Decimal(0);
    }
    [[nodiscard]] PaymentEditorForm form() const;
    // The cash-flow form's basis picker: absent for cards and debts.
    [[nodiscard]] bool showsBasisPicker() const;
    // The picker's segments in order (fixed, yearlyFixed and, where offered, units).
    [[nodiscard]] std::vector<PaymentBasis> basisSegments() const;
    [[nodiscard]] std::string amountTitle() const;
    [[nodiscard]] std::optional<std::string> helpText() const; // dividend form footer
    [[nodiscard]] std::optional<std::string> previewText(const CurrencyFormatter& formatter) const;

    // The payment to write, or the English reason it cannot be written.
    [[nodiscard]] std::variant<Payment, std::string> save(std::string freshId) const;
    [[nodiscard]] PaymentOccurs savedRule() const;
};

} // namespace tallyfern
