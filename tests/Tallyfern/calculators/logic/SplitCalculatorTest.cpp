#include "Tallyfern/calculators/logic/SplitCalculator.h"

#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

SplitRow row(const char* label, int percent, std::int64_t colorIndex = 0, bool remainder = false) {
    return SplitRow{newSplitId(), label, Decimal(percent), remainder, colorIndex};
}

std::vector<std::string> amounts(const SplitCalculator& calculator) {
    std::vector<std::string> texts;
    for (const auto& r : calculator.rows()) {
        texts.push_back(calculator.amount(r).toString());
    }
    return texts;
}

struct SplitCalculatorTest : ::testing::Test {
    MemoryDefaults defaults;
    SplitCalculator calculator{Currency::USD, "abc", defaults};

    // Rows set as a restored last split, so no hook runs for them.
    void restore(std::vector<SplitRow> rows, std::optional<Decimal> total) {
        defaults.setString("splitSession-abc", json::encode(SplitSession{std::move(rows), total,
                                                                         std::nullopt}));
        calculator.show();
    }
};

TEST_F(SplitCalculatorTest, SplitsTheTotalByEffectivePercent) {
    const struct {
        const char* name;
        std::vector<SplitRow> rows;
        std::optional<Decimal> total;
        std::vector<std::string> amounts;
        const char* totalAllocated;
    } cases[] = {
        {"the default rows", SplitCalculator::defaultRows(), Decimal(1000), {"300", "500", "200"},
         "100"},
        {"the remainder takes what is left",
         {row("A", 50), row("B", 20), row("Rest", 0, 2, true)},
         Decimal(250),
         {"125", "50", "75"},
         "100"},
        {"an overshoot leaves the remainder nothing",
         {row("A", 70), row("B", 50), row("Rest", 0, 2, true)},
         Decimal(250),
         {"175", "125", "0"},
         "120"},
        {"two stored remainder rows each get the leftover",
         {row("A", 60), row("R1", 0, 1, true), row("R2", 0, 2, true)},
         Decimal(100),
         {"60", "40", "40"},
         "140"},
        {"no total gives zero amounts but the percents still sum",
         {row("A", 30), row("B", 50)},
         std::nullopt,
         {"0", "0"},
         "80"},
        {"negative percents are kept", {row("A", -10), row("B", 0)}, Decimal(50), {"-5", "0"},
         "-10"},
        {"a remainder row's own percent is ignored",
         {row("A", 25), row("Rest", 90, 1, true)},
         Decimal(8),
         {"2", "6"},
         "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restore(c.rows, c.total);
        EXPECT_EQ(amounts(calculator), c.amounts);
        EXPECT_EQ(calculator.totalAllocated(), Decimal::precise(c.totalAllocated));
    }
}

TEST_F(SplitCalculatorTest, RemainderPercentIsClampedAtZeroAndAmountsStayExact) {
    restore({row("A", 70), row("B", 50), row("Rest", 0, 2, true)}, Decimal(250));
    EXPECT_EQ(calculator.effectivePercent(calculator.rows()[2]), Decimal(0));
    EXPECT_TRUE(calculator.isOverAllocated());
    restore({row("A", 33), row("Rest", 0, 1, true)}, Decimal::precise("0.10"));
    // 0.1 × 67 % is 0.067 exactly, not a binary approximation.
    EXPECT_EQ(calculator.amount(calculator.rows()[1]).toString(), "0.067");
}

TEST_F(SplitCalculatorTest, NextColorIndexIsTheFirstUnusedOrTheRowCount) {
    const struct {
        const char* name;
        std::vector<std::int64_t> used;
        int expected;
    } cases[] = {
        {"0, 1 and 2 used", {0, 1, 2}, 3},
        {"a gap is filled first", {0, 2, 3}, 1},
        {"all ten used by 12 rows", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, 2},
        {"out-of-range indexes do not count", {10, -1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SplitRow> rows;
        for (const auto index : c.used) {
            rows.push_back(row("x", 1, index));
        }
        restore(rows, std::nullopt);
        EXPECT_EQ(calculator.nextColorIndex(), c.expected);
    }
}

TEST(SplitCalculatorSymbols, FirstMatchingEntryWins) {
    const struct {
        const char* label;
        std::optional<std::string_view> symbol;
    } cases[] = {
        {"Carpet", "car"},
        {"Interest", "arrow.down.to.line"},
        {"Groceries", "fork.knife"},
        {"Needs", std::nullopt},
        {"The rest", "arrow.down.to.line"},
        {"SAVINGS", "banknote"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SplitCalculator::symbolForLabel(c.label), c.symbol);
    }
}

// A reason about a row's percent names the row by its place, and by its label where it has one.
TEST_F(SplitCalculatorTest, ARowIsNamedByItsPlaceAndItsLabel) {
    restore({row("Rent", 50), row("", 30), row("  Fun ", 20), row(" ", 0)}, std::nullopt);
    const auto& rows = calculator.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(calculator.rowName(rows[0].id), "Row 1, Rent");
    EXPECT_EQ(calculator.rowName(rows[1].id), "Row 2");
    EXPECT_EQ(calculator.rowName(rows[2].id), "Row 3, Fun");
    EXPECT_EQ(calculator.rowName(rows[3].id), "Row 4");
    EXPECT_EQ(calculator.rowName("no such row"), std::nullopt);
}

TEST(SplitCalculatorPalette, IndexesWrapIncludingNegativeOnes) {
    EXPECT_EQ(SplitCalculator::paletteIndex(3), 3);
    EXPECT_EQ(SplitCalculator::paletteIndex(13), 3);
    EXPECT_EQ(SplitCalculator::paletteIndex(-1), 9);
}

TEST_F(SplitCalculatorTest, InitialAndRestoredValuesStoreNothing) {
    calculator.show();
    EXPECT_FALSE(defaults.string("splitSession-abc"));
    EXPECT_FALSE(defaults.string("splitPresets-abc"));

    const SplitSession stored{{row("Rent", 40), row("Fun", 60)}, Decimal(90), std::nullopt};
    const std::string storedJson = json::encode(stored);
    defaults.setString("splitSession-abc", storedJson);
    SplitCalculator other(Currency::USD, "abc", defaults);
    other.show();
    EXPECT_EQ(other.rows(), stored.rows);
    EXPECT_EQ(other.total(), Decimal(90));
    EXPECT_EQ(defaults.string("splitSession-abc"), storedJson);
}

TEST_F(SplitCalculatorTest, ChangesAfterShowingStoreTheLastSplit) {
    calculator.show();
    calculator.setTotal(Decimal(1000));
    calculator.addRow("The rest", true);
    const auto session = json::decode<SplitSession>(*defaults.string("splitSession-abc"));
    EXPECT_EQ(session.total, Decimal(1000));
    EXPECT_EQ(session.rows, calculator.rows());
    EXPECT_EQ(calculator.rows().back().colorIndex, 3);

    calculator.newSplit();
    EXPECT_EQ(*defaults.string("splitSession-abc"),
              json::encode(SplitSession{SplitCalculator::defaultRows(), std::nullopt, std::nullopt}));
}

TEST_F(SplitCalculatorTest, ApplyingABuiltinTakesNoSavedSlotUntilItsRowsAreEdited) {
    calculator.show();
    const SplitPreset simple = SplitPresetStore::builtinPresets()[0];
    calculator.setTotal(Decimal(500));
    calculator.applyPreset(simple);
    EXPECT_EQ(calculator.activePresetId(), "builtin-simple");
    EXPECT_EQ(calculator.total(), std::nullopt); // a built-in has no last total
    EXPECT_TRUE(calculator.presetStore().presets().empty());
    EXPECT_FALSE(calculator.isActivePresetSaved());

    calculator.setRowPercent(calculator.rows()[0].id, Decimal(55));
    ASSERT_EQ(calculator.presetStore().presets().size(), 1U);
    EXPECT_EQ(calculator.presetStore().presets()[0].id, "builtin-simple");
    EXPECT_EQ(calculator.allPresets().size(), 3U);
    EXPECT_EQ(calculator.allPresets()[0].rows[0].percent, Decimal(55));

    calculator.deleteActivePreset();
    EXPECT_EQ(calculator.activePresetId(), std::nullopt);
    EXPECT_EQ(calculator.allPresets()[0].rows[0].percent, Decimal(50)); // the built-in is back
    EXPECT_EQ(calculator.rows()[0].percent, Decimal(55));                // rows stay
}

TEST_F(SplitCalculatorTest, SaveAsKeepsTheNameAsTypedAndRestoresItsTotal) {
    calculator.show();
    calculator.setTotal(Decimal(1200));
    EXPECT_FALSE(calculator.saveAsPreset("   "));
    EXPECT_FALSE(calculator.saveAsPreset(" \t"));
    EXPECT_EQ(calculator.activePresetId(), std::nullopt);
    ASSERT_TRUE(calculator.saveAsPreset("  Rent  "));
    const auto active = calculator.activePreset();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, "  Rent  ");
    EXPECT_EQ(active->lastTotal, Decimal(1200));

    calculator.applyPreset(SplitPresetStore::builtinPresets()[1]);
    EXPECT_EQ(calculator.total(), std::nullopt);
    calculator.applyPreset(*active);
    EXPECT_EQ(calculator.total(), Decimal(1200));
}

// What the user does to the first row's percent field, or to the second row, step by step.
enum class Step : std::uint8_t {
    write,   // the field reads its text as `percent` and writes it
    refuse,  // the field refuses its text
    reads,   // the field reads its text again, as the percent it last wrote
    leave,   // the field is left
    relabel, // the second row's label is typed
};

struct RefusedPercentCase {
    const char* name;
    bool fromSavedCopy; // the template has a saved copy (Needs 40) before the edit
    std::vector<std::pair<Step, int>> steps;
    int needs;              // the first row's percent in the template, once chosen again
    const char* wantsLabel; // the second row's label there
    bool saved;             // whether the template then has a saved copy
};

// Simple (50/30/20) is active and the user edits Needs; then another template is chosen and
// this one again. While a field refuses, the template keeps the row as it was before the edit
// that ended refused; every written edit, and every change elsewhere, is kept.
TEST_F(SplitCalculatorTest, ARefusedPercentLeavesTheTemplateAsBeforeItsEdit) {
    const std::vector<RefusedPercentCase> cases = {
        {"7..5 typed into a built-in",
         false,
         {{Step::write, 7}, {Step::refuse, 0}},
         50,
         "Wants",
         false},
        {"7..5 typed into a saved copy",
         true,
         {{Step::write, 4}, {Step::write, 45}, {Step::refuse, 0}},
         40,
         "Wants",
         true},
        {"refused, then another row relabelled",
         false,
         {{Step::write, 7}, {Step::refuse, 0}, {Step::relabel, 0}},
         50,
         "Rent",
         true},
        {"an edit finished, then refused text",
         false,
         {{Step::write, 55}, {Step::leave, 0}, {Step::refuse, 0}},
         55,
         "Wants",
         true},
        {"an edit finished, then a new one refused",
         true,
         {{Step::write, 55}, {Step::leave, 0}, {Step::write, 5}, {Step::refuse, 0}},
         55,
         "Wants",
         true},
        {"refused, then corrected",
         false,
         {{Step::write, 7}, {Step::refuse, 0}, {Step::reads, 0}, {Step::write, 75}},
         75,
         "Wants",
         true},
        {"refused, then read as the last good percent",
         false,
         {{Step::write, 7}, {Step::refuse, 0}, {Step::reads, 0}},
         7,
         "Wants",
         true},
        {"refused twice in one edit",
         false,
         {{Step::write, 7}, {Step::refuse, 0}, {Step::reads, 0}, {Step::refuse, 0}},
         50,
         "Wants",
         false},
    };
    const SplitPreset simple = SplitPresetStore::builtinPresets()[0];
    const SplitPreset paycheck = SplitPresetStore::builtinPresets()[1];
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        MemoryDefaults store;
        SplitCalculator split(Currency::USD, "abc", store);
        split.show();
        split.applyPreset(simple);
        if (test.fromSavedCopy) {
            split.setRowPercent(split.rows()[0].id, Decimal(40));
            split.endEdit();
        }
        const std::string needs = split.rows()[0].id;
        for (const auto& [step, percent] : test.steps) {
            switch (step) {
            case Step::write:
                split.setRowPercent(needs, Decimal(percent));
                break;
            case Step::refuse:
                split.setPercentRefused(needs, true);
                break;
            case Step::reads:
                split.setPercentRefused(needs, false);
                break;
            case Step::leave:
                split.endEdit();
                break;
            case Step::relabel:
                split.setRowLabel(split.rows()[1].id, "Rent");
                break;
            }
        }
        // The last split keeps Needs as the template does: another calculator shows it so.
        SplitCalculator other(Currency::USD, "abc", store);
        other.show();
        ASSERT_EQ(other.rows().size(), 3U);
        EXPECT_EQ(other.rows()[0].percent, Decimal(test.needs));
        EXPECT_EQ(other.rows()[1].label, test.wantsLabel);

        split.applyPreset(paycheck);
        split.applyPreset(split.allPresets()[0]);
        EXPECT_EQ(split.activePresetId(), "builtin-simple");
        ASSERT_EQ(split.rows().size(), 3U);
        EXPECT_EQ(split.rows()[0].percent, Decimal(test.needs));
        EXPECT_EQ(split.rows()[1].label, test.wantsLabel);
        EXPECT_EQ(split.rows()[1].percent, Decimal(30));
        EXPECT_EQ(split.isActivePresetSaved(), test.saved);
    }
}

// Shown again while the last split is the one it stored, a calculator keeps its state, a
// refusing row included; a split another calculator stored since replaces it.
TEST_F(SplitCalculatorTest, ShownAgainItKeepsARefusalUntilAnotherStoresASplit) {
    calculator.show();
    calculator.applyPreset(SplitPresetStore::builtinPresets()[0]);
    const auto rowId = [&](std::size_t index) { return calculator.rows().at(index).id; };
    calculator.setRowPercent(rowId(0), Decimal(7));
    calculator.setPercentRefused(rowId(0), true);
    calculator.endEdit();
    EXPECT_TRUE(calculator.showsStoredSplit());
    calculator.show();
    EXPECT_EQ(calculator.rows()[0].percent, Decimal(7)); // the field's last good figure, kept
    calculator.setRowPercent(rowId(1), Decimal(35));
    EXPECT_EQ(calculator.activePreset()->rows[0].percent, Decimal(50));

    SplitCalculator other(Currency::USD, "abc", defaults);
    other.show();
    other.setRowLabel(other.rows()[2].id, "Rent");
    EXPECT_FALSE(calculator.showsStoredSplit());
    calculator.show();
    EXPECT_EQ(calculator.rows()[0].percent, Decimal(50));
    EXPECT_EQ(calculator.rows()[2].label, "Rent");
    calculator.setRowPercent(rowId(1), Decimal(30));
    EXPECT_EQ(calculator.activePreset()->rows[0].percent, Decimal(50));
    EXPECT_EQ(calculator.activePreset()->rows[2].label, "Rent");
}

// What the user does to the total's field, or elsewhere, step by step.
enum class TotalStep : std::uint8_t {
    write,   // the field reads its text as `figure` (none: emptied) and writes it
    refuse,  // the field refuses its text
    reads,   // the field reads its text again, as the total it last wrote
    leave,   // the field is left
    percent, // the first row's percent is typed as `figure`
    choose,  // a template whose total is `figure` is chosen
};

struct RefusedTotalCase {
    const char* name;
    const char* before; // the total typed and left first; none: the field is empty
    std::vector<std::pair<TotalStep, const char*>> steps;
    const char* kept;  // the total of the last split and of a template saved now; none: absent
    const char* first; // the first row's percent there
};

// The total is typed over and its field refuses the text: the last split, and so another view
// built now, keeps the total from before the edit that ended refused, as does a template saved
// meanwhile; every written edit, and every change elsewhere, is kept.
TEST_F(SplitCalculatorTest, ARefusedTotalLeavesTheLastSplitAsBeforeItsEdit) {
    using enum TotalStep;
    const std::vector<RefusedTotalCase> cases = {
        {"1200..5 typed over 5000",
         "5000",
         {{write, "1"}, {write, "12"}, {write, "120"}, {write, "1200"}, {refuse, nullptr}},
         "5000",
         "30"},
        {"typed into an empty field", nullptr, {{write, "12"}, {refuse, nullptr}}, nullptr, "30"},
        {"emptied, then refused", "5000", {{write, nullptr}, {refuse, nullptr}}, "5000", "30"},
        {"refused twice in one edit",
         "5000",
         {{write, "1200"}, {refuse, nullptr}, {reads, nullptr}, {refuse, nullptr}},
         "5000",
         "30"},
        {"refused, then corrected",
         "5000",
         {{write, "1200"}, {refuse, nullptr}, {reads, nullptr}, {write, "1200.5"}},
         "1200.5",
         "30"},
        {"refused, then read as the last good total",
         "5000",
         {{write, "1200"}, {refuse, nullptr}, {reads, nullptr}},
         "1200",
         "30"},
        {"an edit finished, then refused text",
         "5000",
         {{write, "1200"}, {leave, nullptr}, {refuse, nullptr}},
         "1200",
         "30"},
        {"a percent typed between the writes and the refusal",
         "5000",
         {{write, "1200"}, {percent, "40"}, {refuse, nullptr}},
         "1200",
         "40"},
        {"a percent typed while the total refuses",
         "5000",
         {{write, "1200"}, {refuse, nullptr}, {percent, "40"}},
         "5000",
         "40"},
        {"a template chosen, then typed over",
         "5000",
         {{choose, "800"}, {write, "1"}, {refuse, nullptr}},
         "800",
         "30"},
    };
    const auto figure = [](const char* text) {
        return text ? Decimal::parse(text) : std::optional<Decimal>();
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        MemoryDefaults store;
        SplitCalculator split(Currency::USD, "abc", store);
        split.show();
        split.setTotal(figure(test.before));
        split.endEdit();
        const std::string first = split.rows()[0].id;
        for (const auto& [step, text] : test.steps) {
            switch (step) {
            case write:
                split.setTotal(figure(text));
                break;
            case refuse:
                split.setTotalRefused(true);
                break;
            case reads:
                split.setTotalRefused(false);
                break;
            case leave:
                split.endEdit();
                break;
            case percent:
                split.setRowPercent(first, *figure(text));
                break;
            case choose:
                split.applyPreset(SplitPreset{newSplitId(), "Rent", SplitCalculator::defaultRows(),
                                              figure(text)});
                break;
            }
        }
        SplitCalculator other(Currency::USD, "abc", store);
        other.show();
        EXPECT_EQ(other.total(), figure(test.kept));
        ASSERT_FALSE(other.rows().empty());
        EXPECT_EQ(other.rows()[0].percent, *figure(test.first));

        ASSERT_TRUE(split.saveAsPreset("Kept"));
        const auto saved = split.activePreset();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->lastTotal, figure(test.kept).value_or(Decimal(0)));
        EXPECT_EQ(saved->rows[0].percent, *figure(test.first));
    }
}

TEST_F(SplitCalculatorTest, DeletingABuiltinWithoutACopyChangesNothing) {
    calculator.show();
    calculator.applyPreset(SplitPresetStore::builtinPresets()[2]);
    calculator.deleteActivePreset();
    EXPECT_EQ(calculator.activePresetId(), "builtin-envelope");
    EXPECT_TRUE(calculator.presetStore().presets().empty());
}

} // namespace
} // namespace tallyfern
