#include "ExpenseFinder/CsvRowShape.h"

#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace tallyfern {
namespace {

// A start and twelve groups run past 10^36: no amount goes further, and a longer run of digit
// groups is not joined.
constexpr std::size_t kMaxPieces = 13;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitRun(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    return count;
}

bool isBlank(std::string_view field) {
    return textops::trimmed(field).empty();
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
    std::size_t whole = digitRun(text);
    if (whole == 0 || whole > 3 || text.substr(whole, 1) != ",") {
        text.remove_prefix(whole);
    } else {
        text.remove_prefix(whole);
        while (text.size() >= 4 && text.front() == ',' && digitRun(text.substr(1)) == 3) {
            text.remove_prefix(4);
        }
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
    while (!text.empty() && !isDigit(text.front())) {
        text.remove_prefix(1);
    }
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
    if (parenthesized && text == ")") {
        return Group::last;
    }
    return text.empty() && !parenthesized ? Group::last : Group::none;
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
    void dropFirst() {
        std::copy(begin() + 1, end(), m_spans.begin());
        --m_count;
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

std::size_t valueWidth(const std::vector<std::string>& fields) {
    for (std::size_t width = fields.size(); width > 0; --width) {
        if (!isBlank(fields[width - 1])) {
            return width;
        }
    }
    return 0;
}

bool contains(const std::vector<std::size_t>& sorted, std::size_t column) {
    return std::binary_search(sorted.begin(), sorted.end(), column);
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

// What one row's readings are measured against.
struct ReadingRules {
    std::vector<std::size_t> amountColumns; // sorted: the reader's and those that may be
    std::vector<std::size_t> readColumns;   // sorted: the reader's, whose cells must be amounts
    std::vector<std::size_t> neededColumns; // sorted: of those, the ones that must hold one
    std::vector<std::size_t> textColumns;   // sorted, each right before an amount column
    std::vector<std::size_t> takenColumns;  // sorted: the columns the reader takes; none: all
    std::size_t requiredFields = 0;
    std::optional<CsvHeaderWidth> width;
    std::optional<std::size_t>
        widest;          // the most fields a row may have: the header's or a plain row's
    bool absorb = false; // whether free text may hold an amount's start
};

// The readings of one row (CsvRowShape's rule), counted up to two. Between the columns where a
// reading can differ (amount columns, and free-text columns right before one), every field is a
// column of its own, so a reading is the number of pieces each of those columns takes.
class RowReadings {
public:
    struct Count {
        unsigned fitting = 0; // readings that fit the columns
        unsigned kept = 0;    // of those, the ones the file's plain rows leave standing
    };

    RowReadings(const Pieces& fields, const ReadingRules& rules)
        : m_fields(fields), m_rules(rules), m_lastValue(valueWidth(fields.fields)),
          m_endsBlank(fields.size() > 0 && isBlank(fields.fields.back())) {
        const std::size_t limit = rules.width ? rules.width->named : SIZE_MAX;
        for (const std::size_t column : rules.amountColumns) {
            if (column < limit) {
                m_stops.push_back(column);
            }
        }
        if (rules.absorb) {
            for (const std::size_t column : rules.textColumns) {
                if (column + 1 < limit) {
                    m_stops.push_back(column);
                }
            }
        }
        std::sort(m_stops.begin(), m_stops.end());
        m_stops.erase(std::unique(m_stops.begin(), m_stops.end()), m_stops.end());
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
            std::string cell = m_fields[choice.at];
            for (std::size_t next = choice.at + 1; next < choice.at + choice.span; ++next) {
                cell += ',' + m_fields[next];
            }
            reading.fields.push_back(std::move(cell));
            reading.starts.push_back(choice.at);
            if (choice.span > 1) {
                (contains(m_rules.amountColumns, m_stops[choice.stop]) ? reading.joined
                                                                        : reading.absorbed) =
                    true;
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
        if (contains(m_rules.amountColumns, m_stops[stop])) {
            Spans spans = amountSpans(m_fields, at);
            const std::size_t column = m_stops[stop];
            const bool unread =
                contains(m_rules.readColumns, column) &&
                (!canBeAmount(m_fields[at]) ||
                 (contains(m_rules.neededColumns, column) && isBlank(m_fields[at])));
            if (unread) {
                spans.dropFirst();
            }
            return spans;
        }
        if (canAbsorb(m_fields, at)) {
            return {1, 2};
        }
        return {1};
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
        const bool withinHeader = !m_rules.width || m_lastValue <= nextField ||
                                  nextColumn + (m_lastValue - nextField) <= m_rules.width->named;
        return End{width, withinHeader && width >= m_rules.requiredFields};
    }

    [[nodiscard]] Count countOf(const Step& next) {
        if (const auto* state = std::get_if<State>(&next)) {
            return countFrom(state->stop, state->at);
        }
        const End& end = std::get<End>(next);
        if (!end.fits) {
            return {};
        }
        const bool dropped = m_rules.widest && end.width > *m_rules.widest && m_endsBlank;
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
    const ReadingRules& m_rules;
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
    const auto order = firstEnd(other) > firstEnd(one) ? std::array{&other, &one}
                                                       : std::array{&one, &other};
    for (const RowReadings::Reading* reading : order) {
        std::vector<std::string> values;
        for (std::size_t at = 0; at < reading->starts.size(); ++at) {
            const std::size_t start = reading->starts[at];
            if (start >= from && start < to) {
                const std::size_t end =
                    at + 1 < reading->starts.size() ? reading->starts[at + 1] : fields.size();
                values.push_back(trimmedPieces(fields, start, std::min(end, to)));
            }
        }
        alignment.readings.push_back(std::move(values));
    }
}

// Whether the readings give the reader the same values: they differ only in columns it skips.
bool takeAlike(const std::vector<RowReadings::Reading>& readings,
               const std::vector<std::size_t>& takenColumns) {
    if (takenColumns.empty()) {
        return false;
    }
    const auto cell = [](const RowReadings::Reading& reading, std::size_t column) {
        return column < reading.fields.size() ? textops::trimmed(reading.fields[column])
                                              : std::string_view();
    };
    return std::all_of(readings.begin() + 1, readings.end(), [&](const RowReadings::Reading& r) {
        return !r.absorbed && std::all_of(takenColumns.begin(), takenColumns.end(),
                                          [&](std::size_t column) {
                                              return cell(r, column) ==
                                                     cell(readings.front(), column);
                                          });
    }) && !readings.front().absorbed;
}

} // namespace

CsvHeaderWidth CsvHeaderWidth::of(const std::vector<std::string>& cells) {
    const std::size_t named = valueWidth(cells);
    return {named == 0 ? cells.size() : named, cells.size()};
}

CsvRowShape::CsvRowShape(CsvColumns columns) : m_columns(std::move(columns)) {
    if (m_columns.header) {
        m_columns.header->fields = std::max(m_columns.header->fields, m_columns.header->named);
    }
    for (auto* list : {&m_columns.amountColumns, &m_columns.neededAmounts,
                       &m_columns.textColumns, &m_columns.readColumns}) {
        std::sort(list->begin(), list->end());
    }
}

bool CsvRowShape::hasValuesPast(const std::vector<std::string>& fields, std::size_t width) {
    return valueWidth(fields) > width;
}

std::optional<std::size_t> CsvRowShape::amountStart(const std::vector<std::string>& fields,
                                                    std::size_t at) {
    if (at >= fields.size()) {
        return std::nullopt;
    }
    // Back over whole groups to the amount's start.
    for (std::size_t start = at; start > 0 && at - start < kMaxPieces; --start) {
        if (const auto head = amountHead(fields[start - 1])) {
            if (digitGroup(fields[at], head->parenthesized) == Group::none) {
                return std::nullopt;
            }
            return start - 1;
        }
        if (digitGroup(fields[start - 1], false) != Group::inner) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool CsvRowShape::continuesAmount(const std::vector<std::string>& fields, std::size_t at) {
    return amountStart(fields, at).has_value();
}

bool CsvRowShape::isPlain(const std::vector<std::string>& fields, const CsvQuotes& quotes) const {
    if (quotes.stray || (m_columns.header && hasValuesPast(fields, m_columns.header->named))) {
        return false;
    }
    if (canJoin({fields, quotes.quotedFields}, m_columns.amountColumns,
                m_columns.header ? m_columns.header->named : SIZE_MAX)) {
        return false;
    }
    // A row whose amount columns hold words has its fields shifted (a comma in a text), and shows
    // nothing of the file's columns.
    return std::none_of(
        m_columns.amountColumns.begin(), m_columns.amountColumns.end(),
        [&](std::size_t column) { return column < fields.size() && !canBeAmount(fields[column]); });
}

bool CsvRowShape::isFull(const std::vector<std::string>& fields) const {
    // A row that writes every column, or fills the last, shows how far a full row goes.
    return m_columns.header && (fields.size() >= m_columns.header->fields ||
                                valueWidth(fields) == m_columns.header->named);
}

void CsvRowShape::noteRow(const std::vector<std::string>& fields, const CsvQuotes& quotes) {
    if (quotes.stray) {
        return;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    const std::size_t named = m_columns.header ? m_columns.header->named : SIZE_MAX;
    const bool over = hasValuesPast(fields, named);
    const bool joins = canJoin(pieces, m_columns.amountColumns, named);
    for (std::size_t column = 1; column < fields.size() && !m_grouped && joins; ++column) {
        m_grouped = pieces.loose(column) && continuesAmount(fields, column) &&
                    textops::trimmed(fields[column]).front() == '0';
    }
    // So does a grouped amount written whole in quotes.
    for (const std::size_t column : quotes.quotedFields) {
        m_grouped = m_grouped || (column < fields.size() && isNumber(fields[column]) &&
                                  fields[column].find(',') != std::string::npos);
    }
    m_grouped = m_grouped || (over && joins);
    if (over) {
        return;
    }
    // A cut amount never leaves four digits in one piece: such a value was written whole. Outside
    // the reader's amount columns only one with cents counts: "2023" may be a year.
    for (std::size_t column = 0; column < fields.size(); ++column) {
        if (!contains(m_columns.textColumns, column) && isUngroupedThousands(fields[column]) &&
            (contains(m_columns.amountColumns, column) ||
             fields[column].find('.') != std::string::npos)) {
            if (m_ungrouped.size() <= column) {
                m_ungrouped.resize(column + 1);
            }
            m_ungrouped[column] = true;
        }
    }
    if (!isPlain(fields, quotes)) {
        return;
    }
    m_plainFields = std::max(m_plainFields.value_or(0), fields.size());
    ++m_plainWidths[fields.size()];
    if (isFull(fields)) {
        ++m_fullPlainWidths[fields.size()];
    }
    if (m_columns.header && valueWidth(fields) == m_columns.header->named) {
        ++m_filledPlainWidths[fields.size()];
    }
    PlainRows& rows = m_plainRows[valueWidth(fields)];
    ++rows.count;
    rows.named = valueWidth(fields);
    rows.fields = std::max(rows.fields, fields.size());
    if (m_plainCells.size() < fields.size()) {
        m_plainCells.resize(fields.size());
    }
    for (std::size_t column = 0; column < fields.size(); ++column) {
        if (!isBlank(fields[column])) {
            PlainCells& cells = m_plainCells[column];
            const bool number = isNumber(fields[column]);
            const bool dollar = fields[column].find('$') != std::string::npos;
            (number ? cells.numbers : cells.words) = true;
            cells.bare = cells.bare || (number && !dollar);
            if (number && contains(m_columns.amountColumns, column)) {
                (dollar ? m_amountStyle.dollar : m_amountStyle.bare) = true;
            }
        }
    }
}

std::optional<CsvHeaderWidth> CsvRowShape::width() const {
    if (m_columns.header || !m_plainFields) {
        return m_columns.header;
    }
    // The width most plain rows fill, the narrower of a tie: a wider one counted in would let
    // split rows fit.
    auto usual = m_plainRows.begin();
    for (auto rows = m_plainRows.begin(); rows != m_plainRows.end(); ++rows) {
        if (rows->second.count > usual->second.count) {
            usual = rows;
        }
    }
    const std::size_t named = std::max(usual->second.named, m_columns.requiredFields);
    return CsvHeaderWidth{named, std::max(named, usual->second.fields)};
}

std::vector<std::size_t> CsvRowShape::amountColumns(std::size_t limit) const {
    std::vector<std::size_t> columns = m_columns.amountColumns;
    // A reader that reads no amount joins none.
    for (std::size_t column = 0; !columns.empty() && column < limit; ++column) {
        const bool words = column < m_plainCells.size() && m_plainCells[column].words;
        if (!words && !contains(m_columns.textColumns, column)) {
            columns.push_back(column);
        }
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

bool CsvRowShape::writesUngrouped(const std::vector<std::size_t>& columns) const {
    return std::any_of(columns.begin(), columns.end(), [&](std::size_t column) {
        return column < m_ungrouped.size() && m_ungrouped[column];
    });
}

std::size_t CsvRowShape::blankTail(const CsvHeaderWidth& columns,
                                   std::optional<std::size_t> plainWidth) const {
    if (columns.fixed) {
        return plainWidth ? std::max(columns.named, *plainWidth) : columns.named;
    }
    return plainWidth ? std::min(columns.fields, std::max(columns.named, *plainWidth))
                      : columns.fields;
}

bool CsvRowShape::standsAsWritten(const std::vector<std::string>& fields,
                                  const std::vector<std::size_t>& quotedFields,
                                  const CsvHeaderWidth& columns,
                                  std::optional<std::size_t> plainWidth, bool grouping) const {
    // In a file that shows a grouped amount, only a row as wide as its header line, its last
    // named column filled, has its width vouch for it.
    const std::size_t tail = m_grouped ? std::min(columns.fields, blankTail(columns, plainWidth))
                                       : blankTail(columns, plainWidth);
    if (hasValuesPast(fields, columns.named) || fields.size() < m_columns.requiredFields ||
        fields.size() > tail || (m_grouped && valueWidth(fields) != columns.named)) {
        return false;
    }
    const std::vector<std::size_t>& amounts = m_columns.amountColumns;
    const bool amountsRead = std::all_of(amounts.begin(), amounts.end(), [&](std::size_t column) {
        if (column >= fields.size()) {
            return !contains(m_columns.neededAmounts, column);
        }
        return canBeAmount(fields[column]) &&
               !(contains(m_columns.neededAmounts, column) && isBlank(fields[column]));
    });
    return amountsRead && !doubtsAsWritten(fields, quotedFields, grouping);
}

bool CsvRowShape::doubtsAsWritten(const std::vector<std::string>& fields,
                                  const std::vector<std::size_t>& quotedFields,
                                  bool grouping) const {
    const auto plain = [&](std::size_t column) {
        return column < m_plainCells.size() ? m_plainCells[column] : PlainCells{};
    };
    // A file that shows a grouped amount somewhere is doubted where its plain rows do not vouch
    // for a value; any other only where they contradict it, and the absence of plain rows says
    // nothing.
    const bool strict = m_grouped;
    // A number in free text where no plain row has one is as likely an amount's last piece.
    const bool strayNumber = (strict || m_plainFields) &&
                             std::any_of(m_columns.textColumns.begin(),
                                         m_columns.textColumns.end(), [&](std::size_t column) {
                                             const PlainCells cells = plain(column);
                                             return column < fields.size() &&
                                                    isNumber(fields[column]) && !cells.numbers &&
                                                    (strict || cells.words);
                                         });
    if (strayNumber) {
        return true;
    }
    const Pieces pieces{fields, quotedFields};
    for (std::size_t column = 1; column < fields.size(); ++column) {
        const auto start = amountStart(fields, column);
        if (!start || !contains(m_columns.amountColumns, column - 1) || !pieces.loose(column - 1) ||
            !pieces.loose(column)) {
            continue;
        }
        // Digits where the plain rows hold no number like them (words only, or only numbers with
        // "$") are as likely the amount's last piece as a value of their own: a memo of "004.82"
        // after "-207" is "-207,004.82" cut at its comma. Where no plain row writes the column,
        // bare digits after an amount with "$" are unlike the file's amounts, unless its plain
        // rows write some without or it groups none.
        const PlainCells cells = plain(column);
        const bool dollars =
            m_amountStyle.dollar || fields[*start].find('$') != std::string::npos;
        if (!cells.bare && (strict || cells.words || cells.numbers ||
                            (dollars && !m_amountStyle.bare && grouping))) {
            return true;
        }
    }
    return false;
}

CsvRowAlignment CsvRowShape::align(const std::vector<std::string>& fields,
                                   const CsvQuotes& quotes) const {
    const std::optional<CsvHeaderWidth> columns = width();
    const bool over = columns && hasValuesPast(fields, columns->named);
    CsvRowAlignment asWritten{over ? CsvRowFit::extraValues : CsvRowFit::asWritten, {}, {}, {}};
    if (quotes.unclosed) {
        return asWritten;
    }
    const Pieces pieces{fields, quotes.quotedFields};
    const std::size_t limit = columns ? columns->named : fields.size();
    // Blank fields past the header show a habit of trailing commas only as far as plain rows go.
    // Where rows may leave their last columns off, only rows that write every column show how
    // far a full row goes.
    const bool everyColumn = m_columns.requiredFields >= (columns ? columns->named : 0);
    // The widest plain row but this one: a row is no evidence of its own width.
    const bool plainRow = isPlain(fields, quotes);
    const auto widestOther = [&](const std::map<std::size_t, std::size_t>& widths, bool counted) {
        for (auto rows = widths.rbegin(); rows != widths.rend(); ++rows) {
            if (!counted || rows->first != fields.size() || rows->second > 1) {
                return std::optional<std::size_t>(rows->first);
            }
        }
        return std::optional<std::size_t>();
    };
    const std::optional<std::size_t> plainWidth =
        everyColumn ? widestOther(m_plainWidths, plainRow)
                    : widestOther(m_fullPlainWidths, plainRow && isFull(fields));
    std::vector<std::size_t> joinable = amountColumns(limit);
    const bool grouping = !writesUngrouped(joinable);
    if (columns && standsAsWritten(fields, quotes.quotedFields, *columns, plainWidth, grouping)) {
        return asWritten;
    }
    std::optional<std::size_t> widest;
    if (columns && plainWidth) {
        widest = std::max(columns->named, *plainWidth);
    }
    // Evidence 3 on the row as written: a row that fills its named columns and runs into a blank
    // field past every other plain row that fills them has a comma in a value, however its
    // fields join.
    const bool filled = m_columns.header && valueWidth(fields) == m_columns.header->named;
    const std::optional<std::size_t> filledWidth =
        widestOther(m_filledPlainWidths, plainRow && filled);
    const bool wider = filled && filledWidth && fields.size() > std::max(*filledWidth, limit) &&
                       isBlank(fields.back());
    const CsvRowAlignment tooWide{CsvRowFit::extraValues, {}, {}, {}};
    ReadingRules rules{std::move(joinable),
                       m_columns.amountColumns,
                       m_columns.neededAmounts,
                       {},
                       m_columns.readColumns,
                       m_columns.requiredFields,
                       columns,
                       widest,
                       false};
    for (const std::size_t column : m_columns.textColumns) {
        if (contains(m_columns.amountColumns, column + 1) &&
            !contains(rules.amountColumns, column)) {
            rules.textColumns.push_back(column);
        }
    }
    // Free text may take an amount's start wherever a reading is in question, the text standing
    // as written or moved by a join before it.
    const bool joins = canJoin(pieces, rules.amountColumns, limit);
    rules.absorb = (joins || over) && !rules.textColumns.empty();
    if (!joins && !rules.absorb) {
        return wider ? tooWide : asWritten;
    }
    RowReadings readings(pieces, rules);
    const RowReadings::Count count = readings.count();
    if (count.fitting == 0) {
        return wider ? tooWide : asWritten;
    }
    const bool kept = count.fitting != 1 && count.kept > 0;
    std::vector<RowReadings::Reading> standing = readings.readings(kept, kComparedReadings + 1);
    if (standing.size() == 1 ||
        (standing.size() <= kComparedReadings && takeAlike(standing, rules.takenColumns))) {
        // Where every reading left gives the reader the same values, the first is read; a text
        // that took an amount's start only casts doubt and is never read.
        const RowReadings::Reading& reading = standing.front();
        if (reading.absorbed) {
            // named below
        } else if (!reading.joined) {
            return wider ? tooWide : asWritten;
        } else {
            return {CsvRowFit::regrouped, reading.fields, {}, {}};
        }
    }
    CsvRowAlignment ambiguous{CsvRowFit::ambiguousAmount, {}, {}, {}};
    if (standing.size() >= 2) {
        describeParting(fields, standing[0], standing[1], ambiguous);
    }
    return ambiguous;
}

} // namespace tallyfern
