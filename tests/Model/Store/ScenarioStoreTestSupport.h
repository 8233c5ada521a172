/*
 * Builds a store wired to two recorders and supplies records with just enough filled in for a test
 * to name them by id. SetUp opens an empty scenario, and a test that needs content calls open
 * again, which replaces the store and starts both recorders from nothing. The clock is shared by
 * fixture and store and keeps its time across such calls.
 */
#pragma once

// Helpers of the scenario-store tests: a store on a fake clock that counts change-handler calls
// and records what each delivery to observers announced, and small record builders.

#include "Model/Records/IDGenerator.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tallyfern::test {

// 2024-03-15 12:00:00 UTC.
inline constexpr Instant kStart{732196800.0};

// The text must be a valid day, since the parsed result is dereferenced directly.
inline Day storeDay(const char* text) {
    return *Day::parse(text);
}

inline Folder storeFolder(std::string id, double sortOrder = 1) {
    Folder folder;
    folder.folderId = std::move(id);
    // Copied from the folder because id has been moved from by now.
    folder.name = folder.folderId;
    folder.sortOrder = sortOrder;
    return folder;
}

inline Item storeItem(std::string id, std::string folderId,
                      ItemSubtype subtype = ItemSubtype::checking, std::string name = "") {
    // Without a name the id serves as one. It must be read here, before the next line moves it
    // away and puts it in place of the item's own id.
    Item item = Item::make(std::move(folderId), name.empty() ? id : name, subtype);
    item.itemId = std::move(id);
    return item;
}

inline Tag storeTag(std::string id, std::int64_t sortOrder,
                    TagKind kind = TagKind::category(ItemSubtype::expense),
                    ColorSetting color = ColorSetting::primary) {
    Tag tag;
    tag.tagId = std::move(id);
    tag.name = tag.tagId;
    tag.sortOrder = sortOrder;
    tag.kind = kind;
    tag.color = color;
    return tag;
}

inline Dashboard storeDashboard(std::string id,
                                std::optional<std::string> folderId = std::nullopt) {
    Dashboard dashboard;
    dashboard.dashboardId = std::move(id);
    dashboard.folderId = std::move(folderId);
    dashboard.name = dashboard.dashboardId;
    return dashboard;
}

inline DashboardWidget storeWidget(std::string id, std::string dashboardId,
                                   std::optional<std::string> itemId = std::nullopt) {
    DashboardWidget widget;
    widget.widgetId = std::move(id);
    widget.dashboardId = std::move(dashboardId);
    widget.type = "balance";
    widget.displaySize = "small";
    widget.itemId = std::move(itemId);
    return widget;
}

// A fixed monthly payment of `amount`, open-ended, from `begin` (none: always).
inline Payment monthlyPayment(std::string id, Decimal amount,
                              std::optional<Day> begin = std::nullopt,
                              std::optional<Day> end = std::nullopt,
                              PaymentBasis basis = PaymentBasis::fixed) {
    return Payment(std::move(id), PaymentPurpose::general, begin, end,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, basis, amount, std::nullopt);
}

inline Scenario emptyScenario() {
    // The currency matters to tests that compare cached amounts with a zero in USD.
    return Scenario(ScenarioInfo("scenario-id", "Finances", Currency::USD), {}, {}, {}, {});
}

class ScenarioStoreTest : public ::testing::Test {
protected:
    void open(const Scenario& scenario) {
        // The store gets the fixture's own clock, so tick affects the stamps of later edits.
        store = ScenarioStore::create(scenario, clock);
        store->setDocumentChangeHandler([this] { ++handlerCalls; });
        store->addObserver([this](const StoreFields& fields) { deliveries.push_back(fields); });
        // Cleared last, so that nothing from an earlier store or from the wiring above counts
        // towards the test.
        handlerCalls = 0;
        deliveries.clear();
    }
    void SetUp() override { open(emptyScenario()); }

    // Moves the clock on, so that a stamp can be told from an earlier one.
    Instant tick(double seconds = 60) {
        clock->advance(seconds);
        return clock->now();
    }
    // Drops what earlier edits recorded while keeping the store and its content, unlike open.
    void resetCounts() {
        handlerCalls = 0;
        deliveries.clear();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(kStart);
    std::shared_ptr<ScenarioStore> store;
    int handlerCalls = 0;
    std::vector<StoreFields> deliveries;
};

} // namespace tallyfern::test
