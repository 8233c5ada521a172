#include "Model/Pipelines/SortingPolicy.h"

namespace tallyfern::sorting_detail {

std::unordered_map<std::string, std::size_t> explicitRanks(const std::vector<std::string>& list) {
    std::unordered_map<std::string, std::size_t> ranks;
    for (std::size_t position = 0; position < list.size(); ++position) {
        ranks.try_emplace(list[position], position);
    }
    return ranks;
}

std::size_t explicitRank(const std::unordered_map<std::string, std::size_t>& ranks,
                         const std::vector<std::string>& keys) {
    std::size_t rank = std::numeric_limits<std::size_t>::max();
    for (const auto& key : keys) {
        if (const auto found = ranks.find(key); found != ranks.end()) {
            rank = std::min(rank, found->second);
        }
    }
    return rank;
}

int compareValues(const Decimal& a, const Decimal& b) {
    if (a < b) {
        return -1;
    }
    if (b < a) {
        return 1;
    }
    return 0;
}

} // namespace tallyfern::sorting_detail
