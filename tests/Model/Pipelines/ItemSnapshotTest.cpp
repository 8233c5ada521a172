// The item row: construction, derived values, equality and its stored form.

#include "Model/Pipelines/ItemSnapshot.h"

#include "Model/Pipelines/PipelineTestSupport.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/PropertyList.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::kDay;
using test::makeSnapshot;
using test::RowSpec;
using test::summaryOf;

// Builds a payment with a fixed amount and no begin, end, shares or units. The id is a constant by
// default, so two calls build the same payment; tests that compare a decoded row with a freshly
// built one need that.
Payment monthlyFixed(Decimal amount, std::string id = "pay-1") {
    return Payment(std::move(id), PaymentPurpose::general, std::nullopt, std::nullopt,
                   Payment::Occurs::monthlyLastWeekday(), std::nullopt, Payment::Basis::fixed,
                   std::move(amount), std::nullopt);
}

// Fills the optional fields as well as the required ones, so its encoded form carries all fourteen
// keys. Later tests call it repeatedly and expect the same row, so it must stay free of generated
// values.
ItemSnapshot fullSnapshot() {
    // The two shares add up to 100 percent (60 + 40).
    IncomeTaxRule::Allocation split{{IncomeTaxCategory::qualifiedDividend, Percent(60)},
                                    {IncomeTaxCategory::ordinary, Percent(40)}};
    // The price is in EUR like the row itself; a price in another currency would be dropped and
    // the "mp" key would be missing. The tags are deliberately out of alphabetical order, so
    // sorting them on the way through would be noticed.
    return ItemSnapshot(
        "item-1", "Index fund", ItemSubtype::stock, AccountTaxStatus::taxAdvantaged, kDay,
        std::string("VTI"), ShareSummary{Day(2020, 1, 2), kDay, dec("12.5"), dec("2500.75"), 4096},
        MarketPrice{dec("301.25"), Currency::EUR}, Currency::EUR, {monthlyFixed(dec("10.5"))},
        PaymentCategory::reinvestment, dec("1200"), IncomeTaxRule(split), {"tag-b", "tag-a"});
}

// Returns the entries by value because the encoded value is a temporary that is gone when the
// function returns. The result of asDictionary() is dereferenced unchecked, so the snapshot must
// encode as a dictionary.
Value::Dictionary encodedDictionary(const ItemSnapshot& snapshot) {
    return *encodeToValue(snapshot).asDictionary();
}

// Keeps the order of the entries, so comparing the result checks the order in which keys are
// written as well as their presence. The value must be a dictionary.
std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& entry : *value.asDictionary()) {
        keys.push_back(entry.key);
    }
    return keys;
}

// Decodes without a fallback day, so a record lacking "d" is refused here. The test for missing
// days calls ItemSnapshot::decode directly instead.
ItemSnapshot decodeRecord(const Value& value) {
    return decodeFromValue<ItemSnapshot>(value);
}

// Encodes a valid row and then changes a single key, so whatever the decoder does differently is
// caused by that key.
Value recordWith(const ItemSnapshot& snapshot, std::string_view key, Value replacement) {
    Value value = encodeToValue(snapshot);
    value.set(key, std::move(replacement));
    return value;
}

// Copies the other entries in their order into a new dictionary. A key that was not written in the
// first place leaves a complete copy, so callers must name one the snapshot really encodes.
Value recordWithout(const ItemSnapshot& snapshot, std::string_view omitted) {
    Value value = Value::dictionary();
    for (const auto& entry : encodedDictionary(snapshot)) {
        if (entry.key != omitted) {
            value.set(entry.key, entry.value);
        }
    }
    return value;
}

