/*
 * Keeps a query, its results and the selected result in step with each other. A new query replaces
 * the results and moves the selection to the first one. The selection is held as an item id, not
 * as a position, so moving it and reading the current item both look its position up in the
 * present list first. The colour and symbol helpers use none of this state.
 */
#include "Tallyfern/app/logic/SearchOverlayModel.h"

#include "Model/Records/UnicodeText.h"

#include <algorithm>

namespace tallyfern {

// Counts characters as the user sees them, not bytes: a lone "é" takes two bytes in UTF-8 but is
// one grapheme, so it stays below the minimum. Too short a query also drops the old results and
// selection.
void SearchOverlayModel::setQuery(const ScenarioStore& store, std::string query) {
    m_query = std::move(query);
    if (unicode_text::graphemes(m_query).size() < kMinimumQueryLength) {
        m_searched = false;
        m_results.clear();
        m_selectedId.reset();
        return;
    }
    m_searched = true;
    m_results = store.searchItems(m_query);
    m_selectedId = m_results.empty() ? std::nullopt
                                     : std::optional(m_results.front().item.itemId);
}

// None also when the selected id is not among the results, which can happen because select()
// stores an id unchecked.
std::optional<std::size_t> SearchOverlayModel::selectedIndex() const {
    if (!m_selectedId) {
        return std::nullopt;
    }
    const auto found = std::ranges::find_if(m_results, [this](const ItemSearchResult& result) {
        return result.item.itemId == *m_selectedId;
    });
    if (found == m_results.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - m_results.begin());
}

void SearchOverlayModel::moveSelection(int step) {
    if (m_results.empty()) {
        return;
    }
    const auto index = selectedIndex();
    // A selection that is not in the list restarts at the first result, whatever the step.
    if (!index) {
        m_selectedId = m_results.front().item.itemId;
        return;
    }
    // Signed, so that index 0 with step -1 gives -1 and is clamped to 0. With three results, 2 + 1
    // is clamped to 2.
    const auto last = static_cast<long>(m_results.size()) - 1;
    const long next = std::clamp(static_cast<long>(*index) + step, 0L, last);
    m_selectedId = m_results[static_cast<std::size_t>(next)].item.itemId;
}

std::optional<Item> SearchOverlayModel::currentItem() const {
    const auto index = selectedIndex();
    if (!index) {
        return std::nullopt;
    }
    return m_results[*index].item;
}

ColorSetting SearchOverlayModel::subtypeColor(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
    case ItemSubtype::freelance:
    case ItemSubtype::rental:
    case ItemSubtype::pension:
    case ItemSubtype::socialSecurity:
    case ItemSubtype::cashBack:
    case ItemSubtype::otherIncome: return ColorSetting::blue;
    case ItemSubtype::expense:
    case ItemSubtype::expenseLog: return ColorSetting::orange;
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::allocated:
    case ItemSubtype::expected: return ColorSetting::teal;
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit: return ColorSetting::red;
    case ItemSubtype::stock:
    case ItemSubtype::crypto: return ColorSetting::green;
    case ItemSubtype::contribution:
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal: return ColorSetting::purple;
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset: return ColorSetting::indigo;
    }
    return ColorSetting::indigo;
}

std::optional<std::string> SearchOverlayModel::shownSymbol(const Item& item) {
    if (!item.symbol || item.symbol->empty()) {
        return std::nullopt;
    }
    return unicode_text::uppercased(*item.symbol);
}

} // namespace tallyfern
