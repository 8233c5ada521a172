#pragma once

// Where a proposal of a statement review stands. `newProposal` belongs to no document record yet
// (every merchant the analysis finds or an alias is promoted to, every merchant moved back to the
// uncategorized ones, every item the user makes); `recognized` is an item that stands for an
// existing document expense; `dismissed` is left out of the list and of applying (no edit sets
// it).

#include <cstdint>

namespace tallyfern {

enum class CandidateStatus : std::uint8_t { newProposal, recognized, dismissed };

} // namespace tallyfern
