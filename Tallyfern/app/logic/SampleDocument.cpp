/*
 * Builds a sample household in a store from the constant tables below and invents 52 weeks of
 * history for it. seedSampleDocument first lays down the new-document defaults, because
 * SampleBuilder looks up their folders and tags by name. The builder collects folder, tag and
 * account ids in maps as it goes, and later steps read them, so the order in build matters. Once
 * the items exist, writeSampleHistory captures them and hands the made-up weeks to the document
 * package. Their figures come from hashes of names or symbols instead of random numbers, so they
 * repeat from one sample to the next.
 */
#include "Tallyfern/app/logic/SampleDocument.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Quotes/StockExchange.h"
#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include <cmath>
#include <functional>
#include <span>

namespace tallyfern {
namespace {

// Meant for the literals in the tables, which must parse. Optional columns hold "" for no value,
// so callers test the row's kind or the text before coming here.
Decimal dec(std::string_view text) {
    return Decimal::parse(text).value();
}

// Each call draws a fresh id, so two payments with equal terms remain separate records.
Payment payment(PaymentOccurs occurs, PaymentBasis basis, std::string_view amount,
                PaymentPurpose purpose = PaymentPurpose::general) {
    return Payment(IDGenerator::newID(), purpose, std::nullopt, std::nullopt, occurs, std::nullopt,
                   basis, dec(amount), std::nullopt);
}

Payment midMonth(PaymentBasis basis, std::string_view amount) {
    return payment(PaymentOccurs::monthlyMidMonth(), basis, amount);
}

// ---- The records, as tables ----

struct FlowRow {
    std::string_view name;
    ItemSubtype subtype;
    std::string_view yearly;
};
constexpr FlowRow kIncome[] = {
    {"Software Engineer Salary", ItemSubtype::salary, "125000"},
    {"Teaching Salary", ItemSubtype::salary, "58000"},
};

enum class AccountPayment { none, interest, bill };
// `kind` decides how `amount` is read: for interest it is a yearly share, so "0.045" stands for
// 4.5 percent, and for a bill a fixed sum per payment. With none it is not read at all.
struct AccountRow {
    std::string_view name;
    ItemSubtype subtype;
    std::string_view value;
    AccountPayment kind;
    std::string_view amount;
    std::string_view notes;
};
// Loans and the credit card are entered as positive amounts, while the allocated Vacation Fund is
// negative. The dashboard finds some of these accounts by name, so a renamed row must be renamed
// in addDashboardWidgets as well.
constexpr AccountRow kAccounts[] = {
    {"Chase Checking", ItemSubtype::checking, "8450", AccountPayment::none, "", ""},
    {"Ally Savings", ItemSubtype::savings, "24000", AccountPayment::interest, "0.045", ""},
    {"Vacation Fund", ItemSubtype::allocated, "-6500", AccountPayment::none, "", ""},
    {"Chase Sapphire", ItemSubtype::creditCard, "3100", AccountPayment::none, "", ""},
    {"Cash on Hand", ItemSubtype::cash, "500", AccountPayment::none, "", ""},
    {"Home Mortgage", ItemSubtype::mortgage, "342000", AccountPayment::bill, "2200",
     "Refinanced in 2023 at 5.25%"},
    {"Auto Loan", ItemSubtype::loan, "18500", AccountPayment::bill, "485", ""},
    {"Student Loans", ItemSubtype::loan, "22000", AccountPayment::bill, "350", ""},
    {"Primary Residence", ItemSubtype::property, "685000", AccountPayment::none, "", ""},
};

enum class Rule { midMonth, weekly };
struct ExpenseRow {
    std::string_view tag; // the group's tag, set on the group's first row
    std::string_view name;
    Rule rule;
    PaymentBasis basis;
    std::string_view amount;
};
constexpr auto F = PaymentBasis::fixed;
constexpr auto Y = PaymentBasis::yearlyFixed;
// Row order carries meaning: a row with an empty tag belongs to the last tag named above it, so
// moving "Gas" below "Groceries" would turn it from Transportation into Food. The tag names must
// match those from seedDefaultTags.
constexpr ExpenseRow kExpenses[] = {
    {"Housing", "Property Tax", Rule::midMonth, Y, "5400"},
    {"", "Homeowners Insurance", Rule::midMonth, Y, "1800"},
    {"", "Lawn Care", Rule::midMonth, F, "150"},
    {"", "Home Maintenance", Rule::midMonth, F, "200"},
    {"", "Household Items", Rule::midMonth, F, "250"},
    {"Utilities", "Electric", Rule::midMonth, F, "165"},
    {"", "Internet", Rule::midMonth, F, "80"},
    {"", "Water & Sewer", Rule::midMonth, F, "75"},
    {"", "Phone Plan", Rule::midMonth, F, "95"},
    {"", "Natural Gas", Rule::midMonth, F, "90"},
    {"Transportation", "Auto Insurance", Rule::midMonth, Y, "2400"},
    {"", "Gas", Rule::midMonth, F, "220"},
    {"", "Car Maintenance", Rule::midMonth, Y, "1200"},
    {"Food", "Groceries", Rule::weekly, F, "185"},
    {"", "Dining Out", Rule::weekly, F, "80"},
    {"", "School Lunches", Rule::midMonth, F, "85"},
    {"Healthcare", "Health Insurance", Rule::midMonth, F, "650"},
    {"", "Dental Insurance", Rule::midMonth, F, "45"},
    {"", "Prescriptions", Rule::midMonth, F, "35"},
    {"Insurance", "Life Insurance", Rule::midMonth, F, "85"},
    {"", "Vision Insurance", Rule::midMonth, F, "15"},
    {"Children", "Daycare", Rule::midMonth, F, "1400"},
    {"", "Kids Activities", Rule::midMonth, F, "200"},
    {"", "Diapers & Supplies", Rule::midMonth, F, "80"},
    {"", "School Fees", Rule::midMonth, Y, "600"},
    {"", "529 College Savings", Rule::midMonth, F, "250"},
    {"Personal", "Umbrella Policy", Rule::midMonth, Y, "360"},
    {"", "Clothing & Shoes", Rule::midMonth, F, "100"},
    {"", "Haircuts & Grooming", Rule::midMonth, F, "40"},
    {"", "Gym Membership", Rule::midMonth, F, "55"},
    {"", "Pet Care", Rule::midMonth, F, "120"},
    {"", "Gifts", Rule::midMonth, Y, "1200"},
    {"", "Charitable Donations", Rule::midMonth, F, "150"},
    {"", "Personal Care", Rule::midMonth, F, "60"},
    {"Entertainment", "Netflix", Rule::midMonth, F, "22.99"},
    {"", "Spotify", Rule::midMonth, F, "16.99"},
    {"", "App Subscriptions", Rule::midMonth, F, "9.99"},
    {"", "Amazon Prime", Rule::midMonth, Y, "139"},
    {"", "Date Night", Rule::midMonth, F, "120"},
};

struct HoldingRow {
    std::string_view name;
    std::string_view ticker;
    std::string_view tag;      // "" for none
    std::string_view dividend; // per share and quarter; "" for none
    std::string_view count;
    std::string_view price;
    Day bought;
};
// Tags refer to kSampleTags by name. The holding's name also seeds its made-up price swing, so
// renaming a row changes its history.
const HoldingRow kInvestments[] = {
    {"Apple Inc.", "AAPL", "Tech", "0.24", "50", "162.50", Day(2022, 3, 15)},
    {"Microsoft Corp", "MSFT", "Tech", "0.75", "30", "289.00", Day(2021, 8, 10)},
    {"NVIDIA Corp", "NVDA", "Tech", "0.04", "20", "305.00", Day(2023, 5, 12)},
    {"Amazon.com Inc.", "AMZN", "Tech", "", "25", "122.00", Day(2022, 6, 1)},
    {"JPMorgan Chase", "JPM", "Dividend", "1.05", "20", "158.00", Day(2022, 1, 12)},
    {"Johnson & Johnson", "JNJ", "Dividend", "1.24", "25", "168.00", Day(2021, 6, 15)},
    {"Procter & Gamble", "PG", "Dividend", "0.94", "20", "142.00", Day(2021, 9, 5)},
    {"Vanguard Total Market", "VTI", "Index Funds", "0.78", "45", "212.00", Day(2021, 4, 1)},
    {"Vanguard S&P 500", "VOO", "Index Funds", "1.47", "30", "390.00", Day(2021, 7, 15)},
    {"iShares Core Bond", "AGG", "Index Funds", "0.75", "40", "102.00", Day(2022, 8, 5)},
};
const HoldingRow kRetirement[] = {
    {"Vanguard Target 2055", "VFFVX", "", "0.18", "250", "42.00", Day(2020, 1, 15)},
    {"Vanguard Total Market", "VTI", "", "0.78", "60", "218.00", Day(2021, 6, 1)},
    {"Vanguard Intl Stock", "VXUS", "", "0.55", "80", "56.00", Day(2022, 3, 10)},
};

struct SampleTag {
    std::string_view name;
    SymbolSetting symbol;
    ColorSetting color;
};
constexpr SampleTag kSampleTags[] = {
    {"Tech", SymbolSetting::laptopcomputer, ColorSetting::blue},
    {"Dividend", SymbolSetting::dollarsign, ColorSetting::green},
    {"Index Funds", SymbolSetting::chartPie, ColorSetting::purple},
};

// ---- Building ----

class SampleBuilder {
public:
    // Keeps a reference to the store, which must outlive the builder, but its own copy of the day.
    SampleBuilder(ScenarioStore& store, const Day& today) : m_store(store), m_today(today) {}

