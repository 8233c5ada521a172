#pragma once

// Fakes and builders shared by the statement review tests: a document that logs every write, an
// analyzer whose answers the test hands over, and reports built from a few transactions.

#include "ExpenseFinder/ExpenseFinderTestSupport.h"
#include "ExpenseFinder/ExpenseReport.h"
#include "Model/Records/Folder.h"
#include "Platform/Clock.h"
#include "Tallyfern/review/logic/ReviewStore.h"
#include "Tallyfern/review/logic/StatementAnalyzer.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include "ReviewMerchantLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace tallyfern::test {

// An exact decimal written as text, as the tests' expected figures are.
inline Decimal dec(const char* text) {
    return Decimal::precise(text);
}

class FakeReviewStore final : public ReviewStore {
public:
    const std::vector<Merchant>& merchants() const override { return storedMerchants; }
    const std::vector<Item>& items() const override { return storedItems; }
    const std::vector<Folder>& folders() const override { return storedFolders; }
    Currency currency() const override { return documentCurrency; }

    void performBatch(std::string_view name, const std::function<void()>& body) override {
        batchNames.emplace_back(name);
        ++openBatches;
        body();
        --openBatches;
    }
    void addItem(const Item& item, std::vector<Payment> payments) override {
        EXPECT_EQ(openBatches, 1) << "every write belongs to the one batch";
        Item stored = item;
        stored.payments = std::move(payments);
        storedItems.push_back(std::move(stored));
        writes.push_back("addItem " + item.name);
    }
    void addMerchant(const Merchant& merchant) override {
        EXPECT_EQ(openBatches, 1) << "every write belongs to the one batch";
        storedMerchants.push_back(merchant);
        writes.push_back("addMerchant " + merchant.name);
    }
    void updateMerchant(const Merchant& merchant) override {
        EXPECT_EQ(openBatches, 1) << "every write belongs to the one batch";
        const auto found = std::find_if(
            storedMerchants.begin(), storedMerchants.end(),
            [&](const Merchant& stored) { return stored.merchantId == merchant.merchantId; });
        if (found != storedMerchants.end()) {
            *found = merchant;
        }
        writes.push_back("updateMerchant " + merchant.name);
    }

    [[nodiscard]] const Merchant* merchantNamed(std::string_view name) const {
        const auto found =
            std::find_if(storedMerchants.begin(), storedMerchants.end(),
                         [&](const Merchant& merchant) { return merchant.name == name; });
        return found == storedMerchants.end() ? nullptr : &*found;
    }
    [[nodiscard]] const Item* itemNamed(std::string_view name) const {
        const auto found = std::find_if(storedItems.begin(), storedItems.end(),
                                        [&](const Item& item) { return item.name == name; });
        return found == storedItems.end() ? nullptr : &*found;
    }

    std::vector<Merchant> storedMerchants;
    std::vector<Item> storedItems;
    std::vector<Folder> storedFolders;
    Currency documentCurrency = Currency::USD;
    std::vector<std::string> batchNames;
    std::vector<std::string> writes;
    int openBatches = 0;
};

// Keeps every request until the test answers it.
class FakeAnalyzer final : public StatementAnalyzer {
public:
    void parseFiles(std::vector<std::filesystem::path> files,
                    std::function<void(std::vector<FileParseResult>)> done) override {
        parsedFiles.push_back(std::move(files));
        pendingParses.push_back(std::move(done));
    }
    void applyChosenLayout(FileParseResult& result,
                           const ColumnDetector::ColumnLayout& layout) override {
        result.applyMapping(layout);
    }
    void analyze(std::vector<FileParseResult> results, std::vector<MerchantRule> rules,
                 std::function<void(ExpenseReport)> done) override {
        analyzedResults.push_back(std::move(results));
        rulesGiven.push_back(std::move(rules));
        pendingAnalyses.push_back(std::move(done));
    }

    void answerParse(std::vector<FileParseResult> results) {
        auto done = std::move(pendingParses.front());
        pendingParses.pop_front();
        done(std::move(results));
    }
    void answerAnalysis(ExpenseReport report) {
        auto done = std::move(pendingAnalyses.front());
        pendingAnalyses.pop_front();
        done(std::move(report));
    }

    std::vector<std::vector<std::filesystem::path>> parsedFiles;
    std::vector<std::vector<FileParseResult>> analyzedResults;
    std::vector<std::vector<MerchantRule>> rulesGiven;
    std::deque<std::function<void(std::vector<FileParseResult>)>> pendingParses;
    std::deque<std::function<void(ExpenseReport)>> pendingAnalyses;
};

inline const FakeClock& reviewClock() {
    static const FakeClock clock(utcMidnight(2025, 6, 30));
    return clock;
}

// A debit of the merchant on the given day ("2025-01-15"-like parts), described as given.
inline NormalizedTransaction spend(const char* merchant, const char* description,
                                   const char* amount, int month = 1, unsigned day = 15,
                                   ExpenseCategory category = ExpenseCategory::dining) {
    return {{utcMidnight(2025, static_cast<unsigned>(month), day), description,
             Decimal::precise(amount), TransactionSign::debit},
            merchant,
            category};
}

inline ExpenseReport reportOf(std::vector<NormalizedTransaction> transactions, int fileCount = 1) {
    return ExpenseReport::build(std::move(transactions), fileCount, reviewClock());
}

inline Merchant storedMerchant(std::string id, std::string name, std::vector<std::string> aliases,
                               std::optional<std::string> itemId = std::nullopt) {
    return Merchant{std::move(id), std::move(name), std::move(aliases), std::move(itemId),
                    Instant::distantPast()};
}

inline Item storedExpense(std::string id, std::string name, std::string folderId,
                          std::vector<std::string> tagIds = {}) {
    Item item = Item::make(std::move(folderId), std::move(name), ItemSubtype::expense);
    item.itemId = std::move(id);
    item.tagIds = std::move(tagIds);
    return item;
}

inline Folder storedFolder(std::string id, std::string name) {
    Folder folder;
    folder.folderId = std::move(id);
    folder.name = std::move(name);
    return folder;
}

// A model over the fakes, already holding the proposal of the transactions.
struct ReviewFixture {
    FakeReviewStore store;
    FakeAnalyzer analyzer;
    StatementReviewModel model{store, analyzer};

    void build(std::vector<NormalizedTransaction> transactions) {
        model.buildCandidates(reportOf(std::move(transactions)));
    }
    [[nodiscard]] Uuid unassignedId(std::string_view name) const {
        for (const auto& merchant : model.unassignedMerchants()) {
            if (merchant.name == name) {
                return merchant.id;
            }
        }
        ADD_FAILURE() << "no uncategorized merchant named " << name;
        return {};
    }
    [[nodiscard]] Uuid itemIdNamed(std::string_view name) const {
        for (const auto& item : model.items()) {
            if (item.name == name) {
                return item.id;
            }
        }
        ADD_FAILURE() << "no item named " << name;
        return {};
    }
    [[nodiscard]] Uuid merchantIdNamed(std::string_view name) const {
        if (const auto id = test::merchantIdNamed(model, name)) {
            return *id;
        }
        ADD_FAILURE() << "no merchant named " << name;
        return {};
    }
};

} // namespace tallyfern::test
