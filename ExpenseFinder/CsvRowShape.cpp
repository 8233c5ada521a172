#include "ExpenseFinder/CsvRowShape.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace tallyfern {
namespace {

using textops::isBlank;
using textops::isDigit;
using Fields = CsvRowShape::Fields;

// A start and twelve groups run past 10^36: no amount goes further, so no longer run joins.
constexpr std::size_t kMaxPieces = 13;

std::size_t digitRun(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    return count;
}

bool hasDollar(std::string_view cell) {
    return cell.find('$') != std::string_view::npos;
}

bool contains(const std::vector<std::size_t>& sorted, std::size_t column) {
    return std::binary_search(sorted.begin(), sorted.end(), column);
}

struct AmountHead {
    bool parenthesized = false;
    bool bare = false; // digits alone, no sign, "$" or parenthesis
};

// The start of a grouped amount cut at its first comma: "(" first if at all, then a sign and a
// "$" in either order, then one to three digits, the first not a zero.
std::optional<AmountHead> amountHead(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    const bool parenthesized = text.starts_with('(');
    text.remove_prefix(parenthesized ? 1 : 0);
    bool signed_ = false;
    bool dollar = false;
    for (; !text.empty(); text.remove_prefix(1)) {
        if ((text.front() == '-' || text.front() == '+') && !signed_ && !parenthesized) {
            signed_ = true;
        } else if (text.front() == '$' && !dollar) {
            dollar = true;
        } else {
            break;
        }
    }
    const std::size_t digits = digitRun(text);
    if (digits == 0 || digits > 3 || digits != text.size() || text.front() == '0') {
        return std::nullopt;
    }
    return AmountHead{parenthesized, !parenthesized && !signed_ && !dollar};
}

// Whether a cell can stand in an amount column: empty, or a number written with the signs, "$",
// marks, spaces and paired parentheses of amounts, no letter ("INC" of "ACME, INC" is a split
// text) and no zero leading its digits ("041" is the piece of an amount, not one).
bool canBeAmount(std::string_view cell) {
    const std::string_view text = textops::trimmed(cell);
    if ((text.find('(') == std::string_view::npos) != (text.find(')') == std::string_view::npos)) {
        return false;
    }
    bool digit = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (isDigit(c)) {
            const bool leads = !digit && (at == 0 || !isDigit(text[at - 1]));
            if (leads && c == '0' && at + 1 < text.size() && isDigit(text[at + 1])) {
                return false;
            }
            digit = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return false;
        }
    }
    return text.empty() || digit;
}

// Whether a cell is a number as a whole: "(", a sign and "$" as amounts lead with, digits (grouped
// by commas in threes or not), decimals, and the ")" it opened with. Dates and codes are not.
bool isNumber(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
    }
    for (int lead = 0; lead < 2 && !text.empty(); ++lead) {
        if (text.front() == '-' || text.front() == '+' || text.front() == '$') {
            text.remove_prefix(1);
        }
    }
    const std::size_t whole = digitRun(text);
    const bool grouped = whole > 0 && whole <= 3 && text.substr(whole, 1) == ",";
    text.remove_prefix(whole);
    while (grouped && text.size() >= 4 && text.front() == ',' && digitRun(text.substr(1)) == 3) {
        text.remove_prefix(4);
    }
    std::size_t fraction = 0;
    if (!text.empty() && text.front() == '.') {
        fraction = digitRun(text.substr(1));
        text.remove_prefix(1 + fraction);
    }
    return text.empty() && (whole > 0 || fraction > 0);
}

// Whether a cell is a number of 1,000 or more written without a comma ("15000.00", "-$2500").
bool isUngroupedThousands(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    if (!isNumber(text) || text.find(',') != std::string_view::npos) {
        return false;
    }
    text.remove_prefix(std::min(text.find_first_of("0123456789"), text.size()));
    return digitRun(text) >= 4 && text.front() != '0';
}

enum class Group { none, inner, last };

// A digit group after a grouping comma: three digits alone (more may follow), or three digits
// ending the amount with its decimals and the closing parenthesis it opened with.
Group digitGroup(std::string_view cell, bool parenthesized) {
    std::string_view text = textops::trimmed(cell);
    if (digitRun(text) != 3) {
        return Group::none;
    }
    text.remove_prefix(3);
    if (text.empty()) {
        return Group::inner;
    }
    if (text.front() == '.') {
        text.remove_prefix(1 + digitRun(text.substr(1)));
    }
    // A sign may follow the last group: "234.50-", "234.50 DR".
    const std::string after = textops::lowercased(textops::trimmed(text));
    const bool signAfter = after.empty() || after == "-" || after == "dr" || after == "cr";
    return (parenthesized ? text == ")" : signAfter) ? Group::last : Group::none;
}

// Whether a piece ends an amount as its last group with cents ("234.50").
bool endsWithCents(std::string_view piece) {
    const std::string_view text = textops::trimmed(piece);
    return digitRun(text) == 3 && text.size() > 4 && text[3] == '.' && isDigit(text[4]);
}

// Whether a cut amount's group can stand as written in `column`: one led by a zero is a text's
// ("007", a code or a note) or nothing, never with cents ("093.50"): no program writes that value.
bool groupStands(std::string_view group, std::size_t column,
                 const std::vector<std::size_t>& textColumns) {
    const std::string_view text = textops::trimmed(group);
    return text.empty() || text.front() != '0' ||
           (text.size() == 3 && contains(textColumns, column));
}

// A row's fields and which were quoted: a quoted field is a value whole, never a piece.
struct Pieces {
    const Fields& fields;
    const std::vector<std::size_t>& quoted; // sorted

    [[nodiscard]] std::size_t size() const { return fields.size(); }
    [[nodiscard]] const std::string& operator[](std::size_t at) const { return fields[at]; }
    [[nodiscard]] bool loose(std::size_t at) const { return !contains(quoted, at); }
};

// Numbers of pieces a column may take, rising, off the heap: every row asks at every column.
class Spans {
public:
    Spans(std::initializer_list<std::size_t> spans) : m_count(spans.size()) {
        std::copy(spans.begin(), spans.end(), m_spans.begin());
    }
    void push(std::size_t span) { m_spans[m_count++] = span; }
    template <class Keep> void keepIf(Keep keep) {
        m_count = static_cast<std::size_t>(std::copy_if(begin(), end(), m_spans.begin(), keep) -
                                           m_spans.begin());
    }
    [[nodiscard]] std::size_t size() const { return m_count; }
    [[nodiscard]] std::size_t back() const { return m_spans[m_count - 1]; }
    [[nodiscard]] const std::size_t* begin() const { return m_spans.data(); }
    [[nodiscard]] const std::size_t* end() const { return m_spans.data() + m_count; }

private:
    std::array<std::size_t, kMaxPieces> m_spans{};
    std::size_t m_count = 0;
};

