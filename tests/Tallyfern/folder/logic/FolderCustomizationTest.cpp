/*
 * Pins down how a folder's display settings are loaded, saved and turned into visible columns.
 * Loading reads a JSON string stored per folder and either accepts the record or replaces it with
 * defaults, taking the default sort from the folder's item type. Visible columns then come from
 * the type's column set, adjusted by the shown, hidden and data-driven sets. Emphasis changes edit
 * those same sets, so the load, visibility and emphasis tests describe one shared state.
 */
#include "Tallyfern/folder/logic/FolderCustomization.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using C = FolderColumn;

// The load test builds its storage key from this id, while the save test spells out the full key,
// so both must change together.
const std::string kFolder = "folder-1";

// One row of the load table: the stored text and item type go in, and the last three fields are
// the expected result. A null stored value means nothing is written at all, and a null itemType
// stands for a folder of mixed types.
struct LoadCase {
    const char* name;
    std::optional<std::string> stored;
    std::optional<ItemType> itemType;
    FolderDisplayMode mode;
    std::optional<FolderColumn> sortColumn;
    std::optional<bool> sortAscending;
};

TEST(FolderCustomizationTest, LoadsStoredSettingsOrTheDefaultsWithTheKindsSort) {
    // A rejected record is dropped whole, not repaired field by field. The row without
    // mutedColumns stores card mode and a name sort, yet expects automatic mode and payment,
    // descending. Sort fields are treated more gently: a column without a direction keeps the
    // direction null, while a direction without a column is discarded, so a stored true becomes
    // the expense default of payment, false.
    const LoadCase cases[] = {
        {"nothing stored, income", std::nullopt, ItemType::income, FolderDisplayMode::automatic,
         C::payment, false},
        {"nothing stored, debt", std::nullopt, ItemType::liability, FolderDisplayMode::automatic,
         C::value, false},
        {"nothing stored, investments", std::nullopt, ItemType::investment,
         FolderDisplayMode::automatic, C::value, false},
        {"nothing stored, mixed", std::nullopt, std::nullopt, FolderDisplayMode::automatic,
         std::nullopt, std::nullopt},
        {"stored layout and sort",
         R"({"displayMode":"card","shownColumns":[],"hiddenColumns":[],"mutedColumns":[],)"
         R"("sortColumn":"yield","sortAscending":true})",
         ItemType::investment, FolderDisplayMode::card, C::yield, true},
        {"sort column without direction keeps no direction",
         R"({"displayMode":"table","shownColumns":[],"hiddenColumns":[],"mutedColumns":[],)"
         R"("sortColumn":"price"})",
         ItemType::investment, FolderDisplayMode::table, C::price, std::nullopt},
        {"direction without column takes the kind's sort, descending",
         R"({"displayMode":"table","shownColumns":[],"hiddenColumns":[],"mutedColumns":[],)"
         R"("sortAscending":true})",
         ItemType::expense, FolderDisplayMode::table, C::payment, false},
        {"missing mutedColumns gives the defaults",
         R"({"displayMode":"card","shownColumns":[],"hiddenColumns":[],"sortColumn":"name"})",
         ItemType::expense, FolderDisplayMode::automatic, C::payment, false},
        {"unknown column gives the defaults",
         R"({"displayMode":"card","shownColumns":["bogus"],"hiddenColumns":[],"mutedColumns":[]})",
         ItemType::expense, FolderDisplayMode::automatic, C::payment, false},
        {"unknown mode gives the defaults",
         R"({"displayMode":"grid","shownColumns":[],"hiddenColumns":[],"mutedColumns":[]})",
         ItemType::expense, FolderDisplayMode::automatic, C::payment, false},
        {"wrong type gives the defaults",
         R"({"displayMode":"card","shownColumns":"yield","hiddenColumns":[],"mutedColumns":[]})",
         ItemType::expense, FolderDisplayMode::automatic, C::payment, false},
        {"not JSON", "{displayMode", ItemType::expense, FolderDisplayMode::automatic, C::payment,
         false},
        {"JSON of another kind", "[1,2,3]", ItemType::expense, FolderDisplayMode::automatic,
         C::payment, false},
        {"unknown keys are ignored",
         R"({"displayMode":"card","shownColumns":[],"hiddenColumns":[],"mutedColumns":[],"x":1})",
         std::nullopt, FolderDisplayMode::card, std::nullopt, std::nullopt},
    };
    for (const LoadCase& c : cases) {
        // The expectations below don't stop the loop, so this trace tells which row failed.
        SCOPED_TRACE(c.name);
        // Fresh defaults for each row keep a string stored by an earlier row from reaching the
        // "nothing stored" cases.
        MemoryDefaults defaults;
        if (c.stored) {
            defaults.setString("folderCustomization." + kFolder, *c.stored);
        }
        const auto loaded = FolderCustomization::load(defaults, kFolder, {}, c.itemType);
        EXPECT_EQ(loaded.displayMode, c.mode);
        EXPECT_EQ(loaded.sortColumn, c.sortColumn);
        EXPECT_EQ(loaded.sortAscending, c.sortAscending);
    }
}

