/*
 * Turns typed text into exact decimal amounts and back, and words the reasons for refusing it.
 * amountTextEdit() is the gate for a field's edit: it settles blank text itself, lets
 * readTypedAmount() parse the rest, then applies the sign and size limits. keepsTypedText() runs
 * the same gate again to compare the text with an amount handed back. The parser consumes a view
 * from the front, mark by mark, and builds a plain number string for Decimal. The functions keep
 * no state between calls.
 */
#include "Tallyfern/components/logic/AmountEntry.h"

#include <string>

namespace tallyfern {

namespace {

// These marks take two or three bytes in UTF-8, so the helpers compare and remove whole strings,
// not single characters.
constexpr std::string_view kMinusSign = "\u2212";
constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202F";
constexpr std::string_view kTypographicApostrophe = "\u2019";

bool startsWith(std::string_view text, std::string_view prefix) {
    // An empty prefix counts as no match. Otherwise an unset currency symbol or group separator
    // would be found in front of any text.
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.size() >= suffix.size() &&
           text.substr(text.size() - suffix.size()) == suffix;
}

// The length of the blank at the start of text, 0 when there is none.
std::size_t blankAt(std::string_view text) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        return 1;
    for (const std::string_view blank : {kNoBreakSpace, kNarrowNoBreakSpace}) {
        if (startsWith(text, blank))
            return blank.size();
    }
    return 0;
}

std::size_t blankAtEnd(std::string_view text) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        return 1;
    for (const std::string_view blank : {kNoBreakSpace, kNarrowNoBreakSpace}) {
        // The size check must come first: on a shorter text the subtraction would wrap around and
        // substr() would throw.
        if (text.size() >= blank.size() && text.substr(text.size() - blank.size()) == blank)
            return blank.size();
    }
    return 0;
}

std::string_view trimBlanks(std::string_view text) {
    while (const std::size_t length = blankAt(text))
        text.remove_prefix(length);
    while (const std::size_t length = blankAtEnd(text))
        text.remove_suffix(length);
    return text;
}

// The length of the grouping separator at the start of text, 0 when there is none.
std::size_t groupSeparatorAt(std::string_view text, const AmountMarks& marks) {
    if (startsWith(text, marks.groupSeparator))
        return marks.groupSeparator.size();
    const bool groupsWithSpace =
        marks.groupSeparator == kNoBreakSpace || marks.groupSeparator == kNarrowNoBreakSpace;
    // A locale grouping with either no-break space accepts any blank blankAt() knows, so "1 250"
    // typed with a plain space reads as 1250.
    if (groupsWithSpace)
        return blankAt(text);
    if (marks.groupSeparator == kTypographicApostrophe && startsWith(text, "'"))
        return 1;
    return 0;
}

// Removes at most one sign and leaves both arguments untouched when there is none. A second sign,
// as in "--5", stays in the text and is refused by the digit loop.
bool takeSign(std::string_view& text, bool& negative) {
    if (startsWith(text, "-") || startsWith(text, "+")) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        return true;
    }
    if (startsWith(text, kMinusSign)) {
        negative = true;
        text.remove_prefix(kMinusSign.size());
        return true;
    }
    return false;
}

} // namespace

std::optional<Decimal> readTypedAmount(std::string_view text, const AmountMarks& marks) {
    text = trimBlanks(text);
    bool negative = false;
    const bool signBefore = takeSign(text, negative);
    // Money text: one symbol, before the number (after a sign, or with the sign after it) or
    // after it, blanks between allowed.
    if (startsWith(text, marks.currencySymbol)) {
        text = trimBlanks(text.substr(marks.currencySymbol.size()));
        // A sign is looked for behind the symbol only if none came before it: "$-5" reads as -5,
        // while "-$-5" is refused.
        if (!signBefore)
            takeSign(text, negative);
    } else if (endsWith(text, marks.currencySymbol)) {
        text = trimBlanks(text.substr(0, text.size() - marks.currencySymbol.size()));
    }

    std::string integer;
    std::string fraction;
    bool pointSeen = false;
    bool grouped = false;
    // In "12,345.67" the count is 2 at the comma, restarts and ends at 3, giving "12345.67".
    // "1234,567" fails at the comma with 4, and ",123" fails there with 0.
    std::size_t groupDigits = 0; // digits since the last separator
    while (!text.empty()) {
        const char c = text.front();
        if (c >= '0' && c <= '9') {
            (pointSeen ? fraction : integer) += c;
            // Fraction digits are not counted, so the size of the last integer group survives
            // until the check after the loop.
            groupDigits += pointSeen ? 0 : 1;
            text.remove_prefix(1);
        } else if (!pointSeen && startsWith(text, marks.decimalPoint)) {
            pointSeen = true;
            text.remove_prefix(marks.decimalPoint.size());
        } else if (const std::size_t length = pointSeen ? 0 : groupSeparatorAt(text, marks)) {
            // The first group holds one to three digits, every later one exactly three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            text.remove_prefix(length);
        } else {
            return std::nullopt;
        }
    }
    // No separator closes the last group, so it is checked here: "1,25" ends with 2 digits and is
    // refused. Ungrouped text such as "1250" skips the check.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    // "12." and ".5" are numbers on the way to "12.5" and "0.5".
    if (integer.empty() && fraction.empty())
        return std::nullopt;

    // Decimal gets one fixed form whatever the locale: "-,5" with a decimal comma becomes "-0.5",
    // and "12," becomes "12".
    std::string plain = negative ? "-" : "";
    plain += integer.empty() ? "0" : integer;
    if (!fraction.empty())
        plain += "." + fraction;
    auto amount = Decimal::parse(plain);
    if (!amount || amount->isNaN())
        return std::nullopt;
    return amount;
}

