#pragma once

// What a statement review reads of the document and the writes its "Save" makes: a narrow face
// of the scenario store, so the review can be tested against a fake. `performBatch` runs the
// writes as one change that undoes as one step under the given name. Main thread only.

#include "Model/Records/Currency.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/Payment.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tallyfern {

class ScenarioStore;

class ReviewStore {
public:
    virtual ~ReviewStore() = default;

    [[nodiscard]] virtual const std::vector<Merchant>& merchants() const = 0;
    [[nodiscard]] virtual const std::vector<Item>& items() const = 0;
    [[nodiscard]] virtual const std::vector<Folder>& folders() const = 0;
    [[nodiscard]] virtual Currency currency() const = 0;

    virtual void performBatch(std::string_view name, const std::function<void()>& body) = 0;
    // Appends the item with these payments in place of its own.
    virtual void addItem(const Item& item, std::vector<Payment> payments) = 0;
    virtual void addMerchant(const Merchant& merchant) = 0;
    // Replaces the first merchant with the same id; nothing when there is none.
    virtual void updateMerchant(const Merchant& merchant) = 0;
};

// The review's face of a window's scenario store, which must outlive it.
[[nodiscard]] std::unique_ptr<ReviewStore> reviewStore(ScenarioStore& store);

} // namespace tallyfern
