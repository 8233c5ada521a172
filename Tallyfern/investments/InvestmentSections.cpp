/*
 * Builds the widget for each kind of investment section and registers that builder with the item
 * detail. makeSection wraps the section in a host widget that also owns the edit gate the section
 * refers to, so deleting the host frees both. installInvestmentSections must run before an item
 * detail can obtain its sections from this maker.
 */
#include "Tallyfern/investments/InvestmentSections.h"

#include "Model/Records/Item.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/investments/HoldingsSummarySection.h"
#include "Tallyfern/investments/ShareTransactionSection.h"
#include "Tallyfern/investments/SimpleHoldingsSection.h"
#include "Tallyfern/investments/TaxRuleSection.h"
#include "Tallyfern/item/InvestmentSectionSlot.h"

#include <QVBoxLayout>

#include <memory>

namespace tallyfern::ui {
namespace {

// The gate a section keeps a reference to; it goes with the section, after the section itself.
class GateHolder final : public QObject {
public:
    GateHolder(ItemEditGate gate, QObject* parent) : QObject(parent), gate(std::move(gate)) {}
    ItemEditGate gate;
};

// Returns a host owned by parent, or null when there is no quote service or no case matches the
// section. onConvertedToDiscrete is used by the list of trades alone.
QWidget* makeSection(InvestmentSection section, const Item& item, ItemDetailServices& services,
                     std::function<void()> onConvertedToDiscrete, QWidget* parent) {
    if (!services.quotes)
        return nullptr;
    auto* host = new QWidget(parent);
    // The holder starts without a parent on purpose: given the host now, it would come before the
    // section among the children and be destroyed first, leaving the section with a dangling gate
    // reference.
    auto* holder = new GateHolder(services.gate(), nullptr);
    // The reference points into the heap-allocated holder, so it stays valid after this function
    // returns.
    ItemEditGate& gate = holder->gate;
    QWidget* built = nullptr;
    switch (section) {
    case InvestmentSection::holdingsSummary:
        built = new HoldingsSummarySection(services.store, *services.quotes, services.clock, item,
                                           host);
        break;
    case InvestmentSection::simpleHoldings:
        built = new SimpleHoldingsSection(services.store, gate, *services.quotes, services.clock,
                                          item, host);
        break;
    case InvestmentSection::taxRule:
        built = new TaxRuleSection(services.store, gate, item, host);
        break;
    case InvestmentSection::shareTransactions: {
        auto* trades = new ShareTransactionSection(services.store, gate, *services.quotes,
                                                   services.clock, item, item.currency, host);
        trades->setOnConvertedToDiscrete(std::move(onConvertedToDiscrete));
        built = trades;
        break;
    }
    }
    // The holder has no parent yet, so deleting the host would not free it.
    if (!built) {
        delete holder;
        delete host;
        return nullptr;
    }
    // Children go in the order they were added: the gate after the section that uses it.
    holder->setParent(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(built);
    return host;
}

} // namespace

void installInvestmentSections() {
    setInvestmentSectionMaker(&makeSection);
}

} // namespace tallyfern::ui