// The numbers of pieces, from `at` on, that read as one amount: 1 (the field alone) and, where
// the field starts a grouped amount, every run of its groups that ends it soundly.
Spans amountSpans(const Pieces& fields, std::size_t at) {
    Spans spans{1};
    const auto head = fields.loose(at) ? amountHead(fields[at]) : std::nullopt;
    if (!head) {
        return spans;
    }
    Group group = Group::inner;
    for (std::size_t next = at + 1; group == Group::inner && next < fields.size() &&
                                    next - at < kMaxPieces && fields.loose(next);
         ++next) {
        group = digitGroup(fields[next], head->parenthesized);
        // A parenthesized amount is one only once it closes.
        if (group == Group::last || (group == Group::inner && !head->parenthesized)) {
            spans.push(next - at + 1);
        }
    }
    return spans;
}

// Whether the pieces from `at` up to the row's last field join into one amount, of any number of
// groups, whose last carries its cents ("-$21", "234", "567.89"): the last field is then the memo.
bool joinsBeforeMemo(const Pieces& fields, std::size_t at) {
    if (fields.size() < at + 3) {
        return false;
    }
    const std::size_t span = fields.size() - 1 - at;
    const Spans spans = amountSpans(fields, at);
    return std::count(spans.begin(), spans.end(), span) > 0 && endsWithCents(fields[at + span - 1]);
}

std::size_t valueWidth(const Fields& fields) {
    const auto last = std::find_if_not(fields.rbegin(), fields.rend(), isBlank);
    return static_cast<std::size_t>(fields.rend() - last);
}

// The values a row holds with every amount's pieces joined as far as its groups go.
std::size_t joinedWidth(const Pieces& fields) {
    std::size_t width = 0;
    std::size_t values = 0;
    for (std::size_t at = 0; at < fields.size(); at += amountSpans(fields, at).back()) {
        ++values;
        width = isBlank(fields[at]) ? width : values;
    }
    return width;
}

void sortUnique(std::vector<std::size_t>& columns) {
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
}

// Counts kept by column, as far as the widest row a file has: none past it.
std::size_t countAt(const std::vector<std::size_t>& counts, std::size_t column) {
    return column < counts.size() ? counts[column] : 0;
}
void addCount(std::vector<std::size_t>& counts, std::size_t column, std::size_t count = 1) {
    counts.resize(std::max(counts.size(), column + 1));
    counts[column] += count;
}

// Whether a reading other than the fields as written exists: it needs an amount, where it stands
// as written and within the header's named columns, whose pieces can join.
bool canJoin(const Pieces& fields, const std::vector<std::size_t>& amountColumns,
             std::size_t limit) {
    return std::any_of(amountColumns.begin(), amountColumns.end(), [&](std::size_t column) {
        return column < limit && column + 1 < fields.size() &&
               amountSpans(fields, column).size() > 1;
    });
}

// Whether the free text at `at` may also hold the next field, an unsigned amount start, the
// amount then following it ("ORDER 5", "100", "250.00").
bool canAbsorb(const Pieces& fields, std::size_t at) {
    return at + 2 < fields.size() && fields.loose(at) && fields.loose(at + 1) &&
           !isBlank(fields[at]) && !isBlank(fields[at + 2]) &&
           (canBeAmount(fields[at + 2]) || amountHead(fields[at + 2])) &&
           amountHead(fields[at + 1]).value_or(AmountHead{}).bare;
}

// The readings of one row (CsvRowShape's rule), counted up to two. Between the columns where a
// reading can differ (amount columns, and free-text columns right before one), every field is a
// column of its own, so a reading is the number of pieces each of those columns takes.
class RowReadings {
public:
    struct Count {
        unsigned fitting = 0; // readings that fit the columns
        unsigned kept = 0;    // of those, the ones that end where the file's lines end
    };

    // Measured against the file's decision: the columns that may join are the amount columns,
    // and the reader's own amount columns must hold amounts. Where `absorb`, a free text right
    // before a reader's amount column that does not join may take that amount's start.
    RowReadings(const Pieces& fields, const CsvColumns& columns, const CsvFileDecision& decision,
                bool absorb)
        : m_fields(fields), m_columns(columns), m_decision(decision),
          m_lastValue(valueWidth(fields.fields)),
          m_endsBlank(fields.size() > 0 && isBlank(fields.fields.back())) {
        const std::size_t limit = decision.width ? decision.width->named : SIZE_MAX;
        const auto& joinable = decision.joinable; // sorted
        m_stops.assign(joinable.begin(), std::lower_bound(joinable.begin(), joinable.end(), limit));
        for (const std::size_t column : columns.textColumns) {
            if (absorb && column + 1 < limit && contains(columns.amountColumns, column + 1) &&
                !contains(joinable, column)) {
                m_stops.push_back(column);
            }
        }
        sortUnique(m_stops);
        // A reading that runs blank past the width further than the file's lines do comes last:
        // the most fields one may have is the width, or as far as the file's lines run blank.
        if (decision.width && decision.lineWidth) {
            const std::size_t named = decision.width->named;
            m_widest = std::max({named, *decision.lineWidth, decision.lineShown ? 0 : named + 1});
        }
    }

    [[nodiscard]] Count count() {
        return m_stops.empty() || m_stops[0] >= m_fields.size() ? Count{}
                                                                : countFrom(0, m_stops[0]);
    }

    struct Reading {
        Fields fields;
        std::vector<std::size_t> starts; // the piece each field starts at
        bool joined = false;             // an amount's pieces were joined
        bool absorbed = false;           // a free text took an amount's start

        // Where field `at` ends among the row's `pieces`.
        [[nodiscard]] std::size_t end(std::size_t at, std::size_t pieces) const {
            return at + 1 < starts.size() ? starts[at + 1] : pieces;
        }
    };

    // Up to `most` of the readings that fit (`kept`: that remain), in the order of rising spans:
    // the row as written first where it fits.
    [[nodiscard]] std::vector<Reading> readings(bool kept, std::size_t most) {
        std::vector<Reading> found;
        std::vector<Choice> path;
        collect(0, m_stops[0], kept, most, path, found);
        return found;
    }

private:
    struct Choice {
        std::size_t stop, at, span;
    };

