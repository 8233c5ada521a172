/*
 * Checks what a relay tells its listener by collecting the notifications in one list that is never
 * cleared, so the expected sizes are running totals: 2 after two toggles, 4 after two requests,
 * still 4 after a same-id request, 5 after clearing it.
 */
#include "Tallyfern/document/logic/DocumentActionRelay.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(DocumentActionRelay, EveryCommandIsOneChangeAndEveryRequestIsNew) {
    DocumentActionRelay relay;
    std::vector<std::optional<DocumentActionRelay::Flag>> heard;
    relay.addListener([&](std::optional<DocumentActionRelay::Flag> flag) { heard.push_back(flag); });

    relay.toggle(DocumentActionRelay::Flag::search);
    relay.toggle(DocumentActionRelay::Flag::search);
    // Two toggles bring the flag back to false, yet both are heard, not just a net change.
    EXPECT_FALSE(relay.value(DocumentActionRelay::Flag::search));
    EXPECT_EQ(heard.size(), 2u);

    relay.requestNewItem(std::nullopt, std::nullopt);
    relay.requestNewItem(ItemCategory::liability, ItemSubtype::mortgage);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(relay.newItemRequest()->subtype, ItemSubtype::mortgage);

    // A request with the same id is the same request, whatever it asks for.
    MenuNewItemRequest same = *relay.newItemRequest();
    same.category = ItemCategory::income;
    relay.setNewItemRequest(same);
    EXPECT_EQ(heard.size(), 4u);
    relay.setNewItemRequest(std::nullopt);
    EXPECT_EQ(heard.size(), 5u);
    // The notification for clearing the request carries no flag.
    EXPECT_FALSE(heard.back());
}

} // namespace
} // namespace tallyfern
