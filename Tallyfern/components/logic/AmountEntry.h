#pragma once

// The rules of typed amounts: how the text of an amount field reads as a Decimal, what text an
// amount shows, and how the amount stepper moves an amount by its step.
//
// Typed text never passes through a double. Accepted, blanks around it allowed: an optional sign
// ("-", "+" or the minus sign U+2212), then digits with an optional decimal point and at least one
// digit ("12.", ".5",
// "-40" read as numbers). The integer part may be grouped with the locale's separator, but only in
// whole groups of three after the first ("1,250", "12,345.67"); a malformed grouping such as
// "1,25" is refused rather than read as 125. Refused too: an exponent, letters, a separator in
// the fraction, and a currency sign ("$5" is not a number: the field holds a plain amount, and
// a sign could name another currency than the one the amount is stored in).

#include "Platform/AmountLimit.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

// The marks of the user's locale that typed amounts use (UTF-8). A locale that groups with a
// no-break space also takes a plain space, and one that groups with a typographic apostrophe
// (U+2019) also takes the plain one: those are what a keyboard types.
//
// With a currency symbol the text may also be written as money in that currency, the symbol
// before or after the number ("$1,500", "-$1,500", "1.500 €"): the amount stepper reads back the
// money text it shows. A field without one refuses every symbol.
struct AmountMarks {
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";
    std::string currencySymbol = {};
};

[[nodiscard]] std::optional<Decimal> readTypedAmount(std::string_view text,
                                                     const AmountMarks& marks = {});

// The text a field shows for an amount: empty when absent, else the plain decimal text with the
// locale's decimal point and no grouping.
[[nodiscard]] std::string amountFieldText(const std::optional<Decimal>& amount,
                                          const AmountMarks& marks = {});

// The hint of an empty amount field: zero with cents, written with the locale's decimal point
// ("0.00", "0,00"), so that it never shows a form the field itself refuses.
[[nodiscard]] std::string amountPlaceholderText(const AmountMarks& marks = {});

// Why an amount field refuses its text.
enum class AmountProblem { none, unreadable, negative, tooLarge, missing };

// What an emptied amount field stands for. `absent`: no amount, written as such (a figure the
// owner may leave out). `zero`: 0, which the field's prompt shows. `refused`: nothing at all, so
// the empty text is refused like unreadable text and holds back the owner's confirm button: a
// figure the owner cannot do without is never left at the prefix read on the way to emptying it.
enum class EmptyAmount { absent, zero, refused };

// The largest amount a field takes is below 10^15 in size (isAmountTooLarge). What a field says
// under itself about an amount too large to take, and what an import says of such a cell.
inline constexpr const char* kAmountTooLargeText =
    "Too large. Amounts stay below 1,000,000,000,000,000.";
// What a field whose emptiness is refused says under itself.
inline constexpr const char* kAmountMissingText = "Type an amount.";

// What a field's figure is: an amount of money or a percent. The example a field gives of what
// to type is one of its own kind.
enum class AmountKind { money, percent };

// What a field says under itself while it refuses its text for `problem`: the texts above for an
// amount too large or missing, else that the text is not a number (with `allowNegative` false:
// not an amount, or a percent, above zero) and an example of the field's kind written with the
// locale's decimal point ("type digits like 1250.50", "type digits like 12.5").
[[nodiscard]] std::string amountProblemText(AmountProblem problem, AmountKind kind,
                                            bool allowNegative, const AmountMarks& marks = {});

// What one change of an amount field's text does.
struct AmountTextEdit {
    bool valid = true;
    AmountProblem problem = AmountProblem::none;
    // Whether the bound amount is written; false leaves the owner's amount as it was.
    bool writesAmount = false;
    // The amount written when writesAmount: for an emptied field absent, or 0 where empty
    // means zero.
    std::optional<Decimal> amount;
};

// `allowNegative` false is for amounts that must not be below zero (a payment's amount): a
// negative number then reads as invalid and is not written. An amount too large to show reads as
// invalid too. `empty` says what blank text stands for.
[[nodiscard]] AmountTextEdit amountTextEdit(std::string_view text, bool allowNegative = true,
                                            const AmountMarks& marks = {},
                                            EmptyAmount empty = EmptyAmount::absent);

// How a field reads its text: the rules amountTextEdit takes, in one value.
struct AmountReading {
    bool allowNegative = true;
    AmountMarks marks;
    EmptyAmount empty = EmptyAmount::absent;
};

// Whether a field keeps its text when its owner hands it back an amount (an echo of a write, a
// refresh after another field's edit) rather than showing that amount: text the field refuses is
// kept, with its colour and reason, until the user changes it, so that no refresh turns it into
// the last good prefix; and text that reads as the amount handed back is kept as typed ("12." is
// not rewritten as "12" under the cursor, an emptied field that stands for 0 stays empty). A
// replacement the owner means (a template chosen, the twin of a field typed in) does not ask.
[[nodiscard]] bool keepsTypedText(std::string_view text, bool refused,
                                  const std::optional<Decimal>& handed,
                                  const AmountReading& reading);

// One press of the stepper's buttons. A press never carries the amount across zero: it stops at
// exactly 0 on the way; from 0 it moves by a whole step.
[[nodiscard]] Decimal steppedDown(const Decimal& amount, const Decimal& step);
[[nodiscard]] Decimal steppedUp(const Decimal& amount, const Decimal& step);

} // namespace tallyfern
