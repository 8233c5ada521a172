#pragma once

// The row source of every query: given a Timeframe, the item rows of one day, of every stored
// snapshot inside a range, or the reason there are none. The snapshot provider builds one from
// its row function for each evaluation; tests build one from a lambda.
//
// Main thread only: `rows` may be called there alone, though the provider value may be handed
// between threads. Copies share the function and whatever it holds. Rows are shared
// (ItemSnapshotRef), so an answer never copies a row, and a series entry shares its whole list.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Pipelines/Timeframe.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace tallyfern {

// The two states of an answer without data.
enum class Loading : std::uint8_t { unavailable, loading };

class ItemSnapshotProvider {
public:
    // The rows of one day: `resolvedDay` is the day whose rows these are (the asked day for
    // today, else the day of the latest stored snapshot on or before it).
    struct Point {
        std::shared_ptr<const ItemSnapshotRows> items;
        Day resolvedDay;
    };
    // The rows of one stored snapshot of a range.
    struct SeriesEntry {
        Day day;
        std::shared_ptr<const ItemSnapshotRows> items;
    };
    // Every stored snapshot inside the range, ascending by day.
    struct Series {
        std::vector<SeriesEntry> entries;
    };

    class Answer {
    public:
        [[nodiscard]] static Answer point(ItemSnapshotRows items, const Day& resolvedDay) {
            return point(std::make_shared<const ItemSnapshotRows>(std::move(items)), resolvedDay);
        }
        [[nodiscard]] static Answer point(std::shared_ptr<const ItemSnapshotRows> items,
                                          const Day& resolvedDay) {
            return Answer(Point{orEmpty(std::move(items)), resolvedDay});
        }
        [[nodiscard]] static Answer series(std::vector<SeriesEntry> entries) {
            for (SeriesEntry& entry : entries) {
                entry.items = orEmpty(std::move(entry.items));
            }
            return Answer(Series{std::move(entries)});
        }
        [[nodiscard]] static Answer unavailable() { return Answer(Loading::unavailable); }
        [[nodiscard]] static Answer loading() { return Answer(Loading::loading); }

        // Exactly one of these is present.
        [[nodiscard]] const Point* asPoint() const { return std::get_if<Point>(&m_value); }
        [[nodiscard]] const Series* asSeries() const { return std::get_if<Series>(&m_value); }
        [[nodiscard]] std::optional<Loading> asLoading() const {
            if (const Loading* state = std::get_if<Loading>(&m_value)) {
                return *state;
            }
            return std::nullopt;
        }

    private:
        explicit Answer(std::variant<Point, Series, Loading> value) : m_value(std::move(value)) {}
        static std::shared_ptr<const ItemSnapshotRows>
        orEmpty(std::shared_ptr<const ItemSnapshotRows> items) {
            return items ? std::move(items) : std::make_shared<const ItemSnapshotRows>();
        }

        std::variant<Point, Series, Loading> m_value;
    };

    using RowFunction = std::function<Answer(const Timeframe&)>;

    explicit ItemSnapshotProvider(RowFunction rows) : m_rows(std::move(rows)) {}

    // Asks the source; a provider without a function answers unavailable.
    [[nodiscard]] Answer rows(const Timeframe& timeframe) const {
        return m_rows ? m_rows(timeframe) : Answer::unavailable();
    }

private:
    RowFunction m_rows;
};

} // namespace tallyfern
