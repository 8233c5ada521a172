/*
 * Checks the functions that decide what the notices screen shows: its tabs, the questions it asks,
 * and the texts for rates, due dates and transfers. No widgets take part: entry() builds the
 * notice data and the functions are called on it directly. Most expectations stand in tables of
 * cases, and a loop runs each case under its own trace so that a failure names it. The current day
 * and the en_US formatter are passed in, so the results do not depend on the machine's date or
 * locale.
 */
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include "Model/Notices/NoticeTestSupport.h"
#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"

#include <gtest/gtest.h>

namespace tallyfern::notices {

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand
// outside the unnamed namespace below. Without it a failed comparison would not print the cell in
// readable form.
void PrintTo(const ChangeCell& cell, std::ostream* out) {
    *out << cell.text << " (tone " << static_cast<int>(cell.tone) << ")";
}

namespace {

using notices_test::dec;

const Day kToday(2026, 3, 10);

// Builds an entry with just the parts the tests vary and leaves the other fields empty. The rule
// id is made from the item name, so entries with different names have different rules.
NoticeEntryData entry(NoticeType type, std::optional<ProposedChange> change = std::nullopt,
                      std::optional<Decimal> currentDividend = std::nullopt,
                      std::string itemName = "Item") {
    // Values in braces are evaluated from left to right, so the rule id is built from itemName
    // before the next line moves it away.
    return {Notice("rule-" + itemName, "item", type, kToday, kToday, std::move(change)),
            std::move(itemName),
            std::nullopt,
            std::nullopt,
            currentDividend,
            std::nullopt,
            std::nullopt};
}

std::vector<NoticeEntryData> entriesOf(const std::vector<NoticeType>& types) {
    std::vector<NoticeEntryData> result;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The position serves as the name, so two bills still become separate notices: rule-0 and
        // rule-1.
        result.push_back(entry(types[i], std::nullopt, std::nullopt, std::to_string(i)));
    }
    return result;
}

std::vector<std::string> titles(const std::vector<NoticeTab>& tabs) {
    std::vector<std::string> result;
    for (const NoticeTab& tab : tabs) {
        // Title and count are joined, as in "Bills Due 2", so one comparison of lists checks
        // order, wording and counts together.
        result.push_back(tab.title + " " + std::to_string(tab.count));
    }
    return result;
}

TEST(NoticesScreenTabs, OrderCountsAndCorrection) {
    using T = NoticeType;
    // Here selected is the tab chosen before the entries are known, and shown is the one left
    // after the correction.
    struct Case {
        const char* name;
        std::vector<T> entries;
        T selected;
        std::vector<std::string> tabs;
        T shown;
        bool batchBar;
    };
    // Tabs have a fixed order whatever the order of the entries; the case with all four kinds
    // lists them mixed on purpose. The batch bar needs two things: dividend changes is the tab
    // shown, and that tab exists. The first case fails the second condition, the case with all
    // four kinds fails the first.
    const Case cases[] = {
        {"nothing: the first tab stays, no bar", {}, kInitialTab, {}, T::dividendChange, false},
        {"only bills: moves to bills",
         {T::billDue, T::billDue},
         kInitialTab,
         {"Bills Due 2"},
         T::billDue,
         false},
        {"dividends before bills",
         {T::billDue, T::dividendChange},
         kInitialTab,
         {"Dividend Changes 1", "Bills Due 1"},
         T::dividendChange,
         true},
        {"all four kinds",
         {T::balanceUpdate, T::transferDue, T::billDue, T::dividendChange},
         T::billDue,
         {"Dividend Changes 1", "Bills Due 1", "Transfer Reminders 1", "Stale Balances 1"},
         T::billDue,
         false},
        {"last dividend gone: first remaining tab",
         {T::transferDue, T::balanceUpdate},
         T::dividendChange,
         {"Transfer Reminders 1", "Stale Balances 1"},
         T::transferDue,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tabs = availableTabs(entriesOf(c.entries));
        EXPECT_EQ(titles(tabs), c.tabs);
        const NoticeType shown = correctedTab(c.selected, tabs);
        EXPECT_EQ(shown, c.shown);
        // The bar is decided from the corrected tab. With only bills the selection starts on
        // dividend changes, moves to bills, and so shows no bar.
        EXPECT_EQ(showsBatchBar(shown, tabs), c.batchBar);
    }
}

TEST(NoticesScreenTexts, PluralsAndSnoozeChoices) {
    struct Case {
        std::int64_t count;
        const char* reject;
        const char* approve;
        const char* snooze;
    };
    // One and two lie on either side of the plural, and each question for approving has to change
    // two words, change and item.
    const Case cases[] = {
        {1, "Reject 1 dividend change? No payments will be modified.",
         "Approve 1 dividend change? This will update payment rates for 1 item.", "1 day"},
        {2, "Reject 2 dividend changes? No payments will be modified.",
         "Approve 2 dividend changes? This will update payment rates for 2 items.", "2 days"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(batchRejectQuestion(c.count), c.reject);
        EXPECT_EQ(batchApproveQuestion(c.count), c.approve);
        EXPECT_EQ(snoozeChoiceText(c.count), c.snooze);
    }
    EXPECT_EQ(snoozeChoices(NoticeType::billDue), (std::vector<std::int64_t>{1, 3, 7}));
    EXPECT_EQ(snoozeChoices(NoticeType::dividendChange), (std::vector<std::int64_t>{1, 3, 7}));
    // Stale balances alone can also be put off for 30 days.
    EXPECT_EQ(snoozeChoices(NoticeType::balanceUpdate), (std::vector<std::int64_t>{1, 3, 7, 30}));
}

TEST(NoticesScreenDividends, ChangeCellsRatesAndQuestions) {
    const CurrencyFormatter& money = CurrencyFormatter::shared("en_US");
    // The current rate goes into both the proposed change and the entry itself, so the two always
    // agree in these cases.
    const auto update = [](const char* current, const char* proposed) {
        return entry(NoticeType::dividendChange,
                     ProposedChange::updateDividend("p", dec(current), dec(proposed)),
                     dec(current));
    };
    // The amount is already per year although the payment falls quarterly, so it must show as
    // $0.2425 and not be multiplied by four.
    Payment added("p", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                  Payment::Occurs::quarterlyOnLastWeekday(), std::nullopt,
                  Payment::Basis::yearlyShares, dec("0.2425"), std::nullopt);
    struct Case {
        const char* name;
        NoticeEntryData entry;
        ChangeCell change;
        const char* proposed;
        const char* question;
    };
    // The percentage is the difference over the current rate: 0.04 / 0.48 is +8.3%, and -0.04 /
    // 0.52 is -7.7%. Sign and tone come from the unrounded difference, so 1000 to 999.9999 reads
    // -0.0% and still counts as a fall. Rates show at least two decimals and at most four: 0.5
    // becomes $0.50 and 1.23456 becomes $1.2346.
    const Case cases[] = {
        {"a rise",
         update("0.48", "0.52"),
         {"+8.3%", ChangeTone::rise},
         "$0.52",
         "Update dividend to $0.52/yr/share?"},
        {"a fall",
         update("0.52", "0.48"),
         {"-7.7%", ChangeTone::fall},
         "$0.48",
         "Update dividend to $0.48/yr/share?"},
        {"no change",
         update("0.5", "0.5"),
         {"+0.0%", ChangeTone::unchanged},
         "$0.50",
         "Update dividend to $0.50/yr/share?"},
        {"a fall too small to show keeps its sign and colour",
         update("1000", "999.9999"),
         {"-0.0%", ChangeTone::fall},
         "$999.9999",
         "Update dividend to $999.9999/yr/share?"},
        {"four places, the fifth rounded",
         update("1", "1.23456"),
         {"+23.5%", ChangeTone::rise},
         "$1.2346",
         "Update dividend to $1.2346/yr/share?"},
        {"a new dividend",
         entry(NoticeType::dividendChange, ProposedChange::addPayment(added)),
         {"New", ChangeTone::fresh},
         "$0.2425",
         "Add dividend at $0.2425/yr/share?"},
        {"a current rate of zero is never divided by",
         update("0", "0.5"),
         {"\u2014", ChangeTone::none},
         "$0.50",
         "Update dividend to $0.50/yr/share?"},
        {"a transfer proposal has no rate",
         entry(NoticeType::dividendChange, ProposedChange::adjustLinkedBalance("x", dec("5")),
               dec("1")),
         {"\u2014", ChangeTone::none},
         nullptr,
         "Update dividend to $0.00/yr/share?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changeCell(c.entry), c.change);
        const auto proposed = proposedAmount(c.entry);
        // A null in the table stands for no proposed amount and must not be made into a string.
        // Only the transfer proposal has it, and its question still reads $0.00.
        EXPECT_EQ(proposed ? std::optional(rateText(*proposed, Currency::USD, money))
                           : std::nullopt,
                  c.proposed ? std::optional<std::string>(c.proposed) : std::nullopt);
        EXPECT_EQ(dividendApproveQuestion(c.entry, Currency::USD, money), c.question);
    }
}

TEST(NoticesScreenDividends, MissingSymbolsAndFoldersSortAsTildes) {
    NoticeEntryData bare = entry(NoticeType::dividendChange);
    // A copy, so the two entries differ in nothing but the symbol and the folder.
    NoticeEntryData named = bare;
    named.symbol = "ACME";
    named.folderName = "Stocks";
    // The tilde comes after all letters and digits in ASCII, so entries without a value go to the
    // end of an ascending sort.
    EXPECT_EQ(symbolSortValue(bare), "~~~");
    EXPECT_EQ(folderSortValue(bare), "~~~");
    EXPECT_EQ(symbolSortValue(named), "ACME");
    EXPECT_EQ(folderSortValue(named), "Stocks");
}

TEST(NoticesScreenBills, DueTextsOverdueAndAmounts) {
    const CurrencyFormatter& money = CurrencyFormatter::shared("en_US");
    struct Case {
        const char* name;
        Day due;
        const char* text;
        bool overdue;
    };
    // Overdue means strictly before today, compared as a whole date: 12/31/2025 is later in its
    // year than 3/10 but still lies before 3/10/2026.
    const Case cases[] = {
        {"no zero padding", Day(2027, 1, 9), "Due: 1/9/2027", false},
        {"yesterday", kToday.addingDays(-1), "Due: 3/9/2026", true},
        {"today is not overdue", kToday, "Due: 3/10/2026", false},
        {"a year earlier, later in the year", Day(2025, 12, 31), "Due: 12/31/2025", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dueText(c.due), c.text);
        EXPECT_EQ(isOverdue(c.due, kToday), c.overdue);
    }
    const Notice full("r", "i", NoticeType::billDue, kToday, kToday, std::nullopt, dec("1234.5"),
                      Currency::USD);
    const Notice noCurrency("r", "i", NoticeType::billDue, kToday, kToday, std::nullopt,
                            dec("1234.5"));
    EXPECT_EQ(dueAmountText(full, money), std::optional<std::string>("$1,234.50"));
    // Without a currency there is no text at all; the amount is not shown in an assumed one.
    EXPECT_EQ(dueAmountText(noCurrency, money), std::nullopt);
}

TEST(NoticesScreenTransfers, WordingFollowsTheTargetAndTheDirection) {
    const CurrencyFormatter& money = CurrencyFormatter::shared("en_US");
    // The subtype sets the name too, so a wrong target would show in the question.
    const auto target = [](ItemSubtype subtype) {
        Item item;
        item.itemId = "t";
        item.name = subtype == ItemSubtype::allocated ? "Vacation" : "Savings";
        item.subtype = subtype;
        return std::optional<Item>(item);
    };
    // The two arguments vary separately: the sign of delta gives the direction, while the figure
    // in the question comes from the notice's amount. No delta means no linked item.
    const auto transfer = [](std::optional<const char*> delta, bool amount) {
        std::optional<ProposedChange> change;
        if (delta) {
            change = ProposedChange::adjustLinkedBalance("t", dec(*delta));
        }
        NoticeEntryData result = entry(NoticeType::transferDue, change);
        // entry() makes a notice without an amount, so the notice is replaced by one that can
        // carry it together with the same change.
        result.notice = Notice("r", "i", NoticeType::transferDue, kToday, kToday, change,
                               amount ? std::optional(dec("100")) : std::nullopt, Currency::USD);
        return result;
    };
    struct Case {
        const char* name;
        NoticeEntryData entry;
        std::optional<Item> target;
        TransferAction action;
        std::optional<std::string> targetLine;
    };
    // A delta of -100 with an amount of 100 reads "$100.00 withdrawn", without a minus sign. A
    // delta of zero is worded as a deposit, and a missing amount becomes "this transfer". The
    // first field of the action is true wherever a change is proposed, even when its item is gone,
    // and false only without one.
    const Case cases[] = {
        {"a deposit",
         transfer("100", true),
         target(ItemSubtype::savings),
         {true, "Mark $100.00 deposited to Savings?", "Mark Done", "checkmark.circle"},
         "\u2192 Savings"},
        {"a withdrawal",
         transfer("-100", true),
         target(ItemSubtype::savings),
         {true, "Mark $100.00 withdrawn from Savings?", "Mark Done", "checkmark.circle"},
         "\u2192 Savings"},
        {"an allocation, whatever the sign",
         transfer("-100", true),
         target(ItemSubtype::allocated),
         {true, "Allocate $100.00 to Vacation?", "Allocate", "checkmark.circle.fill"},
         "\u2192 Vacation"},
        {"a linked item that is gone, without an amount",
         transfer("0", false),
         std::nullopt,
         {true, "Mark this transfer deposited to linked item?", "Mark Done", "checkmark.circle"},
         std::nullopt},
        {"no linked item: only marked done",
         transfer(std::nullopt, true),
         std::nullopt,
         {false, "Mark this transfer as done?", "Mark Done", "checkmark.circle"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transferAction(c.entry, c.target, money), c.action);
        EXPECT_EQ(transferTargetText(c.target), c.targetLine);
    }
    // The id is read from the proposed change, so it is known even when the item itself cannot be
    // found.
    EXPECT_EQ(transferTargetId(transfer("5", true).notice), std::optional<std::string>("t"));
    EXPECT_EQ(transferTargetId(transfer(std::nullopt, true).notice), std::nullopt);
}

} // namespace
} // namespace tallyfern::notices
