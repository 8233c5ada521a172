// Checks Decimal against Python's decimal module (prec=38, ROUND_HALF_UP, Emax=9999, Emin=-9999),
// text for text, on many random operands: one Python run answers every case.

#include "Platform/Decimal.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tallyfern {
namespace {

// Reads one case a line and prints one canonical plain text a line.
constexpr const char* kOracle = R"PY(
import struct, sys
from decimal import Context, Decimal, ROUND_HALF_UP, ROUND_HALF_EVEN, ROUND_HALF_DOWN, ROUND_DOWN, ROUND_UP, ROUND_FLOOR, ROUND_CEILING
ctx = Context(prec=38, rounding=ROUND_HALF_UP, Emax=9999, Emin=-9999, clamp=0, flags=[], traps=[])
modes = {'halfUp': ROUND_HALF_UP, 'halfEven': ROUND_HALF_EVEN, 'halfDown': ROUND_HALF_DOWN, 'down': ROUND_DOWN,
         'up': ROUND_UP, 'floor': ROUND_FLOOR, 'ceiling': ROUND_CEILING}
def compact(d):
    if not d.is_finite():
        return 'NaN'
    if d.is_zero():
        return '0'
    sign, digits, exp = d.as_tuple()
    digits = ''.join(map(str, digits))
    stripped = digits.rstrip('0')
    return ('-' if sign else '') + stripped + 'E' + str(exp + len(digits) - len(stripped))
def canon(d):
    if not d.is_finite():
        return 'NaN'
    sign, digits, exp = d.as_tuple()
    digits = ''.join(map(str, digits)).lstrip('0')
    if not digits:
        return '0'
    stripped = digits.rstrip('0')
    exp += len(digits) - len(stripped)
    digits = stripped
    if exp >= 0:
        text = digits + '0' * exp
    elif -exp >= len(digits):
        text = '0.' + '0' * (-exp - len(digits)) + digits
    else:
        text = digits[:exp] + '.' + digits[exp:]
    return ('-' if sign else '') + text
ops = {'+': ctx.add, '-': ctx.subtract, '*': ctx.multiply, '/': ctx.divide}
out = []
for line in sys.stdin:
    f = line.split()
    op = f[0]
    if op == 'p':
        out.append(canon(ctx.create_decimal(f[1])))
    elif op == 'r':
        d, scale = Decimal(f[1]), int(f[2])
        if d.as_tuple().exponent >= -scale:
            out.append(canon(d))
        else:
            out.append(canon(d.quantize(Decimal((0, (1,), -scale)), rounding=modes[f[3]], context=ctx)))
    elif op == 'c':
        a, b = Decimal(f[1]), Decimal(f[2])
        out.append(str((a > b) - (a < b)))
    elif op == 'd':
        d = Decimal(f[1])
        out.append(str(struct.unpack('<Q', struct.pack('<d', 0.0 if d.is_zero() else float(d)))[0]))
    elif op == 'f':
        value = struct.unpack('<d', struct.pack('<Q', int(f[1])))[0]
        out.append(canon(ctx.create_decimal(repr(value))))
    elif op[0] == 'x':
        out.append(compact(ops[op[1]](Decimal(f[1]), Decimal(f[2]))))
    else:
        out.append(canon(ops[op](Decimal(f[1]), Decimal(f[2]))))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// Near the ends of the exponent range the plain text runs to 10,000 characters; there the cases
// compare the shorter form: digits without trailing zeros, "E", exponent.
std::string compact(const Decimal& value) {
    if (value.isNaN() || value.isZero()) {
        return value.toString();
    }
    unsigned __int128 coefficient = value.coefficient();
    int exponent = value.exponent();
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    std::string digits;
    for (; coefficient != 0; coefficient /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(coefficient % 10)));
    }
    return (value.isNegative() ? "-" : "") + digits + "E" + std::to_string(exponent);
}

class Generator {
public:
    // Scientific text of a random operand: mostly 1 to 38 digits with exponents in -60..60, some
    // money-like values, runs of nines and powers of ten for carries, and a few at the range ends.
    std::string operand() {
        const int kind = pick(0, 99);
        std::string digits;
        int exponent;
        if (kind < 25) {
            digits = randomDigits(pick(1, 12));
            exponent = pick(-4, 0);
        } else if (kind < 30) {
            digits = std::string(static_cast<std::size_t>(pick(1, 38)), '9');
            exponent = pick(-60, 60);
        } else if (kind < 35) {
            digits = "1" + std::string(static_cast<std::size_t>(pick(0, 37)), '0');
            exponent = pick(-60, 60);
        } else if (kind < 38) {
            digits = randomDigits(pick(1, 37)) + "5";
            exponent = pick(-60, 60);
        } else if (kind < 41) {
            digits = "0";
            exponent = pick(-10, 10);
        } else {
            digits = randomDigits(pick(1, 38));
            exponent = pick(-60, 60);
        }
        return (pick(0, 3) == 0 ? "-" : "") + digits + "E" + std::to_string(exponent);
    }

