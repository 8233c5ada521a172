#pragma once

// The key under which the snapshot provider caches a query's settled output: the query, with its
// concrete type erased, and the extra rows the evaluation was given (a dashboard's what-if
// items).
//
// Policies:
// - Two keys are equal when their queries have the same concrete type and equal values, and
//   their overlays hold equal rows (every field) in the same order. Queries of two types never
//   match, however alike their contents.
// - The hash combines the query's hash, the number of overlay rows and the item id of each, in
//   that order: overlays that differ only in a row's amounts share a hash and are told apart by
//   equality, and hashing never walks a row's payments.
// - Lookups can match a key against a query and overlay in place (`matches`, `hashOf`), so a
//   cache hit copies nothing.
// A plain value; the erased query is shared between copies and never changes.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Pipelines/Pipeline.h"
#include "Platform/Hashing.h"

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace tallyfern {

class PipelineCacheKey {
public:
    template <Pipeline P>
    [[nodiscard]] static std::size_t hashOf(const P& query, const ItemSnapshotRows& overlay) {
        std::size_t hash = std::type_index(typeid(P)).hash_code();
        hashCombine(hash, std::hash<P>{}(query));
        hashCombine(hash, overlay.size());
        for (const ItemSnapshotRef& row : overlay) {
            hashCombine(hash, row ? std::hash<std::string>{}(row->itemId()) : 0);
        }
        return hash;
    }

    template <Pipeline P>
    [[nodiscard]] static PipelineCacheKey make(const P& query, ItemSnapshotRows overlay) {
        const std::size_t hash = hashOf(query, overlay);
        return PipelineCacheKey(std::make_shared<const Holder<P>>(query), std::move(overlay), hash);
    }

    [[nodiscard]] std::size_t hash() const { return m_hash; }

    // Whether this key stands for the query and overlay.
    template <Pipeline P>
    [[nodiscard]] bool matches(const P& query, const ItemSnapshotRows& overlay) const {
        const auto* held = dynamic_cast<const Holder<P>*>(m_query.get());
        return held && held->value == query && sameRows(m_overlay, overlay);
    }

    friend bool operator==(const PipelineCacheKey& a, const PipelineCacheKey& b) {
        return a.m_hash == b.m_hash && a.m_query->equals(*b.m_query) &&
               sameRows(a.m_overlay, b.m_overlay);
    }

private:
    struct Erased {
        virtual ~Erased() = default;
        [[nodiscard]] virtual bool equals(const Erased& other) const = 0;
    };
    template <class P> struct Holder final : Erased {
        explicit Holder(P query) : value(std::move(query)) {}
        [[nodiscard]] bool equals(const Erased& other) const override {
            const auto* held = dynamic_cast<const Holder<P>*>(&other);
            return held && held->value == value;
        }
        P value;
    };

    PipelineCacheKey(std::shared_ptr<const Erased> query, ItemSnapshotRows overlay,
                     std::size_t hash)
        : m_query(std::move(query)), m_overlay(std::move(overlay)), m_hash(hash) {}

    [[nodiscard]] static bool sameRows(const ItemSnapshotRows& a, const ItemSnapshotRows& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t index = 0; index < a.size(); ++index) {
            if (a[index] != b[index] && (!a[index] || !b[index] || !(*a[index] == *b[index]))) {
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<const Erased> m_query;
    ItemSnapshotRows m_overlay;
    std::size_t m_hash;
};

// A cached output, held untyped; readers test it for their query's output type.
struct CacheEntry {
    std::any settled;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PipelineCacheKey> {
    std::size_t operator()(const tallyfern::PipelineCacheKey& key) const noexcept {
        return key.hash();
    }
};
