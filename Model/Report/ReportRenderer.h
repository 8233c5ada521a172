#pragma once

// What a renderer of the financial statement offers: one output type and a `render` that turns a
// Report into it. The HTML renderer gives text; the application's PDF renderer gives bytes.

#include "Model/Report/Report.h"

#include <concepts>

namespace tallyfern {

template <typename R>
concept ReportRenderer = requires(const R& renderer, const Report& report) {
    typename R::Output;
    { renderer.render(report) } -> std::same_as<typename R::Output>;
};

} // namespace tallyfern
