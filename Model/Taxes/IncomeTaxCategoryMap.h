#pragma once

// A map keyed by income category (absent and zero differ; see EnumMap).

#include "Model/Taxes/EnumMap.h"
#include "Model/Taxes/IncomeTaxCategory.h"

namespace tallyfern {

template <class T>
using IncomeTaxCategoryMap = EnumMap<IncomeTaxCategory, kIncomeTaxCategoryCount, T>;

} // namespace tallyfern