std::string amountFieldText(const std::optional<Decimal>& amount, const AmountMarks& marks) {
    if (!amount)
        return {};
    std::string text = amount->toString();
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, marks.decimalPoint);
    return text;
}

std::string amountPlaceholderText(const AmountMarks& marks) {
    return "0" + marks.decimalPoint + "00";
}

std::string amountProblemText(AmountProblem problem, AmountKind kind, bool allowNegative,
                              const AmountMarks& marks) {
    switch (problem) {
    case AmountProblem::tooLarge:
        return kAmountTooLargeText;
    case AmountProblem::missing:
        return kAmountMissingText;
    default:
        break;
    }
    const bool percent = kind == AmountKind::percent;
    const std::string example = percent ? "type digits like 12" + marks.decimalPoint + "5"
                                        : "type digits like 1250" + marks.decimalPoint + "50";
    // Allowing negatives outranks the kind here, though the example still follows the kind. A
    // percent that must not be negative, with a decimal comma, gives "Not a percent above zero:
    // type digits like 12,5".
    const char* reason = allowNegative ? "Not a number: "
                         : percent     ? "Not a percent above zero: "
                                       : "Not an amount above zero: ";
    return reason + example;
}

AmountTextEdit amountTextEdit(std::string_view text, bool allowNegative, const AmountMarks& marks,
                              EmptyAmount empty) {
    const auto refused = [](AmountProblem problem) {
        return AmountTextEdit{
            .valid = false, .problem = problem, .writesAmount = false, .amount = std::nullopt};
    };
    // Blank text is settled before parsing, because readTypedAmount() returns nothing for it and
    // it would be reported as unreadable.
    if (trimBlanks(text).empty()) {
        if (empty == EmptyAmount::refused)
            return refused(AmountProblem::missing);
        const auto amount =
            empty == EmptyAmount::zero ? std::optional(Decimal(0)) : std::optional<Decimal>();
        return {.valid = true, .writesAmount = true, .amount = amount};
    }
    auto amount = readTypedAmount(text, marks);
    if (!amount || amount->isNaN())
        return refused(AmountProblem::unreadable);
    // The sign is checked before the size, so a huge negative number in a field without negatives
    // is reported as negative, not as too large.
    if (!allowNegative && amount->isNegative())
        return refused(AmountProblem::negative);
    if (isAmountTooLarge(*amount))
        return refused(AmountProblem::tooLarge);
    return {.valid = true, .writesAmount = true, .amount = amount};
}

bool keepsTypedText(std::string_view text, bool refused, const std::optional<Decimal>& handed,
                    const AmountReading& reading) {
    if (refused)
        return true;
    const auto edit = amountTextEdit(text, reading.allowNegative, reading.marks, reading.empty);
    // Validity has to be tested as well: a refused edit carries no amount and would otherwise
    // equal an absent one handed back. "12." matches 12 and stays; if 15 is handed back, the text
    // gives way.
    return edit.valid && edit.amount == handed;
}

Decimal steppedDown(const Decimal& amount, const Decimal& step) {
    const Decimal next = amount - step;
    // With a step of 5, 3 goes to 0 instead of -2, and the next press gives -5, since 0 itself is
    // not held back. The step is taken to be positive.
    if (amount > Decimal(0) && next < Decimal(0))
        return Decimal(0);
    return next;
}

Decimal steppedUp(const Decimal& amount, const Decimal& step) {
    const Decimal next = amount + step;
    // The mirror of steppedDown(): with a step of 5, -3 stops at 0 and the next press gives 5.
    if (amount < Decimal(0) && next > Decimal(0))
        return Decimal(0);
    return next;
}

} // namespace tallyfern
