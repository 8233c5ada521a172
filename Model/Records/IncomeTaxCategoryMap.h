#pragma once

// A map keyed by income category (absent and zero differ; see EnumMap).

#include "Model/Records/EnumMap.h"
#include "Model/Records/IncomeTaxCategory.h"

namespace tallyfern {

template <class T>
using IncomeTaxCategoryMap = EnumMap<IncomeTaxCategory, kIncomeTaxCategoryCount, T>;

} // namespace tallyfern
