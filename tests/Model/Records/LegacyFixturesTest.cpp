// Records of older documents, written by Python's plistlib (tests/fixtures/records), read as the
// current records and written back in the current form.

#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Keys = std::vector<std::string>;

// 2024-01-02 03:04:05 UTC.
constexpr Instant kModified{725'857'445.0};

Value fixture(const char* name) {
    return plist::read(test::readFile(test::fixturesDir() / "records" / name));
}

template <class T> T read(const char* name) {
    return decodeFromValue<T>(fixture(name));
}

// Written again and read back: the keys of the current form, and the same record.
template <class T> Keys rewrittenKeys(const T& record) {
    EXPECT_EQ(test::roundTrip(record), record);
    return test::keysOf(test::storedForm(record));
}

TEST(LegacyFixtures, FolderGroupingByTagIds) {
    const auto folder = read<Folder>("folder-legacy-gbt.plist");
    EXPECT_EQ(folder.groupBySelections,
              (std::vector<GroupBySelection>{GroupBySelection::tag("TAG-A"),
                                             GroupBySelection::tag("TAG-B"),
                                             GroupBySelection::tag("TAG-A")}));
    EXPECT_EQ(folder.sortOrder, 2.0);
    EXPECT_EQ(folder.modified, kModified);
    EXPECT_EQ(rewrittenKeys(folder), (Keys{"id", "n", "so", "c", "sym", "gbs", "lm"}));

    const auto bills = read<Folder>("folder-gbs-wins-when-empty.plist");
    EXPECT_TRUE(bills.groupBySelections.empty());
    EXPECT_EQ(bills.sortOrder, 1.0);
    EXPECT_EQ(rewrittenKeys(bills), (Keys{"id", "n", "so", "c", "sym"}));
}

TEST(LegacyFixtures, FolderSelectionsWithPlainTextKinds) {
    const auto folder = read<Folder>("folder-plain-text-kinds.plist");
    EXPECT_EQ(folder.groupBySelections,
              (std::vector<GroupBySelection>{
                  GroupBySelection::kind(TagKind::category(ItemSubtype::stock)),
                  GroupBySelection::tag("TAG-1"),
                  GroupBySelection::kind(TagKind::category(ItemSubtype::expense))}));
    EXPECT_EQ(folder.groupSortOrder, GroupSortOrder::payments);
    const Value rewritten = test::storedForm(folder);
    EXPECT_EQ(test::keysOf(rewritten), (Keys{"id", "n", "so", "c", "sym", "gbs", "gso"}));
    // The kinds are written in their keyed form from now on.
    const Value& first = rewritten.find("gbs")->asArray()->front();
    EXPECT_EQ(*first.find("c"),
              test::dictionary({{"k", test::text("c")}, {"s", test::text("stk")}}));
}

TEST(LegacyFixtures, TagsWithOlderKindsAndIcons) {
    const auto tech = read<Tag>("tag-plain-text-kind.plist");
    EXPECT_EQ(tech.kind, TagKind::category(ItemSubtype::stock));
    EXPECT_EQ(tech.icon, TagIcon::letter("AB"));
    EXPECT_EQ(tech.modified, kModified);
    EXPECT_EQ(rewrittenKeys(tech), (Keys{"id", "n", "c", "i", "so", "cat", "lm"}));

    const auto misc = read<Tag>("tag-unreadable-icon-and-kind.plist");
    EXPECT_EQ(misc.icon, TagIcon::letter("?"));
    EXPECT_EQ(misc.kind, TagKind::category(ItemSubtype::expense));
    EXPECT_EQ(misc.sortOrder, -1);
    EXPECT_EQ(misc.modified, Instant::distantPast());
    EXPECT_EQ(rewrittenKeys(misc), (Keys{"id", "n", "c", "i", "so", "cat"}));

    const auto old = read<Tag>("tag-without-kind.plist");
    EXPECT_EQ(old.kind, TagKind::category(ItemSubtype::expense));
    EXPECT_EQ(old.icon, TagIcon::automatic());
}

TEST(LegacyFixtures, WidgetWithOlderCodes) {
    const auto widget = read<DashboardWidget>("widget-legacy-codes.plist");
    EXPECT_EQ(widget.taxStatus, AccountTaxStatus::taxAdvantaged);
    EXPECT_EQ(widget.subtypes,
              (std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::contribution}));
    EXPECT_EQ(widget.period, WidgetPeriod::yearly);
    EXPECT_EQ(widget.taxMode, WidgetTaxMode::beforeTax);
    EXPECT_EQ(widget.minimum, 5.0);
    EXPECT_EQ(widget.target, 1000.5);
    EXPECT_EQ(widget.column, -1);
    EXPECT_EQ(widget.row, 0);
    const Value rewritten = test::storedForm(widget);
    EXPECT_EQ(test::keysOf(rewritten), (Keys{"id", "did", "t", "sz", "col", "row", "per", "tax",
                                             "min", "tgt", "sts", "tx"}));
    EXPECT_EQ(*rewritten.find("tx"), test::text("txF"));
    EXPECT_EQ(*rewritten.find("sts"), test::array({test::text("chk"), test::text("ctr")}));
}

TEST(LegacyFixtures, SmallRecords) {
    const auto dashboard = read<Dashboard>("dashboard-id-and-name.plist");
    EXPECT_EQ(dashboard.columnCount, 4);
    EXPECT_EQ(rewrittenKeys(dashboard), (Keys{"id", "n", "cols", "so"}));

    const auto merchant = read<Merchant>("merchant-empty-aliases.plist");
    EXPECT_TRUE(merchant.aliases.empty());
    EXPECT_EQ(rewrittenKeys(merchant), (Keys{"id", "n"}));

    const auto tombstone = read<Tombstone>("tombstone-extra-key.plist");
    EXPECT_EQ(tombstone, (Tombstone{"X1", kModified}));
    EXPECT_EQ(rewrittenKeys(tombstone), (Keys{"id", "d"}));

    const auto summary = read<ShareSummary>("summary-without-sb.plist");
    EXPECT_EQ(summary.sharesBytes, 0);
    EXPECT_EQ(summary.count, Decimal(7));
    EXPECT_EQ(rewrittenKeys(summary), (Keys{"b", "e", "c", "k"}));
}

TEST(LegacyFixtures, ShareFileEntries) {
    const auto shares =
        KeyedDecoder(fixture("shares.plist"), CodingPath{}).decode<std::vector<Share>>("s");
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0],
              Share("S1", Decimal(10), Decimal::precise("2.5"), Decimal(25), Day(2024, 3, 1)));
    // The cost is taken as stored, not recomputed (-4 × 12.125 would be -48.5).
    EXPECT_EQ(shares[1], Share("S2", Decimal(-4), Decimal::precise("12.125"), Decimal(-48),
                               Day(2023, 12, 31), true, "sold"));
    EXPECT_EQ(rewrittenKeys(shares[1]), (Keys{"id", "c", "p", "k", "d", "yo", "n"}));
}

TEST(LegacyFixtures, SubtypeCodes) {
    const auto codes = KeyedDecoder(fixture("subtype-codes.plist"), CodingPath{})
                           .decode<std::vector<ItemSubtype>>("codes");
    EXPECT_EQ(codes, (std::vector<ItemSubtype>{ItemSubtype::contribution, ItemSubtype::contribution,
                                               ItemSubtype::stock, ItemSubtype::lineOfCredit}));
    EXPECT_EQ(encodeToValue(codes), test::array({test::text("ctr"), test::text("ctr"),
                                                 test::text("stk"), test::text("lia")}));
}

} // namespace
} // namespace tallyfern