TEST(FolderCustomizationTest, SavesCompactJsonThatLoadsBackEqual) {
    MemoryDefaults defaults;
    FolderCustomization settings;
    settings.displayMode = FolderDisplayMode::table;
    settings.shownColumns = {C::avgCost};
    settings.mutedColumns = {C::yield};
    settings.sortColumn = C::value;
    settings.sortAscending = false;
    settings.save(defaults, kFolder);

    const auto stored = defaults.string("folderCustomization.folder-1");
    ASSERT_TRUE(stored.has_value());
    // The exact text fixes the format: keys in alphabetical order, no spaces, and empty sets
    // written as []. Writing empty sets matters because a record lacking mutedColumns loads as
    // defaults.
    EXPECT_EQ(*stored, R"({"displayMode":"table","hiddenColumns":[],"mutedColumns":["yield"],)"
                       R"("shownColumns":["avgCost"],"sortAscending":false,"sortColumn":"value"})");
    // Data-driven columns are not among the saved keys; equality holds here because this object
    // leaves them empty.
    EXPECT_EQ(FolderCustomization::load(defaults, kFolder, {}, ItemType::investment), settings);
}

TEST(FolderCustomizationTest, VisibleColumnsFollowTheDefaultsAndTheData) {
    const FolderColumns investments = FolderColumns::forItemType(ItemType::investment);
    FolderCustomization settings;
    EXPECT_EQ(settings.visibleColumns(investments),
              (std::vector<C>{C::symbol, C::name, C::shares, C::price, C::change, C::yield,
                              C::value, C::payment}));
    // The identity joins the mode with the configurable visible columns in alphabetical order,
    // which is why symbol, name and payment are absent although they are visible.
    EXPECT_EQ(settings.viewIdentity(investments), "auto-change,price,shares,value,yield-");

    settings.shownColumns = {C::navPremium};
    EXPECT_EQ(settings.visibleColumns(investments).size(), 8U) << "NAV % needs NAV data";
    // Now the data supplies the column, and shownColumns is cleared to prove that this alone makes
    // it visible. It lands at index 3, after symbol, name and shares, so the set's own order
    // places it rather than the end of the list.
    settings.dataDrivenColumns = {C::navPremium};
    settings.shownColumns = {};
    EXPECT_EQ(settings.visibleColumns(investments)[3], C::navPremium);
    // Hiding also overrides the data, which brings the count back from nine to the eight defaults.
    settings.hiddenColumns = {C::navPremium};
    EXPECT_EQ(settings.visibleColumns(investments).size(), 8U);

    FolderCustomization both;
    both.shownColumns = {C::avgCost};
    both.hiddenColumns = {C::avgCost};
    EXPECT_EQ(both.visibleColumns(investments).size(), 8U) << "hidden wins over shown";

    FolderCustomization cards;
    cards.displayMode = FolderDisplayMode::card;
    // Without a column set there are no column names to list, so "mixed" takes their place.
    EXPECT_EQ(cards.viewIdentity(std::nullopt), "card-mixed");
}

TEST(FolderCustomizationTest, EmphasisChoicesMoveColumnsBetweenTheSets) {
    const FolderColumns investments = FolderColumns::forItemType(ItemType::investment);
    FolderCustomization settings;
    EXPECT_EQ(settings.emphasis(C::avgCost, investments), ColumnEmphasis::off);

    // avgCost is off by default, so turning it on needs an entry in shownColumns. Turning it off
    // again moves that entry to hiddenColumns, which keeps the column from sitting in both sets.
    settings.setEmphasis(ColumnEmphasis::normal, C::avgCost, investments);
    EXPECT_EQ(settings.shownColumns, std::set<C>{C::avgCost});
    EXPECT_EQ(settings.emphasis(C::avgCost, investments), ColumnEmphasis::normal);

    settings.setEmphasis(ColumnEmphasis::off, C::avgCost, investments);
    EXPECT_TRUE(settings.shownColumns.empty());
    EXPECT_EQ(settings.hiddenColumns, std::set<C>{C::avgCost});

    // Replacing the set drops the avgCost entry left by the previous step, so the emptiness check
    // below concerns price alone.
    settings.hiddenColumns = {C::price};
    settings.setEmphasis(ColumnEmphasis::normal, C::price, investments);
    EXPECT_TRUE(settings.hiddenColumns.empty());
    EXPECT_TRUE(settings.shownColumns.empty()) << "price is on by default";

    // Muting a column that is already on adds it to mutedColumns only; shownColumns stays empty.
    settings.setEmphasis(ColumnEmphasis::muted, C::name, investments);
    EXPECT_EQ(settings.mutedColumns, std::set<C>{C::name});
    EXPECT_TRUE(settings.shownColumns.empty());
    EXPECT_EQ(settings.emphasis(C::name, investments), ColumnEmphasis::muted);

    EXPECT_EQ(settings.emphasis(C::navPremium, investments), ColumnEmphasis::off) << "no NAV data";
}

TEST(FolderCustomizationTest, ColumnSetsAndHeadings) {
    const auto investments = FolderColumns::forItemType(ItemType::investment);
    EXPECT_EQ(investments.configurableColumns(),
              (std::vector<C>{C::shares, C::nav, C::price, C::change, C::yield, C::avgCost,
                              C::costBasis, C::gainLoss, C::gainLossPct, C::value, C::allocation}));
    EXPECT_TRUE(FolderColumns::forItemType(ItemType::income).configurableColumns().empty());
    // The explicit optional type selects the overload that can return no columns, which is what a
    // folder without a shared type gets.
    EXPECT_FALSE(FolderColumns::forItemType(std::optional<ItemType>()).has_value());
    // Headings depend on the column set passed in: the same value column reads "Market Value"
    // among investments and "Value" among balances.
    EXPECT_EQ(title(C::value, investments.columns), "Market Value");
    EXPECT_EQ(title(C::payment, investments.columns), "Dividends");
    const auto balances = FolderColumns::forItemType(ItemType::balance).columns;
    EXPECT_EQ(title(C::value, balances), "Value");
    EXPECT_EQ(title(C::payment, balances), "Payment");
}

} // namespace
} // namespace tallyfern