    void collect(std::size_t stop, std::size_t at, bool kept, std::size_t most,
                 std::vector<Choice>& path, std::vector<Reading>& found) {
        for (const std::size_t span : spans(stop, at)) {
            if (found.size() >= most) {
                return;
            }
            const Step next = step(stop, at, span);
            const Count count = countOf(next);
            if ((kept ? count.kept : count.fitting) == 0) {
                continue;
            }
            path.push_back({stop, at, span});
            if (const auto* state = std::get_if<State>(&next)) {
                collect(state->stop, state->at, kept, most, path, found);
            } else {
                found.push_back(readingOf(path));
            }
            path.pop_back();
        }
    }

    [[nodiscard]] Reading readingOf(const std::vector<Choice>& path) const {
        Reading reading;
        std::size_t piece = 0;
        const auto copyUpTo = [&](std::size_t end) {
            for (; piece < end; ++piece) {
                reading.fields.push_back(m_fields[piece]);
                reading.starts.push_back(piece);
            }
        };
        for (const Choice& choice : path) {
            copyUpTo(choice.at);
            reading.fields.push_back(
                CsvRowShape::joinedPieces(m_fields.fields, choice.at, choice.span));
            reading.starts.push_back(choice.at);
            if (choice.span > 1) {
                (contains(m_decision.joinable, m_stops[choice.stop]) ? reading.joined
                                                                     : reading.absorbed) = true;
            }
            piece = choice.at + choice.span;
        }
        copyUpTo(m_fields.size());
        return reading;
    }

    struct State {
        std::size_t stop; // index into m_stops
        std::size_t at;   // the field its column starts at
    };
    using Step = std::variant<State, Count>; // at the row's end, the readings it completes

    // The numbers of pieces the column of `stop` may take from field `at` on.
    [[nodiscard]] Spans spans(std::size_t stop, std::size_t at) const {
        const std::size_t column = m_stops[stop];
        if (!contains(m_decision.joinable, column)) {
            return canAbsorb(m_fields, at) ? Spans{1, 2} : Spans{1};
        }
        Spans spans = amountSpans(m_fields, at);
        if (contains(m_columns.amountColumns, column) &&
            (!canBeAmount(m_fields[at]) ||
             (contains(m_columns.neededAmounts, column) && isBlank(m_fields[at])))) {
            spans.keepIf([](std::size_t span) { return span > 1; });
        }
        // A cut never leaves a piece that cannot stand as written: "(1" of "(1,412.95)", or a
        // group led by zero where no text may stand ("093" of a balance).
        if (spans.size() > 1) {
            const auto head = amountHead(m_fields[at]);
            const std::size_t longest = spans.back();
            spans.keepIf([&](std::size_t span) {
                const bool open = head && head->parenthesized && span == 1;
                return span == longest ||
                       (!open && groupStands(m_fields[at + span], column + 1, m_decision.texts));
            });
        }
        return spans;
    }

    // Where taking `span` pieces at the column of `stop` leads: the next such column, or the end
    // of the row, every field between them a column of its own.
    [[nodiscard]] Step step(std::size_t stop, std::size_t at, std::size_t span) const {
        const std::size_t nextField = at + span;
        const std::size_t nextColumn = m_stops[stop] + 1;
        if (stop + 1 < m_stops.size()) {
            const std::size_t gap = m_stops[stop + 1] - nextColumn;
            if (nextField + gap < m_fields.size()) {
                return State{stop + 1, nextField + gap};
            }
        }
        const std::size_t width = nextColumn + (m_fields.size() - nextField);
        // Past the last stop, the last value lands `m_lastValue - nextField` columns on.
        const std::optional<CsvHeaderWidth>& header = m_decision.width;
        const bool withinHeader = !header || m_lastValue <= nextField ||
                                  nextColumn + (m_lastValue - nextField) <= header->named;
        if (!withinHeader || width < m_columns.requiredFields) {
            return Count{};
        }
        const bool dropped = m_widest && width > *m_widest && m_endsBlank;
        return Count{1, dropped ? 0U : 1U};
    }

    [[nodiscard]] Count countOf(const Step& next) {
        const auto* state = std::get_if<State>(&next);
        return state ? countFrom(state->stop, state->at) : std::get<Count>(next);
    }

    Count countFrom(std::size_t stop, std::size_t at) {
        // A column's field lies at most a run of pieces past where it stands as written, so few
        // of the stops and fields are ever reached.
        const std::uint64_t key = (static_cast<std::uint64_t>(stop) << 32U) | at;
        if (const auto known = m_counts.find(key); known != m_counts.end()) {
            return known->second;
        }
        Count total;
        for (const std::size_t span : spans(stop, at)) {
            const Count count = countOf(step(stop, at, span));
            total.fitting = std::min(2U, total.fitting + count.fitting);
            total.kept = std::min(2U, total.kept + count.kept);
        }
        m_counts.emplace(key, total);
        return total;
    }

    Pieces m_fields;
    const CsvColumns& m_columns;
    const CsvFileDecision& m_decision;
    std::optional<std::size_t> m_widest;
    std::size_t m_lastValue; // the fields up to the last one with a value
    bool m_endsBlank;
    std::vector<std::size_t> m_stops; // the columns where readings can differ, in order
    std::unordered_map<std::uint64_t, Count> m_counts; // by stop and field
};

// The most readings compared for what the reader takes from them; a row with more is named.
constexpr std::size_t kComparedReadings = 8;

std::string trimmedPieces(const Fields& fields, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t piece = from; piece < to; ++piece) {
        text += (piece == from ? "" : ",") + std::string(textops::trimmed(fields[piece]));
    }
    return text;
}

// The row named for two readings of the pieces `from` to `to`: one amount, or a value each.
CsvRowAlignment namedForPieces(const Fields& fields, std::size_t from, std::size_t to) {
    std::vector<std::string> apart;
    for (std::size_t piece = from; piece < to; ++piece) {
        apart.emplace_back(textops::trimmed(fields[piece]));
    }
    const std::string whole = trimmedPieces(fields, from, to);
    return CsvRowAlignment{CsvRowFit::ambiguousAmount, {}, whole, {{whole}, apart}};
}

// The row named for two readings of the first amount in `columns` (sorted) whose run of `span`
// pieces, two or more, `joins(column, span, longest)`.
template <class Columns, class Joins>
std::optional<CsvRowAlignment> namedForJoin(const Pieces& pieces, const Columns& columns,
                                            Joins joins) {
    for (const std::size_t column : columns) {
        const Spans spans = column < pieces.size() ? amountSpans(pieces, column) : Spans{1};
        for (const std::size_t span : spans) {
            if (span > 1 && joins(column, span, spans.back())) {
                return namedForPieces(pieces.fields, column, column + span);
            }
        }
    }
    return std::nullopt;
}

