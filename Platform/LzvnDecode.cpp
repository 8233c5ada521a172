#include "Platform/Lzvn.h"

#include <array>

namespace tallyfern::lzfse::detail {
namespace {

enum class Op : std::uint8_t {
    smallDistance,    // LLMMMDDD DDDDDDDD
    mediumDistance,   // 101LLMMM DDDDDDMM DDDDDDDD
    largeDistance,    // LLMMM111 DDDDDDDD DDDDDDDD
    previousDistance, // LLMMM110
    smallLiteral,     // 1110LLLL
    largeLiteral,     // 11100000 LLLLLLLL
    smallMatch,       // 1111MMMM
    largeMatch,       // 11110000 MMMMMMMM
    nop,
    endOfStream,
    undefined,
};

constexpr Op classify(unsigned op) {
    if (op == 0x06) {
        return Op::endOfStream;
    }
    if (op == 0x0e || op == 0x16) {
        return Op::nop;
    }
    if (op >= 0xa0 && op <= 0xbf) {
        return Op::mediumDistance;
    }
    if (op == 0xe0) {
        return Op::largeLiteral;
    }
    if (op > 0xe0 && op <= 0xef) {
        return Op::smallLiteral;
    }
    if (op == 0xf0) {
        return Op::largeMatch;
    }
    if (op > 0xf0) {
        return Op::smallMatch;
    }
    // Literal and match counts that the opcode layout leaves unused.
    if ((op >= 0x70 && op <= 0x7f) || (op >= 0xd0 && op <= 0xdf)) {
        return Op::undefined;
    }
    if ((op & 7) == 6) {
        return op < 0x40 ? Op::undefined : Op::previousDistance;
    }
    return (op & 7) == 7 ? Op::largeDistance : Op::smallDistance;
}

constexpr std::array<Op, 256> makeOpTable() {
    std::array<Op, 256> table{};
    for (unsigned op = 0; op < 256; ++op) {
        table[op] = classify(op);
    }
    return table;
}

constexpr std::array<Op, 256> kOps = makeOpTable();

} // namespace

void decodeLzvn(const std::uint8_t* p, std::size_t size, OutputBuffer& out) {
    const std::uint8_t* const end = p + size;
    const auto need = [&](std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) {
            fail("LZVN payload is truncated");
        }
    };
    std::size_t previousDistance = 0;
    for (;;) {
        need(1);
        const unsigned op = *p;
        std::size_t literals = 0;
        std::size_t match = 0;
        std::size_t distance = previousDistance;
        switch (kOps[op]) {
        case Op::smallDistance:
            need(2);
            literals = op >> 6;
            match = ((op >> 3) & 7) + 3;
            distance = (op & 7) << 8 | p[1];
            p += 2;
            break;
        case Op::mediumDistance:
            need(3);
            literals = (op >> 3) & 3;
            match = ((op & 7) << 2 | (p[1] & 3)) + 3;
            distance = std::size_t{p[1]} >> 2 | std::size_t{p[2]} << 6;
            p += 3;
            break;
        case Op::largeDistance:
            need(3);
            literals = op >> 6;
            match = ((op >> 3) & 7) + 3;
            distance = std::size_t{p[1]} | std::size_t{p[2]} << 8;
            p += 3;
            break;
        case Op::previousDistance:
            literals = op >> 6;
            match = ((op >> 3) & 7) + 3;
            p += 1;
            break;
        case Op::smallLiteral:
            literals = op & 15;
            p += 1;
            break;
        case Op::largeLiteral:
            need(2);
            literals = std::size_t{p[1]} + 16;
            p += 2;
            break;
        case Op::smallMatch:
            match = op & 15;
            p += 1;
            break;
        case Op::largeMatch:
            need(2);
            match = std::size_t{p[1]} + 16;
            p += 2;
            break;
        case Op::nop:
            p += 1;
            continue;
        case Op::endOfStream:
            return;
        case Op::undefined:
            fail("LZVN opcode is undefined");
        }
        need(literals);
        out.appendLiterals(p, literals);
        p += literals;
        if (match != 0) {
            out.copyMatch(distance, match);
            previousDistance = distance;
        }
    }
}

} // namespace tallyfern::lzfse::detail
