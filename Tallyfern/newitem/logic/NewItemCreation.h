#pragma once

// Create of the new item sheet: the item built from the sheet's state, stored with its first
// payment, its opening balance and the default notice rule of its kind, in one batch of the
// store.
//
// Main thread only. The share store may refuse the opening balance (ShareStoreError); the item
// is then stored without it and the error passes to the caller.

#include "Model/Notices/NoticeType.h"
#include "Model/Records/Item.h"
#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

class Clock;
class ScenarioStore;

// The item as Create stores it; none without a subtype or a destination folder.
[[nodiscard]] std::optional<Item> buildNewItem(const NewItemSheetState& state,
                                               const ScenarioStore& store);

// Stores the item and what goes with it; returns its id, or none when nothing was stored.
// `onCreated` runs once the batch has ended, so it sees the complete item.
std::optional<std::string> createItem(const NewItemSheetState& state, ScenarioStore& store,
                                      const Clock& clock,
                                      const std::function<void(const std::string&)>& onCreated);

// "Added 'name'" with the name as typed.
[[nodiscard]] std::string addedToastText(const NewItemSheetState& state);

} // namespace tallyfern
