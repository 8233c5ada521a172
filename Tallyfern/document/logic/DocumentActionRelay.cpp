/*
 * Holds a window's command flags and its current new-item request, and tells listeners of changes.
 * State is updated before they are called, so a listener reading the relay sees the new value.
 */
#include "Tallyfern/document/logic/DocumentActionRelay.h"

#include "Model/Records/IDGenerator.h"

namespace tallyfern {

void DocumentActionRelay::toggle(Flag flag) {
    auto& value = m_flags[static_cast<std::size_t>(flag)];
    value = !value;
    notify(flag);
}

void DocumentActionRelay::requestNewItem(std::optional<ItemCategory> category,
                                         std::optional<ItemSubtype> subtype) {
    setNewItemRequest(MenuNewItemRequest{IDGenerator::newID(), category, subtype});
}

void DocumentActionRelay::setNewItemRequest(std::optional<MenuNewItemRequest> request) {
    // Two empty requests are equal too, so clearing twice notifies once.
    if (request == m_request) {
        return;
    }
    m_request = std::move(request);
    notify(std::nullopt);
}

DocumentActionRelay::ListenerId DocumentActionRelay::addListener(Listener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void DocumentActionRelay::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void DocumentActionRelay::notify(std::optional<Flag> flag) {
    // Iterates over a copy, so a listener may add or remove listeners; such changes take effect
    // from the next notification.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener(flag);
    }
}

} // namespace tallyfern
