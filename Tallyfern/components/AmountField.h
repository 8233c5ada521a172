#pragma once

// The text field of every typed amount. It shows the amount as plain decimal text in the
// interface's locale, writes on each keystroke only when the text reads as a number (grouping
// separators allowed, no currency sign, see AmountEntry.h) through amountEdited, and
// turns its text red while it does not; the owner then keeps its last good amount. An emptied
// field writes no amount, 0, or nothing at all while it refuses its empty text, as
// setEmptyAmount says (EmptyAmount in AmountEntry.h).
//
// setAmount, the owner handing an amount back, never replaces text that reads as that amount, so
// "0.5", "-100" and "12." can be typed character by character and an emptied field that stands
// for 0 stays empty, nor text the field refuses, which stays red with its reason until the user
// changes it, focused or not (keepsTypedText). An owner that means to replace the text (a
// template chosen, a twin field typed in) calls replaceAmount.
//
// With setMoneyDisplay(currency) the field shows its amount as money ("$125,000.00") while it
// does not have focus, and the plain decimal text, which is what is typed, once it has.
//
// With setAllowsNegative(false) (payment amounts, which cannot be negative) a negative number is
// shown red and not written; isValid() and validityChanged let a sheet disable its confirm button.
// So is an amount too large for the figures to show (AmountEntry.h); problemText() then names
// that reason in place of the owner's usual one, and amountProblemLabel() is the line under a
// field that shows it.
//
// An owner that takes the typed amount at a moment of its own (Add, Return, a field left) takes
// enteredAmount(), never the text read again by other rules: what the field shows as good is then
// exactly what is stored, in every locale. An owner whose confirm button stores amounts keeps it
// disabled while refusesTypedAmount() finds a field of its form refusing its text, as the amount
// the field keeps then is not the one it shows.

// moc of Qt 6.4 cannot parse the standard <concepts> header that Decimal.h brings in.
#ifndef Q_MOC_RUN
#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#endif

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace tallyfern::ui {

class AmountField : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountField(QWidget* parent = nullptr);

    void setAmount(const std::optional<Decimal>& amount);
    // Shows `amount` whatever the text was, refused text included.
    void replaceAmount(const std::optional<Decimal>& amount);
    // The amount the owner last received through amountEdited or setAmount; while the text is
    // refused it is the last good one, kept so that correcting the text does not lose it.
    [[nodiscard]] std::optional<Decimal> amount() const { return m_amount; }
    // The amount the text reads as now, by the rules that colour it: absent while the text is
    // refused, and while it is empty unless empty means zero.
    [[nodiscard]] std::optional<Decimal> enteredAmount() const;
    [[nodiscard]] bool isValid() const { return m_valid; }
    // Why the text is refused: the too-large reason, or else `unreadable`, the owner's usual
    // wording for text that does not read.
    [[nodiscard]] QString problemText(const QString& unreadable) const;
    // The same with the usual wording (amountProblemText): not a number, or not an amount (a
    // percent) above zero where negative amounts are refused, with an example of the field's
    // kind typed in the interface's locale.
    [[nodiscard]] QString problemText() const;

    void setAllowsNegative(bool allows) { m_allowsNegative = allows; }
    // A field of a percent gives a percent as its example of what to type, not an amount.
    void setKind(AmountKind kind) { m_kind = kind; }
    void setEmptyAmount(EmptyAmount empty) { m_empty = empty; }
    void setMoneyDisplay(std::optional<Currency> currency, bool showCents = true);
    // Whether the field also reads the money text it shows ("$1,500", "1.500 €"), the symbol of
    // its own currency only: the stepper's field, whose currency format reads what is typed.
    void setTakesMoneyText(bool takes) { m_takesMoneyText = takes; }
    // Puts back text typed into an earlier copy of the field: read, coloured and explained as
    // when it was typed, without writing it again.
    void restoreTypedText(const QString& text);
    // The same, and the amount the text reads as is written (amountEdited) when it is not the one
    // the owner handed the field: the text comes back with the figure it stands for, so that what
    // the owner keeps is what the field shows.
    void bringBackTypedText(const QString& text);

signals:
    void amountEdited(const std::optional<tallyfern::Decimal>& amount);
    void validityChanged(bool valid);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeTypedText(const QString& text);
    [[nodiscard]] AmountTextEdit readTypedText(const QString& text);
    [[nodiscard]] AmountMarks marks() const;
    [[nodiscard]] AmountReading reading() const;
    [[nodiscard]] bool showsMoney() const;
    void setValid(bool valid);
    void colourText();
    void showAmount();

    std::optional<Decimal> m_amount;
    bool m_valid = true;
    AmountProblem m_problem = AmountProblem::none;
    bool m_allowsNegative = true;
    AmountKind m_kind = AmountKind::money;
    EmptyAmount m_empty = EmptyAmount::absent;
    std::optional<Currency> m_moneyCurrency;
    bool m_moneyCents = true;
    bool m_takesMoneyText = false;
};

// The line under an amount field that says why its text is refused, hidden until it is.
[[nodiscard]] QLabel* amountProblemLabel(QWidget* parent);
// The same line following `field` by itself: its reason shown while the field refuses its text.
[[nodiscard]] QLabel* amountProblemLabel(const AmountField* field, QWidget* parent);

// Whether an amount field shown in `form` (hidden ones do not count) refuses its text. The one
// rule of every confirm button that stores typed amounts: disabled while this holds.
[[nodiscard]] bool refusesTypedAmount(const QWidget& form);
// The first such field, to say why; nullptr when every shown field reads.
[[nodiscard]] const AmountField* refusingAmountField(const QWidget& form);
// Calls `changed` (in `context`) each time an amount field now inside `form` turns to refusing
// its text or back, so that its owner can enable its button again. Fields built later are not
// watched: a form built anew is watched anew.
void onAmountValidityChange(const QWidget& form, const QObject* context,
                            const std::function<void()>& changed);

} // namespace tallyfern::ui
