/*
 * Builds the statement's data from item snapshots. Both build() overloads end in buildFrom(),
 * which sorts the rows by item type, splits each type into groups and wraps these in sections in a
 * fixed order. Amounts move upward from line to group to section through CurrencySums, which
 * rounds each one to what the page shows and keeps currencies apart. The summary is computed
 * separately from the same snapshot, not from the sections.
 */
#include "Model/Report/Report.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Snapshots/Snapshot.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace tallyfern {

namespace {

// The value a line adds to its group's subtotal: its market value in the balance-sheet sections,
// its annual cash flow in the income and expense sections.
const std::optional<Decimal>& subtotalValue(const ReportItem& item, ItemType type) {
    // The result refers to a field of the item, so it is valid only while the item lives.
    const bool flow = type == ItemType::income || type == ItemType::expense;
    return flow ? item.annualCashFlow : item.marketValue;
}

// Sums kept apart by currency: the statement's own, and each other one by code.
class CurrencySums {
public:
    explicit CurrencySums(Currency reportCurrency) : m_reportCurrency(reportCurrency) {}

    // Adds the amount as the statement shows it, to the cent of its currency.
    void add(Currency currency, const std::optional<Decimal>& amount) {
        // Rounding comes before adding so that the printed lines add up to the printed total. Two
        // lines of 10.004 show as 10.00 each and give 20.00, whereas the raw sum of 20.008 would
        // show as 20.01.
        const std::optional<Decimal> shown =
            amount ? std::optional(shownAmount(currency, *amount, true)) : std::nullopt;
        if (currency == m_reportCurrency) {
            if (shown) {
                m_own += *shown;
            }
            return;
        }
        // The entry is made even when the amount is absent, so a foreign currency that has lines
        // still gets a total line, if only of zero. An existing entry is kept and added to.
        auto& total =
            m_others
                .try_emplace(std::string(code(currency)), ReportCurrencyTotal{currency, Decimal()})
                .first->second;
        if (shown) {
            total.amount += *shown;
        }
    }

