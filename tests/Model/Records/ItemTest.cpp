#include "Model/Records/Item.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Clock.h"
#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Keys = std::vector<std::string>;
using test::dictionary;
using test::integer;
using test::keysOf;
using test::text;

Day day(const char* value) {
    return *Day::parse(value);
}

Decimal dec(const char* value) {
    return Decimal::precise(value);
}

Payment monthlyPayment(std::optional<Day> begin, std::optional<Day> end) {
    return Payment("payment-id-000000000001", PaymentPurpose::general, begin, end,
                   PaymentOccurs::monthlyFirstWeekday(), std::nullopt, PaymentBasis::fixed,
                   Decimal(100), std::nullopt);
}

// An item with every optional field present.
Item fullItem() {
    Item item = Item::make("folder-1", "Index fund", ItemSubtype::stock, ShareHistory::cumulative,
                           "VTI", "VTSAX", dec("123.45"), "long term", {"tag-a", "tag-b"},
                           Currency::EUR, AccountTaxStatus::taxAdvantaged,
                           {monthlyPayment(day("2024-01-01"), std::nullopt)});
    item.summary = ShareSummary{day("2020-01-02"), day("2024-05-06"), Decimal(10), Decimal(500), 0};
    IncomeTaxRule::Allocation allocation;
    allocation.set(IncomeTaxCategory::qualifiedDividend, Percent(80));
    item.taxRule = IncomeTaxRule(allocation);
    item.linkedItemId = "account-1";
    item.annualDeduction = dec("250.5");
    item.editRule = EditRule::increaseOnly;
    item.modified = Instant{725'857'445.0};
    return item;
}

const Keys kFullKeys = {"i",  "f",  "s",  "sh", "n",  "no", "sy", "ns", "nv", "p",
                        "sm", "tr", "ln", "pc", "ad", "er", "tg", "c",  "tx", "lm"};