    void build();

private:
    [[nodiscard]] bool findFolders();
    void addSampleTags();
    void addIncome();
    void addAccounts();
    void addExpenses();
    void addHoldings(const HoldingRow* rows, std::size_t count, const std::string& folderId,
                     AccountTaxStatus taxStatus);
    void addRetirement();
    void addDashboardWidgets();
    void storeItem(const Item& item) { m_store.insertItem(item); }

    ScenarioStore& m_store;
    Day m_today;
    std::map<std::string, std::string> m_folderIds;
    std::map<std::string, std::string> m_tagIds;
    std::map<std::string, std::string> m_accountIds; // by name, for the dashboard
};

// Collects the ids of all folders by name, then reports whether the four that the sample fills are
// present. On false, build stops before anything has been written.
bool SampleBuilder::findFolders() {
    for (const Folder& folder : m_store.folders()) {
        m_folderIds.emplace(folder.name, folder.folderId); // the first of a name wins
    }
    for (const char* name : {"Income", "Accounts", "Expenses", "Investments"}) {
        if (!m_folderIds.contains(name)) {
            return false;
        }
    }
    return true;
}

// Registers the tags already in the store first, so that addExpenses can find the default expense
// tags, then adds the sample's own. These have the stock category kind, which the default
// Investments folder groups by.
void SampleBuilder::addSampleTags() {
    for (const Tag& tag : m_store.tags()) {
        m_tagIds.emplace(tag.name, tag.tagId);
    }
    for (const SampleTag& sample : kSampleTags) {
        const Tag tag =
            Tag::make(std::string(sample.name), sample.color, TagIcon::symbol(sample.symbol), 0,
                      TagKind::category(ItemSubtype::stock));
        m_store.insertTag(tag);
        m_tagIds[std::string(sample.name)] = tag.tagId; // the sample's tag now stands for the name
    }
}

void SampleBuilder::addIncome() {
    for (const FlowRow& row : kIncome) {
        Item item = Item::make(m_folderIds.at("Income"), std::string(row.name), row.subtype);
        item.currency = m_store.currency();
        // The salary is kept as a yearly figure with a mid-month rule: 125000 is the amount for
        // the year, not for one payment.
        item.payments = {midMonth(PaymentBasis::yearlyFixed, row.yearly)};
        storeItem(item);
    }
}

void SampleBuilder::addAccounts() {
    for (const AccountRow& row : kAccounts) {
        Item item = Item::make(m_folderIds.at("Accounts"), std::string(row.name), row.subtype);
        item.currency = m_store.currency();
        if (!row.notes.empty()) {
            item.notes = std::string(row.notes);
        }
        if (row.kind == AccountPayment::interest) {
            item.payments = {midMonth(PaymentBasis::yearlyShares, row.amount)};
        } else if (row.kind == AccountPayment::bill) {
            // Bills fall on the last weekday of the month, unlike the sample's other monthly
            // payments, which are mid-month.
            item.payments = {
                payment(PaymentOccurs::monthlyLastWeekday(), PaymentBasis::fixed, row.amount)};
        }
        // The item is inserted before its balance and bill rule are recorded, since both belong to
        // an item of this store.
        storeItem(item);
        m_store.shareStore(item).updateSimpleAmount(m_today, dec(row.value));
        if (row.kind == AccountPayment::bill) {
            m_store.ensureBillDueRule(item.itemId);
        }
        // addDashboardWidgets reads these ids to tie widgets to accounts, so this step has to come
        // first.
        m_accountIds.emplace(item.name, item.itemId);
    }
}

void SampleBuilder::addExpenses() {
    // Lives outside the loop so that a group's tag carries over to the rows below it. "Property
    // Tax" sets Housing, and the next four rows reuse it until "Electric" switches to Utilities.
    std::vector<std::string> groupTags;
    for (const ExpenseRow& row : kExpenses) {
        if (!row.tag.empty()) {
            groupTags = sampleTagIds({std::string(row.tag)}, m_tagIds);
        }
        Item item =
            Item::make(m_folderIds.at("Expenses"), std::string(row.name), ItemSubtype::expense);
        item.currency = m_store.currency();
        item.tagIds = groupTags;
        const PaymentOccurs occurs =
            row.rule == Rule::weekly ? PaymentOccurs::weekly() : PaymentOccurs::monthlyMidMonth();
        // The amount is per occurrence for fixed rows and per year for yearlyFixed ones: groceries
        // cost 185 every week, while the property tax of 5400 covers the whole year.
        item.payments = {payment(occurs, row.basis, row.amount)};
        storeItem(item);
    }
}

// Takes the currency from the exchange that the ticker belongs to, not from the document, and
// falls back to US dollars when the exchange's code maps to no known currency.
Currency holdingCurrency(std::string_view ticker) {
    const StockExchange exchange = StockExchange::fromSymbol(ticker);
    return QuoteServiceBridge::currencyFromQuoteCode(exchange.currencyCode())
        .value_or(Currency::USD);
}

// Takes a pointer and a count so that one function serves both holding tables, which differ in
// length. Each row becomes a stock item with one purchase.
void SampleBuilder::addHoldings(const HoldingRow* rows, std::size_t count,
                                const std::string& folderId, AccountTaxStatus taxStatus) {
    for (std::size_t index = 0; index < count; ++index) {
        const HoldingRow& row = rows[index];
        Item item = Item::make(folderId, std::string(row.name), ItemSubtype::stock,
                               ShareHistory::discrete, std::string(row.ticker));
        item.currency = holdingCurrency(row.ticker);
        item.taxStatus = taxStatus;
        if (!row.tag.empty()) {
            item.tagIds = sampleTagIds({std::string(row.tag)}, m_tagIds);
        }
        if (!row.dividend.empty()) {
            // The dividend is stated per share and quarter, so 50 shares at 0.24 bring 12.00 each
            // quarter.
            item.payments = {payment(PaymentOccurs::quarterlyMidMonth(), PaymentBasis::shares,
                                     row.dividend, PaymentPurpose::regularDividend)};
        }
        storeItem(item);
        // Count and price per share go in separately: 50 shares at 162.50 make a cost of 8125, the
        // base from which the history is made.
        m_store.shareStore(item).insertShare(Share::from(
            ShareData(row.bought, false, dec(row.count), dec(row.price), std::nullopt)));
    }
}

void SampleBuilder::addRetirement() {
    Folder folder = Folder::make("Retirement", SymbolSetting::tree, std::nullopt, std::nullopt);
    folder.color = ColorSetting::green;
    // Read before the new folder is inserted: with the four default folders this gives 5, directly
    // after their 1 to 4.
    folder.sortOrder = static_cast<double>(m_store.folders().size()) + 1;
    m_store.insertFolder(folder);
    addHoldings(kRetirement, std::size(kRetirement), folder.folderId,
                AccountTaxStatus::taxAdvantaged);
    Item contribution =
        Item::make(folder.folderId, "401(k) Contribution", ItemSubtype::contribution);
    contribution.currency = m_store.currency();
    // Paid every month, so 1875 adds up to 22500 a year.
    contribution.payments = {midMonth(PaymentBasis::fixed, "1875")};
    storeItem(contribution);
}

// The widget kinds' own defaults are written out here, so the sample's dashboard reads the same
// whichever kinds the running program registers.
void SampleBuilder::addDashboardWidgets() {
    std::optional<Dashboard> dashboard;
    for (const Dashboard& candidate : m_store.dashboards()) {
        // Only a dashboard that belongs to no folder qualifies, and the first one is used.
        if (!candidate.folderId) {
            dashboard = candidate;
            break;
        }
    }
    if (!dashboard) {
        return;
    }
    // Clears the widgets that seedNewDocument has just placed; otherwise the sample's set would
    // land on top of them in the same cells.
    for (const DashboardWidget& widget : m_store.widgetsFor(dashboard->dashboardId)) {
        m_store.deleteWidget(widget.widgetId);
    }
    struct Placement {
        const char* type;
        std::int64_t column;
        std::int64_t row;
        const char* size;
        std::function<void(DashboardWidget&)> configure;
    };
    // An account name that is not found gives an empty id instead of an error, and the widget is
    // still placed. The placements capture this function by reference, which works because they
    // are used up before this method returns.
    const auto itemOf = [this](const char* name) {
        const auto found = m_accountIds.find(name);
        return found == m_accountIds.end() ? std::nullopt : std::optional(found->second);
    };
    const std::vector<Placement> placements = {
        {"netWorth", 0, 0, "medium", {}},
        {"cash", 2, 0, "small",
         [](DashboardWidget& widget) {
             widget.subtypes = std::set<ItemSubtype>{
                 ItemSubtype::checking,      ItemSubtype::savings,   ItemSubtype::cash,
                 ItemSubtype::brokerageCash, ItemSubtype::allocated, ItemSubtype::expected,
                 ItemSubtype::creditCard};
             widget.minimum = 1000;
             widget.target = 5000;
         }},
        {"investments", 3, 0, "small", {}},
        {"income", 4, 0, "small", {}},
        {"expenses", 5, 0, "small", {}},
        {"projectionChart", 0, 1, "fullWidth", {}},
        {"incomeBuffer", 0, 3, "small",
         [](DashboardWidget& widget) {
             widget.minimum = 10;
             widget.target = 20;
         }},
        {"savingsGoal", 1, 3, "small",
         [&](DashboardWidget& widget) {
             widget.itemId = itemOf("Vacation Fund");
             widget.target = 7500;
             widget.increment = 100;
         }},
        {"item", 2, 3, "small",
         [&](DashboardWidget& widget) { widget.itemId = itemOf("Chase Checking"); }},
        {"item", 3, 3, "small",
         [&](DashboardWidget& widget) { widget.itemId = itemOf("Chase Sapphire"); }},
        {"incomeRemainder", 5, 3, "small", {}},
    };
    for (const Placement& placement : placements) {
        // A full-width widget takes the dashboard's own column count, so it fits at column 0
        // whatever the width. On a four-column dashboard "income" at column 4 would end at 5 and
        // be skipped.
        const std::int64_t span = std::string_view(placement.size) == "fullWidth"
                                      ? dashboard->columnCount
                                  : std::string_view(placement.size) == "medium" ? 2
                                                                                 : 1;
        if (placement.column + span > dashboard->columnCount) {
            continue;
        }
        DashboardWidget widget = DashboardWidget::make(
            dashboard->dashboardId, placement.type, placement.size, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, placement.column, placement.row);
        if (placement.configure) {
            placement.configure(widget);
        }
        m_store.insertWidget(widget);
    }
    // The copy in `dashboard` was taken before the widgets were inserted, so the stored one is
    // read again to find the new incomeBuffer widget and pin it. If that widget did not fit,
    // nothing is pinned.
    for (const Dashboard& stored : m_store.dashboards()) {
        if (stored.dashboardId != dashboard->dashboardId) {
            continue;
        }
        for (const DashboardWidget& widget : stored.widgets) {
            if (widget.type == "incomeBuffer") {
                Dashboard pinned = stored;
                pinned.pinnedWidgetId = widget.widgetId;
                m_store.updateDashboard(pinned);
                return;
            }
        }
        return;
    }
}

// Invents the weeks before today from a capture of the finished items, so it must run after they
// are all in the store. A store without a document package has nowhere to keep history and gets
// none.
void writeSampleHistory(ScenarioStore& store, const Day& today) {
    const auto package = store.documentPackage();
    if (!package) {
        return;
    }
    const Snapshot capture = Snapshot::capture(store.items(), {}, today, std::nullopt);
    std::vector<ItemSnapshot> rows;
    rows.reserve(capture.items.size());
    for (const ItemSnapshotRef& row : capture.items) {
        rows.push_back(*row);
    }
    std::vector<Snapshot> history;
    // The made-up weeks end a week before today: today's figures are the document itself.
    const std::vector<Day> days = weeklyDays(today.addingDays(-7), 52);
    // Week 0 is 364 days before today and week 51 is 7 days before. The index, not the date,
    // drives the made-up figures, so they are the same whatever day the sample is built.
    for (std::size_t week = 0; week < days.size(); ++week) {
        history.emplace_back(days[week],
                             sampleHistoryRows(rows, days[week], static_cast<int>(week)), true,
                             std::nullopt);
    }
    package->setImportedSnapshots(history);
}

void SampleBuilder::build() {
    if (!findFolders()) {
        return;
    }
    // Tags come before expenses and holdings, which look them up, and accounts before the
    // dashboard, which links to them. The history is written after the batch has finished.
    m_store.performBatchUpdates([&] {
        addSampleTags();
        addIncome();
        addAccounts();
        addExpenses();
        addHoldings(kInvestments, std::size(kInvestments), m_folderIds.at("Investments"),
                    AccountTaxStatus::standardDefault);
        addRetirement();
        addDashboardWidgets();
    });
    writeSampleHistory(m_store, m_today);
}

// Kinds whose history is a single value made from their cost. sampleHistoryRows tests this before
// the flow kinds.
bool isAssetKind(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::stock:
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return true;
    default:
        return false;
    }
}

// Kinds that pay in or out and hold no balance, so their history rows carry neither summary nor
// price. A kind in neither list, such as checking or loan, is treated as a balance.
bool isFlowKind(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
    case ItemSubtype::freelance:
    case ItemSubtype::rental:
    case ItemSubtype::pension:
    case ItemSubtype::socialSecurity:
    case ItemSubtype::cashBack:
    case ItemSubtype::otherIncome:
    case ItemSubtype::expense:
    case ItemSubtype::expenseLog:
    case ItemSubtype::contribution:
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal:
        return true;
    default:
        return false;
    }
}

