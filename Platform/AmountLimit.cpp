#include "Platform/AmountLimit.h"

#include <string>

namespace tallyfern {

bool isAmountTooLarge(const Decimal& amount) {
    static const Decimal kLimit =
        Decimal::precise("1" + std::string(kLargestAmountWholeDigits, '0'));
    return !amount.isNaN() && amount.abs() >= kLimit;
}

} // namespace tallyfern