    // An operand whose leading digit is within 40 places of either end of the exponent range.
    std::string rangeEnd() {
        const std::string digits = randomDigits(pick(1, 38));
        const int length = static_cast<int>(digits.size());
        const int exponent = pick(0, 1) ? Decimal::kMaxAdjustedExponent - length + 1 - pick(0, 40)
                                        : Decimal::kMinAdjustedExponent - length + 1 + pick(0, 40);
        return (pick(0, 1) ? "-" : "") + digits + "E" + std::to_string(exponent);
    }

    // Plain or scientific text with up to 60 digits, leading and trailing zeros, for parsing.
    std::string longText(bool scientific) {
        std::string text = pick(0, 3) == 0 ? "-" : (pick(0, 9) == 0 ? "+" : "");
        text += std::string(static_cast<std::size_t>(pick(0, 2) == 0 ? pick(1, 5) : 0), '0');
        text += randomDigits(pick(1, 45));
        if (pick(0, 1)) {
            text += "." + randomDigits(pick(1, 45));
        }
        if (scientific && pick(0, 1)) {
            text += (pick(0, 1) ? "e" : "E") + std::string(pick(0, 1) ? "-" : "") +
                    std::to_string(pick(0, 80));
        }
        return text;
    }

    double randomDouble() {
        for (;;) {
            const double value = std::bit_cast<double>(m_engine());
            if (std::isfinite(value)) {
                return value;
            }
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }

private:
    std::string randomDigits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) {
            digits += static_cast<char>('0' + pick(i == 0 ? 1 : 0, 9));
        }
        return digits;
    }

    std::mt19937_64 m_engine{20240611};
};

TEST(DecimalOracle, MatchesPythonDecimalTextForText) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    constexpr int kPairs = 20000;
    constexpr const char* kModes[] = {"halfUp", "halfEven", "halfDown", "down",
                                      "up",     "floor",    "ceiling"};
    Generator generate;
    std::vector<std::string> cases;
    std::vector<std::string> ours;
    const auto add = [&](std::string line, std::string result) {
        cases.push_back(std::move(line));
        ours.push_back(std::move(result));
    };
    for (int i = 0; i < kPairs; ++i) {
        const std::string aText = generate.operand();
        // Every so often the second operand shares the first one's digits, for cancellation.
        std::string bText = generate.operand();
        if (generate.pick(0, 19) == 0) {
            bText =
                aText.substr(aText[0] == '-' ? 1 : 0, aText.find('E') - (aText[0] == '-' ? 1 : 0)) +
                "E" + std::to_string(generate.pick(-45, 45));
        }
        const auto a = Decimal::parseScientific(aText);
        const auto b = Decimal::parseScientific(bText);
        ASSERT_TRUE(a && b) << aText << " " << bText;
        add("+ " + aText + " " + bText, (*a + *b).toString());
        add("- " + aText + " " + bText, (*a - *b).toString());
        add("* " + aText + " " + bText, (*a * *b).toString());
        add("/ " + aText + " " + bText, (*a / *b).toString());
        const int ordering = *a < *b ? -1 : (*a > *b ? 1 : 0);
        add("c " + aText + " " + bText, std::to_string(ordering));
        const int scale = generate.pick(-45, 45);
        const int mode = generate.pick(0, 6);
        add("r " + aText + " " + std::to_string(scale) + " " + kModes[mode],
            a->rounded(scale, static_cast<RoundingMode>(mode)).toString());
        if (i % 10 == 0) {
            // Results beyond either end of the range: NaN above, fewer digits and zero below.
            const std::string edgeText = generate.rangeEnd();
            const auto edge = Decimal::parseScientific(edgeText);
            add("x* " + edgeText + " " + bText, compact(*edge * *b));
            add("x/ " + edgeText + " " + bText, compact(*edge / *b));
            add("x/ " + bText + " " + edgeText, compact(*b / *edge));
            add("x- " + edgeText + " " + aText, compact(*edge - *a));
            add("x+ " + edgeText + " " + edgeText, compact(*edge + *edge));
        }
        if (i % 4 == 0) {
            const bool scientific = generate.pick(0, 1) == 1;
            const std::string text = generate.longText(scientific);
            const auto parsed = scientific ? Decimal::parseScientific(text) : Decimal::parse(text);
            add("p " + text, parsed ? parsed->toString() : "(no number)");
            add("d " + aText, std::to_string(std::bit_cast<std::uint64_t>(a->toDouble())));
            const double value = generate.randomDouble();
            add("f " + std::to_string(std::bit_cast<std::uint64_t>(value)),
                Decimal::fromDouble(value).toString());
        }
    }

    std::string input;
    for (const auto& line : cases) {
        input += line;
        input += '\n';
    }
    const auto output = test::runPython(kOracle, {}, input);
    ASSERT_TRUE(output.has_value()) << "the Python oracle failed";
    std::istringstream lines(*output);
    std::string expected;
    int mismatches = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, expected))
            << "the oracle stopped after " << i << " answers";
        if (expected != ours[i] && ++mismatches <= 20) {
            ADD_FAILURE() << cases[i] << "\n  ours:   " << ours[i] << "\n  Python: " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << cases.size() << " cases";
}

} // namespace
} // namespace tallyfern
