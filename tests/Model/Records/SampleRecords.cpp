#include "SampleRecords.h"

namespace tallyfern::test {
namespace {

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

} // namespace

std::vector<Sample<Tag>> tagSamples() {
    Tag full = Tag::make("Alex", ColorSetting::purple, TagIcon::symbol(SymbolSetting::person), 7,
                         TagKind::people());
    full.modified = Instant{789'012'345.5};
    return {
        {"minimal",
         Tag::make("Food", ColorSetting::green, std::nullopt, 0,
                   TagKind::category(ItemSubtype::expense)),
         {"id", "n", "c", "i", "so", "cat"}},
        {"full", full, {"id", "n", "c", "i", "so", "cat", "lm"}},
    };
}

std::vector<Sample<Folder>> folderSamples() {
    Folder full = Folder::make("Investments", SymbolSetting::chart, "brokerage", "Long term");
    full.sortOrder = 3.25;
    full.color = ColorSetting::teal;
    full.groupBySelections = {GroupBySelection::tag("TAG-A"),
                              GroupBySelection::kind(TagKind::category(ItemSubtype::stock))};
    full.groupSortOrder = GroupSortOrder::marketValue;
    full.modified = Instant{790'000'000};
    return {
        {"minimal",
         Folder::make("Bills", SymbolSetting::house, std::nullopt, std::nullopt),
         {"id", "n", "so", "c", "sym"}},
        {"full", full, {"id", "n", "notes", "so", "c", "sym", "setup", "gbs", "gso", "lm"}},
    };
}

std::vector<Sample<DashboardWidget>> widgetSamples() {
    DashboardWidget full = DashboardWidget::make("D1", "item", "large", "ITEM", "{\"a\":1}",
                                                 "Savings", ColorSetting::mint, 3, 4);
    full.period = WidgetPeriod::monthly;
    full.taxMode = WidgetTaxMode::afterTax;
    full.minimum = 10.5;
    full.target = 20000;
    full.increment = 0.25;
    full.subtypes = std::set<ItemSubtype>{ItemSubtype::checking, ItemSubtype::savings};
    full.taxStatus = AccountTaxStatus::taxAdvantaged;
    full.notes = "Note";
    return {
        {"minimal",
         DashboardWidget::make("D1", "savingsGoal", "medium", std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, 2, 1),
         {"id", "did", "t", "sz", "col", "row"}},
        {"full",
         full,
         {"id", "did", "t", "sz", "iid", "cfg", "ttl", "ac", "col", "row", "per", "tax", "min",
          "tgt", "inc", "sts", "tx", "nt"}},
    };
}

std::vector<Sample<Dashboard>> dashboardSamples() {
    std::vector<DashboardWidget> widgets;
    for (const auto& sample : widgetSamples()) {
        widgets.push_back(sample.record);
    }
    Dashboard full =
        Dashboard::make("FOLDER", "Money", SymbolSetting::banknote, ColorSetting::orange,
                        DashboardLayout::comfortable, 6, 3, "PINNED", widgets);
    full.modified = Instant{700'000'000.125};
    return {
        {"minimal",
         Dashboard::make(std::nullopt, "Home", SymbolSetting::chartPie, ColorSetting::primary,
                         DashboardLayout::standard, 4, 0, std::nullopt, {}),
         {"id", "n", "cols", "so"}},
        {"full", full, {"id", "fid", "n", "sym", "clr", "lay", "cols", "so", "pw", "w", "lm"}},
    };
}

std::vector<Sample<Tombstone>> tombstoneSamples() {
    return {
        {"only", Tombstone{"AbCdEfGhIjKlMnOpQrStUv", Instant{756'000'123.25}}, {"id", "d"}},
    };
}

std::vector<Sample<Merchant>> merchantSamples() {
    Merchant full = Merchant::make("Grocer", {"GROCER #12", "GROCER ONLINE"}, "item-id");
    full.modified = Instant{790'000'000};
    return {
        {"minimal", Merchant::make("Corner Shop", {}, std::nullopt), {"id", "n"}},
        {"full", full, {"id", "n", "a", "ii", "lm"}},
    };
}

std::vector<Sample<MarketPrice>> marketPriceSamples() {
    return {{"only", MarketPrice{d("187.25"), Currency::EUR}, {"price", "currency"}}};
}

std::vector<Sample<GainLoss>> gainLossSamples() {
    return {{"only",
             GainLoss{Currency::USD, d("-12.5"), d("-0.125")},
             {"currency", "amount", "ratio"}}};
}

std::vector<Sample<Share>> shareSamples() {
    return {
        {"minimal",
         Share("AAAAAAAAAAAAAAAAAAAAAA", d("10"), d("2.5"), d("25"), Day(2024, 3, 1)),
         {"id", "c", "p", "k", "d"}},
        {"full",
         Share("BBBBBBBBBBBBBBBBBBBBBB", d("-4"), d("12.125"), d("-48.5"), Day(999, 7, 5), true,
               "sold"),
         {"id", "c", "p", "k", "d", "yo", "n"}},
    };
}

std::vector<Sample<ShareSummary>> shareSummarySamples() {
    const ShareSummary minimal{Day(2024, 1, 1), Day(2024, 6, 30), d("10"), d("1000.5"), 0};
    ShareSummary full = minimal;
    full.sharesBytes = 512;
    return {
        {"minimal", minimal, {"b", "e", "c", "k"}},
        {"full", full, {"b", "e", "c", "k", "sb"}},
    };
}

std::vector<Sample<GroupBySelection>> groupBySelectionSamples() {
    return {
        {"tag", GroupBySelection::tag("TAG"), {"t"}},
        {"kind", GroupBySelection::kind(TagKind::label(ItemSubtype::expense)), {"c"}},
    };
}

} // namespace tallyfern::test
