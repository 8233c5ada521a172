#pragma once

// What a document window's inspector shows: one item's detail or one day of the history.

#include "Model/Scheduling/Day.h"

#include <string>
#include <variant>

namespace tallyfern {

struct InspectorPanel {
    std::variant<std::string, Day> value; // an item id, or a day

    [[nodiscard]] static InspectorPanel item(std::string itemId) { return {std::move(itemId)}; }
    [[nodiscard]] static InspectorPanel history(Day day) { return {day}; }

    [[nodiscard]] const std::string* itemId() const { return std::get_if<std::string>(&value); }
    [[nodiscard]] const Day* day() const { return std::get_if<Day>(&value); }

    friend bool operator==(const InspectorPanel&, const InspectorPanel&) = default;
};

} // namespace tallyfern
