#include "Model/Records/ItemPipelineFilter.h"

#include "Platform/Hashing.h"

namespace tallyfern {

ItemPipelineFilter ItemPipelineFilter::adding(Predicate predicate) const {
    ItemPipelineFilter result = *this;
    result.predicates.push_back(std::move(predicate));
    return result;
}

ItemPipelineFilter ItemPipelineFilter::merged(const ItemPipelineFilter& other) const {
    ItemPipelineFilter result = *this;
    result.predicates.insert(result.predicates.end(), other.predicates.begin(),
                             other.predicates.end());
    return result;
}

} // namespace tallyfern

namespace {

using tallyfern::HashBuilder;
using tallyfern::ItemPipelineFilter;

template <class E> HashBuilder& addEnumSet(HashBuilder& builder, const std::set<E>& values) {
    builder.addRaw(values.size());
    for (E value : values) {
        builder.addRaw(static_cast<std::size_t>(value));
    }
    return builder;
}

struct PredicateHasher {
    HashBuilder& builder;

    void operator()(const ItemPipelineFilter::ItemIds& p) const { builder.add(p.values); }
    void operator()(const ItemPipelineFilter::ItemTypes& p) const { addEnumSet(builder, p.values); }
    void operator()(const ItemPipelineFilter::Subtypes& p) const { addEnumSet(builder, p.values); }
    void operator()(const ItemPipelineFilter::TaxStatuses& p) const {
        addEnumSet(builder, p.values);
    }
    void operator()(const ItemPipelineFilter::Currencies& p) const {
        addEnumSet(builder, p.values);
    }
    void operator()(const ItemPipelineFilter::PaymentCategories& p) const {
        addEnumSet(builder, p.values);
    }
    void operator()(const ItemPipelineFilter::Compare& p) const {
        builder.addRaw(static_cast<std::size_t>(p.column))
            .addRaw(static_cast<std::size_t>(p.op))
            .add(p.threshold);
    }
};

} // namespace

std::size_t std::hash<tallyfern::ItemPipelineFilter::Predicate>::operator()(
    const tallyfern::ItemPipelineFilter::Predicate& predicate) const noexcept {
    HashBuilder builder;
    builder.addRaw(predicate.index());
    std::visit(PredicateHasher{builder}, predicate);
    return builder.value();
}

std::size_t std::hash<tallyfern::ItemPipelineFilter>::operator()(
    const tallyfern::ItemPipelineFilter& filter) const noexcept {
    return HashBuilder().add(filter.predicates).value();
}
