#pragma once

// The central record of a scenario: one account, holding, income source, expense, savings
// transfer, debt or valued asset in a folder, with its classification, its share-history kind
// and the summary of that history, its payment rules, tax treatment, tags, currency and the time
// of its last change. Views copy an item, change the copy and hand it to the store, which
// replaces the stored item by id and stamps `modified`.
//
// Policies:
// - Equality compares every field but `modified`; hashing feeds `itemId` alone.
// - The payment category is kept among the subtype's supported ones by `make` and
//   `setPaymentCategory`; decoding takes what is stored. No operation here fails on a decoded
//   item, whatever its fields hold.
// - Stored form, keys in writing order: "i", "f", "s", "sh", "n" always; "no", "sy", "ns", "nv"
//   when present; "p" when not empty; "sm", "tr", "ln", "pc", "ad", "er" when present; "tg"
//   when not empty; "c" always, the currency's ordinal; "tx" only for taxAdvantaged; "lm" only
//   when not the distant past. Other keys are ignored. An ordinal that names no currency fails
//   with "Unknown currency index <n>".
// - Market values never convert currencies: a price in another currency is ignored.
// A plain value, safe to copy and read from any thread.

#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/Currency.h"
#include "Model/Records/EditRule.h"
#include "Model/Records/GainLoss.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/OutOfLineOptional.h"
#include "Model/Records/Payment.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Records/ShareType.h"
#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class Clock;

struct Item {
    std::string itemId;
    std::string folderId;
    ItemSubtype subtype = ItemSubtype::otherAsset;
    ShareHistory shareHistory = ShareHistory::none;
    std::string name;
    std::optional<std::string> notes;
    std::optional<std::string> symbol;
    OutOfLineOptional<std::string> navSymbol;
    OutOfLineOptional<Decimal> navValue;
    std::vector<Payment> payments;
    OutOfLineOptional<ShareSummary> summary;
    std::optional<IncomeTaxRule> taxRule;
    OutOfLineOptional<std::string> linkedItemId;
    std::optional<PaymentCategory> paymentCategory;
    OutOfLineOptional<Decimal> annualDeduction;
    std::optional<EditRule> editRule;
    std::vector<std::string> tagIds;
    Currency currency = Currency::USD;
    Instant modified = Instant::distantPast();
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;

    // A new item: a fresh id, `modified` in the distant past, the share history given or else
    // the subtype's default, the subtype's default payment category, and no summary, tax rule,
    // linked item, annual deduction or edit rule.
    [[nodiscard]] static Item make(std::string folderId, std::string name, ItemSubtype subtype,
                                   std::optional<ShareHistory> shareHistory = std::nullopt,
                                   std::optional<std::string> symbol = std::nullopt,
                                   std::optional<std::string> navSymbol = std::nullopt,
                                   std::optional<Decimal> navValue = std::nullopt,
                                   std::optional<std::string> notes = std::nullopt,
                                   std::vector<std::string> tagIds = {},
                                   Currency currency = Currency::USD,
                                   AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault,
                                   std::vector<Payment> payments = {});

    [[nodiscard]] const std::string& id() const { return itemId; }

    // A category the subtype supports is set; absent is kept only for a subtype without any;
    // anything else becomes the subtype's default.
    void setPaymentCategory(std::optional<PaymentCategory> category);

    // --- Derived values ---
    [[nodiscard]] bool isInvestmentWithSymbol() const {
        return subtype == ItemSubtype::stock || subtype == ItemSubtype::crypto;
    }
    [[nodiscard]] bool supportsPayments() const { return tallyfern::supportsPayments(subtype); }
    [[nodiscard]] bool hasPayments() const { return !payments.empty(); }
    // It has payments and none of them is active on the day.
    [[nodiscard]] bool isEffectivelyPaused(const Day& today) const;
    [[nodiscard]] bool isEffectivelyPaused(const Clock& clock) const;
    [[nodiscard]] bool hasNotes() const { return notes && !notes->empty(); }
    // A simple or discrete history of an account, debt or asset whose entries are money: the
    // items whose balance the user keeps up to date, and so the only ones reminded to.
    [[nodiscard]] bool isValueTracked() const;
    [[nodiscard]] IncomeTaxCategory defaultIncomeTaxCategory() const {
        return tallyfern::defaultIncomeTaxCategory(subtype);
    }
    // The summary's cost, or its count times a price in the item's own currency; negated for
    // debts. Absent without a history or summary, and for a cumulative history holding nothing.
    [[nodiscard]] std::optional<Decimal> value(const std::optional<MarketPrice>& price) const;
    [[nodiscard]] std::optional<GainLoss> gainLoss(const std::optional<MarketPrice>& price) const;

    // The tax status a new item in the folder starts with: the one status all its items share,
    // else standardDefault.
    [[nodiscard]] static AccountTaxStatus defaultTaxStatus(const std::string& folderId,
                                                           const std::vector<Item>& items);

    void encode(KeyedEncoder& encoder) const;
    static Item decode(const KeyedDecoder& decoder);

    friend bool operator==(const Item& a, const Item& b);
};

std::ostream& operator<<(std::ostream& out, const Item& item);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Item> {
    std::size_t operator()(const tallyfern::Item& item) const noexcept {
        return std::hash<std::string>{}(item.itemId);
    }
};
