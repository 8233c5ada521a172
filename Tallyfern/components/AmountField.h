#pragma once

// The text field of every typed amount. It shows the amount as plain decimal text in the
// interface's locale, writes on each keystroke only when the text reads as a number (grouping
// separators allowed, no currency sign, see AmountEntry.h) through amountEdited, and
// turns its text red while it does not; the owner then keeps its last good amount. An emptied
// field writes no amount, or 0 with setEmptyMeansZero(true).
//
// The text of a field with focus is never replaced by text derived from the amount the owner
// hands back, so "0.5", "-100" and "12." can be typed character by character.
//
// With setMoneyDisplay(currency) the field shows its amount as money ("$125,000.00") while it
// does not have focus, and the plain decimal text, which is what is typed, once it has.
//
// With setAllowsNegative(false) (payment amounts, which cannot be negative) a negative number is
// shown red and not written; isValid() and validityChanged let a sheet disable its confirm button.
// So is an amount too large for the figures to show (AmountEntry.h); problemText() then names
// that reason in place of the owner's usual one.

// moc of Qt 6.4 cannot parse the standard <concepts> header that Decimal.h brings in.
#ifndef Q_MOC_RUN
#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"
#endif

#include <QLineEdit>

#include <optional>

namespace tallyfern::ui {

class AmountField : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountField(QWidget* parent = nullptr);

    void setAmount(const std::optional<Decimal>& amount);
    [[nodiscard]] std::optional<Decimal> amount() const { return m_amount; }
    [[nodiscard]] bool isValid() const { return m_valid; }
    // Why the text is refused: the too-large reason, or else `unreadable`, the owner's usual
    // wording for text that does not read.
    [[nodiscard]] QString problemText(const QString& unreadable) const;

    void setAllowsNegative(bool allows) { m_allowsNegative = allows; }
    void setEmptyMeansZero(bool zero) { m_emptyMeansZero = zero; }
    void setMoneyDisplay(std::optional<Currency> currency);

signals:
    void amountEdited(const std::optional<tallyfern::Decimal>& amount);
    void validityChanged(bool valid);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeTypedText(const QString& text);
    void setValid(bool valid);
    void showAmount();

    std::optional<Decimal> m_amount;
    bool m_valid = true;
    bool m_tooLarge = false;
    bool m_allowsNegative = true;
    bool m_emptyMeansZero = false;
    std::optional<Currency> m_moneyCurrency;
};

} // namespace tallyfern::ui
