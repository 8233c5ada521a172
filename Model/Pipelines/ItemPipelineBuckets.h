#pragma once

// Bucketing over any row handle (a shared row, or a plain pointer where a
// series walks many stored rows and should not touch reference counts).
// Internal to the item query.

#include "Model/Pipelines/ItemPipelineRows.h"
#include "Platform/Hashing.h"

#include <unordered_map>

namespace tallyfern::item_rows_detail {

struct KeysHash {
    std::size_t operator()(const std::vector<std::string>& keys) const noexcept {
        std::size_t seed = keys.size();
        for (const auto& key : keys) {
            hashCombine(seed, std::hash<std::string>{}(key));
        }
        return seed;
    }
};

// The listed tags the row carries, in list order.
inline std::vector<std::string> tagKeys(const std::vector<std::string>& listed,
                                        const ItemSnapshot& row) {
    std::vector<std::string> keys;
    for (const std::string& tagId : listed) {
        for (const std::string& carried : row.tagIds()) {
            if (carried == tagId) {
                keys.push_back(tagId);
                break;
            }
        }
    }
    return keys;
}

template <class Row>
std::vector<Bucket<Row>> bucketRows(const std::vector<Row>& rows,
                                    const ItemPipelineGroupBy& groupBy) {
    std::unordered_map<std::vector<std::string>, std::size_t, KeysHash> slots;
    std::vector<Bucket<Row>> buckets;
    const std::optional<ItemPipelineColumn> column = groupBy.asColumn();
    for (const Row& row : rows) {
        std::vector<std::string> keys =
            column ? std::vector<std::string>{keyText(*column, *row)
                                                  .value_or(std::string(BucketKey::kNull))}
                   : tagKeys(*groupBy.asTags(), *row);
        const auto [slot, inserted] = slots.try_emplace(keys, buckets.size());
        if (inserted) {
            buckets.push_back({std::move(keys), {}});
        }
        buckets[slot->second].rows.push_back(row);
    }
    return buckets;
}

} // namespace tallyfern::item_rows_detail
