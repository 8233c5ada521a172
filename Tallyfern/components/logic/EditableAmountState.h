#pragma once

// The state of a click-to-edit amount: what it shows, whether its inline editor is open, and
// which amount a commit hands to the owner.
//
// The owner learns of an edit only through the amount that commit() returns, and only when it
// differs (by decimal value) from the last committed one, so a commit by Return followed by the
// editor losing focus saves once. Main thread only, like its widget.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

class EditableAmountState {
public:
    explicit EditableAmountState(Decimal amount) : m_current(amount), m_last(amount) {}

    [[nodiscard]] const Decimal& currentAmount() const { return m_current; }
    [[nodiscard]] const Decimal& lastAmount() const { return m_last; }
    [[nodiscard]] bool isEditing() const { return m_editing; }

    void beginEditing() { m_editing = true; }
    // The editor's amount field wrote an amount (an emptied field writes 0).
    void setCurrentAmount(const Decimal& amount) { m_current = amount; }
    // Leaves the editor; the amount to save, when it changed since the last commit.
    [[nodiscard]] std::optional<Decimal> commit();
    // Leaves the editor and goes back to the last committed amount.
    void cancel();
    // Losing focus while editing commits; otherwise nothing.
    [[nodiscard]] std::optional<Decimal> focusLost();
    // The owner handed over a new amount; ignored while the editor is open.
    void ownerAmountChanged(const Decimal& amount);

private:
    Decimal m_current;
    Decimal m_last;
    bool m_editing = false;
};

// The display text: the plain decimal text without a currency; with one, the currency text with
// its cents, as every other sum of money shows ("$1,200.00"), so one balance never reads in two
// forms on one screen.
[[nodiscard]] std::string editableAmountText(const Decimal& amount,
                                             std::optional<Currency> currency,
                                             const CurrencyFormatter& formatter);

} // namespace tallyfern
