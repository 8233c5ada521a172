#include "Model/Report/ReportItem.h"

namespace tallyfern {

namespace {

bool isHolding(ItemSubtype subtype) {
    return subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto;
}

} // namespace

ReportItem ReportItem::fromSnapshot(const ItemSnapshot& snapshot) {
    ReportItem item;
    item.name = snapshot.name();
    item.subtype = snapshot.subtype();
    item.taxStatus = snapshot.taxStatus();
    item.currency = snapshot.currency();
    item.marketPrice = snapshot.marketPrice();
    item.paymentCategory = snapshot.paymentCategory();
    item.marketValue = snapshot.marketValue();
    if (const auto& summary = snapshot.summary()) {
        item.costBasis = summary->cost;
        item.shareCount = summary->count;
        if (isHolding(item.subtype) && item.marketValue && !summary->cost.isZero()) {
            item.gainLoss = *item.marketValue - summary->cost;
        }
    }
    // The snapshot's own day decides which payments count (see ItemSnapshot); for the live rows
    // a statement is built from, that day is the statement's.
    const Decimal yearly = snapshot.monthQuarterYear().yearly();
    if (!yearly.isZero()) {
        item.annualCashFlow = yearly;
    }
    return item;
}

} // namespace tallyfern