TEST(ItemSnapshot, KeepsAMarketPriceOnlyInItsOwnCurrency) {
    RowSpec spec;
    spec.subtype = ItemSubtype::stock;
    // Four units that cost 100 in total: the second figure is the whole cost, not a price per
    // unit.
    spec.summary = summaryOf(Decimal(4), Decimal(100));
    const ItemSnapshot inUsd =
        makeSnapshot(spec).withMarketPrice(MarketPrice{Decimal(30), Currency::USD});
    EXPECT_EQ(inUsd.marketPrice(), Decimal(30));
    EXPECT_EQ(inUsd.marketValue(), Decimal(120));

    // A price in a foreign currency is dropped, not converted, and it also replaces the USD price
    // the row had. The call returns a new row, so inUsd keeps its price and can be used again
    // below.
    const ItemSnapshot inEur = inUsd.withMarketPrice(MarketPrice{Decimal(30), Currency::EUR});
    EXPECT_EQ(inEur.marketPrice(), std::nullopt);
    EXPECT_EQ(inEur.marketValue(), Decimal(100)) << "without a price the value is the cost";
    // NaN counts as no price even though the currency matches.
    EXPECT_EQ(inUsd.withMarketPrice(MarketPrice{Decimal::nan(), Currency::USD}).marketPrice(),
              std::nullopt);

    // With the price dropped and a cost of zero there is nothing left to fall back on, so the
    // value is empty instead of 0.
    spec.summary = summaryOf(Decimal(4), Decimal(0));
    EXPECT_EQ(
        makeSnapshot(spec).withMarketPrice(MarketPrice{Decimal(30), Currency::EUR}).marketValue(),
        std::nullopt);
}

