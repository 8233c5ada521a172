/*
 * Keeps the amount shown and the last committed amount of an inline editor, and hands out a value
 * to save when the two differ.
 */
#include "Tallyfern/components/logic/EditableAmountState.h"

#include "Model/Records/CurrencyFormatter.h"

namespace tallyfern {

std::optional<Decimal> EditableAmountState::commit() {
    std::optional<Decimal> saved;
    if (!(m_current == m_last)) {
        saved = m_current;
        // After an edit from 100 to 120 both amounts are 120, so a second commit() returns
        // nothing.
        m_last = m_current;
    }
    m_editing = false;
    return saved;
}

void EditableAmountState::cancel() {
    m_current = m_last;
    m_editing = false;
}

std::optional<Decimal> EditableAmountState::focusLost() {
    if (!m_editing)
        return std::nullopt;
    return commit();
}

void EditableAmountState::ownerAmountChanged(const Decimal& amount) {
    if (m_editing)
        return;
    // Both amounts move together; otherwise the next commit() would hand the owner's own amount
    // back as an edit.
    m_current = amount;
    m_last = amount;
}

std::string editableAmountText(const Decimal& amount, std::optional<Currency> currency,
                               const CurrencyFormatter& formatter) {
    if (!currency)
        return amount.toString();
    return formatter.format(*currency, amount, true);
}

} // namespace tallyfern
