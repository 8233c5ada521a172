#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/components/logic/EditableAmountState.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

Decimal d(const char* text) {
    return Decimal::precise(text);
}

TEST(AmountEntry, TypedTextReadsAsDecimalOrNot) {
    struct Case {
        const char* name;
        std::string_view text;
        std::optional<const char*> amount;
    };
    const Case cases[] = {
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
        {"currency symbol", "$5", std::nullopt},
        {"comma", "1,5", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"exponent", "1e5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = readTypedAmount(c.text);
        ASSERT_EQ(parsed.has_value(), c.amount.has_value());
        if (c.amount) {
            EXPECT_EQ(*parsed, d(*c.amount));
        }
    }
}

TEST(AmountEntry, EditsWriteOnlyNumbersAndEmptyClears) {
    auto edit = amountTextEdit("abc");
    EXPECT_FALSE(edit.valid);
    EXPECT_FALSE(edit.writesAmount);

    edit = amountTextEdit("");
    EXPECT_TRUE(edit.valid);
    EXPECT_TRUE(edit.writesAmount);
    EXPECT_FALSE(edit.amount.has_value());

    edit = amountTextEdit("-100");
    EXPECT_TRUE(edit.valid);
    EXPECT_EQ(edit.amount, d("-100"));
}

TEST(AmountEntry, PaymentAmountsRefuseNegatives) {
    const auto edit = amountTextEdit("-5", /*allowNegative=*/false);
    EXPECT_FALSE(edit.valid);
    EXPECT_FALSE(edit.writesAmount);
    EXPECT_TRUE(amountTextEdit("-0", false).valid);
    EXPECT_TRUE(amountTextEdit("5", false).valid);
}

TEST(AmountEntry, FieldTextOfAmount) {
    EXPECT_EQ(amountFieldText(std::nullopt), "");
    EXPECT_EQ(amountFieldText(Decimal(0)), "0");
    EXPECT_EQ(amountFieldText(d("-1234.50")), "-1234.5");
}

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

TEST(AmountStepper, PressSequenceFromThreeHundred) {
    Decimal amount = d("300");
    amount = steppedDown(amount, d("500"));
    EXPECT_EQ(amount, Decimal(0));
    amount = steppedDown(amount, d("500"));
    EXPECT_EQ(amount, d("-500"));
    amount = steppedUp(amount, d("500"));
    EXPECT_EQ(amount, Decimal(0));
}

TEST(EditableAmountState, CommitSavesOnlyAChange) {
    EditableAmountState state(d("100"));
    state.beginEditing();
    EXPECT_FALSE(state.commit().has_value()) << "unchanged amount saves nothing";
    EXPECT_FALSE(state.isEditing());

    state.beginEditing();
    state.setCurrentAmount(d("150.5"));
    EXPECT_EQ(state.commit(), d("150.5"));
    EXPECT_FALSE(state.focusLost().has_value()) << "Return then focus loss saves once";
}

TEST(EditableAmountState, FocusLossWhileEditingCommits) {
    EditableAmountState state(d("1"));
    state.beginEditing();
    state.setCurrentAmount(d("2"));
    EXPECT_EQ(state.focusLost(), d("2"));
    EXPECT_FALSE(state.isEditing());
}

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
    EXPECT_EQ(state.lastAmount(), d("20"));
}

TEST(EditableAmountState, DisplayText) {
    const CurrencyFormatter formatter("en_US");
    EXPECT_EQ(editableAmountText(d("1200"), Currency::USD, formatter), "$1,200");
    EXPECT_EQ(editableAmountText(d("1200.5"), Currency::USD, formatter), "$1,200.50");
    EXPECT_EQ(editableAmountText(d("12.5"), std::nullopt, formatter), "12.5");
    EXPECT_EQ(editableAmountText(d("-3"), std::nullopt, formatter), "-3");
}

} // namespace
} // namespace tallyfern
