#pragma once

// A split of a sequence into the elements that pass a test and those that do not, both in
// sequence order. A test that throws stops the walk and the exception passes to the caller.

#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace tallyfern {

template <class Range, class Test>
[[nodiscard]] auto partitioned(const Range& sequence, Test test) {
    using Element = std::remove_cvref_t<decltype(*std::begin(sequence))>;
    std::pair<std::vector<Element>, std::vector<Element>> parts;
    for (const auto& element : sequence) {
        (test(element) ? parts.first : parts.second).push_back(element);
    }
    return parts;
}

} // namespace tallyfern