    [[nodiscard]] const Decimal& own() const { return m_own; }
    // The map is ordered by code, so the totals come out in a stable order, CAD before EUR,
    // whatever the order of the lines.
    [[nodiscard]] std::vector<ReportCurrencyTotal> others() const {
        std::vector<ReportCurrencyTotal> totals;
        for (const auto& [key, total] : m_others) {
            totals.push_back(total);
        }
        return totals;
    }

private:
    Currency m_reportCurrency;
    Decimal m_own;
    std::map<std::string, ReportCurrencyTotal> m_others; // by code
};

ReportGroup makeGroup(std::vector<ReportItem> items, ItemType type, Currency reportCurrency,
                      std::optional<AccountTaxStatus> taxStatus, std::optional<std::string> title) {
    // The sums are complete before the items are moved into the group below, and they hold no
    // references to them.
    CurrencySums sums(reportCurrency);
    for (const ReportItem& item : items) {
        sums.add(item.currency, subtotalValue(item, type));
    }
    return ReportGroup{taxStatus, std::move(title), std::move(items), sums.own(), sums.others()};
}

std::vector<ReportItem> linesOf(const std::vector<const ItemSnapshot*>& snapshots) {
    std::vector<ReportItem> lines;
    lines.reserve(snapshots.size());
    for (const ItemSnapshot* snapshot : snapshots) {
        lines.push_back(ReportItem::fromSnapshot(*snapshot));
    }
    return lines;
}

std::vector<ReportGroup> investmentGroups(const std::vector<const ItemSnapshot*>& snapshots,
                                          Currency reportCurrency) {
    // This order is the order of the groups on the page. A status without an entry here would put
    // its lines in no group, and so in no subtotal either.
    constexpr std::array<std::pair<AccountTaxStatus, std::string_view>, 2> kStatuses = {{
        {AccountTaxStatus::standardDefault, kStandardGroupTitle},
        {AccountTaxStatus::taxAdvantaged, kTaxAdvantagedGroupTitle},
    }};
    std::vector<ReportGroup> groups;
    for (const auto& [status, title] : kStatuses) {
        std::vector<ReportItem> lines;
        for (const ItemSnapshot* snapshot : snapshots) {
            if (snapshot->taxStatus() == status) {
                lines.push_back(ReportItem::fromSnapshot(*snapshot));
            }
        }
        if (!lines.empty()) {
            groups.push_back(makeGroup(std::move(lines), ItemType::investment, reportCurrency,
                                       status, std::string(title)));
        }
    }
    return groups;
}

// The expense category tags in sort order; equal orders keep the tag list's order.
std::vector<const Tag*> expenseCategoryTags(const std::vector<Tag>& tags) {
    // The pointers lead into the caller's tag list, which must stay alive and unchanged while they
    // are used.
    std::vector<const Tag*> selected;
    for (const Tag& tag : tags) {
        if (tag.kind == TagKind::category(ItemSubtype::expense)) {
            selected.push_back(&tag);
        }
    }
    std::stable_sort(selected.begin(), selected.end(),
                     [](const Tag* a, const Tag* b) { return a->sortOrder < b->sortOrder; });
    return selected;
}

std::vector<ReportGroup> expenseGroups(const std::vector<const ItemSnapshot*>& snapshots,
                                       Currency reportCurrency, const std::vector<Tag>& tags) {
    const std::vector<const Tag*> categories = expenseCategoryTags(tags);
    if (categories.empty()) {
        // Without category tags there is nothing to split by, so all expenses form one group
        // without a title.
        return {makeGroup(linesOf(snapshots), ItemType::expense, reportCurrency, std::nullopt,
                          std::nullopt)};
    }
    std::vector<std::vector<ReportItem>> tagged(categories.size());
    std::vector<ReportItem> untagged;
    for (const ItemSnapshot* snapshot : snapshots) {
        std::optional<std::size_t> slot;
        // The first of the item's own tags that is a category decides, and the search stops there.
        // An expense tagged Travel and then Housing goes under Travel even if Housing sorts first,
        // and it is counted once only.
        for (const std::string& tagId : snapshot->tagIds()) {
            const auto found = std::find_if(categories.begin(), categories.end(),
                                            [&](const Tag* tag) { return tag->tagId == tagId; });
            if (found != categories.end()) {
                slot = static_cast<std::size_t>(found - categories.begin());
                break;
            }
        }
        auto& list = slot ? tagged[*slot] : untagged;
        list.push_back(ReportItem::fromSnapshot(*snapshot));
    }
    std::vector<ReportGroup> groups;
    for (std::size_t index = 0; index < categories.size(); ++index) {
        // Categories that no expense uses get no group.
        if (!tagged[index].empty()) {
            groups.push_back(makeGroup(std::move(tagged[index]), ItemType::expense, reportCurrency,
                                       std::nullopt, categories[index]->name));
        }
    }
    if (!untagged.empty()) {
        std::optional<std::string> title;
        // The title for the rest makes sense only beside named groups. If no expense matched a
        // category, this is the sole group and stays untitled.
        if (!groups.empty()) {
            title = std::string(kOtherGroupTitle);
        }
        groups.push_back(makeGroup(std::move(untagged), ItemType::expense, reportCurrency,
                                   std::nullopt, std::move(title)));
    }
    return groups;
}

ReportSection makeSection(ItemType type, std::vector<ReportGroup> groups, Currency reportCurrency) {
    CurrencySums sums(reportCurrency);
    for (const ReportGroup& group : groups) {
        // Group subtotals are already sums of rounded amounts, so rounding them again in add()
        // changes nothing. Foreign subtotals are passed on under their own currency, zero ones
        // included.
        sums.add(reportCurrency, group.subtotal);
        for (const ReportCurrencyTotal& other : group.otherCurrencySubtotals) {
            sums.add(other.currency, other.amount);
        }
    }
    return ReportSection{type, std::move(groups), sums.own(), sums.others()};
}

Report buildFrom(const Snapshot& snapshot, Currency currency,
                 const std::optional<TaxProfile>& taxProfile, const std::vector<Tag>& tags) {
    // The order of sections on the page. Types that are not listed, such as transfers, get no
    // section even when the snapshot has rows of them.
    constexpr std::array<ItemType, 6> kSectionOrder = {ItemType::balance, ItemType::investment,
                                                       ItemType::asset,   ItemType::liability,
                                                       ItemType::income,  ItemType::expense};
    std::map<ItemType, std::vector<const ItemSnapshot*>> byType;
    for (const auto& row : snapshot.items) {
        // Empty rows are dropped here, which lets the group functions use the pointers without a
        // check. These point into the snapshot and serve only within this call.
        if (row) {
            byType[itemType(row->subtype())].push_back(row.get());
        }
    }
    std::vector<ReportSection> sections;
    for (const ItemType type : kSectionOrder) {
        // For a type without rows, the lookup adds an empty list, and the section is then skipped.
        const auto& snapshots = byType[type];
        if (snapshots.empty()) {
            continue;
        }
        std::vector<ReportGroup> groups;
        if (type == ItemType::investment) {
            groups = investmentGroups(snapshots, currency);
        } else if (type == ItemType::expense) {
            groups = expenseGroups(snapshots, currency, tags);
        } else {
            groups = {makeGroup(linesOf(snapshots), type, currency, std::nullopt, std::nullopt)};
        }
        sections.push_back(makeSection(type, std::move(groups), currency));
    }
    return Report{snapshot.day, currency, SnapshotSummary(snapshot, currency, taxProfile),
                  std::move(sections)};
}

} // namespace

Report Report::build(const ItemSnapshotRows& items, const Day& day, Currency currency,
                     const std::optional<TaxProfile>& taxProfile, const std::vector<Tag>& tags) {
    // A transient capture, never stored: not imported and without a profile of its own.
    return buildFrom(Snapshot(day, items, false, std::nullopt), currency, taxProfile, tags);
}

Report Report::build(const std::vector<ItemSnapshot>& items, const Day& day, Currency currency,
                     const std::optional<TaxProfile>& taxProfile, const std::vector<Tag>& tags) {
    // Wraps the plain items in rows so that both overloads share one path.
    return build(makeRows(items), day, currency, taxProfile, tags);
}

Decimal Report::netIncome() const {
    // Each figure is rounded before subtracting, to agree with the rows of the cash flow table.
    // Income of 100.004 and expenses of 40.006 show as 100.00 and 40.01, so the net is 59.99 and
    // not the 60.00 that the raw difference would round to.
    return shownAmount(currency, summary.income(), true) -
           shownAmount(currency, summary.expenses(), true) -
           shownAmount(currency, summary.taxes(), true);
}

bool Report::hasForeignCurrencyItems() const {
    for (const ReportSection& section : sections) {
        for (const ReportGroup& group : section.groups) {
            for (const ReportItem& item : group.items) {
                // The currency alone counts: a foreign line without any amount is enough.
                if (item.currency != currency) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace tallyfern
