#include "Model/Pipelines/Bucket.h"

namespace tallyfern {

void Allocation::balancePercents(std::vector<Allocation>& allocations) {
    if (allocations.empty()) {
        return;
    }
    Decimal sum;
    std::size_t greatest = 0;
    for (std::size_t index = 0; index < allocations.size(); ++index) {
        sum += allocations[index].percent;
        if (allocations[index].value > allocations[greatest].value) {
            greatest = index;
        }
    }
    const Decimal difference = Decimal(1) - sum;
    if (!difference.isZero() && !difference.isNaN()) {
        allocations[greatest].percent += difference;
    }
}

std::ostream& operator<<(std::ostream& out, const Allocation& allocation) {
    out << "[";
    for (std::size_t index = 0; index < allocation.keys.size(); ++index) {
        out << (index == 0 ? "" : ", ") << allocation.keys[index];
    }
    return out << "] value " << allocation.value << " count " << allocation.count << " percent "
               << allocation.percent;
}

} // namespace tallyfern