// Copies a row with another day, summary and price; everything else, payments and tags included,
// stays as captured.
ItemSnapshot redated(const ItemSnapshot& row, const Day& day,
                     const std::optional<ShareSummary>& summary,
                     const std::optional<MarketPrice>& price) {
    return ItemSnapshot(row.itemId(), row.name(), row.subtype(), row.taxStatus(), day, row.symbol(),
                        summary, price, row.currency(), row.payments(), row.paymentCategory(),
                        row.annualDeduction(), row.taxRule(), row.tagIds());
}

// Index of the last of the 52 weeks that writeSampleHistory asks for. The two numbers must change
// together, or the curves no longer end on today's figures.
constexpr double kLastWeek = 51;

// A holding's value in week `week`: its cost swung by up to four percent, the swing placed by the
// item's name and fading to none in the last made-up week. Keyed by the name, not the id: ids are
// fresh in every new sample, and the history (and the "vs last week" figures built on it) must
// read the same each time.
Decimal holdingValue(const Decimal& cost, std::string_view name, int week) {
    static const double kSwing = dec("0.04").toDouble();
    const double i = week;
    // The remainder is 0 to 627, so the phase runs from 0 to 6.27, just short of a full turn of
    // the sine.
    const double phase = static_cast<double>(fnv1aHash(name) % 628) / 100;
    // The last bracket falls from 1 in week 0 to 0 in week 51, where the factor is exactly 1. A
    // cost of 8125 starts somewhere between 7800 and 8450 and ends at 8125.
    const double factor = 1 + kSwing * std::sin(phase + 6 * i / kLastWeek) * (1 - i / kLastWeek);
    return cost * Decimal::fromDouble(factor);
}

} // namespace

