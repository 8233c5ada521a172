#include "Model/Pipelines/SeriesFrame.h"

#include "Platform/Hashing.h"

#include <algorithm>
#include <unordered_map>

namespace tallyfern {

namespace {

// Positions that every list of the frame has.
std::size_t positionCount(const std::vector<Day>& days,
                          const std::vector<std::optional<Decimal>>& values) {
    return std::min(days.size(), values.size());
}

} // namespace

Decimal SeriesFrame::total(const std::string& group) const {
    return total(std::set<std::string>{group});
}

Decimal SeriesFrame::total(const std::set<std::string>& groups) const {
    Decimal sum;
    if (!m_groups || groups.empty()) {
        return sum;
    }
    const std::size_t count = std::min(m_values.size(), m_groups->size());
    for (std::size_t index = 0; index < count; ++index) {
        if (m_values[index] && groups.contains((*m_groups)[index])) {
            sum += *m_values[index];
        }
    }
    return sum;
}

std::vector<std::optional<Decimal>> SeriesFrame::sampled(std::int64_t count,
                                                         const Days& across) const {
    std::vector<std::optional<Decimal>> samples;
    if (count <= 0) {
        return samples;
    }
    const std::int64_t step =
        std::max<std::int64_t>(across.begin().daysTowards(across.end()) / count, 1);
    const std::size_t positions = positionCount(m_days, m_values);
    samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 100000)));
    std::optional<Decimal> carried;
    std::size_t cursor = 0;
    for (std::int64_t i = 1; i <= count; ++i) {
        const Day sampleDay = across.begin().addingDays(step * i);
        while (cursor < positions && m_days[cursor] <= sampleDay) {
            if (m_values[cursor]) {
                carried = m_values[cursor];
            }
            ++cursor;
        }
        samples.push_back(carried);
    }
    return samples;
}

std::vector<Allocation> SeriesFrame::allocationsByGroup() const {
    std::vector<Allocation> allocations;
    if (!m_groups) {
        return allocations;
    }
    struct GroupTotal {
        Decimal total;
        std::int64_t count = 0;
    };
    std::unordered_map<std::string, std::size_t> slots;
    std::vector<std::string> order;
    std::vector<GroupTotal> totals;
    const std::size_t count = std::min(m_values.size(), m_groups->size());
    for (std::size_t index = 0; index < count; ++index) {
        if (!m_values[index]) {
            continue;
        }
        const std::string& key = (*m_groups)[index];
        const auto [slot, inserted] = slots.try_emplace(key, totals.size());
        if (inserted) {
            order.push_back(key);
            totals.emplace_back();
        }
        totals[slot->second].total += *m_values[index];
        ++totals[slot->second].count;
    }
    Decimal grandTotal;
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        if (!totals[slot].total.isZero()) {
            grandTotal += totals[slot].total;
            allocations.push_back({{order[slot]}, totals[slot].total, totals[slot].count, {}});
        }
    }
    for (Allocation& allocation : allocations) {
        allocation.percent = grandTotal.isZero() ? Decimal(0) : allocation.value / grandTotal;
    }
    Allocation::balancePercents(allocations);
    return allocations;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::SeriesFrame>::operator()(const tallyfern::SeriesFrame& frame) const noexcept {
    using tallyfern::hashCombine;
    std::size_t seed = frame.days().size();
    for (const auto& day : frame.days()) {
        hashCombine(seed, std::hash<tallyfern::Day>{}(day));
    }
    for (const auto& value : frame.values()) {
        hashCombine(seed, value ? std::hash<tallyfern::Decimal>{}(*value) + 1 : 0);
    }
    hashCombine(seed, frame.groups() ? 1 : 0);
    if (const auto& groups = frame.groups()) {
        hashCombine(seed, groups->size());
        for (const auto& group : *groups) {
            hashCombine(seed, std::hash<std::string>{}(group));
        }
    }
    hashCombine(seed, std::hash<tallyfern::ScalarKind>{}(frame.valueKind()));
    for (const auto column : frame.columns()) {
        hashCombine(seed, static_cast<std::size_t>(column));
    }
    return seed;
}
