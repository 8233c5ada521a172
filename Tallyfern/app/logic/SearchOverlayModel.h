#pragma once

// The state of a window's item search: the query, its results (the store's item search, which
// matches the start of a name word or of the symbol, ordered by name) and the selected result.
// A query shorter than two characters (as the user sees them) shows nothing; every new query
// selects the first result. The arrow keys move the selection without wrapping.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Store/ScenarioStore.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class SearchOverlayModel {
public:
    static constexpr std::size_t kMinimumQueryLength = 2;

    // Runs the search for the new query.
    void setQuery(const ScenarioStore& store, std::string query);
    [[nodiscard]] const std::string& query() const { return m_query; }
    // Whether the divider and the list or "No results" show.
    [[nodiscard]] bool showsResultArea() const { return m_searched; }
    [[nodiscard]] const std::vector<ItemSearchResult>& results() const { return m_results; }
    [[nodiscard]] const std::optional<std::string>& selectedId() const { return m_selectedId; }
    [[nodiscard]] std::optional<std::size_t> selectedIndex() const;
    void select(std::optional<std::string> itemId) { m_selectedId = std::move(itemId); }
    void moveSelection(int step);
    // The item Return chooses, if any.
    [[nodiscard]] std::optional<Item> currentItem() const;

    // The colour of a subtype's label in a result row.
    [[nodiscard]] static ColorSetting subtypeColor(ItemSubtype subtype);
    // The second line's symbol: upper-cased, none when absent or empty.
    [[nodiscard]] static std::optional<std::string> shownSymbol(const Item& item);

private:
    std::string m_query;
    bool m_searched = false;
    std::vector<ItemSearchResult> m_results;
    std::optional<std::string> m_selectedId;
};

} // namespace tallyfern