// The fields with the `span` pieces from `at` on joined again into one.
Fields withPiecesJoined(const Fields& fields, std::size_t at, std::size_t span) {
    Fields joined = fields;
    joined[at] = CsvRowShape::joinedPieces(fields, at, span);
    joined.erase(joined.begin() + at + 1, joined.begin() + at + span);
    return joined;
}

// Where two readings part, as written, and the values each makes of it: between the last piece
// both start a field at before they differ and the first both start one at after.
void describeParting(const Fields& fields, const RowReadings::Reading& one,
                     const RowReadings::Reading& other, CsvRowAlignment& alignment) {
    if (one.starts == other.starts) {
        return;
    }
    // Both start at field 0 and rise: they share their starts from each end to where they part.
    const auto& a = one.starts;
    const auto& b = other.starts;
    const auto [oneAfter, otherAfter] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::size_t from = *std::prev(oneAfter);
    const auto shared = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first;
    const std::size_t to = shared == a.rbegin() ? fields.size() : *std::prev(shared);
    alignment.amountText = trimmedPieces(fields, from, to);
    // The reading whose first value takes more pieces comes first: "1,500" and "850", then "1"
    // and "500,850".
    const auto end = [&](auto next, const auto& starts) {
        return next == starts.end() ? fields.size() : *next;
    };
    const auto order =
        end(otherAfter, b) > end(oneAfter, a) ? std::array{&other, &one} : std::array{&one, &other};
    for (const RowReadings::Reading* reading : order) {
        std::vector<std::string>& values = alignment.readings.emplace_back();
        for (std::size_t at = 0; at < reading->starts.size(); ++at) {
            const std::size_t start = reading->starts[at];
            if (start >= from && start < to) {
                values.push_back(
                    trimmedPieces(fields, start, std::min(reading->end(at, fields.size()), to)));
            }
        }
    }
}

// Whether the readings give the reader what `first` does: they differ only in columns it skips.
bool takeAlike(const RowReadings::Reading& first, const std::vector<RowReadings::Reading>& readings,
               const std::vector<std::size_t>& takenColumns) {
    const auto cell = [](const RowReadings::Reading& reading, std::size_t column) {
        return column < reading.fields.size() ? textops::trimmed(reading.fields[column])
                                              : std::string_view();
    };
    const auto alike = [&](const RowReadings::Reading& r) {
        return !r.absorbed &&
               std::all_of(takenColumns.begin(), takenColumns.end(), [&](std::size_t column) {
                   return cell(r, column) == cell(first, column);
               });
    };
    return !takenColumns.empty() && !first.absorbed &&
           std::all_of(readings.begin(), readings.end(), alike);
}

// Whether the reader's amount columns hold cells that can be amounts, the needed ones filled.
bool amountCellsFit(const Fields& fields, const CsvColumns& columns) {
    return std::all_of(
        columns.amountColumns.begin(), columns.amountColumns.end(), [&](std::size_t column) {
            return column >= fields.size() ||
                   (canBeAmount(fields[column]) &&
                    !(contains(columns.neededAmounts, column) && isBlank(fields[column])));
        });
}

// Whether the pieces from `from` to `to` are written as one sum of money is: "$" before the
// first, and three digits with their cents ending it ("-$1", "234.50"). A sign alone is no such
// mark (a spreadsheet writes "-6" and a balance of "407.39" side by side) unless `signLeads`: the
// file writes its amounts so, and the row holds no such balance as the others do.
bool writtenAsFigure(const Pieces& pieces, std::size_t from, std::size_t to,
                     bool signLeads = false) {
    const std::string_view first = textops::trimmed(pieces[from]);
    return amountHead(first) && endsWithCents(pieces[to - 1]) &&
           (hasDollar(first) || (signLeads && (first[0] == '-' || first[0] == '+')));
}

// Whether every amount a reading joins is written as one figure is.
bool joinsFigures(const Pieces& pieces, const RowReadings::Reading& reading) {
    for (std::size_t at = 0; at < reading.starts.size(); ++at) {
        const std::size_t end = reading.end(at, pieces.size());
        if (end - reading.starts[at] > 1 && !writtenAsFigure(pieces, reading.starts[at], end)) {
            return false;
        }
    }
    return true;
}

// Whether `reading` joins every run of pieces `other` joins, as `other` joins it.
bool keepsJoins(const RowReadings::Reading& reading, const RowReadings::Reading& other,
                std::size_t pieces) {
    for (std::size_t at = 0; at < other.starts.size(); ++at) {
        const std::size_t start = other.starts[at];
        const std::size_t end = other.end(at, pieces);
        if (end - start < 2) {
            continue;
        }
        const auto own = std::lower_bound(reading.starts.begin(), reading.starts.end(), start);
        if (own == reading.starts.end() || *own != start ||
            reading.end(static_cast<std::size_t>(own - reading.starts.begin()), pieces) != end) {
            return false;
        }
    }
    return true;
}

// The row named for two readings where an amount typed bare as one sum of money is ("$1,050.00"),
// in any column but a text's, cannot be taken joined: in a file that quotes its grouped amounts,
// whose bare commas part values, or where the join leaves the row short of a column it needs.
std::optional<CsvRowAlignment> typedFigure(const Pieces& pieces, const CsvFileDecision& decision,
                                           bool signLeads = false) {
    const std::size_t limit = decision.width ? decision.width->named : SIZE_MAX;
    std::vector<std::size_t> columns(std::min(limit, pieces.size()));
    std::iota(columns.begin(), columns.end(), std::size_t{0});
    return namedForJoin(pieces, columns, [&](auto column, auto span, auto most) {
        return span == most && !contains(decision.texts, column) &&
               writtenAsFigure(pieces, column, column + span, signLeads);
    });
}

// The row named for its two readings where, one blank past the width (`named`) as written,
// joining one amount's bare pieces fits the width exactly. Asked of rows without a stray quote.
std::optional<CsvRowAlignment> exactJoin(const Fields& fields, const CsvQuotes& quotes,
                                         const CsvColumns& columns, std::size_t named) {
    if (quotes.unclosed || fields.size() != named + 1 || !isBlank(fields.back())) {
        return std::nullopt;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    return namedForJoin(pieces, columns.amountColumns, [&](auto column, auto span, auto) {
        return span == 2 && column + 1 < named &&
               amountCellsFit(withPiecesJoined(fields, column, 2), columns);
    });
}

// The values a row holds after its last word or text column.
std::size_t valuesAfterText(const Fields& fields, const std::vector<std::size_t>& textColumns) {
    const std::size_t text = textColumns.empty() ? 0 : textColumns.back() + 1;
    std::size_t word = fields.size(); // past the last field with a letter, if after the text
    while (word > text && !textops::containsLetter(fields[word - 1])) {
        --word;
    }
    const std::size_t width = valueWidth(fields);
    return width - std::min(width, std::max(text, word));
}

} // namespace