TEST(ItemTest, NewItemsTakeTheSubtypeDefaults) {
    const struct {
        ItemSubtype subtype;
        std::optional<ShareHistory> given;
        ShareHistory history;
        std::optional<PaymentCategory> category;
    } cases[] = {
        {ItemSubtype::salary, std::nullopt, ShareHistory::none, PaymentCategory::income},
        {ItemSubtype::checking, std::nullopt, ShareHistory::simple, PaymentCategory::income},
        {ItemSubtype::stock, std::nullopt, ShareHistory::simple, PaymentCategory::reinvestment},
        {ItemSubtype::stock, ShareHistory::cumulative, ShareHistory::cumulative,
         PaymentCategory::reinvestment},
        {ItemSubtype::cash, std::nullopt, ShareHistory::simple, std::nullopt},
        {ItemSubtype::withdrawal, std::nullopt, ShareHistory::none, PaymentCategory::withdrawal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(code(c.subtype));
        const Item item = Item::make("folder", "name", c.subtype, c.given);
        EXPECT_EQ(item.itemId.size(), 22u);
        EXPECT_EQ(item.shareHistory, c.history);
        EXPECT_EQ(item.paymentCategory, c.category);
        EXPECT_EQ(item.modified, Instant::distantPast());
        EXPECT_FALSE(item.summary || item.taxRule || item.linkedItemId || item.annualDeduction ||
                     item.editRule);
    }
    EXPECT_NE(Item::make("f", "a", ItemSubtype::cash).itemId,
              Item::make("f", "a", ItemSubtype::cash).itemId);
}

TEST(ItemTest, MinimalStoredItemReadsDefaultsAndKeepsItsKeys) {
    const Value stored = dictionary({{"i", text("item-1")},
                                     {"f", text("folder-1")},
                                     {"s", text("chk")},
                                     {"sh", text("s")},
                                     {"n", text("Checking")},
                                     {"c", integer(0)},
                                     {"zz", text("ignored")}});
    const Item item = decodeFromValue<Item>(stored);
    EXPECT_TRUE(item.payments.empty());
    EXPECT_TRUE(item.tagIds.empty());
    EXPECT_EQ(item.taxStatus, AccountTaxStatus::standardDefault);
    EXPECT_EQ(item.modified, Instant::distantPast());
    EXPECT_EQ(item.currency, Currency::USD);
    EXPECT_EQ(item.paymentCategory, std::nullopt); // as stored, not the subtype's default
    EXPECT_EQ(keysOf(test::storedForm(item)), (Keys{"i", "f", "s", "sh", "n", "c"}));
}

TEST(ItemTest, FullItemRoundTripsWithEveryKeyInOrder) {
    const Item item = fullItem();
    const Value stored = test::storedForm(item);
    EXPECT_EQ(keysOf(stored), kFullKeys);
    EXPECT_EQ(*stored.find("c")->asInt64(), 1);
    EXPECT_EQ(*stored.find("tx")->asString(), "txF");
    EXPECT_EQ(*stored.find("pc")->asString(), "reinv");
    const Item read = decodeFromValue<Item>(stored);
    EXPECT_EQ(read, item);
    EXPECT_EQ(read.modified, item.modified);
    EXPECT_EQ(read.payments.front().paymentId(), "payment-id-000000000001");
}

TEST(ItemTest, DecodingFailures) {
    const Value base = test::storedForm(fullItem());
    const auto with = [&base](const char* key, Value value) {
        Value copy = test::without(base, "");
        copy.set(key, std::move(value));
        return copy;
    };
    EXPECT_EQ(test::decodingFailure<Item>(with("c", integer(28))), "Unknown currency index 28");
    EXPECT_EQ(test::decodingFailure<Item>(with("c", integer(-1))), "Unknown currency index -1");
    EXPECT_EQ(test::decodingFailure<Item>(with("s", text("stock"))),
              "Unknown ItemSubtype raw value: stock");
    for (const char* key : {"i", "f", "s", "sh", "n", "c"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(test::decodingFailureKind<Item>(test::without(base, key)),
                  DecodingError::Kind::keyNotFound);
    }
    Value badPayment = dictionary({{"o", text("d")}, {"bs", text("fx")}, {"a", text("1,5")}});
    EXPECT_EQ(test::decodingFailure<Item>(with("p", test::array({badPayment}))),
              "Invalid decimal value (1,5)");
    EXPECT_EQ(decodeFromValue<Item>(with("c", integer(0))).currency, Currency::USD);
}

TEST(ItemTest, EqualityIgnoresModifiedAndHashingUsesTheId) {
    const Item item = fullItem();
    Item stamped = item;
    stamped.modified = Instant{1.0};
    EXPECT_EQ(stamped, item);
    Item renamed = item;
    renamed.name = "Other";
    EXPECT_NE(renamed, item);
    EXPECT_EQ(std::hash<Item>{}(renamed), std::hash<Item>{}(item));
    Item otherPayments = item;
    otherPayments.payments.clear();
    EXPECT_NE(otherPayments, item);
    Item otherSummary = item;
    otherSummary.summary->sharesBytes = 99; // the file size takes no part
    EXPECT_EQ(otherSummary, item);
}

// The rarer parts of an item live apart and are shared between copies; a change through either
// copy, in any of the ways an optional is changed, leaves the other as it was.
TEST(ItemTest, ACopyKeepsItsOwnPartsWhenTheOtherChanges) {
    const Item original = fullItem();
    const std::vector<std::pair<const char*, std::function<void(Item&)>>> changes = {
        {"summary through ->", [](Item& i) { i.summary->count = Decimal(99); }},
        {"summary through *", [](Item& i) { (*i.summary).cost = Decimal(1); }},
        {"summary emplaced", [](Item& i) { i.summary.emplace(*i.summary).count = Decimal(2); }},
        {"summary reset", [](Item& i) { i.summary.reset(); }},
        {"NAV value assigned", [](Item& i) { i.navValue = dec("1.5"); }},
        {"NAV symbol cleared", [](Item& i) { i.navSymbol = std::nullopt; }},
        {"link set", [](Item& i) { i.linkedItemId = "other"; }},
        {"deduction from an optional",
         [](Item& i) { i.annualDeduction = std::optional(dec("7")); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Item changed = original;
        const Item kept = original;
        change(changed);
        EXPECT_NE(changed, kept);
        EXPECT_EQ(kept, original);
        EXPECT_EQ(kept.summary->count, Decimal(10));
        EXPECT_EQ(kept.summary->cost, Decimal(500));
        EXPECT_EQ(kept.navValue, dec("123.45"));
        EXPECT_EQ(kept.navSymbol, std::optional<std::string>("VTSAX"));
        EXPECT_EQ(kept.linkedItemId, std::optional<std::string>("account-1"));
        EXPECT_EQ(kept.annualDeduction, dec("250.5"));
    }
}

TEST(ItemTest, MarketValueAndGain) {
    const auto holding = [](ItemSubtype subtype, ShareHistory history, const char* count,
                            const char* cost) {
        Item item = Item::make("f", "holding", subtype, history);
        item.summary = ShareSummary{day("2024-01-01"), day("2024-01-01"), dec(count), dec(cost), 0};
        return item;
    };
    const MarketPrice sixtyDollars{Decimal(60), Currency::USD};
    const MarketPrice sixtyEuros{Decimal(60), Currency::EUR};

    const Item mortgage = holding(ItemSubtype::mortgage, ShareHistory::simple, "250000", "250000");
    EXPECT_EQ(mortgage.value(std::nullopt), Decimal(-250000));

    const Item stock = holding(ItemSubtype::stock, ShareHistory::cumulative, "10", "500");
    EXPECT_EQ(stock.value(sixtyDollars), Decimal(600));
    EXPECT_EQ(stock.gainLoss(sixtyDollars), (GainLoss{Currency::USD, Decimal(100), dec("0.2")}));
    EXPECT_EQ(stock.value(sixtyEuros), Decimal(500));
    EXPECT_EQ(stock.gainLoss(sixtyEuros), std::nullopt);
    EXPECT_EQ(stock.value(std::nullopt), Decimal(500));
    EXPECT_EQ(stock.gainLoss(std::nullopt), std::nullopt);

    EXPECT_EQ(holding(ItemSubtype::stock, ShareHistory::cumulative, "0", "300").value(sixtyDollars),
              std::nullopt);
    EXPECT_EQ(holding(ItemSubtype::stock, ShareHistory::discrete, "0", "300").value(sixtyDollars),
              Decimal(300));
    EXPECT_EQ(holding(ItemSubtype::salary, ShareHistory::none, "1", "1").value(std::nullopt),
              std::nullopt);
    Item withoutSummary = stock;
    withoutSummary.summary.reset();
    EXPECT_EQ(withoutSummary.value(sixtyDollars), std::nullopt);
    EXPECT_EQ(
        holding(ItemSubtype::stock, ShareHistory::cumulative, "-2", "300").gainLoss(sixtyDollars),
        std::nullopt);
}

TEST(ItemTest, SetPaymentCategoryKeepsItAmongTheSupportedOnes) {
    const struct {
        ItemSubtype subtype;
        std::optional<PaymentCategory> requested;
        std::optional<PaymentCategory> result;
    } cases[] = {
        {ItemSubtype::salary, PaymentCategory::reinvestment, PaymentCategory::income},
        {ItemSubtype::stock, PaymentCategory::income, PaymentCategory::income},
        {ItemSubtype::cash, std::nullopt, std::nullopt},
        {ItemSubtype::cash, PaymentCategory::expense, std::nullopt},
        {ItemSubtype::stock, std::nullopt, PaymentCategory::reinvestment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(code(c.subtype));
        Item item = Item::make("f", "n", c.subtype);
        item.paymentCategory = PaymentCategory::withdrawal; // as a damaged document may hold
        item.setPaymentCategory(c.requested);
        EXPECT_EQ(item.paymentCategory, c.result);
    }
}

TEST(ItemTest, DefaultTaxStatusOfAFolder) {
    const auto item = [](const char* folder, AccountTaxStatus status) {
        Item result = Item::make(folder, "n", ItemSubtype::savings);
        result.taxStatus = status;
        return result;
    };
    using Status = AccountTaxStatus;
    const Item advantagedA = item("A", Status::taxAdvantaged);
    const Item standardB = item("B", Status::standardDefault);
    EXPECT_EQ(Item::defaultTaxStatus("A", {}), Status::standardDefault);
    EXPECT_EQ(Item::defaultTaxStatus("A", {advantagedA, advantagedA, standardB}),
              Status::taxAdvantaged);
    EXPECT_EQ(Item::defaultTaxStatus("A", {advantagedA, item("A", Status::standardDefault)}),
              Status::standardDefault);
    EXPECT_EQ(Item::defaultTaxStatus("a", {advantagedA}), Status::standardDefault);
}

TEST(ItemTest, PaymentAndBalancePredicates) {
    Item salary = Item::make("f", "Salary", ItemSubtype::salary);
    EXPECT_TRUE(salary.supportsPayments());
    EXPECT_FALSE(salary.hasPayments());
    EXPECT_FALSE(salary.isEffectivelyPaused(day("2024-06-01")));
    salary.payments = {monthlyPayment(day("2024-01-01"), day("2024-03-31")),
                       monthlyPayment(day("2024-09-01"), std::nullopt)};
    EXPECT_TRUE(salary.isEffectivelyPaused(day("2024-06-01")));
    EXPECT_FALSE(salary.isEffectivelyPaused(day("2024-02-01")));
    const FakeClock september(Instant::fromUnixSeconds(1726000000)); // 2024-09-10
    EXPECT_FALSE(salary.isEffectivelyPaused(september));

    EXPECT_FALSE(Item::make("f", "c", ItemSubtype::crypto).supportsPayments());
    EXPECT_TRUE(Item::make("f", "c", ItemSubtype::crypto).isInvestmentWithSymbol());
    EXPECT_TRUE(Item::make("f", "c", ItemSubtype::checking).isValueTracked());
    EXPECT_TRUE(
        Item::make("f", "c", ItemSubtype::allocated, ShareHistory::simple).isValueTracked());
    EXPECT_FALSE(Item::make("f", "c", ItemSubtype::checking, ShareHistory::none).isValueTracked());
    EXPECT_FALSE(Item::make("f", "c", ItemSubtype::crypto, ShareHistory::simple).isValueTracked());
    EXPECT_TRUE(Item::make("f", "c", ItemSubtype::loan, ShareHistory::discrete).isValueTracked());
    EXPECT_FALSE(Item::make("f", "c", ItemSubtype::stock).isValueTracked());
    EXPECT_FALSE(
        Item::make("f", "c", ItemSubtype::property, ShareHistory::cumulative).isValueTracked());
    EXPECT_EQ(Item::make("f", "c", ItemSubtype::withdrawal).defaultIncomeTaxCategory(),
              IncomeTaxCategory::retirementDistribution);

    Item noted = Item::make("f", "n", ItemSubtype::cash);
    EXPECT_FALSE(noted.hasNotes());
    noted.notes = "";
    EXPECT_FALSE(noted.hasNotes());
    noted.notes = "x";
    EXPECT_TRUE(noted.hasNotes());
}

TEST(ItemTest, PlistlibReadsWhatWeWriteAndWritesWhatWeRead) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    test::TempDir dir;
    test::writeFile(dir.path() / "full.plist", plist::encode(fullItem()));
    // plistlib reads our file and writes an older item: legacy subtype and tax status codes.
    const std::string script = R"(
import plistlib, sys, os
folder = sys.argv[1]
with open(os.path.join(folder, "full.plist"), "rb") as f:
    item = plistlib.load(f)
print(",".join(item.keys()))
print(type(item["c"]).__name__, type(item["lm"]).__name__, type(item["p"][0]["a"]).__name__)
old = {"i": "old-item", "f": "folder", "s": "ret", "sh": "n", "n": "IRA", "c": 2, "tx": "txS",
       "p": [{"o": "yd:4:15", "bs": "yr", "a": "6500"}]}
with open(os.path.join(folder, "old.plist"), "wb") as f:
    plistlib.dump(old, f, fmt=plistlib.FMT_BINARY)
)";
    const auto output = test::runPython(script, {dir.path().string()});
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, test::joined(kFullKeys) + "\nint datetime str\n");

    const Item old = plist::decode<Item>(test::readFile(dir.path() / "old.plist"));
    EXPECT_EQ(old.subtype, ItemSubtype::contribution);
    EXPECT_EQ(old.taxStatus, AccountTaxStatus::taxAdvantaged);
    EXPECT_EQ(old.currency, Currency::GBP);
    ASSERT_EQ(old.payments.size(), 1u);
    EXPECT_EQ(old.payments.front().occurs(), PaymentOccurs::yearlyOnDate(4, 15));
    const Value rewritten = test::storedForm(old);
    EXPECT_EQ(keysOf(rewritten), (Keys{"i", "f", "s", "sh", "n", "p", "c", "tx"}));
    EXPECT_EQ(*rewritten.find("s")->asString(), "ctr");
    EXPECT_EQ(*rewritten.find("tx")->asString(), "txF");
}

} // namespace
} // namespace tallyfern
