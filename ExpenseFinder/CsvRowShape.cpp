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

// A start and twelve groups run past 10^36: no amount goes further, and a longer run of digit
// groups is not joined.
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

struct AmountHead {
    bool parenthesized = false;
    bool bare = false; // digits alone, no sign, "$" or parenthesis
};

// The start of a grouped amount cut at its first comma: "(" first if at all, then a sign and a
// "$" in either order, then one to three digits, the first not a zero.
std::optional<AmountHead> amountHead(std::string_view cell) {
    std::string_view text = textops::trimmed(cell);
    const bool parenthesized = !text.empty() && text.front() == '(';
    if (parenthesized) {
        text.remove_prefix(1);
    }
    bool signed_ = false;
    bool dollar = false;
    while (!text.empty()) {
        if ((text.front() == '-' || text.front() == '+') && !signed_ && !parenthesized) {
            signed_ = true;
        } else if (text.front() == '$' && !dollar) {
            dollar = true;
        } else {
            break;
        }
        text.remove_prefix(1);
    }
    const std::size_t digits = digitRun(text);
    if (digits == 0 || digits > 3 || digits != text.size() || text.front() == '0') {
        return std::nullopt;
    }
    return AmountHead{parenthesized, !parenthesized && !signed_ && !dollar};
}

// Whether a cell can stand in an amount column: empty, or a number written with the signs, "$",
// marks, spaces and parentheses amounts are written with, no letter, and no zero leading its
// digits ("041" is the piece of an amount, not one) nor a parenthesis without its pair. A reading
// that puts a word there ("INC" of "ACME, INC") has split a text, not an amount.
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
    const bool digits = whole > 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        const std::size_t fraction = digitRun(text);
        text.remove_prefix(fraction);
        return text.empty() && (digits || fraction > 0);
    }
    return text.empty() && digits;
}

// Whether a cell is a number of 1,000 or more written without a grouping comma ("15000.00",
// "-$2500").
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
        text.remove_prefix(1);
        text.remove_prefix(digitRun(text));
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

// Whether the group of a cut amount can stand as written in `column`: one led by a zero is a
// text's ("007", a code or a note) or nothing, and never with cents ("093.50"), which no program
// writes as a value.
bool groupStands(std::string_view group, std::size_t column,
                 const std::vector<std::size_t>& textColumns) {
    const std::string_view text = textops::trimmed(group);
    if (text.empty() || text.front() != '0') {
        return true;
    }
    return text.size() == 3 && std::binary_search(textColumns.begin(), textColumns.end(), column);
}

// A row's fields and which of them were quoted: a quoted field is a value whole, never the piece
// of a split one.
struct Pieces {
    const std::vector<std::string>& fields;
    const std::vector<std::size_t>& quoted; // sorted

    [[nodiscard]] std::size_t size() const { return fields.size(); }
    [[nodiscard]] const std::string& operator[](std::size_t at) const { return fields[at]; }
    [[nodiscard]] bool loose(std::size_t at) const {
        return !std::binary_search(quoted.begin(), quoted.end(), at);
    }
};

// Numbers of pieces one column may take, in rising order, held without the heap: every row of a
// file asks for them at every column.
class Spans {
public:
    Spans(std::initializer_list<std::size_t> spans) {
        for (const std::size_t span : spans) {
            push(span);
        }
    }
    void push(std::size_t span) { m_spans[m_count++] = span; }
    template <class Keep> void keepIf(Keep keep) {
        m_count = static_cast<std::size_t>(std::copy_if(begin(), end(), m_spans.begin(), keep) -
                                           m_spans.begin());
    }
    [[nodiscard]] std::size_t size() const { return m_count; }
    [[nodiscard]] std::size_t back() const { return m_spans[m_count - 1]; }
    [[nodiscard]] bool has(std::size_t span) const {
        return std::find(begin(), end(), span) != end();
    }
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
    for (std::size_t next = at + 1;
         next < fields.size() && next - at < kMaxPieces && fields.loose(next); ++next) {
        const Group group = digitGroup(fields[next], head->parenthesized);
        if (group == Group::none) {
            break;
        }
        // A parenthesized amount is one only once it closes.
        if (group == Group::last || !head->parenthesized) {
            spans.push(next - at + 1);
        }
        if (group == Group::last) {
            break;
        }
    }
    return spans;
}