CsvHeaderWidth CsvHeaderWidth::of(const std::vector<std::string>& cells) {
    const std::size_t named = valueWidth(cells);
    return {named == 0 ? cells.size() : named, cells.size()};
}

bool CsvRowShape::hasValuesPast(const Fields& fields, std::size_t width) {
    return valueWidth(fields) > width;
}

std::string CsvRowShape::joinedPieces(const Fields& fields, std::size_t at, std::size_t span) {
    std::string text = fields[at];
    for (std::size_t next = at + 1; next < at + span; ++next) {
        text += ',' + fields[next];
    }
    return text;
}

std::optional<std::size_t> CsvRowShape::amountStart(const Fields& fields, std::size_t at,
                                                    const std::vector<std::size_t>& quoted) {
    const Pieces pieces{fields, quoted};
    if (at >= fields.size() || !pieces.loose(at)) {
        return std::nullopt;
    }
    // Back over whole groups to the amount's start.
    for (std::size_t start = at; start > 0 && at - start < kMaxPieces; --start) {
        if (!pieces.loose(start - 1)) {
            return std::nullopt;
        }
        if (const auto head = amountHead(fields[start - 1])) {
            const bool continues = digitGroup(fields[at], head->parenthesized) != Group::none;
            return continues ? std::optional(start - 1) : std::nullopt;
        }
        if (digitGroup(fields[start - 1], false) != Group::inner) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

CsvRowShape::CsvRowShape(CsvColumns columns, const std::vector<CsvRowView>& rows)
    : m_columns(std::move(columns)) {
    if (m_columns.header) {
        m_columns.header->fields = std::max(m_columns.header->fields, m_columns.header->named);
    }
    for (auto* list : {&m_columns.amountColumns, &m_columns.neededAmounts, &m_columns.textColumns,
                       &m_columns.readColumns}) {
        std::sort(list->begin(), list->end());
    }
    decideWidth(rows);
    decideGrouping(rows);
}

bool CsvRowShape::isPlain(const Fields& fields, const CsvQuotes& quotes,
                          const std::vector<std::size_t>& joinable, std::size_t named) const {
    // A row whose amount columns hold words has its fields shifted (a comma in a text), and
    // shows nothing of the file's columns.
    return !quotes.stray && !hasValuesPast(fields, named) &&
           !canJoin({fields, quotes.quotedFields}, joinable, named) &&
           amountCellsFit(fields, {std::nullopt, 0, m_columns.amountColumns, {}, {}, {}, false});
}

void CsvRowShape::decideWidth(const std::vector<CsvRowView>& rows) {
    const std::size_t headerLimit = m_columns.header ? m_columns.header->named : SIZE_MAX;
    for (const CsvRowView& row : rows) {
        for (const std::size_t column : row.quotes.quotedFields) {
            m_decision.quoted =
                m_decision.quoted ||
                (!row.quotes.stray && column < row.fields.size() && isNumber(row.fields[column]) &&
                 row.fields[column].find(',') != std::string::npos);
        }
    }
    const std::vector<std::size_t> amountColumns =
        m_decision.quoted ? std::vector<std::size_t>{} : m_columns.amountColumns;
    // The kinds of value the plain rows hold, column by column: a column where none holds a
    // word may hold an amount's pieces as well (a balance the reader skips).
    for (const CsvRowView& row : rows) {
        if (!isPlain(row.fields, row.quotes, amountColumns, headerLimit)) {
            continue;
        }
        m_words.resize(std::max(m_words.size(), row.fields.size()));
        m_numbers.resize(m_words.size());
        for (std::size_t column = 0; column < row.fields.size(); ++column) {
            if (!isBlank(row.fields[column])) {
                ++(isNumber(row.fields[column]) ? m_numbers : m_words)[column];
            }
        }
    }
    // A text may stand where the reader reads one, and where plain rows hold words; an amount's
    // pieces may join anywhere else, but for a reader that reads no amount.
    m_decision.joinable = amountColumns;
    m_decision.texts = m_columns.textColumns;
    const std::size_t widest = m_columns.header ? headerLimit : m_words.size();
    for (std::size_t column = 0; column < std::max(widest, m_words.size()); ++column) {
        if (countAt(m_words, column) > 0) {
            m_decision.texts.push_back(column);
        } else if (column < widest && !amountColumns.empty() &&
                   !contains(m_columns.textColumns, column)) {
            m_decision.joinable.push_back(column);
        }
    }
    sortUnique(m_decision.texts);
    sortUnique(m_decision.joinable);

    // Without a header the width is that of the widest plain row, as a column some rows leave
    // off (a balance) still is one, and so is one it leaves blank before its last field: only
    // that last one can be where its line ends. Without plain rows, the width most rows have with
    // every amount's pieces joined, the narrower of a tie. The first line is a row like any other.
    m_decision.width = m_columns.header;
    std::optional<std::size_t> plainWidth;
    for (const CsvRowView& row : rows) {
        if (!isPlain(row.fields, row.quotes, m_decision.joinable, headerLimit)) {
            continue;
        }
        const std::size_t last = m_columns.header ? 0 : row.fields.size() - 1;
        plainWidth = std::max({plainWidth.value_or(0), valueWidth(row.fields), last});
        if (!m_columns.header && !m_columns.textColumns.empty()) {
            m_valuesAfterText = std::max(m_valuesAfterText.value_or(0),
                                         valuesAfterText(row.fields, m_columns.textColumns));
        }
    }
    if (!m_decision.width) {
        std::optional<std::size_t> named = plainWidth;
        if (!named) {
            std::map<std::size_t, std::size_t> joinedWidths; // rows by width
            for (const CsvRowView& row : rows) {
                if (!row.quotes.stray) {
                    ++joinedWidths[joinedWidth({row.fields, row.quotes.quotedFields})];
                }
            }
            for (const auto& [width, count] : joinedWidths) {
                if (!named || count > joinedWidths[*named]) {
                    named = width;
                }
            }
        }
        if (!named) {
            return;
        }
        const std::size_t width = std::max(*named, m_columns.requiredFields);
        m_decision.width = CsvHeaderWidth{width, width};
    }
    // The line ending: how far plain rows run blank past the width, the width itself where
    // none does and one fills it; without plain rows, how far any row does.
    const std::size_t named = m_decision.width->named;
    std::optional<std::size_t>& lineWidth = m_decision.lineWidth;
    bool plainFills = false;
    std::optional<std::size_t> pastWidth; // of the rows that run past it
    bool pastAlike = true;                // whether they all run as far
    bool valuesPast = false;
    // A blank past the width ends the file's lines where a row that reads only as written ends
    // so, or where every line does; a row whose as-written reading needs it, and that fits the
    // width exactly joined, does not show it alone.
    bool everyLine = !rows.empty();
    for (const CsvRowView& row : rows) {
        const bool plain = (plainWidth || row.fields.size() > named) &&
                           isPlain(row.fields, row.quotes, m_decision.joinable, named);
        const bool counts =
            plainWidth ? plain : !row.quotes.stray && !hasValuesPast(row.fields, named);
        plainFills = plainFills || (plainWidth && counts && row.fields.size() == named);
        valuesPast = valuesPast || (!row.quotes.stray && hasValuesPast(row.fields, named));
        everyLine = everyLine && plain && row.fields.size() > named;
        if (row.fields.size() > named) {
            pastAlike = pastAlike && pastWidth.value_or(row.fields.size()) == row.fields.size();
            pastWidth = row.fields.size();
            m_tailEndsLines =
                m_tailEndsLines || (plain && !exactJoin(row.fields, row.quotes, m_columns, named));
            if (counts) {
                m_plainTails += plainWidth ? 1 : 0;
                lineWidth = std::max(lineWidth.value_or(0), row.fields.size());
            }
        }
    }
    m_tailEndsLines = m_tailEndsLines || everyLine;
    m_decision.lineShown =
        m_plainTails > 0 || (!plainWidth && pastWidth && pastAlike && !valuesPast);
    if (!lineWidth && plainFills) {
        lineWidth = named;
    }
    // Where lines end in their empty memo, a wider row has its sum cut, not blanks of its own.
    if (linesEndInMemo(rows)) {
        lineWidth = named;
        m_decision.lineShown = true;
    }
}

bool CsvRowShape::linesEndInMemo(const std::vector<CsvRowView>& rows) const {
    const std::optional<CsvHeaderWidth>& header = m_columns.header;
    if (!header || header->fixed || header->fields != header->named ||
        !contains(m_columns.textColumns, header->named - 1)) {
        return false;
    }
    const std::size_t named = header->named;
    // The column right before the memo, where a sum's pieces may join: the reader's amount, or a
    // column the file's plain rows leave to figures.
    const std::size_t amount = named >= 2 ? named - 2 : 0;
    const bool joins = named >= 2 && (contains(m_columns.amountColumns, amount) ||
                                      contains(m_decision.joinable, amount));
    bool fills = false;
    for (const CsvRowView& row : rows) {
        if (row.quotes.stray) {
            continue;
        }
        const bool blank = !row.fields.empty() && isBlank(row.fields.back());
        if (blank && row.fields.size() == named) {
            fills = true;
        } else if (!blank || row.fields.size() <= named || !joins ||
                   !joinsBeforeMemo({row.fields, row.quotes.quotedFields}, amount)) {
            return false;
        }
    }
    return fills;
}

void CsvRowShape::decideGrouping(const std::vector<CsvRowView>& rows) {
    bool quotedNumber = false;
    bool looseWord = false;
    for (const CsvRowView& row : rows) {
        for (std::size_t column = 0; column < row.fields.size() && !row.quotes.stray; ++column) {
            const std::string& field = row.fields[column];
            const bool number = isNumber(field);
            if (number) {
                addCount(hasDollar(field) ? m_dollarNumbers : m_bareNumbers, column);
            }
            if (row.quotes.unclosed || isBlank(field)) {
                continue;
            }
            if (contains(row.quotes.quotedFields, column)) {
                quotedNumber = quotedNumber || number;
                addCount(m_quotedTexts, column, number ? 0 : 1);
            } else {
                looseWord = looseWord || !number;
                addCount(m_looseValues, column);
            }
        }
    }
    m_quotesByKind = !quotedNumber && !looseWord &&
                     std::any_of(m_quotedTexts.begin(), m_quotedTexts.end(),
                                 [](std::size_t count) { return count > 0; });
    for (const std::size_t column : m_columns.amountColumns) {
        m_bareAmounts += countAt(m_bareNumbers, column);
    }
    bool weak = false;
    for (const CsvRowView& row : rows) {
        if (row.quotes.stray) {
            continue;
        }
        // A cut amount never leaves four digits in one piece: such a value was written whole.
        // Outside the reader's amount columns only one with cents counts: "2023" may be a year.
        for (const std::size_t column : m_decision.joinable) {
            if (column < row.fields.size() && isUngroupedThousands(row.fields[column]) &&
                (contains(m_columns.amountColumns, column) ||
                 row.fields[column].find('.') != std::string::npos)) {
                m_decision.ungrouped = true;
            }
        }
        const RowEvidence evidence = evidenceOf(row.fields, row.quotes);
        m_decision.unstandable = m_decision.unstandable || evidence.strong;
        weak = weak || evidence.weak;
        // Without a header, a row is as wide as its values: one whose amount is typed bare widens
        // the file only as written.
        if (!m_columns.header && m_decision.quoted &&
            isPlain(row.fields, row.quotes, m_decision.joinable, SIZE_MAX) &&
            !typedFigure({row.fields, row.quotes.quotedFields}, m_decision, true)) {
            m_untypedWidth = std::max({m_untypedWidth, valueWidth(row.fields),
                                       row.fields.empty() ? 0 : row.fields.size() - 1});
        }
    }
    m_decision.groups = m_decision.unstandable || (weak && !m_decision.ungrouped);
}

CsvRowShape::RowEvidence CsvRowShape::evidenceOf(const Fields& fields,
                                                 const CsvQuotes& quotes) const {
    RowEvidence evidence;
    if (quotes.unclosed || m_decision.joinable.empty()) {
        return evidence;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    bool zeroLed = false; // a group led by zero after an amount's start
    for (std::size_t column = 1; column < fields.size() && !evidence.strong; ++column) {
        const auto start = amountStart(fields, column, quotes.quotedFields);
        if (!start) {
            continue;
        }
        zeroLed = zeroLed || textops::trimmed(fields[column]).front() == '0';
        // A group led by zero where no text may stand is no value of its own ("093" of a
        // balance, "093.50" anywhere), nor are the halves of a split "(1,412.95)". In a note
        // ("007") it is a text as well as a group, and shows nothing.
        const auto head = amountHead(fields[*start]);
        evidence.strong =
            !groupStands(fields[column], column, m_decision.texts) ||
            (head && head->parenthesized && digitGroup(fields[column], true) == Group::last);
        if (!contains(m_decision.joinable, *start)) {
            continue;
        }
        // Bare digits after an amount whose column carries "$" on other rows, and never a bare
        // number, are unlike a value of their own where their own column holds no bare number
        // on other rows and holds amounts with "$", or is an amount column of a file that writes
        // every other amount with "$". The "$" before them says only that the piece it leads is
        // money: a note or a text may hold digits all the same.
        const auto elsewhere = [&](const std::vector<std::size_t>& counts, std::size_t at,
                                   bool own) { return countAt(counts, at) - (own ? 1 : 0); };
        // Digits led by zero that stand as a text ("007") show nothing.
        const bool number = isNumber(fields[column]) && textops::trimmed(fields[column])[0] != '0';
        const bool unlike = hasDollar(fields[*start]) && number && !hasDollar(fields[column]) &&
                            elsewhere(m_dollarNumbers, *start, isNumber(fields[*start])) > 0 &&
                            elsewhere(m_bareNumbers, *start, false) == 0 &&
                            elsewhere(m_bareNumbers, column, true) == 0 &&
                            (elsewhere(m_dollarNumbers, column, false) > 0 ||
                             (contains(m_columns.amountColumns, column) && m_bareAmounts == 1));
        evidence.weak = evidence.weak || unlike;
    }
    const std::size_t limit = m_decision.width ? m_decision.width->named : SIZE_MAX;
    if (evidence.strong || !canJoin(pieces, m_decision.joinable, limit)) {
        return evidence;
    }
    // The first reading that fits is the row as written where that fits: a join there leaves
    // every reading that fits joined.
    const auto first = RowReadings(pieces, m_columns, m_decision, false).readings(false, 1);
    const bool onlyJoined = !first.empty() && first.front().joined;
    // A cell that cannot stand as written reads only joined, and so does a group led by zero
    // that every reading of its row joins. A row that fits only joined for its width says
    // nothing of the others otherwise: it might hold a value too many.
    evidence.strong = onlyJoined && (zeroLed || !amountCellsFit(fields, m_columns));
    return evidence;
}

bool CsvRowShape::loneBlankTail(const Fields& fields, const CsvQuotes& quotes) const {
    if (!m_decision.width || m_plainTails != 1) {
        return false;
    }
    // Its text holding a comma, the row would end at the width like the others: it fits so
    // where, as written, it puts a number in a column the plain rows hold only words in.
    const std::size_t named = m_decision.width->named;
    if (fields.size() != named + 1 || named < m_columns.requiredFields ||
        valueWidth(fields) != named || !quotes.quotedFields.empty() ||
        !isPlain(fields, quotes, m_decision.joinable, named)) {
        return false;
    }
    for (const std::size_t text : m_columns.textColumns) {
        // A comma in a text is mostly followed by a space: "CHECK, 1043".
        if (text + 1 >= named || fields[text + 1].substr(0, 1) != " " ||
            !amountCellsFit(withPiecesJoined(fields, text, 2), m_columns)) {
            continue;
        }
        for (std::size_t column = text + 1; column < named; ++column) {
            // The row itself is one of the plain rows counted: its number is the only one.
            if (isNumber(fields[column]) && countAt(m_words, column) > 0 &&
                countAt(m_numbers, column) == 1) {
                return true;
            }
        }
    }
    return false;
}

std::optional<CsvRowAlignment> CsvRowShape::doubtedAsWritten(const Fields& fields,
                                                             const CsvQuotes& quotes) const {
    if (quotes.unclosed || quotes.stray || !m_decision.width) {
        return std::nullopt;
    }
    const std::size_t named = m_decision.width->named;
    // A blank past the width that ends no other line, where joining one amount fills the width: in
    // a file that groups, it is no more the row's line ending than the comma is a grouping one.
    const bool doubtsTail = (m_decision.quoted || m_decision.groups) && !m_tailEndsLines &&
                            (m_plainTails > 0 || !m_decision.lineShown);
    if (auto joined = doubtsTail ? exactJoin(fields, quotes, m_columns, named) : std::nullopt) {
        return joined;
    }
    // A file that quotes its texts and no number contradicts a reading that puts a bare number
    // where it quotes a text: where joining an amount's pieces puts a quoted text or nothing
    // there instead, the row reads two ways.
    std::vector<std::size_t> contradicted;
    for (std::size_t column = 0; column < fields.size() && m_quotesByKind; ++column) {
        if (!contains(quotes.quotedFields, column) && isNumber(fields[column]) &&
            countAt(m_quotedTexts, column) > 0 &&
            countAt(m_looseValues, column) <= countAt(m_quotedTexts, column)) {
            contradicted.push_back(column);
        }
    }
    if (contradicted.empty()) {
        return std::nullopt;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    return namedForJoin(pieces, m_columns.amountColumns, [&](auto column, auto span, auto) {
        if (column >= named) {
            return false;
        }
        const Fields joined = withPiecesJoined(fields, column, span);
        const auto resolved = [&](std::size_t at) {
            return at <= column || at >= joined.size() || isBlank(joined[at]) ||
                   contains(quotes.quotedFields, at + span - 1);
        };
        return std::all_of(contradicted.begin(), contradicted.end(), resolved) &&
               joined.size() >= m_columns.requiredFields && valueWidth(joined) <= named &&
               amountCellsFit(joined, m_columns);
    });
}

std::optional<CsvRowAlignment> CsvRowShape::widerThanItsFile(const Fields& fields,
                                                             const CsvQuotes& quotes) const {
    if (!m_valuesAfterText || quotes.unclosed || quotes.stray) {
        return std::nullopt;
    }
    const std::size_t after = valuesAfterText(fields, m_columns.textColumns);
    if (after <= *m_valuesAfterText) {
        return std::nullopt;
    }
    // The values after the text start where its amount stands, the others right after it.
    const std::size_t first = valueWidth(fields) - after;
    const Pieces pieces{fields, quotes.quotedFields};
    return namedForJoin(pieces, m_columns.amountColumns, [&](auto column, auto span, auto most) {
        return span == most && column >= first && contains(m_decision.joinable, column) &&
               after - (span - 1) <= *m_valuesAfterText;
    });
}

CsvRowAlignment CsvRowShape::align(const Fields& fields, const CsvQuotes& quotes) const {
    CsvRowAlignment decided = alignAsDecided(fields, quotes);
    if (decided.fit != CsvRowFit::asWritten) {
        return decided;
    }
    auto wider = widerThanItsFile(fields, quotes);
    return wider ? *std::move(wider)
                 : doubtedAsWritten(fields, quotes).value_or(std::move(decided));
}

CsvRowAlignment CsvRowShape::alignAsDecided(const Fields& fields, const CsvQuotes& quotes) const {
    const std::optional<CsvHeaderWidth>& width = m_decision.width;
    const bool over = width && hasValuesPast(fields, width->named);
    const bool extra = over || (!quotes.unclosed && loneBlankTail(fields, quotes));
    const CsvRowAlignment standing{
        extra ? CsvRowFit::extraValues : CsvRowFit::asWritten, {}, {}, {}};
    if (quotes.unclosed) {
        return standing;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    // Without a header, an amount typed bare with a sign, as the file's quoted ones are, reads
    // two ways where only its pieces apart widen the row past the file's other rows.
    if (m_decision.quoted) {
        const bool signLeads = !m_columns.header && width && valueWidth(fields) > m_untypedWidth;
        return typedFigure(pieces, m_decision, signLeads).value_or(standing);
    }
    // A free text may take an amount's start only where the row is in question anyway: it can
    // join, or runs past the width. Any other row, or in a file that joins none, reads as written.
    if (m_decision.joinable.empty() ||
        (!over && !canJoin(pieces, m_decision.joinable, width ? width->named : SIZE_MAX))) {
        return standing;
    }
    RowReadings readings(pieces, m_columns, m_decision, true);
    const RowReadings::Count count = readings.count();
    if (count.fitting == 0) {
        return standing;
    }
    // The readings that fit, those that end where the file's lines end where there are any, up to
    // one more than are ever compared.
    const auto found = readings.readings(count.kept > 0, kComparedReadings + 1);
    const bool asWrittenFits = !found.front().joined && !found.front().absorbed;
    // Pieces written as one sum of money is ("$1", "234.50") speak for their join, unless the file
    // writes its thousands without a comma and the row fits as written: then they stand as written.
    if (asWrittenFits && found.size() == 1) {
        return m_decision.ungrouped ? standing : typedFigure(pieces, m_decision).value_or(standing);
    }
    // The join whose every amount is written as one sum of money is, where one is, speaks for those
    // pieces only: where another reading joins them too and more besides, the row reads two ways.
    const auto isFigure = [&](const RowReadings::Reading& reading) {
        return reading.joined && !reading.absorbed && joinsFigures(pieces, reading);
    };
    const auto figureAt = std::find_if(found.begin(), found.end(), isFigure);
    // The widest such reading, which names the row the most plainly.
    const auto widerJoin = std::find_if(found.rbegin(), found.rend(), [&](const auto& r) {
        return figureAt != found.end() && &r != &*figureAt && !r.absorbed &&
               keepsJoins(r, *figureAt, fields.size());
    });
    const bool figureSeen = !(m_decision.ungrouped && asWrittenFits) && figureAt != found.end() &&
                            std::count_if(found.begin(), found.end(), isFigure) == 1;
    const bool figure =
        figureSeen && widerJoin == found.rend() && found.size() <= kComparedReadings;
    // A row with a quote out of place is no evidence for the file, but is for itself.
    const RowEvidence own = quotes.stray ? evidenceOf(fields, quotes) : RowEvidence{};
    // Blanks the row leaves past the width, where the file does not show its lines running so
    // far, are the row's own line ending: as written the row reads, but no surer than joined.
    const bool ownEnding =
        asWrittenFits && !m_decision.lineShown && width && fields.size() > width->named;
    // A sum of money picks its join only where the row as written fits neither the header nor
    // its file's lines; where it does, the row reads two ways.
    const bool figureSpeaks =
        figureSeen && (!asWrittenFits || (ownEnding && fields.size() > width->fields));
    const bool spoken = m_decision.groups || own.strong || own.weak || figureSpeaks;
    // Under a header or a reader's fixed columns, a row with values past them reads as written
    // too where the reader reads past them: one more reading, never a join by default.
    const bool byPosition = over && m_columns.header && !m_columns.namesExtraValues;
    if (!spoken && ((asWrittenFits && !ownEnding && !figureSeen) ||
                    found.size() > kComparedReadings || (byPosition && m_decision.ungrouped))) {
        return standing;
    }
    // Digits unlike their own column's join where one join fits; a file that shows grouping by a
    // cell that cannot stand as written names a row that reads two ways.
    const auto joined = [](const auto& reading) { return reading.joined; };
    if (spoken && !m_decision.unstandable && !own.strong && !m_decision.ungrouped && !byPosition &&
        std::none_of(found.begin(), found.end(), [](const auto& r) { return r.absorbed; }) &&
        (figure || std::count_if(found.begin(), found.end(), joined) == 1)) {
        const auto& join = figure ? *figureAt : *std::find_if(found.begin(), found.end(), joined);
        return CsvRowAlignment{CsvRowFit::regrouped, join.fields, {}, {}};
    }
    RowReadings::Reading written{fields, std::vector<std::size_t>(fields.size()), false, false};
    std::iota(written.starts.begin(), written.starts.end(), std::size_t{0});
    // A join that gives the reader what the row as written gives it is the same row; so is the
    // one reading that fits, where nothing speaks against a join. A text that took an amount's
    // start only casts doubt and is never read.
    const bool alike =
        spoken ? !found.front().absorbed &&
                     (found.size() == 1 || (found.size() <= kComparedReadings &&
                                            takeAlike(found.front(), found, m_columns.readColumns)))
               : takeAlike(written, found, m_columns.readColumns) ||
                     (!m_decision.ungrouped && found.size() == 1 && !found.front().absorbed);
    if (!byPosition && alike) {
        return asWrittenFits ? standing
                             : CsvRowAlignment{CsvRowFit::regrouped, found.front().fields, {}, {}};
    }
    CsvRowAlignment named{CsvRowFit::ambiguousAmount, {}, {}, {}};
    if (figureSeen && (widerJoin != found.rend() || asWrittenFits)) {
        describeParting(fields, *figureAt, widerJoin != found.rend() ? *widerJoin : found.front(),
                        named);
    } else {
        // A single reading fits only joined.
        const bool single = found.size() == 1;
        describeParting(fields, single ? written : found[0], found[single ? 0 : 1], named);
    }
    return named;
}

} // namespace tallyfern
