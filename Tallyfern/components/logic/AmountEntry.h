#pragma once

// The rules of typed amounts: how the text of an amount field reads as a Decimal, what text an
// amount shows, and how the amount stepper moves an amount by its step.
//
// Typed text never passes through a double. Accepted: an optional sign, digits with an optional
// point, at least one digit ("12.", ".5", "-40" read as numbers), blanks around it. Refused: a
// comma, a currency symbol, an exponent, letters anywhere ("12abc" is no number).

#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

[[nodiscard]] std::optional<Decimal> readTypedAmount(std::string_view text);

// The text a field shows for an amount: empty when absent, else the plain decimal text.
[[nodiscard]] std::string amountFieldText(const std::optional<Decimal>& amount);

// What one change of an amount field's text does.
struct AmountTextEdit {
    bool valid = true;
    // Whether the bound amount is written; false leaves the owner's amount as it was.
    bool writesAmount = false;
    // The amount written when writesAmount: absent for an emptied field.
    std::optional<Decimal> amount;
};

// `allowNegative` false is for amounts that must not be below zero (a payment's amount): a
// negative number then reads as invalid and is not written.
[[nodiscard]] AmountTextEdit amountTextEdit(std::string_view text, bool allowNegative = true);

// One press of the stepper's buttons. A press never carries the amount across zero: it stops at
// exactly 0 on the way; from 0 it moves by a whole step.
[[nodiscard]] Decimal steppedDown(const Decimal& amount, const Decimal& step);
[[nodiscard]] Decimal steppedUp(const Decimal& amount, const Decimal& step);

} // namespace tallyfern