// Whether the pieces from `at` up to the row's last field join into one grouped amount whose last
// group carries its cents ("-$21", "234", "567.89"), however many groups it has: the last field
// then stands where the memo does.
bool joinsBeforeMemo(const Pieces& fields, std::size_t at) {
    if (fields.size() < at + 3) {
        return false;
    }
    const std::size_t span = fields.size() - 1 - at;
    return amountSpans(fields, at).has(span) && endsWithCents(fields[at + span - 1]);
}

std::size_t valueWidth(const std::vector<std::string>& fields) {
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

bool contains(const std::vector<std::size_t>& sorted, std::size_t column) {
    return std::binary_search(sorted.begin(), sorted.end(), column);
}

// Counts kept by column, as far as the widest row a file has: none past it.
std::size_t countAt(const std::vector<std::size_t>& counts, std::size_t column) {
    return column < counts.size() ? counts[column] : 0;
}
void addCount(std::vector<std::size_t>& counts, std::size_t column, std::size_t count = 1) {
    if (counts.size() <= column) {
        counts.resize(column + 1);
    }
    counts[column] += count;
}

// Whether a reading other than the fields as written exists through an amount: one needs an
// amount, where it stands as written, whose pieces can join. An amount past the header's named
// columns is none.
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
    if (at + 2 >= fields.size() || !fields.loose(at) || !fields.loose(at + 1) ||
        isBlank(fields[at]) || isBlank(fields[at + 2]) ||
        !(canBeAmount(fields[at + 2]) || amountHead(fields[at + 2]))) {
        return false;
    }
    const auto head = amountHead(fields[at + 1]);
    return head && head->bare;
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
        for (const std::size_t column : decision.joinable) {
            if (column < limit) {
                m_stops.push_back(column);
            }
        }
        for (const std::size_t column : columns.textColumns) {
            if (absorb && column + 1 < limit && contains(columns.amountColumns, column + 1) &&
                !contains(decision.joinable, column)) {
                m_stops.push_back(column);
            }
        }
        sortUnique(m_stops);
        // A reading that runs blank past the width, where that is no line ending of the file, is
        // left for the last: the most fields one may have is the width, or as far as the file's
        // lines run blank past it.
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
        std::vector<std::string> fields;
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
        std::size_t stop;
        std::size_t at;
        std::size_t span;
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
    struct End {
        std::size_t width;
        bool fits;
    };
    using Step = std::variant<State, End>;

    // The numbers of pieces the column of `stop` may take from field `at` on.
    [[nodiscard]] Spans spans(std::size_t stop, std::size_t at) const {
        if (contains(m_decision.joinable, m_stops[stop])) {
            Spans spans = amountSpans(m_fields, at);
            const std::size_t column = m_stops[stop];
            const bool unread =
                contains(m_columns.amountColumns, column) &&
                (!canBeAmount(m_fields[at]) ||
                 (contains(m_columns.neededAmounts, column) && isBlank(m_fields[at])));
            if (unread) {
                spans.keepIf([](std::size_t span) { return span > 1; });
            }
            // A cut never leaves a piece that cannot stand as written: "(1" of "(1,412.95)", or
            // a group led by zero where no text may stand ("093" of a balance).
            if (spans.size() > 1) {
                const auto head = amountHead(m_fields[at]);
                const std::size_t longest = spans.back();
                spans.keepIf([&](std::size_t span) {
                    const bool open = head && head->parenthesized && span == 1;
                    return span == longest || (!open && groupStands(m_fields[at + span], column + 1,
                                                                    m_decision.texts));
                });
            }
            return spans;
        }
        return canAbsorb(m_fields, at) ? Spans{1, 2} : Spans{1};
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
        return End{width, withinHeader && width >= m_columns.requiredFields};
    }

    [[nodiscard]] Count countOf(const Step& next) {
        if (const auto* state = std::get_if<State>(&next)) {
            return countFrom(state->stop, state->at);
        }
        const End& end = std::get<End>(next);
        if (!end.fits) {
            return {};
        }
        const bool dropped = m_widest && end.width > *m_widest && m_endsBlank;
        return {1, dropped ? 0U : 1U};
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

std::string trimmedPieces(const std::vector<std::string>& fields, std::size_t from,
                          std::size_t to) {
    std::string text;
    for (std::size_t piece = from; piece < to; ++piece) {
        text += (piece == from ? "" : ",") + std::string(textops::trimmed(fields[piece]));
    }
    return text;
}

// The row named for two readings of the pieces from `from` to `to`: one amount, or each piece a
// value of its own.
CsvRowAlignment namedForPieces(const std::vector<std::string>& fields, std::size_t from,
                               std::size_t to) {
    std::vector<std::string> apart;
    for (std::size_t piece = from; piece < to; ++piece) {
        apart.emplace_back(textops::trimmed(fields[piece]));
    }
    const std::string whole = trimmedPieces(fields, from, to);
    return CsvRowAlignment{CsvRowFit::ambiguousAmount, {}, whole, {{whole}, apart}};
}

// The fields with the `span` pieces from `at` on joined again into one.
std::vector<std::string> withPiecesJoined(const std::vector<std::string>& fields, std::size_t at,
                                          std::size_t span) {
    std::vector<std::string> joined = fields;
    joined[at] = CsvRowShape::joinedPieces(fields, at, span);
    joined.erase(joined.begin() + at + 1, joined.begin() + at + span);
    return joined;
}

// Where two readings part, as written, and the values each makes of it: between the last piece
// both start a field at before they differ and the first both start one at after.
void describeParting(const std::vector<std::string>& fields, const RowReadings::Reading& one,
                     const RowReadings::Reading& other, CsvRowAlignment& alignment) {
    std::vector<std::size_t> differ;
    std::set_symmetric_difference(one.starts.begin(), one.starts.end(), other.starts.begin(),
                                  other.starts.end(), std::back_inserter(differ));
    if (differ.empty()) {
        return;
    }
    std::size_t from = 0;
    std::size_t to = fields.size();
    for (const std::size_t start : one.starts) {
        if (contains(other.starts, start)) {
            if (start < differ.front()) {
                from = start;
            } else if (start > differ.back()) {
                to = start;
                break;
            }
        }
    }
    alignment.amountText = trimmedPieces(fields, from, to);
    // The reading whose first value takes more pieces comes first: "1,500" and "850", then "1"
    // and "500,850".
    const auto firstEnd = [&](const RowReadings::Reading& reading) {
        const auto next = std::upper_bound(reading.starts.begin(), reading.starts.end(), from);
        return next == reading.starts.end() ? fields.size() : *next;
    };
    const auto order =
        firstEnd(other) > firstEnd(one) ? std::array{&other, &one} : std::array{&one, &other};
    for (const RowReadings::Reading* reading : order) {
        std::vector<std::string> values;
        for (std::size_t at = 0; at < reading->starts.size(); ++at) {
            const std::size_t start = reading->starts[at];
            if (start >= from && start < to) {
                values.push_back(
                    trimmedPieces(fields, start, std::min(reading->end(at, fields.size()), to)));
            }
        }
        alignment.readings.push_back(std::move(values));
    }
}

// Whether the readings give the reader the same values: they differ only in columns it skips.
bool takeAlike(const std::vector<RowReadings::Reading>& readings,
               const std::vector<std::size_t>& takenColumns) {
    if (takenColumns.empty() || readings.front().absorbed) {
        return false;
    }
    const auto cell = [](const RowReadings::Reading& reading, std::size_t column) {
        return column < reading.fields.size() ? textops::trimmed(reading.fields[column])
                                              : std::string_view();
    };
    return std::all_of(readings.begin() + 1, readings.end(), [&](const RowReadings::Reading& r) {
        return !r.absorbed &&
               std::all_of(takenColumns.begin(), takenColumns.end(), [&](std::size_t column) {
                   return cell(r, column) == cell(readings.front(), column);
               });
    });
}

// Whether the reader's amount columns hold, as the fields stand, cells that can be amounts, the
// needed ones filled.
bool amountCellsFit(const std::vector<std::string>& fields, const CsvColumns& columns) {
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
    const auto head = amountHead(pieces[from]);
    const std::string_view first = textops::trimmed(pieces[from]);
    const bool marked = hasDollar(pieces[from]) ||
                        (signLeads && !first.empty() && (first[0] == '-' || first[0] == '+'));
    return to - from >= 2 && head && marked && endsWithCents(pieces[to - 1]);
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

// A row with an amount typed bare as one sum of money is written ("$1,050.00"), in any column but
// a text's, where it cannot be taken joined: in a file that quotes its grouped amounts, whose
// bare commas part values, or where the join leaves the row without a column its reader needs.
// It reads two ways, named.
std::optional<CsvRowAlignment> typedFigure(const Pieces& pieces, const CsvFileDecision& decision,
                                           bool signLeads = false) {
    const std::size_t limit = decision.width ? decision.width->named : SIZE_MAX;
    for (std::size_t column = 0; column < std::min(limit, pieces.size()); ++column) {
        if (contains(decision.texts, column)) {
            continue;
        }
        const std::size_t end = column + amountSpans(pieces, column).back();
        if (writtenAsFigure(pieces, column, end, signLeads)) {
            return namedForPieces(pieces.fields, column, end);
        }
    }
    return std::nullopt;
}

} // namespace

CsvHeaderWidth CsvHeaderWidth::of(const std::vector<std::string>& cells) {
    const std::size_t named = valueWidth(cells);
    return {named == 0 ? cells.size() : named, cells.size()};
}

bool CsvRowShape::hasValuesPast(const std::vector<std::string>& fields, std::size_t width) {
    return valueWidth(fields) > width;
}

std::string CsvRowShape::joinedPieces(const std::vector<std::string>& fields, std::size_t at,
                                      std::size_t span) {
    std::string text = fields[at];
    for (std::size_t next = at + 1; next < at + span; ++next) {
        text += ',' + fields[next];
    }
    return text;
}

std::optional<std::size_t> CsvRowShape::amountStart(const std::vector<std::string>& fields,
                                                    std::size_t at,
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

bool CsvRowShape::isPlain(const std::vector<std::string>& fields, const CsvQuotes& quotes,
                          const std::vector<std::size_t>& joinable,
                          std::optional<std::size_t> limit) const {
    const std::size_t named = limit.value_or(SIZE_MAX);
    // A row whose amount columns hold words has its fields shifted (a comma in a text), and
    // shows nothing of the file's columns.
    return !quotes.stray && !hasValuesPast(fields, named) &&
           !canJoin({fields, quotes.quotedFields}, joinable, named) &&
           amountCellsFit(fields, {std::nullopt, 0, m_columns.amountColumns, {}, {}, {}, false});
}

void CsvRowShape::decideWidth(const std::vector<CsvRowView>& rows) {
    const std::optional<std::size_t> headerLimit =
        m_columns.header ? std::optional(m_columns.header->named) : std::nullopt;
    // A file that quotes a grouped amount writes its grouped amounts in quotes: its unquoted
    // commas separate values, and no column joins.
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
        if (m_words.size() < row.fields.size()) {
            m_words.resize(row.fields.size());
            m_numbers.resize(row.fields.size());
        }
        for (std::size_t column = 0; column < row.fields.size(); ++column) {
            if (!isBlank(row.fields[column])) {
                ++(isNumber(row.fields[column]) ? m_numbers : m_words)[column];
            }
        }
    }
    // A text may stand where the reader reads one, and where plain rows hold words.
    m_decision.texts = m_columns.textColumns;
    for (std::size_t column = 0; column < m_words.size(); ++column) {
        if (m_words[column] > 0) {
            m_decision.texts.push_back(column);
        }
    }
    sortUnique(m_decision.texts);
    std::vector<std::size_t>& joinable = m_decision.joinable;
    joinable = amountColumns;
    // A reader that reads no amount joins none.
    const std::size_t widest = headerLimit.value_or(m_words.size());
    for (std::size_t column = 0; !amountColumns.empty() && column < widest; ++column) {
        if (countAt(m_words, column) == 0 && !contains(m_columns.textColumns, column)) {
            joinable.push_back(column);
        }
    }
    sortUnique(joinable);

    // Without a header the width is that of the widest plain row, as a column some rows leave
    // off (a balance) still is one, and so is one it leaves blank before its last field: only
    // that last one can be where its line ends. Without plain rows, the width most rows have with
    // every amount's pieces joined, the narrower of a tie. The first line is a row like any other.
    m_decision.width = m_columns.header;
    std::optional<std::size_t> plainWidth;
    for (const CsvRowView& row : rows) {
        if (!isPlain(row.fields, row.quotes, joinable, headerLimit)) {
            continue;
        }
        const std::size_t width = m_columns.header
                                      ? valueWidth(row.fields)
                                      : std::max(valueWidth(row.fields), row.fields.size() - 1);
        plainWidth = std::max(plainWidth.value_or(0), width);
        if (!m_columns.header && !m_columns.textColumns.empty()) {
            m_valuesAfterText =
                std::max(m_valuesAfterText.value_or(0), valuesAfterText(row.fields));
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
        if (named) {
            const std::size_t width = std::max(*named, m_columns.requiredFields);
            m_decision.width = CsvHeaderWidth{width, width};
        }
    }
    if (!m_decision.width) {
        return;
    }
    // The line ending: how far plain rows run blank past the width, the width itself where
    // none does and one fills it; without plain rows, how far any row does.
    const std::size_t named = m_decision.width->named;
    std::optional<std::size_t>& lineWidth = m_decision.lineWidth;
    bool plainFills = false;
    std::optional<std::size_t> pastWidth; // of the rows that run past it
    bool pastAlike = true;                // whether they all run as far
    bool valuesPast = false;
    for (const CsvRowView& row : rows) {
        const bool counts = plainWidth ? isPlain(row.fields, row.quotes, joinable, named)
                                       : !row.quotes.stray && !hasValuesPast(row.fields, named);
        plainFills = plainFills || (plainWidth && counts && row.fields.size() == named);
        valuesPast = valuesPast || (!row.quotes.stray && hasValuesPast(row.fields, named));
        if (row.fields.size() > named) {
            pastAlike = pastAlike && pastWidth.value_or(row.fields.size()) == row.fields.size();
            pastWidth = row.fields.size();
            if (counts) {
                m_plainTails += plainWidth ? 1 : 0;
                lineWidth = std::max(lineWidth.value_or(0), row.fields.size());
            }
        }
    }
    m_decision.lineShown =
        m_plainTails > 0 || (!plainWidth && pastWidth && pastAlike && !valuesPast);
    if (!lineWidth && plainFills) {
        lineWidth = named;
    }
    // Where every line fills the header exactly, ending in its empty memo, the file's lines end
    // there: a row that runs past it, its pieces before the memo joining into one sum with its
    // cents, has that sum cut, not a memo and blanks of its own.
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
    // By column, the numbers written with "$" and without, and, for whether the file quotes by
    // kind (every text in quotes, no number), the texts in quotes and the values without.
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
    bool strong = false;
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
        strong = strong || evidence.strong;
        weak = weak || evidence.weak;
        // Without a header, a row is as wide as its values: one whose amount is typed bare widens
        // the file only as written.
        if (!m_columns.header && m_decision.quoted &&
            isPlain(row.fields, row.quotes, m_decision.joinable, std::nullopt) &&
            !typedFigure({row.fields, row.quotes.quotedFields}, m_decision, true)) {
            m_untypedWidth = std::max({m_untypedWidth, valueWidth(row.fields),
                                       row.fields.empty() ? 0 : row.fields.size() - 1});
        }
    }
    m_decision.unstandable = strong;
    m_decision.groups = strong || (weak && !m_decision.ungrouped);
    // A blank past the width ends the file's lines where a row that reads only as written ends
    // so, or where every line does; a row whose as-written reading needs it, and that fits the
    // width exactly joined, does not show it alone.
    if (m_decision.width) {
        const std::size_t named = m_decision.width->named;
        bool everyLine = !rows.empty();
        for (const CsvRowView& row : rows) {
            const bool tail = row.fields.size() > named &&
                              isPlain(row.fields, row.quotes, m_decision.joinable, named);
            everyLine = everyLine && tail;
            m_tailEndsLines =
                m_tailEndsLines || (tail && !exactJoin(row.fields, row.quotes).has_value());
        }
        m_tailEndsLines = m_tailEndsLines || everyLine;
    }
}

CsvRowShape::RowEvidence CsvRowShape::evidenceOf(const std::vector<std::string>& fields,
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
    RowReadings readings(pieces, m_columns, m_decision, false);
    const std::vector<RowReadings::Reading> first = readings.readings(false, 1);
    const bool onlyJoined = !first.empty() && first.front().joined;
    // A cell that cannot stand as written reads only joined, and so does a group led by zero
    // that every reading of its row joins. A row that fits only joined for its width says
    // nothing of the others otherwise: it might hold a value too many.
    evidence.strong = onlyJoined && (zeroLed || !amountCellsFit(fields, m_columns));
    return evidence;
}

bool CsvRowShape::loneBlankTail(const std::vector<std::string>& fields,
                                const CsvQuotes& quotes) const {
    if (!m_decision.width || m_plainTails != 1) {
        return false;
    }
    const std::size_t named = m_decision.width->named;
    if (fields.size() <= named || valueWidth(fields) != named || !quotes.quotedFields.empty() ||
        !isPlain(fields, quotes, m_decision.joinable, named)) {
        return false;
    }
    // Its text holding a comma, the row would end at the width like the others: it fits so
    // where, as written, it puts a number in a column the plain rows hold only words in.
    for (const std::size_t text : m_columns.textColumns) {
        // A comma in a text is mostly followed by a space: "CHECK, 1043".
        if (text + 1 >= named || fields[text + 1].substr(0, 1) != " ") {
            continue;
        }
        const std::vector<std::string> merged = withPiecesJoined(fields, text, 2);
        if (merged.size() > named || merged.size() < m_columns.requiredFields ||
            !amountCellsFit(merged, m_columns)) {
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

std::optional<CsvRowAlignment> CsvRowShape::exactJoin(const std::vector<std::string>& fields,
                                                      const CsvQuotes& quotes) const {
    // Asked only where the file has a width, of a row without a stray quote; its one blank past
    // the width leaves no value there.
    const std::size_t named = m_decision.width->named;
    if (quotes.unclosed || fields.size() != named + 1 || !isBlank(fields.back())) {
        return std::nullopt;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    for (const std::size_t column : m_columns.amountColumns) {
        if (column + 1 < named && amountSpans(pieces, column).has(2) &&
            amountCellsFit(withPiecesJoined(fields, column, 2), m_columns)) {
            return namedForPieces(fields, column, column + 2);
        }
    }
    return std::nullopt;
}

std::optional<CsvRowAlignment> CsvRowShape::doubtedAsWritten(const std::vector<std::string>& fields,
                                                             const CsvQuotes& quotes) const {
    if (quotes.unclosed || quotes.stray || !m_decision.width) {
        return std::nullopt;
    }
    // A row that fits as written only with a blank past the width no other line ends with,
    // while one amount's pieces joined fill the width exactly: in a file that groups, the
    // blank is no more the row's line ending than the comma is a grouping one.
    if ((m_decision.quoted || m_decision.groups) && !m_tailEndsLines &&
        (m_plainTails > 0 || !m_decision.lineShown)) {
        if (auto named = exactJoin(fields, quotes)) {
            return named;
        }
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
    const std::size_t named = m_decision.width->named;
    const Pieces pieces{fields, quotes.quotedFields};
    for (const std::size_t column : m_columns.amountColumns) {
        if (column >= named || column + 1 >= fields.size()) {
            continue;
        }
        Spans spans = amountSpans(pieces, column);
        spans.keepIf([](std::size_t span) { return span > 1; }); // as written, the field alone
        for (const std::size_t span : spans) {
            const std::vector<std::string> joined = withPiecesJoined(fields, column, span);
            const bool resolves =
                std::all_of(contradicted.begin(), contradicted.end(), [&](std::size_t at) {
                    const std::size_t piece = at + span - 1;
                    return at <= column || at >= joined.size() || isBlank(joined[at]) ||
                           contains(quotes.quotedFields, piece);
                });
            if (resolves && joined.size() >= m_columns.requiredFields &&
                valueWidth(joined) <= named && amountCellsFit(joined, m_columns)) {
                return namedForPieces(fields, column, column + span);
            }
        }
    }
    return std::nullopt;
}

std::size_t CsvRowShape::valuesAfterText(const std::vector<std::string>& fields) const {
    std::size_t text = m_columns.textColumns.empty() ? 0 : m_columns.textColumns.back() + 1;
    for (std::size_t at = fields.size(); at > text; --at) {
        if (textops::containsLetter(fields[at - 1])) {
            text = at;
            break;
        }
    }
    const std::size_t width = valueWidth(fields);
    return width > text ? width - text : 0;
}

std::optional<CsvRowAlignment> CsvRowShape::widerThanItsFile(const std::vector<std::string>& fields,
                                                             const CsvQuotes& quotes) const {
    if (!m_valuesAfterText || quotes.unclosed || quotes.stray) {
        return std::nullopt;
    }
    const std::size_t after = valuesAfterText(fields);
    if (after <= *m_valuesAfterText) {
        return std::nullopt;
    }
    // The values after the text start where its amount stands, the others right after it.
    const std::size_t first = valueWidth(fields) - after;
    const Pieces pieces{fields, quotes.quotedFields};
    for (const std::size_t column : m_columns.amountColumns) {
        // A column past the row's last field holds no amount to join.
        if (column < first || column >= fields.size() || !contains(m_decision.joinable, column)) {
            continue;
        }
        const std::size_t span = amountSpans(pieces, column).back();
        if (span >= 2 && after - (span - 1) <= *m_valuesAfterText) {
            return namedForPieces(fields, column, column + span);
        }
    }
    return std::nullopt;
}

CsvRowAlignment CsvRowShape::align(const std::vector<std::string>& fields,
                                   const CsvQuotes& quotes) const {
    CsvRowAlignment decided = alignAsDecided(fields, quotes);
    if (decided.fit == CsvRowFit::asWritten) {
        if (auto wider = widerThanItsFile(fields, quotes)) {
            return *std::move(wider);
        }
        if (auto doubted = doubtedAsWritten(fields, quotes)) {
            return *std::move(doubted);
        }
    }
    return decided;
}

CsvRowAlignment CsvRowShape::alignAsDecided(const std::vector<std::string>& fields,
                                            const CsvQuotes& quotes) const {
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
    // join, or runs past the width. Any other row, and any row of a file that joins no column,
    // reads as written.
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
    const std::vector<RowReadings::Reading> found =
        readings.readings(count.kept > 0, kComparedReadings + 1);
    const bool asWrittenFits = !found.front().joined && !found.front().absorbed;
    const auto joins = std::count_if(found.begin(), found.end(), [](const auto& reading) {
        return reading.joined && !reading.absorbed;
    });
    const bool absorbs = std::any_of(found.begin(), found.end(),
                                     [](const auto& reading) { return reading.absorbed; });
    // Pieces written as one sum of money is ("$1", "234.50") speak for their join, unless the
    // file writes its thousands without a comma and the row fits as written: then they are the
    // values they are written as.
    if (asWrittenFits && found.size() == 1) {
        return m_decision.ungrouped ? standing : typedFigure(pieces, m_decision).value_or(standing);
    }
    // Of the joins, the one whose every amount is written as one sum of money is, where one is.
    // It speaks for those pieces only: where another reading joins them too and more besides,
    // the row reads two ways.
    const auto isFigure = [&](const RowReadings::Reading& reading) {
        return reading.joined && !reading.absorbed && joinsFigures(pieces, reading);
    };
    const auto figureAt = std::find_if(found.begin(), found.end(), isFigure);
    // The widest such reading, which names the row the most plainly.
    const auto widerJoin =
        figureAt == found.end()
            ? found.rend()
            : std::find_if(found.rbegin(), found.rend(), [&](const auto& r) {
                  return &r != &*figureAt && !r.absorbed && keepsJoins(r, *figureAt, fields.size());
              });
    const bool figureSeen = !(m_decision.ungrouped && asWrittenFits) && figureAt != found.end() &&
                            std::count_if(found.begin(), found.end(), isFigure) == 1;
    const bool figure =
        figureSeen && widerJoin == found.rend() && found.size() <= kComparedReadings;
    const bool oneJoin = joins == 1 || figure;
    // A row with a quote out of place is no evidence for the file, but is for itself.
    const RowEvidence own = quotes.stray ? evidenceOf(fields, quotes) : RowEvidence{};
    const bool unstandable = m_decision.unstandable || own.strong;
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
    RowReadings::Reading written{fields, std::vector<std::size_t>(fields.size()), false, false};
    std::iota(written.starts.begin(), written.starts.end(), std::size_t{0});
    const auto regrouped = [](const RowReadings::Reading& reading) {
        return CsvRowAlignment{CsvRowFit::regrouped, reading.fields, {}, {}};
    };
    const auto ambiguous = [&] {
        CsvRowAlignment named{CsvRowFit::ambiguousAmount, {}, {}, {}};
        if (figureSeen && (widerJoin != found.rend() || asWrittenFits)) {
            describeParting(fields, *figureAt,
                            widerJoin != found.rend() ? *widerJoin : found.front(), named);
        } else if (found.size() >= 2) {
            describeParting(fields, found[0], found[1], named);
        } else if (!asWrittenFits) {
            describeParting(fields, written, found[0], named);
        }
        return named;
    };
    if (!spoken) {
        if ((asWrittenFits && !ownEnding && !figureSeen) || found.size() > kComparedReadings ||
            (byPosition && m_decision.ungrouped)) {
            return standing;
        }
        // A join that gives the reader what the row as written gives it is the same row.
        std::vector<RowReadings::Reading> alike{written};
        alike.insert(alike.end(), found.begin(), found.end());
        if (!byPosition && takeAlike(alike, m_columns.readColumns)) {
            return asWrittenFits ? standing : regrouped(found.front());
        }
        // The one reading that fits, where nothing speaks against a join.
        if (!byPosition && !m_decision.ungrouped && found.size() == 1 && !found.front().absorbed) {
            return regrouped(found.front());
        }
        return ambiguous();
    }
    // Digits unlike their own column's join where one join fits; a file that shows grouping by a
    // cell that cannot stand as written names a row that reads two ways.
    if (!unstandable && !m_decision.ungrouped && !absorbs && oneJoin && !byPosition) {
        // The figure's join, or else the one join.
        return regrouped(
            figure ? *figureAt : *std::find_if(found.begin(), found.end(), [](const auto& reading) {
                return reading.joined;
            }));
    }
    // A text that took an amount's start only casts doubt and is never read.
    if (!byPosition && !found.front().absorbed &&
        (found.size() == 1 ||
         (found.size() <= kComparedReadings && takeAlike(found, m_columns.readColumns)))) {
        return found.front().joined ? regrouped(found.front()) : standing;
    }
    return ambiguous();
}

} // namespace tallyfern
