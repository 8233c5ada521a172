#pragma once

// The tax of an amount under a set of brackets. Implementations are immutable values, safe to
// use from any thread.

#include "Platform/Decimal.h"

namespace tallyfern {

class TaxBrackets {
public:
    virtual ~TaxBrackets() = default;
    [[nodiscard]] virtual Decimal tax(const Decimal& amount) const = 0;

protected:
    TaxBrackets() = default;
    TaxBrackets(const TaxBrackets&) = default;
    TaxBrackets& operator=(const TaxBrackets&) = default;
};

} // namespace tallyfern