// Expects the default folders to be there already; without all four the store stays as it was.
void buildSampleScenario(ScenarioStore& store, const Day& today) {
    SampleBuilder(store, today).build();
}

// The defaults must come first, since the builder looks up their folders and expense tags.
void seedSampleDocument(ScenarioStore& store, const Day& today) {
    NewDocumentDefaults::seedNewDocument(store, NewDocumentDefaults::builtInKindDefaults);
    buildSampleScenario(store, today);
}

// The clock must not be null. The day is read from it before it is moved into the store.
SampleScenario makeSampleScenario(std::shared_ptr<const Clock> clock) {
    const Day today = Day::today(*clock);
    SampleScenario sample{ScenarioStore::create(Scenario{}, std::move(clock)),
                          std::make_shared<DocumentPackage>()};
    // Attached before seeding, because writeSampleHistory leaves without writing when the store
    // has no package.
    sample.store->setDocumentPackage(sample.package);
    seedSampleDocument(*sample.store, today);
    return sample;
}

// Keeps the order of `names` and silently drops a name that has no tag, so an unknown tag leaves
// an item untagged instead of failing.
std::vector<std::string> sampleTagIds(const std::vector<std::string>& names,
                                      const std::map<std::string, std::string>& tagIdsByName) {
    std::vector<std::string> ids;
    for (const std::string& name : names) {
        if (const auto found = tagIdsByName.find(name); found != tagIdsByName.end()) {
            ids.push_back(found->second);
        }
    }
    return ids;
}

