#include "Tallyfern/review/logic/ReviewStore.h"

#include "Model/Store/ScenarioStore.h"

namespace tallyfern {

namespace {

class ScenarioReviewStore final : public ReviewStore {
public:
    explicit ScenarioReviewStore(ScenarioStore& store) : m_store(store) {}

    const std::vector<Merchant>& merchants() const override { return m_store.merchants(); }
    const std::vector<Item>& items() const override { return m_store.items(); }
    const std::vector<Folder>& folders() const override { return m_store.folders(); }
    Currency currency() const override { return m_store.currency(); }

    void performBatch(std::string_view name, const std::function<void()>& body) override {
        m_store.performBatchUpdates(name, body);
    }
    void addItem(const Item& item, std::vector<Payment> payments) override {
        m_store.insertItem(item, std::move(payments));
    }
    void addMerchant(const Merchant& merchant) override { m_store.insertMerchant(merchant); }
    void updateMerchant(const Merchant& merchant) override { m_store.updateMerchant(merchant); }

private:
    ScenarioStore& m_store;
};

} // namespace

std::unique_ptr<ReviewStore> reviewStore(ScenarioStore& store) {
    return std::make_unique<ScenarioReviewStore>(store);
}

} // namespace tallyfern
