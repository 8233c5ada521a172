/*
 * Checks how folder names and item subtypes lead to a folder template, and what follows from that
 * template. The first test feeds names to the matcher, the second reads the texts, symbol, colour
 * and item type of chosen templates, and the third picks a folder for a new item. The tests share
 * no state, so they can run in any order.
 */
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(FolderTemplateTest, MatchesNamesAndAliasesWithoutCaseOrSurroundingSpace) {
    // A whole name has to match: "bank accounts" is an alias, but its singular is not. Leading
    // tabs and spaces are dropped, while a trailing newline makes "Income" an unknown name.
    const struct {
        const char* name;
        std::optional<FolderTemplate> expected;
    } cases[] = {
        {"  INCOME  ", FolderTemplate::income},
        {"\tIncome", FolderTemplate::income},
        {"Income\n", std::nullopt},
        {"Incomes", std::nullopt},
        {"bank accounts", FolderTemplate::accounts},
        {"bank account", std::nullopt},
        {"Savings Account", std::nullopt},
        {"Stocks", FolderTemplate::investments},
        {"Loans", FolderTemplate::debt},
        {"Property", FolderTemplate::assets},
        {"Bills", FolderTemplate::expenses},
        {"Earnings", FolderTemplate::income},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folderTemplate(c.name), c.expected);
    }
}

TEST(FolderTemplateTest, EmptyStatesAndNewFolderLooks) {
    EXPECT_EQ(emptyTexts(FolderTemplate::accounts).title, "No Accounts Yet");
    EXPECT_EQ(emptyTexts(FolderTemplate::accounts).addButtonTitle, "Add Account");
    // Without a template the texts fall back to a general set, so a folder with an unrecognised
    // name still has something to show.
    const EmptyFolderTexts none = emptyTexts(std::nullopt);
    EXPECT_EQ(none.title, "Empty Folder");
    EXPECT_EQ(none.systemSymbol, "tray");
    EXPECT_EQ(none.addButtonTitle, "Add Item");
    EXPECT_EQ(symbol(FolderTemplate::income), SymbolSetting::arrowDownCircle);
    EXPECT_EQ(color(FolderTemplate::income), ColorSetting::blue);
    EXPECT_EQ(itemType(FolderTemplate::debt), ItemType::liability);
}

TEST(FolderTemplateTest, DefaultFolderOfANewItemFollowsTheTemplateAndSortOrder) {
    auto folder = [](const char* id, const char* name, double order) {
        Folder result;
        result.folderId = id;
        result.name = name;
        result.sortOrder = order;
        return result;
    };
    // The folder with sort order 1 stands second in the vector, so taking the first element would
    // give "s" and fail.
    const std::vector<Folder> both{folder("s", "Savings", 2), folder("a", "Accounts", 1)};
    EXPECT_EQ(defaultFolderId(ItemSubtype::checking, both), "a");
    EXPECT_EQ(defaultFolderId(ItemSubtype::checking, {folder("b", "Bank", 1)}), "b");
    EXPECT_EQ(defaultFolderId(ItemSubtype::checking, {folder("x", "Other", 1)}), std::nullopt);
    // Accounts wins although Debt has the lower sort order: the subtype's template is considered
    // before the order of the folders.
    EXPECT_EQ(defaultFolderId(ItemSubtype::mortgage,
                              {folder("d", "Debt", 1), folder("a", "Accounts", 2)}),
              "a");
    EXPECT_EQ(folderTemplate(ItemSubtype::contribution), FolderTemplate::investments);
}

} // namespace
} // namespace tallyfern
