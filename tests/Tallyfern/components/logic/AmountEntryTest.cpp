/*
 * Pins down how typed text becomes an amount and how an amount becomes text again.
 * readTypedAmount() does the parsing under a set of AmountMarks; amountTextEdit() adds the field's
 * rules on range, sign and emptiness and gives a problem that amountProblemText() puts into words.
 * amountFieldText() and amountPlaceholderText() go the other way, and several tests read their
 * output back to show that both directions agree. The later tests cover stepping past zero and the
 * edit, commit and cancel cycle of EditableAmountState.
 */
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/components/logic/EditableAmountState.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace tallyfern {
namespace {

// Builds amounts from text, so a value such as 1250.5 never passes through a binary floating-point
// number.
Decimal d(const char* text) {
    return Decimal::precise(text);
}

struct ReadCase {
    const char* name;
    std::string_view text;
    std::optional<const char*> amount; // none when the text is refused
};

// Runs a table of cases under one set of marks. Presence is compared with ASSERT_EQ first, because
// reading an empty optional is undefined. A failed assert leaves this helper, so the remaining
// cases are skipped while the calling test goes on; the trace names the case that failed.
void expectReads(std::span<const ReadCase> cases, const AmountMarks& marks = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = readTypedAmount(c.text, marks);
        ASSERT_EQ(parsed.has_value(), c.amount.has_value());
        if (c.amount) {
            EXPECT_EQ(*parsed, d(*c.amount));
        }
    }
}

TEST(AmountEntry, TypedTextReadsAsDecimalOrNot) {
    // Text on the way to a number is accepted, so "12." reads as 12 and "0." as 0, but at least
    // one digit is needed: "-" and "." are refused. One leading sign is allowed, either the ASCII
    // minus or U+2212. Blanks are dropped at both ends, no-break ones included.
    const ReadCase cases[] = {
        {"plain", "12.50", "12.5"},
        {"negative", "-40", "-40"},
        {"point still to be followed by digits", "12.", "12"},
        {"leading point", ".5", "0.5"},
        {"half typed fraction", "0.", "0"},
        {"zero", "0", "0"},
        {"blanks around", " 7 ", "7"},
        {"sign alone", "-", std::nullopt},
        {"point alone", ".", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"trailing letters", "12abc", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"exponent", "1e5", std::nullopt},
        {"minus sign", "\u22125", "-5"},
        {"plus", "+5", "5"},
        {"two signs", "--5", std::nullopt},
        {"sign after the digits", "5-", std::nullopt},
        {"currency sign", "$5", std::nullopt},
        {"currency code then blank", "CHF 1,250", std::nullopt},
        {"minus then currency", "-$5", std::nullopt},
        {"currency then minus sign", "\u20AC\u22121.50", std::nullopt},
        {"currency sign alone", "$", std::nullopt},
        {"two currency signs", "$$5", std::nullopt},
        {"currency sign after the digits", "5$", std::nullopt},
        {"no-break blanks around", "\u00A012\u202F", "12"},
    };
    // No marks are passed, so the defaults apply: a point for decimals, a comma for groups and no
    // currency symbol. That is why "$5" is refused here and accepted further down.
    expectReads(cases);
}

// Grouping is read only where it is well formed, so a slip of the finger is refused instead of
// being stored as an amount a thousand times off.
TEST(AmountEntry, GroupingSeparatorsOnlyInWholeGroups) {
    // Once a separator appears, the first group has one to three digits and each later one exactly
    // three. "12,345.67" splits into 12 and 345 and passes; "1,25,000" fails on its middle group
    // and "1250,000" on its first. No separator may follow the decimal point, so "1.250,5" is
    // refused and not read as 1.2505.
    const ReadCase cases[] = {
        {"one group", "1,250", "1250"},
        {"groups and fraction", "12,345.67", "12345.67"},
        {"millions", "1,234,567", "1234567"},
        {"three digit first group", "999,000", "999000"},
        {"grouping and fraction", "1,250.00", "1250"},
        {"negative grouped", "-1,250", "-1250"},
        {"grouped with trailing point", "1,250.", "1250"},
        {"ungrouped long number", "1250000", "1250000"},
        {"short last group", "1,25", std::nullopt},
        {"short middle group", "1,25,000", std::nullopt},
        {"long group", "1,2500", std::nullopt},
        {"first group too long", "1250,000", std::nullopt},
        {"leading separator", ",250", std::nullopt},
        {"trailing separator", "1,", std::nullopt},
        {"doubled separator", "1,,250", std::nullopt},
        {"separator before the point", "1,.5", std::nullopt},
        {"separator in the fraction", "1.250,5", std::nullopt},
        {"separator right after the point", "0.,5", std::nullopt},
        {"blank is no separator here", "1 250", std::nullopt},
    };
    expectReads(cases);
}

TEST(AmountEntry, OtherLocalesUseTheirOwnMarks) {
    const AmountMarks german{.decimalPoint = ",", .groupSeparator = "."};
    const AmountMarks french{.decimalPoint = ",", .groupSeparator = "\u202F"};
    // With a point as group separator, "12.5" is a group of one digit. It is refused, since
    // reading it as 125 would be ten times what a user of the other notation meant.
    const ReadCase germanCases[] = {
        {"comma is the decimal point", "1,5", "1.5"},
        {"point groups", "1.250,75", "1250.75"},
        {"point alone is a malformed group", "12.5", std::nullopt},
        {"half typed with comma", "12,", "12"},
    };
    expectReads(germanCases, german);
    // The locale's separator is U+202F, which is hard to type, so an ordinary space is taken in
    // its place. The group rule still holds: "1 250,5" reads as 1250.5, but "1 25" is refused.
    const ReadCase frenchCases[] = {
        {"narrow no-break space groups", "1\u202F250,5", "1250.5"},
        {"typed space groups too", "1 250,5", "1250.5"},
        {"space group still whole", "1 25", std::nullopt},
        {"point is no decimal point there", "1.5", std::nullopt},
    };
    expectReads(frenchCases, french);
    // The field's text carries the locale's decimal mark but no group separators: "-1234,5", not
    // "-1.234,5".
    EXPECT_EQ(amountFieldText(d("-1234.5"), german), "-1234,5")
        << "the field shows what it can read back";
    EXPECT_EQ(readTypedAmount(amountFieldText(d("-1234.5"), german), german), d("-1234.5"));
}

TEST(AmountEntry, ATypographicApostropheGroupingAlsoTakesThePlainOne) {
    const AmountMarks swiss{.decimalPoint = ".", .groupSeparator = "\u2019"};
    // Both apostrophes count as the same separator and may be mixed in one number. A comma means
    // nothing under these marks, so "1,250" is refused.
    const ReadCase cases[] = {
        {"as the locale writes it", "1\u2019250.50", "1250.5"},
        {"as a keyboard types it", "1'250.50", "1250.5"},
        {"mixed", "1'234\u2019567", "1234567"},
        {"still whole groups", "1'25", std::nullopt},
        {"a comma is no mark there", "1,250", std::nullopt},
    };
    expectReads(cases, swiss);
    // The plain apostrophe is accepted only where the typographic one is the group separator, not
    // under the default comma.
    const ReadCase elsewhere[] = {{"no apostrophe under a comma grouping", "1'250", std::nullopt}};
    expectReads(elsewhere);
}

// What the stepper shows is money; it reads that text back, in its own currency only.
TEST(AmountEntry, MoneyTextReadsWithItsOwnSymbolOnly) {
    // Holds the marks without a currency symbol, so the loop can read the same text once with the
    // symbol added and once as a plain field would.
    struct MoneyCase {
        const char* locale;
        Currency currency;
        AmountMarks marks;
    };
    const MoneyCase locales[] = {
        {"en_US", Currency::USD, {.decimalPoint = ".", .groupSeparator = ","}},
        {"de_DE", Currency::EUR, {.decimalPoint = ",", .groupSeparator = "."}},
        {"de_CH", Currency::CHF, {.decimalPoint = ".", .groupSeparator = "\u2019"}},
        {"fr_FR", Currency::EUR, {.decimalPoint = ",", .groupSeparator = "\u202F"}},
    };
    for (const MoneyCase& c : locales) {
        SCOPED_TRACE(c.locale);
        const CurrencyFormatter formatter(c.locale);
        AmountMarks marks = c.marks;
        // The symbol comes from the same formatter that writes the text, so the reader looks for
        // exactly what is shown.
        marks.currencySymbol = formatter.symbol(c.currency);
        // The last amount is 10^15 - 1, the largest whole amount a field accepts. The zero and the
        // negative amount check that sign and symbol are read together.
        for (const char* amount : {"1500", "-1500", "0", "1234567", "999999999999999"}) {
            SCOPED_TRACE(amount);
            // The formatter decides where symbol, sign and blanks go, and the reader has to cope
            // with the arrangement of each locale in the table.
            const std::string shown = formatter.format(c.currency, d(amount), false);
            EXPECT_EQ(readTypedAmount(shown, marks), d(amount)) << shown;
            EXPECT_FALSE(readTypedAmount(shown, c.marks)) << "a plain field refuses money text";
        }
    }
    const AmountMarks dollars{.currencySymbol = "$"};
    // One symbol is allowed, before or after the number, and the sign may stand on either side of
    // a leading symbol: "-$1,500" and "$-1,500" both read as -1500. A second symbol, a second
    // sign, a symbol between the digits or one from another currency refuses the whole text.
    const ReadCase cases[] = {
        {"symbol first", "$1,500", "1500"},
        {"sign then symbol", "-$1,500", "-1500"},
        {"symbol then sign", "$-1,500", "-1500"},
        {"symbol after", "1,500 $", "1500"},
        {"blank after the symbol", "$ 12.5", "12.5"},
        {"plain number still reads", "1,500", "1500"},
        {"symbol alone", "$", std::nullopt},
        {"two symbols", "$$5", std::nullopt},
        {"symbol on both sides", "$5$", std::nullopt},
        {"two signs", "-$-5", std::nullopt},
        {"another currency's symbol", "\u20AC5", std::nullopt},
        {"symbol inside the number", "1,$500", std::nullopt},
    };
    expectReads(cases, dollars);
}

TEST(AmountEntry, EditsWriteOnlyNumbersAndEmptyClears) {
    // Refused text is neither valid nor written, so an owner that honours writesAmount keeps its
    // previous amount.
    auto edit = amountTextEdit("abc");
    EXPECT_FALSE(edit.valid);
    EXPECT_FALSE(edit.writesAmount);

    // An emptied field is different from a refused one: writesAmount is true while the amount is
    // absent, which tells the owner to clear its value.
    edit = amountTextEdit("");
    EXPECT_TRUE(edit.valid);
    EXPECT_TRUE(edit.writesAmount);
    EXPECT_FALSE(edit.amount.has_value());

    edit = amountTextEdit("   ");
    EXPECT_TRUE(edit.valid) << "blanks alone are an emptied field";
    EXPECT_TRUE(edit.writesAmount);
    EXPECT_FALSE(edit.amount.has_value());

    edit = amountTextEdit("1,25");
    EXPECT_FALSE(edit.valid);
    EXPECT_FALSE(edit.writesAmount);

    // 10001 digits are refused as a whole; the text is not cut down to a number that fits.
    edit = amountTextEdit(std::string(10001, '9'));
    EXPECT_FALSE(edit.valid) << "beyond the range of an amount";
    EXPECT_FALSE(edit.writesAmount);

    edit = amountTextEdit("-100");
    EXPECT_TRUE(edit.valid);
    EXPECT_EQ(edit.amount, d("-100"));
}

// An amount field takes amounts below 10^15 in size, the ones every figure shows exactly; the
// field says why it refuses a larger one.
TEST(AmountEntry, AmountsTooLargeToShowAreRefusedWithTheirReason) {
    // The limit is on the size of the amount and 10^15 itself is outside it: 999999999999999.99
    // passes with either sign, and one cent more is refused. Fraction digits don't count towards
    // it, so a number with 21 decimals is accepted.
    const struct {
        const char* name;
        const char* text;
        AmountProblem problem;
    } cases[] = {
        {"largest whole amount", "999,999,999,999,999", AmountProblem::none},
        {"largest with cents", "999999999999999.99", AmountProblem::none},
        {"largest debt", "-999999999999999.99", AmountProblem::none},
        {"many fraction digits", "0.000000000000000000001", AmountProblem::none},
        {"10^15", "1000000000000000", AmountProblem::tooLarge},
        {"10^15 grouped", "1,000,000,000,000,000", AmountProblem::tooLarge},
        {"a debt of 10^15", "-1000000000000000", AmountProblem::tooLarge},
        {"a 23-digit salary", "12345678901234567890123", AmountProblem::tooLarge},
        {"38 digits", "99999999999999999999999999999999999999", AmountProblem::tooLarge},
        {"letters", "12abc", AmountProblem::unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = amountTextEdit(c.text);
        EXPECT_EQ(edit.problem, c.problem);
        // None of these texts is empty, so valid and writesAmount both follow from the problem:
        // true for none, false for the others.
        EXPECT_EQ(edit.valid, c.problem == AmountProblem::none);
        EXPECT_EQ(edit.writesAmount, c.problem == AmountProblem::none);
    }
    // With negatives disallowed, a readable number gets its own problem, so the message can name
    // the sign instead of calling the text unreadable.
    EXPECT_EQ(amountTextEdit("-5", /*allowNegative=*/false).problem, AmountProblem::negative);
}

// A refusal says why and gives an example of what the field holds, in the locale's own marks.
TEST(AmountEntry, ARefusalGivesAnExampleOfTheFieldsKind) {
    const AmountMarks point;
    const AmountMarks comma{.decimalPoint = ",", .groupSeparator = "."};
    // The kind picks the example, 1250.50 for money and 12.5 for a percent, and the marks pick its
    // decimal sign, so a percent under comma marks shows 12,5. The negative problem also words its
    // opening by kind. The texts for an amount that is too large or missing are fixed and take
    // neither into account.
    const struct {
        const char* name;
        AmountProblem problem;
        AmountKind kind;
        bool allowNegative;
        AmountMarks marks;
        const char* says;
    } cases[] = {
        {"money", AmountProblem::unreadable, AmountKind::money, true, point,
         "Not a number: type digits like 1250.50"},
        {"a percent", AmountProblem::unreadable, AmountKind::percent, true, point,
         "Not a number: type digits like 12.5"},
        {"a percent where German writes a comma", AmountProblem::unreadable, AmountKind::percent,
         true, comma, "Not a number: type digits like 12,5"},
        {"a negative payment", AmountProblem::negative, AmountKind::money, false, point,
         "Not an amount above zero: type digits like 1250.50"},
        {"a negative percent", AmountProblem::negative, AmountKind::percent, false, comma,
         "Not a percent above zero: type digits like 12,5"},
        {"too large", AmountProblem::tooLarge, AmountKind::percent, true, point,
         kAmountTooLargeText},
        {"missing", AmountProblem::missing, AmountKind::money, false, point, kAmountMissingText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is compared in full, so a change of wording has to be made in the
        // table as well.
        EXPECT_EQ(amountProblemText(c.problem, c.kind, c.allowNegative, c.marks), c.says);
    }
}

TEST(AmountEntry, PaymentAmountsRefuseNegatives) {
    const auto edit = amountTextEdit("-5", /*allowNegative=*/false);
    EXPECT_FALSE(edit.valid);
    EXPECT_FALSE(edit.writesAmount);
    // What counts is the value and not the sign typed: "-0" is zero, which is not below zero, so
    // it passes where "-5" does not.
    EXPECT_TRUE(amountTextEdit("-0", false).valid);
    EXPECT_TRUE(amountTextEdit("5", false).valid);
    EXPECT_FALSE(amountTextEdit("\u22125", false).valid) << "the minus sign is a minus too";
    EXPECT_FALSE(amountTextEdit("-1,250", false).valid);
}

// What an emptied field stands for is the field's to say, one way per field: nothing kept from
// the digits read on the way to emptying it.
TEST(AmountEntry, AnEmptiedFieldIsNoAmountZeroOrRefused) {
    // The same empty text gives three results: absent writes "no amount", zero writes 0, and
    // refused writes nothing and reports the amount as missing. Blanks alone count as empty. The
    // setting has no effect once there are digits: "7" in a required field reads as 7.
    const struct {
        const char* name;
        const char* text;
        EmptyAmount empty;
        bool valid;
        std::optional<Decimal> written;
    } cases[] = {
        {"optional figure", "", EmptyAmount::absent, true, std::nullopt},
        {"zero", "", EmptyAmount::zero, true, Decimal(0)},
        {"zero, blanks only", "  ", EmptyAmount::zero, true, Decimal(0)},
        {"required figure", "", EmptyAmount::refused, false, std::nullopt},
        {"required figure, blanks only", "  ", EmptyAmount::refused, false, std::nullopt},
        {"required figure typed", "7", EmptyAmount::refused, true, Decimal(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = amountTextEdit(c.text, true, {}, c.empty);
        EXPECT_EQ(edit.valid, c.valid);
        EXPECT_EQ(edit.writesAmount, c.valid);
        // The amount is absent both for an optional field that was emptied and for a refused one,
        // so only valid and writesAmount, checked above, tell them apart.
        EXPECT_EQ(edit.amount, c.written);
        EXPECT_EQ(edit.problem, c.valid ? AmountProblem::none : AmountProblem::missing);
    }
}

// An owner handing an amount back replaces the text unless it is refused or reads as that
// amount; refused text stays whatever amount is handed.
TEST(AmountEntry, HandedBackAmountsKeepRefusedAndTypedText) {
    // A reading joins the marks with what an empty field means, the two things needed to decide
    // what the text on screen stands for.
    const AmountReading us;
    const AmountReading german{.marks = {",", "."}};
    const AmountReading zero{.marks = {}, .empty = EmptyAmount::zero};
    // Refused text is kept whatever is handed back: while "7..5" is being typed the owner may
    // still hold 7, and writing that into the field would wipe out the typing. Text that was not
    // refused stays only if it reads as the handed amount. "12." reads as 12 and stays, but "12.5"
    // under German marks reads as nothing, so it is replaced although 12.5 was handed.
    const struct {
        const char* name;
        const char* text;
        bool refused;
        std::optional<Decimal> handed;
        const AmountReading& reading;
        bool kept;
    } cases[] = {
        {"refused, its last prefix handed", "7..5", true, Decimal(7), us, true},
        {"refused in German", "25.5", true, Decimal(25), german, true},
        {"emptied where a figure is needed", "", true, Decimal(7500), us, true},
        {"a trailing point", "12.", false, Decimal(12), us, true},
        {"grouped in German", "1.250,5", false, d("1250.5"), german, true},
        {"another amount handed", "12", false, Decimal(13), us, false},
        {"a US reading in German", "12.5", false, d("12.5"), german, false},
        {"emptied zero, zero handed", "", false, Decimal(0), zero, true},
        {"emptied zero, its last prefix handed", "", false, Decimal(3), zero, false},
        {"emptied, no amount handed", "", false, std::nullopt, us, true},
        {"emptied, an amount handed", "", false, Decimal(3), us, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is passed in by the caller, so refusal is what the field recorded earlier and
        // not something these cases work out from the text.
        EXPECT_EQ(keepsTypedText(c.text, c.refused, c.handed, c.reading), c.kept);
    }
}

TEST(AmountEntry, FieldTextOfAmount) {
    // No amount and zero have to look different in the field: the first is empty text, the second
    // "0". Trailing zeros are dropped, so -1234.50 shows as "-1234.5".
    EXPECT_EQ(amountFieldText(std::nullopt), "");
    EXPECT_EQ(amountFieldText(Decimal(0)), "0");
    EXPECT_EQ(amountFieldText(d("-1234.50")), "-1234.5");
}

// The hint of an empty field is written as the field reads: a German field that refuses "0.00"
// shows "0,00".
TEST(AmountEntry, ThePlaceholderIsZeroInTheLocalesOwnMarks) {
    struct Case {
        const char* name;
        AmountMarks marks;
        const char* placeholder;
    };
    // The marks are given by position, the decimal mark first and the group separator second. Only
    // the decimal mark changes the placeholder; the digits stay 0 in each row, the Arabic one
    // included.
    const Case cases[] = {
        {"US", {".", ","}, "0.00"},
        {"German", {",", "."}, "0,00"},
        {"French", {",", "\u202f"}, "0,00"},
        {"Swiss", {".", "\u2019"}, "0.00"},
        {"Arabic decimal separator", {"\u066b", "\u066c"}, "0\u066b00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string placeholder = amountPlaceholderText(c.marks);
        EXPECT_EQ(placeholder, c.placeholder);
        // Reading the hint back under the same marks shows that a user who types what the hint
        // shows is not refused.
        EXPECT_EQ(readTypedAmount(placeholder, c.marks), Decimal(0));
    }
}

// A step that would pass zero stops there: 300 down by 500 gives 0 and not -200, and -200 up by
// 500 gives 0 and not 300. From zero itself a whole step is taken. Amounts are not rounded to
// multiples of the step, so 730 with a step of 100 goes to 630 or 830.
TEST(AmountStepper, NeverCrossesZero) {
    struct Case {
        const char* name;
        const char* amount;
        const char* step;
        const char* down;
        const char* up;
    };
    const Case cases[] = {
        {"positive stops at zero going down", "300", "500", "0", "800"},
        {"negative stops at zero going up", "-200", "500", "-700", "0"},
        {"from zero a whole step", "0", "500", "-500", "500"},
        {"not a multiple of the step", "730", "100", "630", "830"},
        {"landing exactly on zero", "500", "500", "0", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(steppedDown(d(c.amount), d(c.step)), d(c.down));
        EXPECT_EQ(steppedUp(d(c.amount), d(c.step)), d(c.up));
    }
}

// Getting from one side of zero to the other takes an extra press: 300 goes to 0, then to -500,
// and one step up returns to 0 and not to 300, because the starting amount is not remembered.
TEST(AmountStepper, PressSequenceFromThreeHundred) {
    Decimal amount = d("300");
    amount = steppedDown(amount, d("500"));
    EXPECT_EQ(amount, Decimal(0));
    amount = steppedDown(amount, d("500"));
    EXPECT_EQ(amount, d("-500"));
    amount = steppedUp(amount, d("500"));
    EXPECT_EQ(amount, Decimal(0));
}

// commit() returns the amount to save, or nothing when it equals the last one, and ends the edit
// in both cases.
TEST(EditableAmountState, CommitSavesOnlyAChange) {
    EditableAmountState state(d("100"));
    state.beginEditing();
    EXPECT_FALSE(state.commit().has_value()) << "unchanged amount saves nothing";
    EXPECT_FALSE(state.isEditing());

    state.beginEditing();
    state.setCurrentAmount(d("150.5"));
    EXPECT_EQ(state.commit(), d("150.5"));
    // The commit has already ended the edit, so the focus loss that follows finds nothing left to
    // save. Without that rule one change would be saved twice.
    EXPECT_FALSE(state.focusLost().has_value()) << "Return then focus loss saves once";
}

// Leaving the field in the middle of an edit counts as accepting it: the new amount is returned
// for saving, as from commit().
TEST(EditableAmountState, FocusLossWhileEditingCommits) {
    EditableAmountState state(d("1"));
    state.beginEditing();
    state.setCurrentAmount(d("2"));
    EXPECT_EQ(state.focusLost(), d("2"));
    EXPECT_FALSE(state.isEditing());
}

// An amount from the owner is dropped during an edit and not kept for later: after cancel() the
// state is back at 10, and the 20 has to be handed over again to take effect.
TEST(EditableAmountState, CancelRestoresLastCommitNotOwnersNewAmount) {
    EditableAmountState state(d("10"));
    state.beginEditing();
    state.setCurrentAmount(d("99"));
    state.ownerAmountChanged(d("20")); // ignored while editing
    EXPECT_EQ(state.currentAmount(), d("99"));
    state.cancel();
    EXPECT_EQ(state.currentAmount(), d("10"));
    state.ownerAmountChanged(d("20"));
    EXPECT_EQ(state.currentAmount(), d("20"));
    // Outside an edit the owner's amount replaces the last amount too, not just the one displayed.
    EXPECT_EQ(state.lastAmount(), d("20"));
}

// With a currency the text is formatted money, grouped and with two decimals, so 1200.5 becomes
// "$1,200.50". Without one it is the plain number, with no symbol and no added zeros.
TEST(EditableAmountState, DisplayText) {
    const CurrencyFormatter formatter("en_US");
    EXPECT_EQ(editableAmountText(d("1200"), Currency::USD, formatter), "$1,200.00");
    EXPECT_EQ(editableAmountText(d("1200.5"), Currency::USD, formatter), "$1,200.50");
    EXPECT_EQ(editableAmountText(d("12.5"), std::nullopt, formatter), "12.5");
    EXPECT_EQ(editableAmountText(d("-3"), std::nullopt, formatter), "-3");
}

} // namespace
} // namespace tallyfern
