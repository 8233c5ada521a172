#include "ExpenseFinder/RunningBalance.h"

#include "ExpenseFinder/CsvRowShape.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <type_traits>

namespace tallyfern {
namespace {

using textops::isBlank;
using textops::isDigit;

// A figure's start and twelve groups run past 10^36: no value takes more pieces.
constexpr std::size_t kMostPieces = 13;
// Rows wider than this, and rows whose readings take more steps to find, are not weighed: no
// statement writes them, and their cost must stay bounded.
constexpr std::size_t kMostFields = 64;
constexpr std::size_t kMostSteps = 512;
// A row that reads more ways than this is not weighed: its balance would confirm little.
constexpr std::size_t kMostReadings = 12;

using Row = RunningBalance::Row;
using Verdict = RunningBalance::Verdict;
using Kind = Verdict::Kind;

std::optional<Decimal> figure(std::string_view cell) {
    // Most cells the search weighs are words: no figure without a digit.
    return std::any_of(cell.begin(), cell.end(), isDigit)
               ? StatementAmount::read(textops::trimmed(cell))
               : std::nullopt;
}

// Whether a piece stands outside quotes: a quoted field is a value whole, never a piece.
bool isLoose(const std::vector<std::size_t>& quoted, std::size_t at) {
    return !std::binary_search(quoted.begin(), quoted.end(), at);
}

bool isBareNumber(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Whether a zero and another digit lead a figure's digits ("089.99"): a group, no value of its own.
bool zeroLed(std::string_view cell) {
    const std::string_view text =
        cell.substr(std::min(cell.find_first_of("0123456789"), cell.size()));
    return text.size() > 1 && text[0] == '0' && isDigit(text[1]);
}

// Whether a piece after a description's first may be more of it: bare digits ("ORDER 5,100",
// "CHECK, 1043"), or a word that is no figure written as amounts are ("241.08", "-$85").
bool continuesText(std::string_view piece) {
    const std::string_view text = textops::trimmed(piece);
    return !text.empty() &&
           (isBareNumber(text) || (textops::containsLetter(text) && !figure(text)));
}

// Whether pieces `first` to `last` are one grouped figure cut at its commas: a head of one to
// three digits led by no zero (after "(", a sign or "$"), then groups of three ("567.89)").
bool groupedShape(const Row& pieces, std::size_t first, std::size_t last) {
    std::string_view head = pieces[first];
    head.remove_prefix(std::min(head.find_first_not_of("(-+$"), head.size()));
    if (head.empty() || head.size() > 3 || head.front() == '0' ||
        !std::all_of(head.begin(), head.end(), isDigit)) {
        return false;
    }
    for (std::size_t at = first + 1; at <= last; ++at) {
        const std::string_view group = pieces[at];
        if (group.size() < 3 || !std::all_of(group.begin(), group.begin() + 3, isDigit) ||
            (at < last && group.size() != 3) ||
            (group.size() > 3 && group[3] != '.' && group[3] != ')')) {
            return false;
        }
    }
    return true;
}

// Where a column's value lies among a row's pieces: from piece `at` on, `span` of them.
struct Place {
    std::uint8_t at = 0;
    std::uint8_t span = 0;
};
static_assert(kMostFields <= UINT8_MAX && kMostPieces <= UINT8_MAX);

// The search for the readings of one row, column by column.
class Search {
public:
    // `withFields`: whether each reading holds its values as text, or only where they lie.
    Search(const Row& pieces, const std::vector<std::size_t>& quoted,
           const StatementColumns& columns, bool withFields)
        : m_pieces(pieces), m_quoted(quoted), m_columns(columns), m_withFields(withFields),
          m_spare(CsvRowShape::hasValuesPast(pieces, columns.values)),
          m_given(pieces.size() > kMostFields) {}

    // Nothing where the row is too wide, reads too many ways, or takes too long to weigh.
    std::optional<std::vector<RunningBalance::Reading>> run() {
        visit(0, 0);
        // Blanks past the columns end the line, unless the row fits them no other way: then the
        // last is a value (an empty memo) that a comma in the row moved there.
        if (!m_given && m_found.empty() && !m_spare && m_pieces.size() > m_columns.values) {
            m_spare = true;
            visit(0, 0);
        }
        return m_given ? std::nullopt : std::optional(std::move(m_found));
    }

private:
    bool loose(std::size_t at) const { return isLoose(m_quoted, at); }
    bool isFigure(std::size_t column) const {
        return column == m_columns.amount || column == m_columns.credit ||
               column == m_columns.balance;
    }

    // Searches on from each run of pieces the column may take from piece `at` on.
    void visitCells(std::size_t column, std::size_t at) {
        if (column == m_columns.description && !textAt(at, 1)) {
            return;
        }
        visitCell(column, at, 1);
        for (std::size_t span = 2; loose(at) && span <= kMostPieces &&
                                   at + span <= m_pieces.size() && loose(at + span - 1);
             ++span) {
            const std::size_t last = at + span - 1;
            if (column == m_columns.description) {
                // A piece after a comma and a space (", INC", ", 007") may go on the description
                // in any row: an empty column after it may keep the line to the file's width. A
                // debit/credit marker is the marker column's; an empty description takes none.
                const std::string_view piece = textops::trimmed(m_pieces[last]);
                if (!(m_spare || m_pieces[last].starts_with(' ')) || isBlank(m_pieces[at]) ||
                    !(isBareNumber(piece) || (textops::containsLetter(piece) && textAt(last, 1))) ||
                    (m_columns.marker && StatementAmount::markerSign(piece))) {
                    break;
                }
                visitCell(column, at, span);
            } else if (isFigure(column) && groupedShape(m_pieces, at, last) && figureAt(at, span)) {
                visitCell(column, at, span);
            }
        }
    }

    void visitCell(std::size_t column, std::size_t at, std::size_t span) {
        const Place cell{static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(span)};
        if (stands(column, cell)) {
            m_path.push_back(cell);
            visit(column + 1, at + span);
            m_path.pop_back();
        }
    }

    // The figure `span` pieces from piece `at` on make, joined at their commas; read once.
    std::optional<Decimal> figureAt(std::size_t at, std::size_t span) {
        const std::size_t key = at * (kMostPieces + 1) + span;
        for (const auto& [known, value] : m_figures) {
            if (known == key) {
                return value;
            }
        }
        m_figures.emplace_back(key, span == 1
                                        ? figure(m_pieces[at])
                                        : figure(CsvRowShape::joinedPieces(m_pieces, at, span)));
        return m_figures.back().second;
    }

    // Whether a cell may stand in its column: a figure no zero leads in a figure's, no figure in a
    // text's, no number in a word's, a debit/credit marker or nothing in the markers'.
    bool stands(std::size_t column, Place cell) {
        if (column == m_columns.marker) {
            return cell.span == 1 &&
                   (isBlank(m_pieces[cell.at]) || StatementAmount::markerSign(m_pieces[cell.at]));
        }
        if (isFigure(column)) {
            // An amount with no credit column beside it is never left blank.
            const bool mayBeBlank = column != m_columns.amount || m_columns.credit;
            return !zeroLed(m_pieces[cell.at]) &&
                   ((mayBeBlank && cell.span == 1 && isBlank(m_pieces[cell.at])) ||
                    figureAt(cell.at, cell.span).has_value());
        }
        const auto among = [&](const std::vector<std::size_t>& columns) {
            return std::binary_search(columns.begin(), columns.end(), column);
        };
        if (among(m_columns.words)) {
            return !figureAt(cell.at, cell.span);
        }
        return !(column == m_columns.description || among(m_columns.texts)) ||
               textAt(cell.at, cell.span);
    }
    // Whether the pieces may be (part of) a description: bare digits, or anything but a figure.
    bool textAt(std::size_t at, std::size_t span) {
        return (span == 1 && isBareNumber(m_pieces[at])) || !figureAt(at, span);
    }

    // The figure the path so far puts in a column, if it reaches it.
    std::optional<Decimal> valueAt(std::optional<std::size_t> column) {
        return column && *column < m_path.size()
                   ? figureAt(m_path[*column].at, m_path[*column].span)
                   : std::nullopt;
    }

    // A debit or a credit, never both.
    bool fits() {
        const auto filled = [&](std::optional<std::size_t> column) {
            const auto value = valueAt(column);
            return value && !value->isZero();
        };
        return !m_columns.credit || filled(m_columns.amount) != filled(m_columns.credit);
    }

    void accept() {
        RunningBalance::Reading reading;
        const auto debit = valueAt(m_columns.amount);
        const auto marker =
            m_columns.markerSigns && m_columns.marker && *m_columns.marker < m_path.size()
                ? StatementAmount::markerSign(m_pieces[m_path[*m_columns.marker].at])
                : std::nullopt;
        if (const auto credit = valueAt(m_columns.credit); credit && !credit->isZero()) {
            reading.amount = credit->abs();
        } else if (debit && marker) {
            reading.amount = *marker == TransactionSign::credit ? debit->abs() : -debit->abs();
        } else if (debit) {
            reading.amount = m_columns.credit ? -debit->abs() : *debit;
        }
        reading.balance = valueAt(m_columns.balance);
        reading.cells.reserve(m_path.size());
        for (std::size_t column = 0; column < m_path.size(); ++column) {
            const Place cell = m_path[column];
            reading.cells.emplace_back(cell.at, cell.span);
            if (m_withFields) {
                reading.fields.push_back(CsvRowShape::joinedPieces(m_pieces, cell.at, cell.span));
            }
            (isFigure(column) ? reading.joined : reading.absorbed) |= cell.span > 1;
            const std::size_t next = cell.at + cell.span;
            reading.cutFigure |= (column == m_columns.amount || column == m_columns.credit) &&
                                 !m_columns.quoted && next < m_pieces.size() && loose(cell.at) &&
                                 loose(next) && groupedShape(m_pieces, cell.at, next);
            if (column == m_columns.description) {
                const auto pieces = m_pieces.begin() + cell.at;
                reading.absorbedDigits = std::any_of(pieces, pieces + cell.span, isBareNumber);
            }
        }
        m_found.push_back(std::move(reading));
    }

    void visit(std::size_t column, std::size_t at) {
        if (m_given || ++m_steps > kMostSteps) {
            m_given = true;
            return;
        }
        // Blanks past the columns end the line; the columns after those read may be left off.
        if (column < m_columns.width && at < m_pieces.size()) {
            visitCells(column, at);
        } else if (!CsvRowShape::hasValuesPast(m_pieces, at) && column >= m_columns.required &&
                   fits()) {
            accept();
            m_given = m_found.size() > kMostReadings;
        }
    }

    const Row& m_pieces;
    const std::vector<std::size_t>& m_quoted;
    const StatementColumns& m_columns;
    bool m_withFields;
    bool m_spare;              // the row holds more values than the file's columns
    std::vector<Place> m_path; // the cells of the columns so far
    std::vector<RunningBalance::Reading> m_found;
    // By piece and span, the figures read so far: a row has few.
    std::vector<std::pair<std::size_t, std::optional<Decimal>>> m_figures;
    std::size_t m_steps = 0;
    bool m_given; // too many pieces, readings or steps
};

// Whether a row may read more than one way: a piece that may go on a figure or a description.
bool mayReadTwoWays(const Row& pieces, const std::vector<std::size_t>& quoted,
                    const StatementColumns& columns) {
    const bool spare = pieces.size() > columns.values;
    for (std::size_t at = 1; at < pieces.size() && at <= kMostFields; ++at) {
        if (isLoose(quoted, at) && isLoose(quoted, at - 1) &&
            (CsvRowShape::continuesAmount(pieces, at) ||
             ((spare || pieces[at].starts_with(' ')) && at > columns.description &&
              continuesText(pieces[at])))) {
            return true;
        }
    }
    return false;
}

// A reading as the balance weighs it (RunningBalance::Reading), kept small, its row's places and
// figures apart (WeighedRows): a statement may hold a million rows of a dozen readings each.
struct Weighed {
    static constexpr std::uint8_t kNone = UINT8_MAX;

    const Decimal* figures = nullptr; // the row's
    const Place* cells = nullptr;     // one per column filled
    std::uint8_t width = 0;           // the columns filled
    std::uint8_t amountAt = kNone;    // among the figures
    std::uint8_t balanceAt = kNone;
    bool allowed = true;       // by the file's own decision
    bool reshaped = false;     // its pieces were joined
    bool joined = false;       // of those, a figure's
    bool digitsInText = false; // its description took bare digits
    bool cutFigure = false;    // its amount leaves off pieces of its figure that the next goes on
    bool bare = false;         // its file's amounts carry no sign

    // None where the reading has none.
    [[nodiscard]] const Decimal* amount() const { return figureAt(amountAt); }
    [[nodiscard]] const Decimal* balance() const { return figureAt(balanceAt); }
    const Decimal* figureAt(std::uint8_t at) const { return at == kNone ? nullptr : figures + at; }
};

bool sameFigure(const Decimal* one, const Decimal* other) {
    return one == other || (one && other && *one == *other);
}

// The readings of a file's rows, each row's together, in memory that lives as long as they do.
class WeighedRows {
public:
    std::span<Weighed> add(const std::vector<RunningBalance::Reading>& found,
                           const StatementColumns& columns) {
        // A row's readings share their figures and their places.
        std::vector<Decimal> figures;
        const auto figure = [&](const std::optional<Decimal>& value) {
            if (!value) {
                return Weighed::kNone;
            }
            const auto at = static_cast<std::uint8_t>(
                std::find(figures.begin(), figures.end(), *value) - figures.begin());
            if (at == figures.size()) {
                figures.push_back(*value);
            }
            return at;
        };
        Weighed* weighed = make<Weighed>(found.size());
        for (std::size_t index = 0; index < found.size(); ++index) {
            const RunningBalance::Reading& reading = found[index];
            Weighed& one = weighed[index];
            Place* places = make<Place>(reading.cells.size());
            one.cells = places;
            for (const auto& [at, span] : reading.cells) {
                *places++ = {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(span)};
            }
            one.width = static_cast<std::uint8_t>(reading.cells.size());
            one.amountAt = figure(reading.amount);
            one.balanceAt = figure(reading.balance);
            one.allowed =
                (columns.joins || !reading.joined) && !(columns.quoted && reading.absorbed);
            one.reshaped = reading.joined || reading.absorbed;
            one.joined = reading.joined;
            one.digitsInText = reading.absorbedDigits;
            one.cutFigure = reading.cutFigure;
            one.bare = columns.bare;
        }
        Decimal* kept = make<Decimal>(figures.size());
        std::copy(figures.begin(), figures.end(), kept);
        for (std::size_t index = 0; index < found.size(); ++index) {
            weighed[index].figures = kept;
        }
        return {weighed, found.size()};
    }

private:
    // Room for `count` values of a type that needs no destructor.
    template <typename T> T* make(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        T* values = static_cast<T*>(m_memory.allocate(sizeof(T) * count, alignof(T)));
        std::uninitialized_default_construct_n(values, count);
        return values;
    }

    std::pmr::monotonic_buffer_resource m_memory;
};

// The value a reading gives a column, as the file writes it.
std::string valueOf(const Row& pieces, const Weighed& reading, std::size_t column) {
    return CsvRowShape::joinedPieces(pieces, reading.cells[column].at, reading.cells[column].span);
}

// The value without the spaces around it; a blank one past the columns the reading fills.
std::string trimmedValue(const Row& pieces, const Weighed& reading, std::size_t column) {
    return column < reading.width ? std::string(textops::trimmed(valueOf(pieces, reading, column)))
                                  : std::string();
}

// The ways the balance steps from one row to a later one, `between` the amounts of the rows
// between them that show no balance: by the amounts after the earlier row, up or down, or, in a
// file that lists its newest row first, by those from it on. Some exports leave the rows they show
// none for (still pending) out of the balance: it may step by the two rows' amounts alone.
constexpr unsigned kByLater = 0b0011;
constexpr unsigned kByEarlier = 0b1100;
constexpr unsigned kEveryWay = kByLater | kByEarlier;

std::optional<unsigned> stepWays(const Weighed& earlier, const Weighed& later,
                                 const Decimal& between) {
    if (!earlier.balance() || !later.balance()) {
        return std::nullopt;
    }
    const Decimal step = *later.balance() - *earlier.balance();
    // Where no amount carries a sign, a step either way is the file's.
    const unsigned either = later.bare ? 0b0011U : 0U;
    const auto waysOver = [&](const Decimal& over) {
        unsigned ways = 0;
        if (later.amount()) {
            const Decimal after = *later.amount() + over;
            ways |=
                (step == after ? 0b0001U | either : 0U) | (step == -after ? 0b0010U | either : 0U);
        }
        if (earlier.amount()) {
            const Decimal before = *earlier.amount() + over;
            ways |= (step == -before ? 0b0100U | either << 2 : 0U) |
                    (step == before ? 0b1000U | either << 2 : 0U);
        }
        return ways;
    };
    return between.isZero() ? waysOver(between) : waysOver(between) | waysOver(Decimal());
}

// The rows of a file with their readings, as its running balance weighs them. A row that reads
// one way and shows no balance lies between two others: the balance steps over it by its amount.
class Ledger {
public:
    // `weighed` holds the readings of each of the rows.
    Ledger(const std::vector<Row>& rows, std::vector<std::span<Weighed>> weighed,
           const std::vector<RunningBalance::Decided>& decided, const StatementColumns& columns)
        : m_rows(rows), m_weighed(std::move(weighed)), m_decided(decided), m_columns(columns) {
        m_transaction = {columns.date, columns.description, columns.amount};
        if (columns.credit) {
            m_transaction.push_back(*columns.credit);
        }
        m_transaction.insert(m_transaction.end(), columns.taken.begin(), columns.taken.end());
        // Every row is a stop but one the balance steps over. A reading that leaves off columns
        // every row that reads one way fills is one the file's width speaks against.
        std::size_t narrowest = columns.width;
        for (std::size_t index = 0; index < m_weighed.size(); ++index) {
            const auto& readings = m_weighed[index];
            if (readings.size() != 1 || readings.front().balance() || !readings.front().amount()) {
                m_stops.push_back(index);
            }
            if (readings.size() == 1) {
                narrowest = std::min<std::size_t>(narrowest, readings.front().width);
            }
        }
        for (auto& readings : m_weighed) {
            for (Weighed& reading : readings) {
                reading.allowed = reading.allowed && reading.width >= narrowest;
            }
        }
        // The amounts the balance steps by between one stop and the next: none between most.
        m_betweenAt.resize(m_stops.size());
        m_betweenSums.emplace_back();
        for (std::size_t stop = 0; stop + 1 < m_stops.size(); ++stop) {
            if (m_stops[stop] + 1 == m_stops[stop + 1]) {
                continue;
            }
            Decimal sum;
            for (std::size_t index = m_stops[stop] + 1; index < m_stops[stop + 1]; ++index) {
                sum = sum + *m_weighed[index].front().amount();
            }
            m_betweenAt[stop] = static_cast<std::uint32_t>(m_betweenSums.size());
            m_betweenSums.push_back(sum);
        }
    }

    std::vector<Verdict> verdicts() {
        std::vector<Verdict> verdicts(m_weighed.size());
        std::vector<std::size_t> taken(m_weighed.size()); // the reading taken of each row
        if (!decideWays()) {
            for (std::size_t index = 0; index < m_weighed.size(); ++index) {
                std::tie(verdicts[index].kind, taken[index]) = unheard(index);
            }
            return withFields(std::move(verdicts), taken);
        }
        bestChoices();
        const bool groups = groupsFigures();
        for (std::size_t stop = 0; stop < m_stops.size(); ++stop) {
            const std::size_t index = m_stops[stop];
            const auto& readings = m_weighed[index];
            if (readings.size() == 1) {
                // A row that reads one way is taken so where the balance steps by its amount: the
                // columns its pieces fill are then the file's, whatever its width says. The first
                // row in the file's order (the last in the reverse) has no row before it to step
                // from: there it steps by the next row's amount. A row the decision names, or reads
                // with a word in a figure's column, is taken unless the balance speaks against it.
                const bool first = stop == 0 && (m_ways & kByLater) != 0;
                const bool last = stop + 1 == m_stops.size() && (m_ways & kByEarlier) != 0;
                if (steps(stop, 0, stop - 1, last ? kEveryWay : kByLater) ||
                    steps(stop, 0, stop + 1, first ? kEveryWay : kByEarlier) ||
                    (takenUnconfirmed(index, readings.front()) && !fails(stop, 0))) {
                    verdicts[index].kind = Kind::take;
                }
            } else if (readingsDiffer(index)) {
                std::tie(verdicts[index].kind, taken[index]) = judgeOpen(stop, groups);
            }
        }
        // A row between two stops is taken as read where the balance steps over it, or where the
        // decision does not read it so and the balance over it, between rows that read one way,
        // does not fail; one before the first stop or after the last where the decision does not.
        for (std::size_t stop = 0; stop <= m_stops.size(); ++stop) {
            const bool inside = stop > 0 && stop < m_stops.size();
            const auto [ways, settled] = inside ? stepsToNext(stop - 1) : std::pair(0U, false);
            const std::size_t end = stop < m_stops.size() ? m_stops[stop] : m_weighed.size();
            for (std::size_t index = stop > 0 ? m_stops[stop - 1] + 1 : 0; index < end; ++index) {
                if ((ways & m_ways) != 0 ||
                    (!settled && takenUnconfirmed(index, m_weighed[index].front()))) {
                    verdicts[index].kind = Kind::take;
                }
            }
        }
        return withFields(std::move(verdicts), taken);
    }

private:
    // The verdicts with each taken reading's values; where the decision reads it so, it stands.
    std::vector<Verdict> withFields(std::vector<Verdict> verdicts,
                                    const std::vector<std::size_t>& taken) const {
        for (std::size_t index = 0; index < verdicts.size(); ++index) {
            if (verdicts[index].kind == Kind::take) {
                const Weighed& reading = m_weighed[index][taken[index]];
                if (decidedAs(index, reading)) {
                    verdicts[index].kind = Kind::keep;
                    continue;
                }
                for (std::size_t column = 0; column < reading.width; ++column) {
                    verdicts[index].fields.push_back(valueOf(m_rows[index], reading, column));
                }
            }
        }
        return verdicts;
    }

    // A row where the balance says nothing. Where the file keeps none, a row the decision gives a
    // balance reads the one way that leaves it empty, or is named, also where the file does not
    // allow that way, unless it quotes its figures (a bare comma then parts two values). Where it
    // keeps one that never steps, a row is named whose decision joins its pieces where the file
    // allows another amount, or reads it a way the file speaks against.
    std::pair<Kind, std::size_t> unheard(std::size_t index) const {
        const auto& readings = m_weighed[index];
        const Weighed* decided = decidedReading(index);
        // Where the decision reads the row past the columns its pieces fill, a value stands where
        // the file shows a balance nowhere, as where a reading gives the row one.
        const bool givesBalance =
            decided ? decided->balance() != nullptr
                    : decidedAt(index) &&
                          std::any_of(readings.begin(), readings.end(),
                                      [](const Weighed& r) { return r.balance() != nullptr; });
        if (m_noBalance && givesBalance) {
            std::vector<const Weighed*> within;
            bool any = false;
            for (const Weighed& reading : readings) {
                // Beside a credit column, a description that takes the bare digits the decision
                // reads as the debit ("RENT,848" beside a credit of 519) is no reading without a
                // balance: the debit's figure is no piece of a text.
                if ((m_columns.credit && decided && reading.digitsInText &&
                     !decided->digitsInText) ||
                    reading.balance() || !reading.amount()) {
                    continue;
                }
                any = true;
                if (reading.allowed) {
                    within.push_back(&reading);
                }
            }
            if (any && !(within.empty() && m_columns.quoted)) {
                if (within.empty() || differ(index, within)) {
                    return {Kind::name, 0};
                }
                // Its amount must be written as the file writes its amounts ("-78.00" beside
                // "-1850.00"); one written otherwise ("$3,337.86" beside "2066") is another
                // column's value, which the decision keeps where its own amount is written so.
                if (writtenAsAmounts(index, *within.front())) {
                    return {Kind::take, static_cast<std::size_t>(within.front() - readings.data())};
                }
                return {decided && writtenAsAmounts(index, *decided) ? Kind::keep : Kind::name, 0};
            }
        }
        if (m_silent && inDoubt(index)) {
            return {Kind::name, 0};
        }
        const bool one = !readings.empty() && !readingsDiffer(index) &&
                         (readings.size() == 1 || decidedAt(index));
        return {one && takenUnconfirmed(index, readings.front()) ? Kind::take : Kind::keep, 0};
    }
    // How a reading's amount (the debit's, else the credit's) is written, as far as a file keeps
    // it alike from row to row whatever its sign: with cents or without, with "$" or without.
    std::uint8_t amountForm(std::size_t index, const Weighed& reading) const {
        std::string text = trimmedValue(m_rows[index], reading, m_columns.amount);
        if (text.empty() && m_columns.credit) {
            text = trimmedValue(m_rows[index], reading, *m_columns.credit);
        }
        const std::string_view figure(text.data(), text.find_last_not_of(')') + 1);
        const bool cents = figure.size() >= 3 && figure[figure.size() - 3] == '.';
        const bool dollar = text.find('$') != std::string::npos;
        return static_cast<std::uint8_t>(1U << ((cents ? 1U : 0U) + (dollar ? 2U : 0U)));
    }
    // Whether a reading's amount is written in a form that rows reading one way show, if any do.
    bool writtenAsAmounts(std::size_t index, const Weighed& reading) const {
        if (!m_amountForms) {
            m_amountForms = 0;
            for (std::size_t row = 0; row < m_weighed.size(); ++row) {
                if (m_weighed[row].size() == 1 && m_weighed[row].front().amount()) {
                    *m_amountForms |= amountForm(row, m_weighed[row].front());
                }
            }
        }
        return *m_amountForms == 0 || (*m_amountForms & amountForm(index, reading)) != 0;
    }
    const Row* decidedAt(std::size_t index) const {
        return index < m_decided.size() ? m_decided[index] : nullptr;
    }
    // The reading the file's decision reads the row as, where it reads it one of the ways its
    // pieces fill the columns: where it puts a word in a figure's column, it does not.
    const Weighed* decidedReading(std::size_t index) const {
        const auto& readings = m_weighed[index];
        const auto decided = std::find_if(readings.begin(), readings.end(),
                                          [&](const Weighed& r) { return decidedAs(index, r); });
        return decided == readings.end() ? nullptr : &*decided;
    }
    // Whether the readings give a transaction different values; a balance or a memo may differ.
    bool differ(std::size_t index, const std::vector<const Weighed*>& readings) const {
        const auto differs = [&](std::size_t column) {
            const std::string first = trimmedValue(m_rows[index], *readings.front(), column);
            return std::any_of(readings.begin() + 1, readings.end(), [&](const Weighed* reading) {
                return trimmedValue(m_rows[index], *reading, column) != first;
            });
        };
        return readings.size() > 1 &&
               std::any_of(m_transaction.begin(), m_transaction.end(), differs);
    }
    bool readingsDiffer(std::size_t index) const {
        std::vector<const Weighed*> all;
        for (const Weighed& reading : m_weighed[index]) {
            all.push_back(&reading);
        }
        return differ(index, all);
    }
    // Whether a row reads another way the file allows (its width, its quotes, its grouping) than
    // its decision's: with another amount where the decision joined its pieces, or at all where
    // the file speaks against the decision's. Bare digits the decision joins to a figure as its
    // group are no other way where a description takes them: the file groups its figures.
    bool inDoubt(std::size_t index) const {
        const auto& readings = m_weighed[index];
        const Weighed* decided = decidedReading(index);
        return decided &&
               std::any_of(readings.begin(), readings.end(), [&](const Weighed& reading) {
                   return differ(index, {&reading, decided}) && reading.allowed &&
                          (!decided->allowed ||
                           (decided->reshaped && !sameFigure(reading.amount(), decided->amount()) &&
                            !(reading.digitsInText && !decided->digitsInText)));
               });
    }
    // Whether a row's one reading may be taken where its balance does not step: the file's
    // decision does not read the row so, and the reading cuts no figure after its first piece
    // (only a balance that steps tells "-$2" beside "169.11" from "-$2,169.11").
    bool takenUnconfirmed(std::size_t index, const Weighed& reading) const {
        return !decidedReading(index) && !reading.cutFigure;
    }
    // Whether the file's decision reads the row as this reading does: each column's value its
    // pieces joined again, but for the spaces around it, and blanks past the end.
    bool decidedAs(std::size_t index, const Weighed& reading) const {
        const Row* decided = decidedAt(index);
        for (std::size_t column = 0; decided && column < m_columns.width; ++column) {
            const std::string_view theirs =
                column < decided->size() ? (*decided)[column] : std::string_view();
            if (trimmedValue(m_rows[index], reading, column) != textops::trimmed(theirs)) {
                return false;
            }
        }
        return decided != nullptr;
    }

    // Whether the balance speaks against a reading of a stop: a neighbour that reads one way could
    // step with it and does not, and none does, nor the balance over it where it shows none.
    bool fails(std::size_t stop, std::size_t state) const {
        if (stepsOver(stop, state)) {
            return false;
        }
        bool failed = false;
        const Weighed& own = m_weighed[m_stops[stop]][state];
        for (const std::size_t other : {stop - 1, stop + 1}) {
            const auto readings =
                other < m_stops.size() ? m_weighed[m_stops[other]] : std::span<Weighed>();
            for (const Weighed& reading : readings) {
                const auto ways = other < stop ? stepWays(reading, own, between(other))
                                               : stepWays(own, reading, between(stop));
                if (ways && (*ways & m_ways) != 0) {
                    return false;
                }
                failed = failed || (ways && readings.size() == 1);
            }
        }
        return failed;
    }

    // The way the file keeps, from the neighbouring rows that read one way each, or, where there
    // are none, from every reading. False where most settled rows do not step, or none steps at
    // all: the balance says nothing (an export may write each day's closing balance).
    bool decideWays() {
        std::array<std::size_t, 4> settledSteps{};
        std::array<std::size_t, 4> anySteps{};
        std::size_t settledPairs = 0;
        for (std::size_t stop = 0; stop + 1 < m_stops.size(); ++stop) {
            const auto [ways, settled] = stepsToNext(stop);
            settledPairs += settled ? 1 : 0;
            for (std::size_t bit = 0; bit < 4; ++bit) {
                anySteps[bit] += ways >> bit & 1U;
                settledSteps[bit] += settled ? ways >> bit & 1U : 0U;
            }
        }
        const auto& counts = settledPairs > 0 ? settledSteps : anySteps;
        const std::size_t most = *std::max_element(counts.begin(), counts.end());
        if (settledPairs > 0 && 2 * most <= settledPairs) {
            m_silent = true;
            return false;
        }
        m_runs = settledPairs > 0;
        m_ways = most == 0 ? kEveryWay : 0;
        for (std::size_t bit = 0; bit < 4 && most > 0; ++bit) {
            m_ways |= counts[bit] == most ? 1U << bit : 0U;
        }
        if (most > 0 || stepsOverAny()) {
            return true;
        }
        // It steps nowhere, and says nothing: where rows that read one way show it, it is each
        // day's closing balance; where they leave it empty, a file without a header keeps none.
        const auto oneWayShowing = [&](bool balance) {
            return std::any_of(m_weighed.begin(), m_weighed.end(), [&](const auto& readings) {
                return readings.size() == 1 && (readings.front().balance() != nullptr) == balance;
            });
        };
        m_silent = oneWayShowing(true);
        m_noBalance = !m_silent && m_columns.values <= m_columns.balance && oneWayShowing(false);
        return false;
    }

    // Whether the balance steps over a reading of some row that shows none.
    bool stepsOverAny() const {
        for (std::size_t stop = 0; stop < m_stops.size(); ++stop) {
            for (std::size_t state = 0; state < m_weighed[m_stops[stop]].size(); ++state) {
                if (stepsOver(stop, state)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The ways the balance steps from some reading of a stop to some reading of the next, and
    // whether the two read one way each and show a balance each.
    std::pair<unsigned, bool> stepsToNext(std::size_t stop) const {
        const auto& earlier = m_weighed[m_stops[stop]];
        const auto& later = m_weighed[m_stops[stop + 1]];
        unsigned ways = 0;
        bool settled = false;
        for (const Weighed& one : earlier) {
            for (const Weighed& other : later) {
                const auto step = stepWays(one, other, between(stop));
                ways |= step.value_or(0);
                settled = settled || (step && earlier.size() == 1 && later.size() == 1);
            }
        }
        return {ways, settled};
    }

    const Decimal& between(std::size_t stop) const { return m_betweenSums[m_betweenAt[stop]]; }
    std::size_t statesAt(std::size_t stop) const {
        return std::max<std::size_t>(1, m_weighed[m_stops[stop]].size());
    }
    // Reading `state` of a stop; none where the stop reads no way.
    const Weighed* readingAt(std::size_t stop, std::size_t state) const {
        const auto& readings = m_weighed[m_stops[stop]];
        return readings.empty() ? nullptr : &readings[state];
    }
    // How two readings' balances stand: a step in the file's way (1), two balances that do not
    // step (-1), or nothing to check (0), as where a stop reads no way.
    int link(const Weighed* earlier, const Weighed* later, const Decimal& between) const {
        const auto ways = earlier && later ? stepWays(*earlier, *later, between) : std::nullopt;
        return !ways ? 0 : (*ways & m_ways) != 0 ? 1 : -1;
    }
    // How reading `state` of one stop and reading `next` of the next stand to each other.
    int link(std::size_t stop, std::size_t state, std::size_t next) const {
        return link(readingAt(stop, state), readingAt(stop + 1, next), between(stop));
    }
    // The amounts the balance steps by over reading `state` of a stop, where it shows none and
    // the stops on either side may.
    std::optional<Decimal> amountsOver(std::size_t stop, std::size_t state) const {
        const Weighed* reading = readingAt(stop, state);
        if (!reading || stop == 0 || stop + 1 >= m_stops.size() || reading->balance() ||
            !reading->amount()) {
            return std::nullopt;
        }
        return between(stop - 1) + *reading->amount() + between(stop);
    }
    // Whether the balance steps over a reading that shows none, from the stop before to the next.
    bool stepsOver(std::size_t stop, std::size_t state) const {
        const auto amounts = amountsOver(stop, state);
        if (!amounts) {
            return false;
        }
        for (const Weighed& earlier : m_weighed[m_stops[stop - 1]]) {
            for (const Weighed& later : m_weighed[m_stops[stop + 1]]) {
                if (link(&earlier, &later, *amounts) > 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether reading `state` of a stop steps, in the file's way and one of `ways`, with some
    // reading of stop `other` next to it, or with a reading of the stop past it where a reading of
    // `other` shows no balance.
    bool steps(std::size_t stop, std::size_t state, std::size_t other, unsigned ways) const {
        if (other >= m_stops.size()) {
            return false;
        }
        const Weighed& own = m_weighed[m_stops[stop]][state];
        const bool before = other < stop;
        const auto stepsWith = [&](std::size_t far, const Decimal& between) {
            const auto& readings = m_weighed[m_stops[far]];
            return std::any_of(readings.begin(), readings.end(), [&](const Weighed& reading) {
                const auto step =
                    before ? stepWays(reading, own, between) : stepWays(own, reading, between);
                return (step.value_or(0) & ways & m_ways) != 0;
            });
        };
        const std::size_t far = before ? other - 1 : other + 1;
        const auto overMiddle = [&](const Weighed& middle) {
            return !middle.balance() && middle.amount() &&
                   stepsWith(far, between(before ? far : stop) + between(other) + *middle.amount());
        };
        const auto& middles = m_weighed[m_stops[other]];
        return stepsWith(other, between(before ? other : stop)) ||
               (far < m_stops.size() && std::any_of(middles.begin(), middles.end(), overMiddle));
    }

    // How readings `prior`, `state` and `next` of three stops in a row stand: the balance over the
    // middle steps (1), or not (-1), or cannot be checked (0), as where it shows a balance.
    int across(std::size_t stop, std::size_t prior, std::size_t state, std::size_t next) const {
        const auto amounts = amountsOver(stop, state);
        return amounts ? link(readingAt(stop - 1, prior), readingAt(stop + 1, next), *amounts) : 0;
    }

    // Whether reading `state` of a stop shows a balance (a stop that reads no way shows none).
    bool shows(std::size_t stop, std::size_t state) const {
        const Weighed* reading = readingAt(stop, state);
        return reading && reading->balance();
    }

    // For each reading of each stop, the most the links of the whole file come to with it: the
    // readings whose balances step most and fail least, also over a reading without a balance. A
    // choice is weighed by two stops' readings, so the balance steps over the later showing none.
    void bestChoices() {
        const std::size_t stops = m_stops.size();
        const auto priors = [&](std::size_t stop) { return stop == 0 ? 1 : statesAt(stop - 1); };
        // By stop, the readings of the stops before it; by reading, where its totals start: one
        // per reading of the stop before (one when none) where the balance steps over it from that
        // one, as it shows none; else one.
        m_earlierStates.assign(stops + 1, 0);
        std::vector<std::uint32_t> firsts{0};
        for (std::size_t stop = 0; stop < stops; ++stop) {
            m_earlierStates[stop + 1] = m_earlierStates[stop] + statesAt(stop);
            for (std::size_t state = 0; state < statesAt(stop); ++state) {
                const std::size_t totals = shows(stop, state) ? 1 : priors(stop);
                firsts.push_back(firsts.back() + static_cast<std::uint32_t>(totals));
            }
        }
        const auto at = [&](std::size_t stop, std::size_t prior, std::size_t state) {
            return firsts[m_earlierStates[stop] + state] + (shows(stop, state) ? 0 : prior);
        };
        std::vector<Total> after(firsts.back(), kNoTotal);
        for (std::size_t stop = stops; stop-- > 0;) {
            for (std::size_t state = 0; state < statesAt(stop); ++state) {
                const bool over = !shows(stop, state);
                for (std::size_t prior = 0; prior < (over ? priors(stop) : 1); ++prior) {
                    Total& best = after[at(stop, prior, state)];
                    if (stop + 1 == stops) {
                        best = 0;
                        continue;
                    }
                    for (std::size_t next = 0; next < statesAt(stop + 1); ++next) {
                        best = std::max(best, after[at(stop + 1, state, next)] +
                                                  link(stop, state, next) +
                                                  across(stop, prior, state, next));
                    }
                }
            }
        }
        // The links before each reading, kept as those after it, then its best total with both.
        std::vector<Total> before(firsts.back(), kNoTotal);
        m_totalValues.assign(m_earlierStates[stops], kNoTotal);
        for (std::size_t stop = 0; stop < stops; ++stop) {
            for (std::size_t prior = 0; prior < priors(stop); ++prior) {
                for (std::size_t state = 0; state < statesAt(stop); ++state) {
                    Total& best = before[at(stop, prior, state)];
                    if (stop == 0) {
                        best = 0;
                    } else {
                        // The balance steps over the reading before only where it shows none.
                        const Total linked = link(stop - 1, prior, state);
                        for (std::size_t start = 0; start < priors(stop - 1); ++start) {
                            best = std::max(best, before[at(stop - 1, start, prior)] + linked +
                                                      across(stop - 1, start, prior, state));
                        }
                    }
                    Total& total = m_totalValues[m_earlierStates[stop] + state];
                    total = std::max(total, best + after[at(stop, prior, state)]);
                }
            }
        }
    }

    // Whether a line groups its figure: it reads only with a figure's pieces joined, or the
    // balance takes such a reading of it over others where no line is yet known to group.
    bool groupsFigures() const {
        const auto joined = [](const Weighed& reading) { return reading.joined; };
        if (std::any_of(m_weighed.begin(), m_weighed.end(), [&](const auto& readings) {
                return !readings.empty() && std::all_of(readings.begin(), readings.end(), joined);
            })) {
            return true;
        }
        for (std::size_t stop = 0; stop < m_stops.size(); ++stop) {
            const auto& readings = m_weighed[m_stops[stop]];
            if (readings.size() > 1 && std::any_of(readings.begin(), readings.end(), joined)) {
                const auto [kind, state] = judgeOpen(stop, false);
                if (kind == Kind::take && readings[state].joined) {
                    return true;
                }
            }
        }
        return false;
    }

    // A row that reads more than one way: the reading of the best choices, where it is the one
    // and steps with a neighbour. `groups`: whether a line of the file groups its figure.
    std::pair<Kind, std::size_t> judgeOpen(std::size_t stop, bool groups) const {
        const std::size_t index = m_stops[stop];
        const auto& readings = m_weighed[index];
        const std::span<const Total> totals(m_totalValues.data() + m_earlierStates[stop],
                                            statesAt(stop));
        const Total best = *std::max_element(totals.begin(), totals.end());
        // Where the balance steps alike with a description that took bare digits and with a
        // figure that took them as its group, they are the figure's where another line groups its
        // figure, or those readings all give one amount: the digits are then the balance's group,
        // whose first digits a running balance keeps from line to line ("4,724.38", "4,881.33").
        const Decimal* bestAmount = nullptr;
        bool oneAmount = true;
        bool bestWithoutDigits = false;
        for (std::size_t state = 0; state < readings.size(); ++state) {
            if (totals[state] != best) {
                continue;
            }
            bestAmount = bestAmount ? bestAmount : readings[state].amount();
            oneAmount = oneAmount && sameFigure(readings[state].amount(), bestAmount);
            bestWithoutDigits = bestWithoutDigits || !readings[state].digitsInText;
        }
        const bool figureTakesDigits = (groups || oneAmount) && bestWithoutDigits;
        std::vector<const Weighed*> chosen;
        std::size_t taken = 0;
        for (std::size_t state = 0; state < readings.size(); ++state) {
            if (totals[state] == best && !(figureTakesDigits && readings[state].digitsInText)) {
                taken = chosen.empty() ? state : taken;
                chosen.push_back(&readings[state]);
            }
        }
        const bool one = !differ(index, chosen);
        if (one && (steps(stop, taken, stop - 1, kEveryWay) ||
                    steps(stop, taken, stop + 1, kEveryWay) || stepsOver(stop, taken))) {
            return {Kind::take, taken};
        }
        // Otherwise the file's decision holds, unless the balance, which the settled rows show
        // running, speaks against it and the file allows another reading. Where the decision
        // reads the row none of its ways, the one best reading is taken unless the balance fails.
        const Weighed* decided = decidedReading(index);
        if (!decided) {
            const bool take =
                one && decidedAt(index) && !readings[taken].cutFigure && !fails(stop, taken);
            return {take ? Kind::take : Kind::keep, taken};
        }
        const auto another = [&](const Weighed& reading) {
            return reading.allowed && differ(index, {&reading, decided});
        };
        const bool named = m_runs && std::any_of(readings.begin(), readings.end(), another) &&
                           fails(stop, static_cast<std::size_t>(decided - readings.data()));
        return {named ? Kind::name : Kind::keep, 0};
    }

    const std::vector<Row>& m_rows;
    std::vector<std::span<Weighed>> m_weighed;
    const std::vector<RunningBalance::Decided>& m_decided;
    const StatementColumns& m_columns;
    std::vector<std::size_t> m_transaction; // the columns a transaction takes a value from
    std::vector<std::size_t> m_stops;       // the rows the balance is checked at
    // By stop: the amounts between it and the next, kept once (the first, zero, for most).
    std::vector<std::uint32_t> m_betweenAt;
    std::vector<Decimal> m_betweenSums;
    unsigned m_ways = kEveryWay; // the file's way
    bool m_runs = false;         // its settled rows show its balance running
    // The balance says nothing:
    bool m_silent = false;    // rows that read one way show it, never stepping
    bool m_noBalance = false; // without a header, they all leave it empty
    // The forms the amounts of rows that read one way are written in, once asked for.
    mutable std::optional<std::uint8_t> m_amountForms;
    // Links count one each, so a total stays within twice the rows, which are far fewer than 2^30.
    using Total = std::int32_t;
    static constexpr Total kNoTotal = INT32_MIN;
    // By stop and reading, the best total with the reading; by stop, where its readings start.
    std::vector<Total> m_totalValues;
    std::vector<std::size_t> m_earlierStates;
};

const std::vector<std::size_t>& quotedAt(const RunningBalance::QuotedFields& quotedFields,
                                         std::size_t index) {
    static const std::vector<std::size_t> kNone;
    return index < quotedFields.size() && quotedFields[index] ? *quotedFields[index] : kNone;
}

// Each row's readings, kept in `store`; a row that reads too many ways, or none, has none.
std::vector<std::span<Weighed>> weighRows(WeighedRows& store, const std::vector<Row>& rows,
                                          const RunningBalance::QuotedFields& quotedFields,
                                          const StatementColumns& columns) {
    std::vector<std::span<Weighed>> weighed;
    weighed.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto found = Search(rows[index], quotedAt(quotedFields, index), columns, false).run();
        weighed.push_back(found ? store.add(*found, columns) : std::span<Weighed>());
    }
    return weighed;
}

} // namespace

std::optional<std::vector<RunningBalance::Reading>>
RunningBalance::readings(const Row& pieces, const std::vector<std::size_t>& quotedFields,
                         const StatementColumns& columns) {
    return Search(pieces, quotedFields, columns, true).run();
}

RunningBalance::Fit RunningBalance::fit(const std::vector<Row>& rows,
                                        const QuotedFields& quotedFields,
                                        const StatementColumns& columns) {
    Fit fit;
    WeighedRows store;
    const std::vector<std::span<Weighed>> weighed = weighRows(store, rows, quotedFields, columns);
    for (std::size_t index = 0; index < weighed.size(); ++index) {
        fit.read += weighed[index].empty() ? 0 : 1;
        bool checked = false;
        bool steps = false;
        for (const Weighed& earlier : index > 0 ? weighed[index - 1] : std::span<Weighed>()) {
            for (const Weighed& later : weighed[index]) {
                const auto ways = stepWays(earlier, later, Decimal());
                checked = checked || ways.has_value();
                steps = steps || ways.value_or(0) != 0;
            }
        }
        fit.checked += checked ? 1 : 0;
        fit.steps += steps ? 1 : 0;
    }
    return fit;
}

std::optional<std::vector<int>> RunningBalance::steps(std::span<const Row> rows,
                                                      std::size_t balance,
                                                      const std::vector<std::size_t>& figures,
                                                      DecimalMark mark) {
    const auto read = [&](const Row& row, std::size_t column) -> std::optional<Decimal> {
        return column < row.size() ? StatementAmount::read(textops::trimmed(row[column]), mark)
                                   : std::nullopt;
    };
    std::vector<std::optional<Decimal>> balances;
    std::vector<Decimal> amounts; // zero where the row fills none
    balances.reserve(rows.size());
    amounts.reserve(rows.size());
    // A file lists its rows oldest first (the balance steps by the later row's figure) or newest
    // first (by the earlier row's).
    std::size_t checked = 0;
    std::array<std::size_t, 2> stepped{}; // by the later row, by the earlier
    // A column that writes the figures again (a net beside a gross) is no balance.
    std::size_t copies = 0;
    // A balance that steps does so on most of the first rows.
    constexpr std::size_t kFirstRows = 32;
    for (const Row& row : rows) {
        balances.push_back(read(row, balance));
        amounts.emplace_back();
        for (const std::size_t column : figures) {
            if (const auto value = read(row, column); value && !value->isZero()) {
                amounts.back() = value->abs();
                break;
            }
        }
        const std::size_t at = balances.size() - 1;
        if (at == kFirstRows && 2 * std::max(stepped[0], stepped[1]) <= checked) {
            return std::nullopt;
        }
        copies += balances[at] && !amounts[at].isZero() && balances[at]->abs() == amounts[at];
        if (at == 0 || !balances[at] || !balances[at - 1]) {
            continue;
        }
        ++checked;
        const Decimal step = (*balances[at] - *balances[at - 1]).abs();
        stepped[0] += !amounts[at].isZero() && step == amounts[at];
        stepped[1] += !amounts[at - 1].isZero() && step == amounts[at - 1];
    }
    const bool byLater = stepped[0] >= stepped[1];
    const std::size_t most = std::max(stepped[0], stepped[1]);
    if (most < 2 || 2 * most <= checked || 2 * copies > rows.size()) {
        return std::nullopt;
    }
    std::vector<int> steps(rows.size());
    for (std::size_t at = 1; at < rows.size(); ++at) {
        // The row the step belongs to, and the step in time.
        const std::size_t row = byLater ? at : at - 1;
        if (balances[at] && balances[at - 1] && !amounts[row].isZero()) {
            const Decimal step =
                byLater ? *balances[at] - *balances[at - 1] : *balances[at - 1] - *balances[at];
            steps[row] = step.abs() == amounts[row] ? step.sign() : 0;
        }
    }
    return steps;
}

std::vector<RunningBalance::Verdict> RunningBalance::judge(const std::vector<Row>& rows,
                                                           const QuotedFields& quotedFields,
                                                           const std::vector<Decided>& decided,
                                                           const StatementColumns& columns) {
    // Without a balance column, or a row that may read two ways, the balance says nothing.
    const auto twoWays = [&](const Row& row) {
        return mayReadTwoWays(row, quotedAt(quotedFields, &row - rows.data()), columns);
    };
    if (columns.balance >= columns.width || std::none_of(rows.begin(), rows.end(), twoWays)) {
        return std::vector<Verdict>(rows.size());
    }
    // A row that reads too many ways, or none, shows no balance. The balance weighs a file where a
    // row reads more than one way, or one way with pieces joined: the file's decision (the width
    // of its other rows) may read it otherwise.
    WeighedRows store;
    std::vector<std::span<Weighed>> weighed = weighRows(store, rows, quotedFields, columns);
    if (std::none_of(weighed.begin(), weighed.end(), [](const auto& readings) {
            return readings.size() > 1 || (readings.size() == 1 && readings[0].reshaped);
        })) {
        return std::vector<Verdict>(rows.size());
    }
    return Ledger(rows, std::move(weighed), decided, columns).verdicts();
}

} // namespace tallyfern
