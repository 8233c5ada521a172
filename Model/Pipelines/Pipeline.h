#pragma once

// What makes a query value evaluable and cacheable. The item, payment and projection pipelines
// conform; the snapshot provider evaluates any of them on the main thread and keeps only settled
// outputs, keyed by the query value, so a conforming type must be equality-comparable and hash
// equal values alike.
//
// Requirements:
// - `Output`: the evaluation's result type;
// - `evaluate(provider)`: the output for the rows the provider gives;
// - `loadingOutput()`: the output that stands for data still being loaded;
// - `isSettled(output)`: true when the output carries a result, false for "unavailable" and
//   "loading". Only settled outputs may be cached.

#include "Model/Pipelines/ItemSnapshotProvider.h"

#include <concepts>
#include <functional>

namespace tallyfern {

template <class P>
concept Pipeline = std::equality_comparable<P> &&
    requires(const P& pipeline, const ItemSnapshotProvider& provider,
             const typename P::Output& output) {
    { std::hash<P>{}(pipeline) } -> std::convertible_to<std::size_t>;
    { pipeline.evaluate(provider) } -> std::same_as<typename P::Output>;
    { pipeline.loadingOutput() } -> std::same_as<typename P::Output>;
    { P::isSettled(output) } -> std::same_as<bool>;
};

} // namespace tallyfern