// The 64-bit FNV-1a hash: XOR with the byte first, then multiply, with overflow wrapping as
// unsigned arithmetic does. It is used in place of std::hash, whose values may differ between
// libraries and would change the sample's history.
std::uint64_t fnv1aHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text) {
        // A plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // alter the upper bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::vector<Day> weeklyDays(const Day& last, int count) {
    std::vector<Day> days;
    // Counts down so that the oldest day comes first: for a count of 3 the days are last - 14,
    // last - 7 and last. A count of 0 gives an empty list.
    for (int k = count - 1; k >= 0; --k) {
        days.push_back(last.addingDays(-7 * static_cast<std::int64_t>(k)));
    }
    return days;
}

// Makes the price of one unit for a balance in a given week: a straight line from a start chosen
// by the hash to the recorded price, with a small wave and one dip laid over it. Returns nothing
// without a positive count and cost, since the ratio would have no meaning.
std::optional<Decimal> sampleBalancePrice(const ItemSnapshot& row, int week, std::string_view key) {
    const auto& summary = row.summary();
    if (!summary || !(summary->count > Decimal(0)) || !(summary->cost > Decimal(0))) {
        return std::nullopt;
    }
    const double ratio = summary->cost.toDouble() / summary->count.toDouble();
    // Written as a negated comparison so that NaN is refused as well.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        return std::nullopt;
    }
    static const double kHigh = dec("1.3").toDouble();
    static const double kLow = dec("1.05").toDouble();
    static const double kRamp = dec("0.1").toDouble();
    static const double kWobble = dec("0.025").toDouble();
    static const double kDip = dec("0.06").toDouble();
    const std::uint64_t hash = fnv1aHash(key);
    const double i = week;
    // Places the level between 1.05 and just under 1.3 times the recorded price. With a remainder
    // of 500 it is 1.175 times, and the start below becomes 1.175 / 1.1, about 1.07 times.
    const double level = ratio * (static_cast<double>(hash % 1000) / 1000 * (kHigh - kLow) + kLow);
    // The weeks start off the recorded amount and lead into it, so the last made-up week and
    // today's figures (the document itself) read as one history, not as a jump.
    const double start = level / (1 + kRamp);
    // At week 0 this is `start`, and at week 51 it is `ratio`.
    double value = (ratio - start) * (i / kLastWeek) + start;
    const double wobble = std::sin(0.7 * i + static_cast<double>(hash % 628) / 100);
    // The dip is centred on a week from 10 to 39, picked by the hash. Four weeks to either side
    // the offset is 1, which leaves about 37 percent of its depth.
    const double offset = (i - static_cast<double>(hash % 30) - 10) * 0.25;
    const double dip = std::exp(-(offset * offset));
    // The wave moves the price by at most 2.5 percent either way, and the dip takes off up to 6
    // percent.
    value *= 1 + kWobble * wobble - kDip * dip;
    if (!(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return Decimal::fromDouble(value);
}

// Averages over both tables, weighted by shares, because a ticker can appear in each. 45 shares at
// 212 and 60 at 218 give 22620 / 105, about 215.43. The last week's swing is zero, so this equals
// the average purchase price. A ticker in neither table gives nothing.
std::optional<Decimal> sampleLatestSharePrice(std::string_view ticker) {
    Decimal shares;
    Decimal value;
    for (const auto& table :
         {std::span<const HoldingRow>(kInvestments), std::span<const HoldingRow>(kRetirement)}) {
        for (const HoldingRow& row : table) {
            if (row.ticker != ticker) {
                continue;
            }
            const Decimal count = dec(row.count);
            shares = shares + count;
            value =
                value + holdingValue(count * dec(row.price), row.name, static_cast<int>(kLastWeek));
        }
    }
    if (!(shares > Decimal(0))) {
        return std::nullopt;
    }
    return value / shares;
}

// Turns today's rows into those of one past week, one for one and in the same order. Assets with a
// cost get a made-up value, flows are only redated, and the remaining balances keep their summary
// and get a made-up price.
std::vector<ItemSnapshot> sampleHistoryRows(const std::vector<ItemSnapshot>& today, const Day& day,
                                            int week) {
    std::vector<ItemSnapshot> rows;
    rows.reserve(today.size());
    for (const ItemSnapshot& row : today) {
        const auto& summary = row.summary();
        if (isAssetKind(row.subtype()) && summary && !summary->cost.isZero()) {
            rows.push_back(ItemSnapshot::balance(row.itemId(), row.name(), row.subtype(),
                                                 row.currency(), day,
                                                 holdingValue(summary->cost, row.name(), week)));
        } else if (isFlowKind(row.subtype()) || isAssetKind(row.subtype())) {
            // An asset without a summary or with zero cost lands here too, as there is no cost to
            // swing.
            rows.push_back(redated(row, day, std::nullopt, std::nullopt));
        } else {
            // The symbol is preferred as the hash key and the name stands in when there is none.
            // Ids would not do, as they are new in each sample.
            const std::string key = row.symbol().value_or(row.name());
            std::optional<MarketPrice> price;
            // When no price can be made, the row is still added, with its summary but without a
            // price.
            if (const auto value = sampleBalancePrice(row, week, key)) {
                price = MarketPrice{*value, row.currency()};
            }
            rows.push_back(redated(row, day, summary, price));
        }
    }
    return rows;
}

} // namespace tallyfern