TEST(ItemSnapshot, MarketValueAndGainFollowTheSubtype) {
    // An empty price means the row has none. The gain and its ratio are filled or left empty
    // together, because the loop reads the ratio whenever there is a gain.
    struct Case {
        const char* name;
        ItemSubtype subtype;
        std::optional<ShareSummary> summary;
        std::optional<Decimal> price;
        std::optional<Decimal> value;
        std::optional<Decimal> gain;
        std::optional<Decimal> ratio;
    };
    // The gain is value minus cost and the ratio is gain divided by cost. The crypto row gives 0.5
    // x 300 = 150, 150 - 100 = 50 and 50 / 100 = 0.5. The credit card turns its 500 into -500, so
    // the gain is -500 - 500 = -1000 and the ratio -2. At zero cost there is nothing to divide by,
    // so no gain is reported even when a value exists.
    const Case cases[] = {
        {"a credit card balance counts negative", ItemSubtype::creditCard,
         summaryOf(Decimal(1), Decimal(500)), std::nullopt, Decimal(-500), Decimal(-1000),
         Decimal(-2)},
        {"a zero balance is worth 0, not nothing", ItemSubtype::creditCard,
         summaryOf(Decimal(1), Decimal(0)), std::nullopt, Decimal(0), std::nullopt, std::nullopt},
        {"a holding at zero cost without a price has no value", ItemSubtype::stock,
         summaryOf(Decimal(10), Decimal(0)), std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"priced at zero cost: value but no gain", ItemSubtype::stock,
         summaryOf(Decimal(10), Decimal(0)), Decimal(3), Decimal(30), std::nullopt, std::nullopt},
        {"no units: worth its cost", ItemSubtype::stock, summaryOf(Decimal(0), Decimal(100)),
         Decimal(3), Decimal(100), Decimal(0), Decimal(0)},
        {"a gain", ItemSubtype::crypto, summaryOf(dec("0.5"), Decimal(100)), Decimal(300),
         Decimal(150), Decimal(50), dec("0.5")},
        {"no summary, no value", ItemSubtype::stock, std::nullopt, Decimal(3), std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowSpec spec;
        spec.subtype = c.subtype;
        spec.summary = c.summary;
        spec.price = c.price;
        const ItemSnapshot snapshot = makeSnapshot(spec);
        EXPECT_EQ(snapshot.marketValue(), c.value);
        const auto gainLoss = snapshot.gainLoss();
        // Compares presence first. An EXPECT does not stop the test, so the condition below still
        // has to guard both dereferences.
        EXPECT_EQ(gainLoss.has_value(), c.gain.has_value());
        if (gainLoss && c.gain) {
            EXPECT_EQ(gainLoss->amount, *c.gain);
            EXPECT_EQ(gainLoss->ratio, *c.ratio);
            EXPECT_EQ(gainLoss->currency, Currency::USD);
        }
    }
}

TEST(ItemSnapshot, ConstructorsFillTheFieldsTheyName) {
    const ItemSnapshot balance = ItemSnapshot::balance("acc", "Checking", ItemSubtype::checking,
                                                       Currency::GBP, kDay, Decimal(250));
    // A balance is stored as one unit whose cost is the balance, which lets it share the value
    // rules of other rows without needing a price.
    EXPECT_EQ(balance.summary(), summaryOf(Decimal(1), Decimal(250)));
    EXPECT_EQ(balance.marketPrice(), std::nullopt);
    EXPECT_EQ(balance.taxStatus(), AccountTaxStatus::standardDefault);
    EXPECT_TRUE(balance.payments().empty());

    // A price of zero is a real price and differs from having none: the value is 1 x 0 = 0 and
    // does not fall back to the cost.
    const ItemSnapshot unit = ItemSnapshot::unitHolding("inv", "Investments", Currency::USD, kDay,
                                                        Decimal(800), Decimal(0));
    EXPECT_EQ(unit.subtype(), ItemSubtype::stock);
    EXPECT_EQ(unit.marketPrice(), Decimal(0)) << "kept even when zero";
    EXPECT_EQ(unit.marketValue(), Decimal(0)) << "one unit at its price";

    const ItemSnapshot holding =
        ItemSnapshot::holding("h", "Shares", ItemSubtype::stock, "ABC", Decimal(3), Decimal(60),
                              Decimal(25), Currency::USD, kDay);
    EXPECT_EQ(holding.symbol(), "ABC");
    // Three units at 25 make 75; the 60 plays no part once a price is known.
    EXPECT_EQ(holding.marketValue(), Decimal(75));

    // A flow has no units or cost, so its amount lives in a single payment. The 1200 is a yearly
    // figure on a monthly schedule, which is why the basis is yearlyFixed and not fixed.
    const ItemSnapshot flow = ItemSnapshot::flow("f", "Salary", ItemSubtype::salary, Currency::USD,
                                                 kDay, Decimal(1200), PaymentCategory::income);
    // Must be an ASSERT: calling front() on an empty list is undefined behaviour.
    ASSERT_EQ(flow.payments().size(), 1u);
    const Payment& payment = flow.payments().front();
    EXPECT_EQ(payment.basis(), Payment::Basis::yearlyFixed);
    EXPECT_EQ(payment.occurs(), Payment::Occurs::monthlyLastWeekday());
    EXPECT_EQ(payment.amount(), Decimal(1200));
    EXPECT_EQ(payment.purpose(), PaymentPurpose::general);
    EXPECT_FALSE(payment.begin() || payment.end() || payment.shares() || payment.units());
    // The id is generated, so its length can be pinned but not its text.
    EXPECT_EQ(payment.paymentId().size(), 22u);
    EXPECT_EQ(flow.summary(), std::nullopt);
    EXPECT_EQ(flow.paymentCategory(), PaymentCategory::income);
}

// Rows come in a fixed order of cash, investment, income and expenses, with fixed item ids. A
// column left at zero gives no row.
TEST(ItemSnapshot, ImportedTotalsGiveOneRowPerNonZeroColumn) {
    ItemSnapshot::ImportedTotals totals;
    totals.cash = Decimal(100);
    totals.investmentValue = Decimal(900);
    totals.income = Decimal(1200);
    totals.expenses = Decimal(-300);
    const auto rows = ItemSnapshot::fromImportedTotals(totals, Currency::USD, kDay);
    // Stops the test on a wrong count, since the lines below index the rows directly.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].itemId(), "import-cash");
    EXPECT_EQ(rows[0].subtype(), ItemSubtype::cash);
    EXPECT_EQ(rows[1].itemId(), "import-investment");
    EXPECT_EQ(rows[1].name(), "Investments");
    EXPECT_EQ(rows[1].marketValue(), Decimal(900));
    EXPECT_EQ(rows[2].itemId(), "import-income");
    EXPECT_EQ(rows[2].subtype(), ItemSubtype::otherIncome);
    ASSERT_EQ(rows[2].payments().size(), 1u);
    EXPECT_EQ(rows[2].payments()[0].amount(), Decimal(1200));
    EXPECT_EQ(rows[2].payments()[0].occurs().stringValue(), "me");
    // A negative imported total stays a (negative) flow instead of stopping the import.
    EXPECT_EQ(rows[3].itemId(), "import-expenses");
    EXPECT_EQ(rows[3].paymentCategory(), PaymentCategory::expense);
    ASSERT_EQ(rows[3].payments().size(), 1u);
    EXPECT_EQ(rows[3].payments()[0].amount(), Decimal(-300));

    // Importing the same totals again creates new payment ids, although the item ids are
    // constants.
    const auto again = ItemSnapshot::fromImportedTotals(totals, Currency::USD, kDay);
    EXPECT_NE(again[2].payments()[0].paymentId(), rows[2].payments()[0].paymentId());
    // Totals that are all zero give an empty list, not a set of zero rows.
    EXPECT_TRUE(ItemSnapshot::fromImportedTotals({}, Currency::USD, kDay).empty());
}

TEST(ItemSnapshot, EqualityIgnoresShareFileSizeAndHashIsTheItemId) {
    RowSpec spec;
    // This summary and the next differ in two ways that must not matter: 1.50 against 1.5 is the
    // same number, and the last field, the share file size, is left out of equality.
    spec.summary = ShareSummary{kDay, kDay, Decimal(1), dec("1.50"), 10};
    const ItemSnapshot a = makeSnapshot(spec);
    spec.summary = ShareSummary{kDay, kDay, Decimal(1), dec("1.5"), 99};
    const ItemSnapshot b = makeSnapshot(spec);
    EXPECT_EQ(a, b);
    spec.day = kDay.next();
    const ItemSnapshot later = makeSnapshot(spec);
    EXPECT_NE(a, later);
    // The two rows differ by day yet hash alike because they share an item id. Rows of one item on
    // several days therefore collide in a hash container, and equality has to tell them apart.
    EXPECT_EQ(std::hash<ItemSnapshot>{}(a), std::hash<ItemSnapshot>{}(later));
    // The spec still holds the later day, so the tag is the sole difference from the row it is
    // compared with.
    spec.tags = {"x"};
    EXPECT_NE(later, makeSnapshot(spec));
}

// Two rows share the id "b", which makes the choice between duplicates visible.
TEST(ItemSnapshot, FirstWithIdPicksTheFirstMatchingRow) {
    const ItemSnapshotRows rows = makeRows({test::balanceRow("a", ItemSubtype::cash, 1),
                                            test::balanceRow("b", ItemSubtype::cash, 2),
                                            test::balanceRow("b", ItemSubtype::cash, 3)});
    EXPECT_EQ(ItemSnapshot::first(std::nullopt, rows), nullptr);
    EXPECT_EQ(ItemSnapshot::first(std::string("z"), rows), nullptr);
    // Both sides are pointers, so the result must be the stored second row itself, not the third
    // one and not an equal copy.
    EXPECT_EQ(ItemSnapshot::first(std::string("b"), rows), rows[1]);
}

TEST(ItemSnapshotCoding, WritesShortKeysAndOmitsDefaults) {
    const ItemSnapshot plain = test::balanceRow("acc", ItemSubtype::checking, Decimal(5));
    // The tax status is at its default and the other optional fields are empty, so none of them
    // leaves a key behind. The order of the list matters too.
    EXPECT_EQ(keysOf(encodeToValue(plain)),
              (std::vector<std::string>{"i", "n", "s", "sm", "c", "d"}));
    const ItemSnapshot back = decodeRecord(encodeToValue(plain));
    EXPECT_EQ(back, plain);
    // A missing "tx" key reads back as the default, which is what makes leaving it out lossless.
    EXPECT_EQ(back.taxStatus(), AccountTaxStatus::standardDefault);

    const Value full = encodeToValue(fullSnapshot());
    EXPECT_EQ(keysOf(full), (std::vector<std::string>{"i", "n", "s", "tx", "sy", "sm", "mp", "c",
                                                      "d", "p", "pc", "ad", "tr", "tg"}));
    // The price is stored as bare text without a currency. That loses nothing, because a row keeps
    // a price only in its own currency, stored under "c".
    EXPECT_EQ(*full.find("mp")->asString(), "301.25");
    // The currency is stored as its position in a table, here 1 for EUR, so reordering that table
    // would change the meaning of saved records.
    EXPECT_EQ(full.find("c")->asInt64(), 1);
    EXPECT_EQ(*full.find("s")->asString(), "stk");
    EXPECT_EQ(*full.find("tx")->asString(), "txF");
}

TEST(ItemSnapshotCoding, TheAnnualDeductionIsANumberAndTextStillReads) {
    const Value full = encodeToValue(fullSnapshot());
    ASSERT_NE(full.find("ad"), nullptr);
    // A null result here proves that the entry is not text; reading it as a decimal would not show
    // that by itself.
    EXPECT_EQ(full.find("ad")->asString(), nullptr);
    EXPECT_EQ(full.find("ad")->asDecimal(), dec("1200"));
    // Files written before keep the text form.
    const ItemSnapshot fromText =
        decodeRecord(recordWith(fullSnapshot(), "ad", Value::string("1500.5")));
    EXPECT_EQ(fromText.annualDeduction(), dec("1500.5"));
    // A deduction that came in as text must also survive being saved again and reread.
    EXPECT_EQ(plist::decode<ItemSnapshot>(plist::encode(fromText)).annualDeduction(),
              dec("1500.5"));
}

TEST(ItemSnapshotCoding, RoundTripsThroughBinaryPropertyLists) {
    const ItemSnapshot snapshot = fullSnapshot();
    const ItemSnapshot back = plist::decode<ItemSnapshot>(plist::encode(snapshot));
    EXPECT_EQ(back, snapshot);
    // Equality skips the share file size, so the comparison above would pass even if this field
    // were lost.
    EXPECT_EQ(back.summary()->sharesBytes, 4096);
    EXPECT_EQ(back.tagIds(), (std::vector<std::string>{"tag-b", "tag-a"}));
}

TEST(ItemSnapshotCoding, RefusesRecordsMissingWhatCannotBeDefaulted) {
    const ItemSnapshot snapshot = fullSnapshot();
    // These are the keys a plain decode insists on. The remaining keys of the full row are
    // optional or have a default.
    for (const char* key : {"i", "n", "s", "c", "d"}) {
        SCOPED_TRACE(key);
        try {
            (void)decodeRecord(recordWithout(snapshot, key));
            // Reached when decoding did not throw. It records the failure and lets the loop go on
            // to the next key.
            ADD_FAILURE() << "decoded without " << key;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        }
    }
}

TEST(ItemSnapshotCoding, AMissingDayIsTheHoldingSnapshotsDayNeverToday) {
    const Value record = recordWithout(fullSnapshot(), "d");
    // The day passed in belongs to the snapshot that holds the item and is used when the record
    // has none. Without this argument the same record would be refused, as the test above shows
    // for "d".
    const ItemSnapshot snapshot =
        ItemSnapshot::decode(KeyedDecoder(record, CodingPath{}), Day(2019, 12, 29));
    EXPECT_EQ(snapshot.day(), Day(2019, 12, 29));
    // Once decoded, the borrowed day is written out with the item, so the saved row no longer
    // depends on its holder. If "d" were missing, find() would give null and this line would crash
    // rather than fail.
    EXPECT_EQ(encodeToValue(snapshot).find("d")->asString() != nullptr, true);
    // A stored day wins over the holder's.
    const Value withDay = encodeToValue(fullSnapshot());
    EXPECT_EQ(ItemSnapshot::decode(KeyedDecoder(withDay, CodingPath{}), Day(2019, 12, 29)).day(),
              kDay);
}

TEST(ItemSnapshotCoding, CurrencyPositionsOutsideTheTableAreCorruption) {
    // Valid positions run from 0 to 27, so these are the first one past the end and the first one
    // before the start. The explicit type gives both list elements the same type.
    for (const std::int64_t position : {std::int64_t{28}, std::int64_t{-1}}) {
        SCOPED_TRACE(position);
        try {
            (void)decodeRecord(recordWith(fullSnapshot(), "c", Value::integer(position)));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            // The message has to name the rejected position and the path the offending key, so
            // that a damaged record can be located.
            EXPECT_EQ(std::string(error.what()),
                      "Unknown currency index " + std::to_string(position));
            EXPECT_EQ(error.path().toString(), "c");
        }
    }
    // The last position in the table must still be accepted, which guards against an off-by-one in
    // the range check.
    EXPECT_EQ(decodeRecord(recordWith(fullSnapshot(), "c", Value::integer(27))).currency(),
              Currency::ARS);
}

TEST(ItemSnapshotCoding, AnUnreadableMarketPriceIsKeptAsRead) {
    struct Case {
        const char* name;
        Value stored;
    };
    // None of these can be read as a price. A comma is not accepted as a decimal separator, so
    // "1,5" becomes neither 1.5 nor 15.
    const Case cases[] = {
        {"text that is no number", Value::string("abc")},
        {"comma decimal", Value::string("1,5")},
        {"a value of another kind", Value::boolean(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemSnapshot read = decodeRecord(recordWith(fullSnapshot(), "mp", c.stored));
        EXPECT_EQ(read.marketPrice(), std::nullopt);
        // The unreadable price counts as none, so the value falls back to the cost of 2500.75.
        EXPECT_EQ(read.marketValue(), dec("2500.75"));
        // The stored value goes back out exactly as it came in, whatever its kind, even a boolean.
        EXPECT_EQ(*encodeToValue(read).find("mp"), c.stored) << "saving must not lose it";
        // Setting a real price replaces the retained value, and setting none discards it. It must
        // not reappear in the saved record after either change.
        EXPECT_EQ(read.withMarketPrice(MarketPrice{Decimal(2), Currency::EUR}).marketPrice(),
                  Decimal(2));
        EXPECT_EQ(encodeToValue(read.withMarketPrice(std::nullopt)).find("mp"), nullptr);
    }
    // A number is accepted as well as text, although the encoder writes text.
    EXPECT_EQ(decodeRecord(recordWith(fullSnapshot(), "mp", Value::integer(7))).marketPrice(),
              Decimal(7));
}

TEST(ItemSnapshotCoding, ReadsOlderCodesAndIgnoresUnknownKeys) {
    // "txS" means the same as the "txF" written today, so the row read back equals the full
    // snapshot.
    Value record = recordWith(fullSnapshot(), "tx", Value::string("txS"));
    record.set("zz", Value::string("future field"));
    const ItemSnapshot read = decodeRecord(record);
    EXPECT_EQ(read.taxStatus(), AccountTaxStatus::taxAdvantaged);
    EXPECT_EQ(read, fullSnapshot());
    // An unknown code is an error; falling back to the default is reserved for a missing key.
    EXPECT_THROW((void)decodeRecord(recordWith(fullSnapshot(), "tx", Value::string("bogus"))),
                 DecodingError);
}

} // namespace
} // namespace tallyfern
