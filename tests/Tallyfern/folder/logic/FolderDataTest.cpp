/*
 * Checks the snapshot a folder page is drawn from, and the layout, new-item choice and table
 * identity derived from it. Each test fills the store first, then builds the snapshot by folder id
 * from the store, quotes and saved settings. The build separates pinned plan items from listed
 * ones, finds the listed items' shared type, totals their market value and groups them. The page
 * functions at the end work from that result, so a change in the build can show up there too.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderData.h"
#include "Tallyfern/folder/logic/FolderPageModel.h"

namespace tallyfern::test {
namespace {

class FolderDataTest : public FolderStoreTest {
protected:
    // Builds anew on each call, so quotes and items must be in place before it runs.
    FolderData build(const std::string& folderId) {
        return FolderData::build(folderId, *store, quotes(), defaults, {}, kLocale);
    }
    // No test here stores settings in it, so the snapshots show default customization, such as the
    // "auto" part of the table identities.
    MemoryDefaults defaults;
};

// Keeps the input order, so comparisons against a list of ids check order as well as membership.
// The pointers must not be null.
std::vector<std::string> idsOf(std::span<const Item* const> items) {
    std::vector<std::string> ids;
    for (const Item* item : items) {
        ids.push_back(item->itemId);
    }
    return ids;
}

TEST_F(FolderDataTest, PlanItemsArePinnedAndTheRestListedWithTheirSharedType) {
    open({folderRecord("f"), folderRecord("plans")},
         {itemRecord("a", "f", ItemSubtype::savings),
          itemRecord("c", "f", ItemSubtype::contribution),
          itemRecord("b", "f", ItemSubtype::checking),
          itemRecord("p", "plans", ItemSubtype::savingsPlan)});
    const FolderData data = build("f");
    EXPECT_EQ(idsOf(data.listItems()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(idsOf(data.pinnedItems()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(data.homogeneousItemType, ItemType::balance);
    EXPECT_EQ(data.columns->columns,
              (std::vector<FolderColumn>{FolderColumn::name, FolderColumn::value,
                                         FolderColumn::payment}));

    // Pinned items don't count as content: with only a savings plan the folder is empty and has
    // neither a shared type nor columns, though the plan is still pinned.
    const FolderData plans = build("plans");
    EXPECT_TRUE(plans.isEmpty);
    EXPECT_FALSE(plans.homogeneousItemType.has_value());
    EXPECT_FALSE(plans.columns.has_value());
    EXPECT_EQ(plans.pinnedItems().size(), 1U);

    // An unknown id still gives a usable snapshot, with no folder and a zero total, instead of
    // failing.
    const FolderData missing = build("gone");
    EXPECT_TRUE(missing.isEmpty);
    EXPECT_FALSE(missing.folder.has_value());
    EXPECT_TRUE(missing.totalMarketValue.isZero());
}

TEST_F(FolderDataTest, TotalMarketValueIsZeroAcrossTwoCurrenciesAndCountsDebtsByMagnitude) {
    open({folderRecord("inv"), folderRecord("mixed"), folderRecord("debt")},
         {holding("s1", "inv", "10", "500", ItemSubtype::stock, "AAA"),
          holding("s2", "inv", "2", "100", ItemSubtype::stock, "BBB"),
          holding("d1", "mixed", "1", "100"),
          holding("e1", "mixed", "1", "100", ItemSubtype::stock, "", Currency::EUR),
          balanceItem("card", "debt", ItemSubtype::creditCard, "300"),
          balanceItem("loan", "debt", ItemSubtype::loan, "1200")});
    addQuote(quote("AAA", "60"));
    addQuote(quote("BBB", "45.5"));
    // The quoted prices decide, not the 500 and 100 passed to holding(): 10 × 60 + 2 × 45.5 = 691.
    EXPECT_EQ(build("inv").totalMarketValue, dec("691"));
    // Amounts in different currencies are neither converted nor added; the total becomes zero.
    EXPECT_TRUE(build("mixed").totalMarketValue.isZero());
    // Debts add up as positive amounts: 300 + 1200 = 1500.
    EXPECT_EQ(build("debt").totalMarketValue, dec("1500"));
}

TEST_F(FolderDataTest, GroupsByTagsOrByCategory) {
    Folder grouped = folderRecord("g");
    grouped.groupBySelections = {GroupBySelection::tag("job")};
    Folder wholeKind = folderRecord("k");
    // Selects a whole kind of tag rather than one tag. The only tag opened below belongs to
    // salary, so this vehicle selection resolves to nothing.
    wholeKind.groupBySelections = {GroupBySelection::kind(TagKind::category(ItemSubtype::vehicle))};
    Folder stale = folderRecord("s");
    stale.groupBySelections = {GroupBySelection::tag("gone")};
    Item salary = recurring("salary", "f", ItemSubtype::salary, "5000");
    salary.tagIds = {"job"};
    // The copy keeps the job tag, so the same tagged item is tested in a folder without grouping
    // and in one that groups by that tag.
    Item salary2 = salary;
    salary2.itemId = "salary2";
    salary2.folderId = "g";
    Item stale1 = itemRecord("x", "s", ItemSubtype::salary);
    Item stale2 = itemRecord("y", "s", ItemSubtype::checking);
    open({folderRecord("f"), grouped, wholeKind, stale},
         {salary, itemRecord("checking", "f", ItemSubtype::checking), salary2,
          itemRecord("checking2", "g", ItemSubtype::checking),
          itemRecord("k1", "k", ItemSubtype::salary), itemRecord("k2", "k", ItemSubtype::checking),
          stale1, stale2},
         {tagRecord("job", 1, TagKind::category(ItemSubtype::salary))});

    const FolderData plain = build("f");
    ASSERT_EQ(plain.typeGroups.size(), 2U);
    EXPECT_EQ(plain.typeGroups[0].id(), "Income");
    EXPECT_EQ(plain.typeGroups[1].id(), "Account");
    // With no tag grouping, the items are grouped by category and all of them also remain in
    // tagUngroupedItems.
    EXPECT_EQ(idsOf(plain.tagUngroupedItems), (std::vector<std::string>{"salary", "checking"}));

    const FolderData tagged = build("g");
    ASSERT_EQ(tagged.tagGroups.size(), 1U);
    EXPECT_EQ(idsOf(tagged.tagGroups[0].elements), (std::vector<std::string>{"salary2"}));
    EXPECT_EQ(idsOf(tagged.tagUngroupedItems), (std::vector<std::string>{"checking2"}));
    // Grouping by tag replaces the category groups; an item without the tag goes to
    // tagUngroupedItems.
    EXPECT_TRUE(tagged.typeGroups.empty());

    // A selection that resolves to no tag ids falls back to category groups.
    const FolderData noTagsOfKind = build("k");
    EXPECT_TRUE(noTagsOfKind.resolvedGroupByTagIds.empty());
    EXPECT_EQ(noTagsOfKind.typeGroups.size(), 2U);

    // A tag id selected directly stays in the resolved set even though no such tag was opened. The
    // set is therefore not empty, the category fallback is not used, and both items end up
    // ungrouped.
    const FolderData staleTag = build("s");
    EXPECT_EQ(staleTag.resolvedGroupByTagIds, std::set<std::string>{"gone"});
    EXPECT_EQ(idsOf(staleTag.tagUngroupedItems), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(staleTag.typeGroups.empty());
}

TEST_F(FolderDataTest, ANavSymbolSuppliesTheNavPremiumColumn) {
    Item fund = holding("fund", "inv", "1", "10", ItemSubtype::stock, "FND");
    fund.navSymbol = "";
    open({folderRecord("inv")}, {holding("s", "inv", "1", "10", ItemSubtype::stock, "S"), fund});
    const FolderData data = build("inv");
    // One holding with navSymbol assigned is enough to add the column for the whole folder.
    EXPECT_EQ(data.dataDrivenColumns, std::set<FolderColumn>{FolderColumn::navPremium});
    EXPECT_EQ(data.customization.dataDrivenColumns, data.dataDrivenColumns);
    // Nothing is stored for this folder, so the sort comes from the investment default.
    EXPECT_EQ(data.customization.sortColumn, FolderColumn::value);
}

TEST_F(FolderDataTest, PageLayoutPreselectionAndIdentity) {
    open({folderRecord("inc", "Income"), folderRecord("exp", "Expenses"),
          folderRecord("inv", "Stocks"), folderRecord("empty", " bank accounts "),
          folderRecord("blank", "Misc"), folderRecord("mix", "Mix")},
         {recurring("s", "inc", ItemSubtype::salary, "10"),
          recurring("e", "exp", ItemSubtype::expense, "10"),
          holding("a", "inv", "1", "1", ItemSubtype::stock, "A"),
          holding("b", "inv", "1", "1", ItemSubtype::stock, "B"),
          itemRecord("m1", "mix", ItemSubtype::checking),
          itemRecord("m2", "mix", ItemSubtype::crypto)});
    const auto layout = [&](const char* id, FolderDisplayMode mode) {
        return folderLayout(build(id), mode);
    };
    // In automatic mode the shared type picks the layout: income gets cards, expenses a table. An
    // explicit mode overrides that, as the last two checks show by swapping the two.
    EXPECT_EQ(layout("inc", FolderDisplayMode::automatic), FolderLayout::cards);
    EXPECT_EQ(layout("exp", FolderDisplayMode::automatic), FolderLayout::singularTable);
    EXPECT_EQ(layout("inv", FolderDisplayMode::automatic), FolderLayout::investmentTable);
    EXPECT_EQ(layout("mix", FolderDisplayMode::automatic), FolderLayout::mixedTable);
    EXPECT_EQ(layout("exp", FolderDisplayMode::card), FolderLayout::cards);
    EXPECT_EQ(layout("inc", FolderDisplayMode::table), FolderLayout::singularTable);

    // An empty folder has no items to go by, so its name suggests the type; lower case and
    // surrounding spaces don't prevent the match. "Misc" suggests nothing.
    EXPECT_EQ(newItemPreselection(build("empty")),
              (NewItemPreselection{ItemType::balance, std::nullopt}));
    EXPECT_EQ(newItemPreselection(build("blank")), NewItemPreselection{});
    // Items that agree on both type and subtype preselect both, while the mixed folder preselects
    // neither.
    EXPECT_EQ(newItemPreselection(build("inv")),
              (NewItemPreselection{ItemType::investment, ItemSubtype::stock}));
    EXPECT_EQ(newItemPreselection(build("mix")), NewItemPreselection{});

    // The period is put in front of the settings' view identity, so switching from monthly to
    // yearly changes the table's identity even when the columns stay the same.
    EXPECT_EQ(tableIdentity(build("inv"), MonthQuarterYear::Column::monthly),
              "monthly-auto-change,price,shares,value,yield-");
    EXPECT_EQ(tableIdentity(build("mix"), MonthQuarterYear::Column::yearly), "yearly-auto-mixed");
}

} // namespace
} // namespace tallyfern::test
