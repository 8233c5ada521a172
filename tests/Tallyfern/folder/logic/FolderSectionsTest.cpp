/*
 * Checks how a folder's items are divided into sections, totalled, given shares and put in order,
 * for singular tables, investment tables, card grids and mixed tables. A test opens items and
 * tags, lets groupsOf split them into tag groups and an ungrouped rest, puts both into an input
 * struct and calls the section function with the quote sources. Groups hold pointers, so the items
 * behind them must outlive the input. Changing a field of the same input and calling again shows
 * what each setting alone does. The helpers sectionIds and shares reduce sections to text for
 * comparison.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/FolderSections.h"
#include "Tallyfern/folder/logic/FolderTableView.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ShareStore.h"

namespace tallyfern::test {
namespace {

class FolderSectionsTest : public FolderStoreTest {
protected:
    // The store's items grouped by the tags, as the folder page groups them: pointing into
    // `items`, which the test keeps.
    std::vector<TagGroup<const Item*>> groupsOf(const std::vector<std::string>& tagIds,
                                                std::vector<const Item*>& ungrouped) {
        // One selection is made per tag id.
        std::vector<GroupBySelection> selections;
        for (const auto& id : tagIds) {
            selections.push_back(GroupBySelection::tag(id));
        }
        // Copied into the fixture because the groups hold pointers. A second call in the same test
        // reassigns items, which leaves earlier groups unusable.
        items = store->items();
        auto groups = TagGroup<const Item*>::groups(
            pointersTo(items), store->tags(), selections,
            [](const Item* item) -> const std::vector<std::string>& { return item->tagIds; });
        std::vector<TagGroup<const Item*>> tagged;
        // The group without tag ids is the rest that no tag claimed. It goes out through the
        // parameter, which stays as it was if there is no such group.
        for (auto& group : groups) {
            if (group.tagIds.empty()) {
                ungrouped = group.elements;
            } else {
                tagged.push_back(group);
            }
        }
        return tagged;
    }

    // Owns the items that the groups and card pointers refer to, so it must not be changed while
    // an input built from them is in use.
    std::vector<Item> items;
};

template <class Section> std::vector<std::string> sectionIds(const std::vector<Section>& sections) {
    std::vector<std::string> ids;
    for (const auto& section : sections) {
        ids.push_back(section.id);
    }
    return ids;
}

// A share is in percent, so 300 of 1000 reads "30", and a section without one reads "-". Rounding
// to one decimal keeps endless fractions out of the comparison.
template <class Section> std::vector<std::string> shares(const std::vector<Section>& sections) {
    std::vector<std::string> texts;
    for (const auto& section : sections) {
        texts.push_back(section.share ? section.share->rounded(1, RoundingMode::halfUp).toString()
                                      : "-");
    }
    return texts;
}

// Replaces whatever tags the item had, so it belongs to exactly one group.
Item tagged(Item item, std::string tagId) {
    item.tagIds = {std::move(tagId)};
    return item;
}

// An expense log counts what its recurring payment comes to, as on the statement, whatever its
// entries logged: a new log without a payment shows and adds nothing. In a folder grouped by
// tags it still stands under a header of its own, titled "Other", in the table and the cards.
TEST_F(FolderSectionsTest, AnExpenseLogCountsItsRecurringPaymentUnderItsOwnHeader) {
    // This log has entries but no recurring payment; "paid" below is the same subtype with a
    // payment, to show that the payment is what counts.
    Item log = itemRecord("log", "f", ItemSubtype::expenseLog);
    log.shareHistory = ShareHistory::log;
    open({folderRecord("f")},
         {tagged(recurring("a", "f", ItemSubtype::expense, "300"), "A"), log,
          tagged(recurring("paid", "f", ItemSubtype::expenseLog, "100"), "A")},
         {tagRecord("A", 1)});
    store->setDocumentPackage(std::make_shared<DocumentPackage>());
    // The entry of 174.25 is there to be ignored: if it were counted, the payment of 0 and the
    // missing section value checked below would both fail.
    const Item stored = *store->item("log");
    store->shareStore(stored).insertShare(Share::from(ShareData::fixed(
        Day::today(*clock), Decimal::precise("174.25"), std::string("beans"))));

    const FolderQuotes table = quotes();
    SingularTableInput input;
    input.localeId = kLocale;
    input.itemType = ItemType::expense;
    // One call fills both parts of the input: the tagged groups are returned and the rest is
    // written to ungroupedItems.
    input.tagGroups = groupsOf({"A"}, input.ungroupedItems);
    const auto sections = singularSections(input, sources(table));
    ASSERT_EQ(sectionIds(sections), (std::vector<std::string>{"__ungrouped__", "A"}));
    EXPECT_TRUE(sections[0].hasHeader);
    EXPECT_EQ(sections[0].title, "Other");
    // The section still lists its row, but with nothing to add up it has no value, and so no share
    // either.
    EXPECT_EQ(sections[0].value, std::nullopt);
    ASSERT_EQ(sections[0].rows.size(), 1U);
    EXPECT_EQ(sections[0].rows[0].payment, dec("0"));
    // 300 from the plain expense and 100 from the log make 400, which is the whole total and hence
    // a share of 100.
    EXPECT_EQ(sections[1].value, dec("400")) << "a log with a payment counts that payment";
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"-", "100"}));

    // The cards reuse the same groups. Their ungrouped section has a different id, "_ungrouped"
    // instead of "__ungrouped__", so ids cannot be carried from one view to the other.
    CardGridInput cards;
    cards.tagGroups = input.tagGroups;
    cards.ungroupedItems = input.ungroupedItems;
    const auto cardGroups = cardSections(cards, sources(table), kLocale);
    ASSERT_EQ(sectionIds(cardGroups), (std::vector<std::string>{"_ungrouped", "A"}));
    EXPECT_TRUE(cardGroups[0].hasHeader);
    EXPECT_EQ(cardGroups[0].title, "Other");
    EXPECT_EQ(cardGroups[0].value, std::nullopt);
}

TEST_F(FolderSectionsTest, ExpenseTableTotalsGroupsAndOrdersThemByPayments) {
    open({folderRecord("f")},
         {recurring("u", "f", ItemSubtype::expense, "100"),
          tagged(recurring("a", "f", ItemSubtype::expense, "300"), "A"),
          tagged(recurring("b", "f", ItemSubtype::expense, "600"), "B"),
          tagged(recurring("euro", "f", ItemSubtype::expense, "1000", Currency::EUR), "B")},
         {tagRecord("A", 1), tagRecord("B", 2)});
    // The totals are 100 ungrouped, 300 in A and 600 in B, 1000 in all, which gives the shares 10,
    // 30 and 60.
    const FolderQuotes table = quotes();
    SingularTableInput input;
    input.localeId = kLocale;
    input.itemType = ItemType::expense;
    input.tagGroups = groupsOf({"A", "B"}, input.ungroupedItems);
    // Orders the rows within a section. The order of the sections themselves is set separately by
    // groupSortOrder.
    input.sortOrder = {FolderRowComparator::forColumn(FolderColumn::payment, false)};

    auto sections = singularSections(input, sources(table));
    // Without a group order set, the ungrouped items lead and the tags follow in their own order.
    EXPECT_EQ(sectionIds(sections), (std::vector<std::string>{"__ungrouped__", "A", "B"}));
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"10", "30", "60"}));
    EXPECT_EQ(sections[2].value, dec("600")) << "the euro expense adds nothing";
    EXPECT_EQ(sections[2].rows[0].id, "euro") << "yet sorts by its own amount";
    EXPECT_TRUE(sections[0].hasHeader);

    // Now the totals decide, largest first: 600, 300, 100. The ungrouped section gets no fixed
    // place and ends up last.
    input.groupSortOrder = GroupSortOrder::payments;
    EXPECT_EQ(sectionIds(singularSections(input, sources(table))),
              (std::vector<std::string>{"B", "A", "__ungrouped__"}));

    // The items and groups are unchanged; only the table's type differs, and that alone removes
    // the values and shares.
    input.itemType = ItemType::income;
    sections = singularSections(input, sources(table));
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"-", "-", "-"}))
        << "only expense folders total their groups";
    EXPECT_TRUE(sections[0].hasHeader) << "the items in no group keep their header";
    EXPECT_EQ(sections[0].value, std::nullopt);
}

// Rows sort stably: the first key decides, the next breaks its ties, and rows equal by every key
// keep the folder's order, whether the rows are made first or only as the table takes them.
// Forty rows, as a sort of fewer than about sixteen keeps ties in order whatever its kind.
TEST_F(FolderSectionsTest, RowsSortByTheirKeysAndKeepTheFoldersOrderOnTies) {
    // Three names and four amounts share no common factor, so cycling through both gives 12 pairs
    // over the 40 rows. Each pair occurs at least three times, which leaves ties even when sorting
    // by both keys.
    const std::vector<std::string> names{"Fund 10", "alpha", "Fund 9"};
    const std::vector<std::string> byName{"alpha", "Fund 9", "Fund 10"};
    const std::vector<const char*> amounts{"30", "10", "40", "20"};
    std::vector<Item> records;
    for (int index = 0; index < 40; ++index) {
        Item item = recurring("e" + std::to_string(index), "f", ItemSubtype::expense,
                              amounts[static_cast<std::size_t>(index) % amounts.size()]);
        item.name = names[static_cast<std::size_t>(index) % names.size()];
        records.push_back(item);
    }
    open({folderRecord("f")}, records);
    // The rows in the folder's order whose amount and name match, for each amount and name asked.
    const auto idsWith = [&](const std::vector<std::string>& amountOrder,
                             const std::vector<std::string>& nameOrder) {
        // The expected ids are collected by scanning the records once per amount and name, without
        // sorting, so they do not lean on the code under test.
        std::vector<std::string> ids;
        for (const std::string& amount : amountOrder) {
            for (const std::string& name : nameOrder) {
                for (const Item& item : records) {
                    // Comparing decimals and not texts; front() relies on each record having its
                    // one payment from recurring.
                    if (item.payments.front().amount() == dec(amount.c_str()) &&
                        item.name == name) {
                        ids.push_back(item.itemId);
                    }
                }
            }
        }
        return ids;
    };
    // Rows with the same amount stay in folder order here, whatever their names, which is what a
    // sort by payment alone must give.
    const auto anyName = [&](const std::vector<std::string>& amountOrder) {
        std::vector<std::string> ids;
        for (const std::string& amount : amountOrder) {
            for (const Item& item : records) {
                if (item.payments.front().amount() == dec(amount.c_str())) {
                    ids.push_back(item.itemId);
                }
            }
        }
        return ids;
    };
    using Order = std::vector<FolderRowComparator>;
    const auto payment = [](bool ascending) {
        return FolderRowComparator::forColumn(FolderColumn::payment, ascending);
    };
    const auto name = [](bool ascending) {
        return FolderRowComparator::forColumn(FolderColumn::name, ascending);
    };
    // The cases cover one key with many ties, then two keys in each order of precedence and in
    // different directions.
    const struct {
        const char* name;
        Order order;
        std::vector<std::string> expected;
    } cases[] = {
        {"largest payment first, ties in the folder's order",
         {payment(false)},
         anyName({"40", "30", "20", "10"})},
        {"smallest payment first, then by name",
         {payment(true), name(true)},
         idsWith({"10", "20", "30", "40"}, byName)},
        {"names backwards, then the largest payment",
         {name(false), payment(false)},
         [&] {
             // Reading byName backwards gives Fund 10, Fund 9, alpha; within each name the
             // payments run from 40 down to 10.
             std::vector<std::string> ids;
             for (auto each = byName.rbegin(); each != byName.rend(); ++each) {
                 for (const auto& id : idsWith({"40", "30", "20", "10"}, {*each})) {
                     ids.push_back(id);
                 }
             }
             return ids;
         }()},
    };
    const FolderQuotes table = quotes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingularTableInput input;
        input.localeId = kLocale;
        input.itemType = ItemType::expense;
        // The pointers refer to records itself, which outlives the loop and is not changed. With
        // no tag groups there is exactly one section.
        input.ungroupedItems = pointersTo(records);
        input.sortOrder = c.order;
        const auto sections = singularSections(input, sources(table));
        ASSERT_EQ(sections.size(), 1U);
        std::vector<std::string> made;
        // First the path that builds finished rows section by section.
        for (const FolderRow& row : sections[0].rows) {
            made.push_back(row.id);
        }
        EXPECT_EQ(made, c.expected);
        // Then the path that sorts items and hands them to a table view. Both must give the same
        // order, or the table would disagree with the sections.
        const FolderTableView view = singularTableView(singularItemSections(input, sources(table)),
                                                       sources(table), input.itemType, {});
        EXPECT_EQ(view.itemIdsInOrder(), c.expected);
    }
}

TEST_F(FolderSectionsTest, InvestmentSharesUseTheFolderTotalForUngroupedAndGroupSumsForGroups) {
    open({folderRecord("f")},
         {holding("u", "f", "1", "300"), tagged(holding("a", "f", "1", "600"), "A"),
          tagged(holding("b", "f", "1", "100"), "B")},
         {tagRecord("A", 1, TagKind::label(ItemSubtype::stock)),
          tagRecord("B", 2, TagKind::label(ItemSubtype::stock))});
    const FolderQuotes table = quotes();
    InvestmentTableInput input;
    input.localeId = kLocale;
    input.tagGroups = groupsOf({"A", "B"}, input.ungroupedItems);
    // Deliberately larger than the 1000 that the items add up to, so the two ways of computing
    // shares give different numbers.
    input.totalMarketValue = dec("2000");
    input.sortOrder = {InvestmentComparator::forColumn(FolderColumn::value, false)};

    auto sections = investmentSections(input, sources(table));
    EXPECT_EQ(sectionIds(sections), (std::vector<std::string>{"__ungrouped__", "A", "B"}));
    // The ungrouped items are measured against the folder total, 300 / 2000 = 15. The groups are
    // measured against the sum of all sections, 600 / 1000 = 60 and 100 / 1000 = 10.
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"15", "60", "10"}));
    // A row's allocation is a fraction of the folder total, 600 / 2000 = 0.3, unlike the section's
    // share, which is in percent.
    EXPECT_EQ(sections[1].rows[0].allocation, dec("0.3"));
    EXPECT_TRUE(sections[1].rows[0].badges.empty()) << "the row does not repeat its group's tag";

    // By value the order is 600, 300, 100, which puts the ungrouped section between the two
    // groups.
    input.groupSortOrder = GroupSortOrder::marketValue;
    EXPECT_EQ(sectionIds(investmentSections(input, sources(table))),
              (std::vector<std::string>{"A", "__ungrouped__", "B"}));

    input.totalMarketValue = Decimal(0); // two currencies in the folder
    sections = investmentSections(input, sources(table));
    // The sections are still ordered by value. With a zero total the ungrouped share has no
    // divisor and is left out, while the group shares stay the same because they do not use that
    // total.
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"60", "-", "10"}));
    // The row's allocation becomes zero where the section's share becomes absent.
    EXPECT_TRUE(sections[0].rows[0].allocation.isZero());

    // The ungrouped items are still in the input; with the groups gone they form the one remaining
    // section.
    input.tagGroups.clear();
    input.groupSortOrder = GroupSortOrder::tag;
    sections = investmentSections(input, sources(table));
    ASSERT_EQ(sections.size(), 1U);
    EXPECT_FALSE(sections[0].hasHeader) << "an ungrouped folder shows no header rows";
}

TEST_F(FolderSectionsTest, CardSectionsShareTheWholeTotalAndOrderCards) {
    open({folderRecord("f")},
         {recurring("u", "f", ItemSubtype::expense, "300"),
          tagged(recurring("a", "f", ItemSubtype::expense, "600"), "A"),
          tagged(recurring("b", "f", ItemSubtype::expense, "100"), "B")},
         {tagRecord("A", 1), tagRecord("B", 2)});
    const FolderQuotes table = quotes();
    CardGridInput input;
    input.tagGroups = groupsOf({"A", "B"}, input.ungroupedItems);
    auto sections = cardSections(input, sources(table), kLocale);
    EXPECT_EQ(sectionIds(sections), (std::vector<std::string>{"_ungrouped", "A", "B"}));
    // Here the ungrouped cards are measured like the groups, against the sum of all sections: 300,
    // 600 and 100 out of 1000.
    EXPECT_EQ(shares(sections), (std::vector<std::string>{"30", "60", "10"}));
    // Ordering by payments moves A to the front and places the ungrouped cards by their 300, ahead
    // of B with 100.
    input.groupSortOrder = GroupSortOrder::payments;
    EXPECT_EQ(sectionIds(cardSections(input, sources(table), kLocale)),
              (std::vector<std::string>{"A", "_ungrouped", "B"}));
}

TEST_F(FolderSectionsTest, CardOrderAndArrowKeys) {
    // ten is stored before nine and both cost 5, so only a natural name comparison can put "Item
    // 9" ahead of "Item 10".
    Item nine = recurring("nine", "f", ItemSubtype::expense, "5");
    nine.name = "Item 9";
    Item ten = recurring("ten", "f", ItemSubtype::expense, "5");
    ten.name = "Item 10";
    open({folderRecord("f")},
         {ten, nine, recurring("euro", "f", ItemSubtype::expense, "1000", Currency::EUR),
          recurring("home", "f", ItemSubtype::expense, "900"),
          balanceItem("bank", "f", ItemSubtype::checking, "50")});
    const FolderQuotes table = quotes();
    std::vector<std::string> ids;
    // The copy keeps the items alive for the pointers that cardOrder returns.
    items = store->items();
    for (const Item* item : cardOrder(pointersTo(items), sources(table), kLocale)) {
        ids.push_back(item->itemId);
    }
    // The account leads although its 50 is less than the expenses, so the amount is not compared
    // across the two kinds. The expenses then go by their own amount, largest first, with the euro
    // 1000 ahead of 900 without conversion.
    EXPECT_EQ(ids, (std::vector<std::string>{"bank", "euro", "home", "nine", "ten"}));

    const std::vector<std::string> cards{"A", "B", "C"};
    // With nothing selected the move starts from the first card, so down reaches B and up stays on
    // A.
    EXPECT_EQ(movedSelection(cards, {}, MoveDirection::down), "B");
    EXPECT_EQ(movedSelection(cards, {}, MoveDirection::up), "A");
    // Moving past the last card stays on it instead of wrapping round to the first.
    EXPECT_EQ(movedSelection(cards, {"C"}, MoveDirection::right), "C");
    // A selected id that is not among the cards also counts as the first card, so moving left
    // stays on A.
    EXPECT_EQ(movedSelection(cards, {"missing"}, MoveDirection::left), "A");
    // With no cards there is nothing to select, even if an old selection remains.
    EXPECT_EQ(movedSelection({}, {"A"}, MoveDirection::left), std::nullopt);
}

TEST_F(FolderSectionsTest, MixedTableListsEachSectionByNaturalNameOrder) {
    // Both pairs are stored in the wrong order, and "apple" is in lower case, so neither the
    // stored order nor a plain character comparison would pass.
    Item a10 = balanceItem("a10", "f", ItemSubtype::checking, "1");
    a10.name = "Account 10";
    Item a2 = balanceItem("a2", "f", ItemSubtype::checking, "1");
    a2.name = "Account 2";
    Item banana = balanceItem("banana", "f", ItemSubtype::savings, "1");
    banana.name = "Banana";
    Item apple = balanceItem("apple", "f", ItemSubtype::savings, "1");
    apple.name = "apple";
    open({folderRecord("f")},
         {a10, banana, recurring("pay", "f", ItemSubtype::salary, "10"), apple, a2});
    MemoryDefaults defaults;
    const FolderQuotes table = quotes();
    // The mixed table works from the gathered FolderData and not from an input struct, so the
    // store, quotes and defaults have to be ready first.
    const FolderData data = FolderData::build("f", *store, table, defaults, {}, kLocale);
    const auto sections = mixedSections(data, sources(table), kLocale);
    // Checking and savings accounts share the one Account section, and Income comes first although
    // an account is stored first.
    EXPECT_EQ(sectionIds(sections), (std::vector<std::string>{"Income", "Account"}));
    std::vector<std::string> names;
    for (const auto& row : sections[1].rows) {
        names.push_back(row.name);
    }
    // The names are sorted across the whole section, so the two subtypes are not kept apart within
    // it.
    EXPECT_EQ(names, (std::vector<std::string>{"Account 2", "Account 10", "apple", "Banana"}));
}

TEST_F(FolderSectionsTest, CardValuesAreNeverNegativeForDebts) {
    Item salary = itemRecord("salary", "f", ItemSubtype::salary);
    // A savings account set to a simple history but given no summary, to tell "no figure recorded"
    // from "no value at all".
    Item noSummary = itemRecord("bare", "f", ItemSubtype::savings);
    noSummary.shareHistory = ShareHistory::simple;
    open({folderRecord("f")},
         {balanceItem("card", "f", ItemSubtype::creditCard, "500"), salary, noSummary});
    const FolderQuotes table = quotes();
    // The 500 owed on the card is shown as a positive amount.
    EXPECT_EQ(cardValue(*store->item("card"), table), dec("500"));
    EXPECT_FALSE(cardValue(*store->item("salary"), table).has_value());
    // An account without a summary shows zero, whereas the salary above has no value to show.
    EXPECT_EQ(cardValue(*store->item("bare"), table), dec("0"));
}

} // namespace
} // namespace tallyfern::test
