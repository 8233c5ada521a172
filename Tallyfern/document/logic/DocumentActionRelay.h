#pragma once

// The per-window relay of menu commands. A menu command never names a window: the front document
// window's menu bar flips one flag of that window's relay (or sets a new-item request), and the
// window's content reacts to the change, whatever the flag's new value. Flipping a flag twice is
// two changes. Main thread only.

#include "Model/Records/ItemSubtype.h"
#include "Tallyfern/components/logic/ItemCategory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

// The request that opens the new item sheet; two requests are equal when their ids are.
struct MenuNewItemRequest {
    std::string id; // fresh for every request
    std::optional<ItemCategory> category;
    std::optional<ItemSubtype> subtype;

    friend bool operator==(const MenuNewItemRequest& a, const MenuNewItemRequest& b) {
        return a.id == b.id;
    }
};

class DocumentActionRelay {
public:
    enum class Flag : std::uint8_t {
        inspector,
        search,
        settings,
        tags,
        taxSetup,
        importSnapshots,
        importTaxLots,
        importExpenses,
        importTaxClassifications,
        reviewStatements,
        refreshQuotes,
        printReport,
        splitCalculator,
    };
    static constexpr std::size_t kFlagCount = 13;

    // Told of the flag that changed, or of none when the new-item request changed.
    using Listener = std::function<void(std::optional<Flag>)>;
    using ListenerId = std::uint64_t;

    [[nodiscard]] bool value(Flag flag) const { return m_flags[static_cast<std::size_t>(flag)]; }
    // Negates the flag: exactly one change per command.
    void toggle(Flag flag);

    [[nodiscard]] const std::optional<MenuNewItemRequest>& newItemRequest() const {
        return m_request;
    }
    // A new request with a fresh id, so every command notifies.
    void requestNewItem(std::optional<ItemCategory> category,
                        std::optional<ItemSubtype> subtype);
    // Notifies only when the request differs by id.
    void setNewItemRequest(std::optional<MenuNewItemRequest> request);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    void notify(std::optional<Flag> flag);

    std::array<bool, kFlagCount> m_flags{};
    std::optional<MenuNewItemRequest> m_request;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListener = 1;
};

} // namespace tallyfern
