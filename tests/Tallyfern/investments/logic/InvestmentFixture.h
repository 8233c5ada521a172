#pragma once

// A small open document for the investment and new-item view model tests: a store over a package
// in memory, a fixed clock on Wednesday 10 January 2024 at noon UTC, and the en_US formatter.

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tallyfern::test {

inline Instant utcNoon(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    const sys_seconds time = sys_days(std::chrono::year(year) / month / day) + hours(12);
    return Instant::fromUnixSeconds(static_cast<double>(time.time_since_epoch().count()));
}

// The window's PIN lock: unlocked or not, and the one write waiting for the PIN.
class FakeEditLock final : public ItemEditLock {
public:
    [[nodiscard]] bool isEditorUnlocked() const override { return unlocked; }
    void holdForPin(std::function<void()> write) override { held = std::move(write); }

    bool unlocked = false;
    std::function<void()> held;
};

class InvestmentFixture : public ::testing::Test {
protected:
    InvestmentFixture() {
        store->setDocumentPackage(package);
        store->setDocumentChangeHandler([this] { ++changes; });
    }

    static std::shared_ptr<ScenarioStore> makeStore(const std::shared_ptr<FakeClock>& clock) {
        Scenario scenario;
        scenario.scenario.currency = Currency::USD;
        scenario.folders = {folder("f-inc", "Income", 1), folder("f-acc", "Accounts", 3),
                            folder("f-inv", "Investments", 2), folder("f-acc2", "accounts ", 0.5)};
        return ScenarioStore::create(scenario, clock);
    }

    static Folder folder(std::string id, std::string name, double sortOrder) {
        Folder result;
        result.folderId = std::move(id);
        result.name = std::move(name);
        result.sortOrder = sortOrder;
        return result;
    }

    // A stock in the investments folder with the given history, stored.
    Item addStock(ShareHistory history, Currency currency = Currency::USD) {
        Item item = Item::make("f-inv", "Acme", ItemSubtype::stock, history, "ACME");
        item.currency = currency;
        store->insertItem(item);
        return *store->item(item.itemId);
    }
    Item stored(const Item& item) const { return *store->item(item.itemId); }
    std::vector<Share> sharesOf(const Item& item) { return store->shareStore(stored(item)).read(); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(utcNoon(2024, 1, 10));
    std::shared_ptr<DocumentPackage> package = std::make_shared<DocumentPackage>();
    // Made before the gate below, which keeps a reference to it.
    std::shared_ptr<ScenarioStore> store = makeStore(clock);
    const CurrencyFormatter& formatter = CurrencyFormatter::shared("en_US");
    FakeEditLock lock;
    ItemEditGate gate{*store, lock};
    int changes = 0;
};

} // namespace tallyfern::test
