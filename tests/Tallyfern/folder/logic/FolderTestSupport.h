/*
 * Builds folders, items, payments, tags and quotes with just the fields a test cares about, then
 * runs them through a real scenario store. A test based on the fixture first calls open(), which
 * creates the store, and may add quotes. It then takes quotes() and passes the result to
 * sources(), which joins it with the store, a period and the current day. The clock is shared
 * between the store and the fixture, so both see the same time.
 */
#pragma once

// Small builders for the folder page's view-model tests: a store on a fixed clock that counts
// change notices, items with summaries, payments and tags, and quotes handed in as a plain table.

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"
#include "Tallyfern/folder/logic/FolderRows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tallyfern::test {

// 2024-03-15 12:00:00 UTC.
inline constexpr Instant kFolderTestStart{732196800.0};
// The user's locale in these tests.
inline const std::string kLocale = "en_US";

// The text must be a valid number: the parse result is dereferenced without a check.
inline Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

inline Folder folderRecord(std::string id, std::string name = "", double sortOrder = 1) {
    Folder folder;
    folder.folderId = std::move(id);
    // The fallback reads folder.folderId, because id has already been moved from at this point.
    folder.name = name.empty() ? folder.folderId : std::move(name);
    folder.sortOrder = sortOrder;
    return folder;
}

// The items as the folder's groups and sections take them: pointers into `items`.
inline std::vector<const Item*> pointersTo(const std::vector<Item>& items) {
    // The pointers stay valid only while the vector lives and is not reallocated. Pass a named
    // vector that is not changed afterwards, not a temporary.
    std::vector<const Item*> pointers;
    for (const Item& item : items) {
        pointers.push_back(&item);
    }
    return pointers;
}

inline Item itemRecord(std::string id, std::string folderId, ItemSubtype subtype,
                       std::string name = "", Currency currency = Currency::USD) {
    // An empty name falls back to the id. The id is copied here and moved on the next line, so
    // these two statements must keep their order.
    Item item = Item::make(std::move(folderId), name.empty() ? id : name, subtype);
    item.itemId = std::move(id);
    item.currency = currency;
    return item;
}

// A holding with `count` units that cost `cost` in all.
inline Item holding(std::string id, std::string folderId, const char* count, const char* cost,
                    ItemSubtype subtype = ItemSubtype::stock, std::string symbol = "",
                    Currency currency = Currency::USD) {
    Item item = itemRecord(std::move(id), std::move(folderId), subtype, "", currency);
    item.shareHistory = defaultShareHistory(subtype);
    // Both days lie before the fixture's clock of 15 March 2024, so the holding is already in
    // place on the tests' current day.
    item.summary = ShareSummary{*Day::parse("2024-01-01"), *Day::parse("2024-01-01"), dec(count),
                                dec(cost), 0};
    // An empty symbol leaves the item's symbol as it was made.
    if (!symbol.empty()) {
        item.symbol = symbol;
    }
    return item;
}

// An account or debt with a recorded balance.
inline Item balanceItem(std::string id, std::string folderId, ItemSubtype subtype,
                        const char* balance, Currency currency = Currency::USD) {
    Item item = itemRecord(std::move(id), std::move(folderId), subtype, "", currency);
    item.shareHistory = ShareHistory::simple;
    // The balance is stored as the cost of a single unit: a balance of "250" becomes count 1 and
    // cost 250.
    item.summary = ShareSummary{*Day::parse("2024-01-01"), *Day::parse("2024-01-01"), dec("1"),
                                dec(balance), 0};
    return item;
}

// The amount is fixed and falls in the middle of the month. Without an end day the payment runs
// on.
inline Payment monthly(std::string id, const char* amount, std::optional<Day> end = std::nullopt) {
    return Payment(std::move(id), PaymentPurpose::general, std::nullopt, end,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed, dec(amount),
                   std::nullopt);
}

// An income or expense item paying `amount` every month.
inline Item recurring(std::string id, std::string folderId, ItemSubtype subtype, const char* amount,
                      Currency currency = Currency::USD) {
    // The id is copied rather than moved, since the payment's id on the next line is built from
    // it: "pay" gives "pay-p".
    Item item = itemRecord(id, std::move(folderId), subtype, "", currency);
    item.payments = {monthly(id + "-p", amount)};
    return item;
}

inline Tag tagRecord(std::string id, std::int64_t sortOrder,
                     TagKind kind = TagKind::category(ItemSubtype::expense)) {
    Tag tag;
    tag.tagId = std::move(id);
    // The name repeats the id, so a test can look for either in its results.
    tag.name = tag.tagId;
    tag.sortOrder = sortOrder;
    tag.kind = kind;
    return tag;
}

inline FetchedQuote quote(const char* symbol, const char* price, const char* currency = "USD",
                          const char* change = "0", const char* previousClose = "0") {
    FetchedQuote result;
    result.symbol = symbol;
    result.price = dec(price);
    result.change = dec(change);
    result.previousClose = dec(previousClose);
    // An empty currency text leaves the code unset, which lets a test stand for a quote that names
    // no currency. The pointer itself must not be null.
    if (currency[0] != '\0') {
        result.currencyCode = currency;
    }
    return result;
}

// Call open() before sources() or any use of the store, which is a null pointer until then. The
// quote table starts empty for each test, because GoogleTest makes a new fixture object for it.
class FolderStoreTest : public ::testing::Test {
protected:
    void open(std::vector<Folder> folders, std::vector<Item> items, std::vector<Tag> tags = {},
              Currency currency = Currency::USD) {
        Scenario scenario(ScenarioInfo("scenario-id", "Finances", currency), {}, {}, {}, {});
        scenario.folders = std::move(folders);
        scenario.items = std::move(items);
        scenario.tags = std::move(tags);
        store = ScenarioStore::create(scenario, clock);
        store->setDocumentChangeHandler([this] { ++changeNotices; });
        // The count is reset last, so it covers changes made after open() returns, also when a
        // test opens a second store.
        changeNotices = 0;
    }

    // Quotes by symbol (upper case), for items and tickers alike.
    FolderQuotes quotes() const {
        // The table is copied, and both lookups share the copy. They stay usable on their own, but
        // a quote added later is not seen until quotes() is called again.
        const auto table = std::make_shared<std::map<std::string, FetchedQuote>>(m_quotes);
        const auto find = [table](const std::string& symbol) -> std::optional<FetchedQuote> {
            // The lookup is exact: "vti" does not find a quote stored as "VTI". An item without a
            // symbol looks up the empty text.
            const auto found = table->find(symbol);
            return found == table->end() ? std::nullopt : std::optional(found->second);
        };
        return {[find](const Item& item) { return find(item.symbol.value_or("")); },
                [find](const std::string& symbol) { return find(symbol); }};
    }
    // A second quote for the same symbol replaces the first.
    void addQuote(const FetchedQuote& fetched) { m_quotes[fetched.symbol] = fetched; }

    RowSources sources(const FolderQuotes& folderQuotes,
                       MonthQuarterYear::Column period = MonthQuarterYear::Column::monthly) const {
        // The day comes from the fake clock, so results do not depend on the date of the test run.
        return {*store, folderQuotes, period, Day::today(*clock)};
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(kFolderTestStart);
    std::shared_ptr<ScenarioStore> store;
    int changeNotices = 0;

private:
    std::map<std::string, FetchedQuote> m_quotes;
};

} // namespace tallyfern::test
