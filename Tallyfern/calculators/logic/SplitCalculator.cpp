/*
 * Holds one split, a total and percentage rows, and works out what the rows and the unassigned
 * part come to. Edits to rows go through setRows, which stores the last split, brings the active
 * template up to date and then notifies; a new total or template id is only stored and notified.
 * m_shown holds this storing back while show() restores. While a field refuses its text, m_edit
 * and m_refused let the stored split keep the figure from before the typing, though the amounts
 * still follow m_rows. Commands that replace the whole split call forgetEdits first.
 */
#include "Tallyfern/calculators/logic/SplitCalculator.h"

#include <algorithm>
#include <array>
#include <set>

namespace tallyfern {
namespace {

struct SymbolKeywords {
    std::string_view symbol;
    std::array<std::string_view, 3> keywords; // empty entries unused
};

// Searched in order: an earlier entry wins ("Carpet" is a car, not a pet).
constexpr SymbolKeywords kSymbolTable[] = {
    {"banknote", {"saving", "save"}},
    {"house", {"rent", "hous", "home"}},
    {"fork.knife", {"food", "grocer", "eat"}},
    {"gamecontroller", {"fun", "entertain", "game"}},
    {"chart.line.uptrend.xyaxis", {"invest", "stock"}},
    {"bolt", {"bill", "utilit"}},
    {"car", {"car", "gas", "transport"}},
    {"bag", {"shop", "cloth"}},
    {"cross.case", {"health", "medic", "doctor"}},
    {"airplane", {"travel", "trip", "vacat"}},
    {"gift", {"gift", "donat"}},
    {"graduationcap", {"school", "edu", "tuition"}},
    {"pawprint", {"pet", "dog", "cat"}},
    {"wifi", {"phone", "internet", "wifi"}},
    {"play.rectangle", {"subscri", "stream"}},
    {"creditcard", {"spend"}},
    {"arrow.down.to.line", {"remain", "rest", "left"}},
};

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 letters pass through intact.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return lower;
}

// Empty text counts as blank too, since the search then finds nothing.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

SplitCalculator::SplitCalculator(Currency currency, std::string scenarioId, Defaults& defaults)
    : m_currency(currency), m_store(defaults, std::move(scenarioId)) {
    // The callback holds `this`, so the calculator must stay at its address for as long as the
    // store may call it.
    m_store.setOnPresetsChanged([this] { changed(); });
}

const std::vector<SplitRow>& SplitCalculator::defaultRows() {
    // Built once, so the row ids stay the same for the whole run: a new split over untouched
    // default rows changes no row.
    static const std::vector<SplitRow> rows = {
        SplitRow{newSplitId(), "Savings", Decimal(30), false, 0},
        SplitRow{newSplitId(), "Spending", Decimal(50), false, 1},
        SplitRow{newSplitId(), "Fun", Decimal(20), false, 2},
    };
    return rows;
}

// C++ keeps the sign in a remainder, hence the added 10: -3 gives -3, then 7, and 23 gives 3.
int SplitCalculator::paletteIndex(std::int64_t colorIndex) {
    // Edited stored data may hold a negative index; it still lands on the palette.
    return static_cast<int>(((colorIndex % 10) + 10) % 10);
}

// Matches keywords anywhere in the label, so table order settles overlaps: "Vacation" contains
// "cat", but the earlier "vacat" makes it an airplane.
std::optional<std::string_view> SplitCalculator::symbolForLabel(std::string_view label) {
    const std::string lower = lowerAscii(label);
    for (const auto& entry : kSymbolTable) {
        for (const std::string_view keyword : entry.keywords) {
            // The unused empty keywords must be skipped, as empty text is found in every label.
            if (!keyword.empty() && lower.find(keyword) != std::string::npos) {
                return entry.symbol;
            }
        }
    }
    return std::nullopt;
}

// The name follows the row's present position, counted from 1, with the label trimmed: "Row 2,
// Fun", or just "Row 2" for a blank label. An unknown id gives nullopt.
std::optional<std::string> SplitCalculator::rowName(const std::string& rowId) const {
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].id != rowId) {
            continue;
        }
        std::string name = "Row " + std::to_string(index + 1);
        const std::string& label = m_rows[index].label;
        const auto first = label.find_first_not_of(" \t");
        if (first != std::string::npos) {
            name += ", " + label.substr(first, label.find_last_not_of(" \t") - first + 1);
        }
        return name;
    }
    return std::nullopt;
}

Decimal SplitCalculator::allocatedPercent() const {
    Decimal sum;
    for (const auto& row : m_rows) {
        if (!row.isRemainder) {
            sum += row.percent;
        }
    }
    return sum;
}

// A remainder row's own percent is ignored; it takes what the other rows leave. With 30 and 50 it
// gets 20, with 70 and 50 it gets 0 rather than -20.
Decimal SplitCalculator::effectivePercent(const SplitRow& row) const {
    if (!row.isRemainder) {
        return row.percent;
    }
    const Decimal left = Decimal(100) - allocatedPercent();
    return left < Decimal(0) ? Decimal(0) : left;
}

// A missing total counts as zero. A total of 250 at 30 percent gives 250 * 30 / 100 = 75.
Decimal SplitCalculator::amount(const SplitRow& row) const {
    return m_total.value_or(Decimal(0)) * effectivePercent(row) / Decimal(100);
}

// The sum is not capped: rows of 70 and 50 give 120, so callers can tell that a split goes over.
Decimal SplitCalculator::totalAllocated() const {
    Decimal sum;
    for (const auto& row : m_rows) {
        sum += effectivePercent(row);
    }
    return sum;
}

Decimal SplitCalculator::unassignedAmount() const {
    return m_total.value_or(Decimal(0)) * unassignedPercent() / Decimal(100);
}

bool SplitCalculator::hasRemainderRow() const {
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const SplitRow& row) { return row.isRemainder; });
}

// Takes the lowest free index from 0 to 9, so a colour freed by a removed row is used again. With
// all ten taken it goes by row count: 12 rows give 2.
int SplitCalculator::nextColorIndex() const {
    std::set<std::int64_t> used;
    for (const auto& row : m_rows) {
        used.insert(row.colorIndex);
    }
    for (int index = 0; index < 10; ++index) {
        if (!used.contains(index)) {
            return index;
        }
    }
    return static_cast<int>(m_rows.size() % 10);
}

// The saved copy comes before the built-in of the same id, so a changed built-in shows its
// changes. An id found in neither gives nullopt.
std::optional<SplitPreset> SplitCalculator::activePreset() const {
    if (!m_activePresetId) {
        return std::nullopt;
    }
    if (const SplitPreset* saved = m_store.savedPreset(*m_activePresetId)) {
        return *saved;
    }
    for (const auto& builtin : SplitPresetStore::builtinPresets()) {
        if (builtin.id == *m_activePresetId) {
            return builtin;
        }
    }
    return std::nullopt;
}

// Built-ins keep their places at the front even when a saved copy stands in for one; the second
// loop skips those copies so none is listed twice.
std::vector<SplitPreset> SplitCalculator::allPresets() const {
    std::vector<SplitPreset> presets;
    for (const auto& builtin : SplitPresetStore::builtinPresets()) {
        const SplitPreset* saved = m_store.savedPreset(builtin.id);
        presets.push_back(saved ? *saved : builtin);
    }
    for (const auto& saved : m_store.presets()) {
        if (!SplitPresetStore::isBuiltinId(saved.id)) {
            presets.push_back(saved);
        }
    }
    return presets;
}

bool SplitCalculator::isActivePresetSaved() const {
    return m_activePresetId && m_store.savedPreset(*m_activePresetId) != nullptr;
}

void SplitCalculator::show() {
    m_shown = false; // restoring is not a change
    restoreSession();
    m_shown = true;
    changed();
}

void SplitCalculator::setTotal(const std::optional<Decimal>& total) {
    if (total == m_total) {
        return;
    }
    // Must run before the assignment, since it records the total to go back to. A field without a
    // row id means the total.
    beginEdit(std::nullopt, m_total);
    assignTotal(total);
}

// Sets the total without opening an edit, for commands that bring a whole split.
void SplitCalculator::assignTotal(const std::optional<Decimal>& total) {
    if (total == m_total) {
        return;
    }
    m_total = total;
    if (m_shown) {
        saveSession();
    }
    changed();
}

void SplitCalculator::setActivePresetId(const std::optional<std::string>& id) {
    if (id == m_activePresetId) {
        return;
    }
    m_activePresetId = id;
    if (m_shown) {
        saveSession();
    }
    changed();
}

void SplitCalculator::setRows(std::vector<SplitRow> rows) {
    if (rows == m_rows) {
        return;
    }
    // A removed row takes its refusal with it; the total's refusal has no row id and stays.
    std::erase_if(m_refused, [&](const auto& refused) {
        return refused.first && std::none_of(rows.begin(), rows.end(), [&](const SplitRow& row) {
                   return row.id == *refused.first;
               });
    });
    m_rows = std::move(rows);
    if (m_shown) {
        saveSession();
        updateActivePreset();
    }
    changed();
}

void SplitCalculator::setRowLabel(const std::string& rowId, const std::string& label) {
    // Ends a running percent edit: undoing that edit puts the whole template back as it was at its
    // start, which would lose this label. addRow and removeRow do so for the same reason.
    m_edit.reset();
    auto rows = m_rows;
    for (auto& row : rows) {
        if (row.id == rowId) {
            row.label = label;
        }
    }
    setRows(std::move(rows));
}

void SplitCalculator::setRowPercent(const std::string& rowId, const Decimal& percent) {
    if (percent.isNaN()) {
        return;
    }
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const SplitRow& row) { return row.id == rowId; });
    if (found == m_rows.end() || found->percent == percent) {
        return;
    }
    beginEdit(rowId, found->percent);
    auto rows = m_rows;
    for (auto& row : rows) {
        if (row.id == rowId) {
            row.percent = percent;
        }
    }
    setRows(std::move(rows));
}

// An edit spans all the keystrokes in one field under one template, and keeps the figure from
// before the first. Typing "4" then "45" over 30 leaves 30 as the figure before.
void SplitCalculator::beginEdit(const Field& field, const std::optional<Decimal>& current) {
    if (m_edit && m_edit->field == field && m_edit->presetId == m_activePresetId) {
        return;
    }
    // Copied now, because each percent typed overwrites the template in the store.
    std::optional<SplitPreset> saved;
    if (m_activePresetId) {
        if (const SplitPreset* copy = m_store.savedPreset(*m_activePresetId)) {
            saved = *copy;
        }
    }
    m_edit = Edit{field, current, m_activePresetId, std::move(saved)};
}

void SplitCalculator::setPercentRefused(const std::string& rowId, bool refused) {
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const SplitRow& each) { return each.id == rowId; });
    // Only a new refusal needs the row; clearing one works even when the row has gone.
    if (refused && row == m_rows.end()) {
        return;
    }
    setRefused(rowId, refused, refused ? std::optional(row->percent) : std::nullopt);
}

void SplitCalculator::setTotalRefused(bool refused) {
    setRefused(std::nullopt, refused, m_total);
}

void SplitCalculator::setRefused(const Field& field, bool refused,
                                 const std::optional<Decimal>& current) {
    const auto found = std::find_if(m_refused.begin(), m_refused.end(),
                                    [&](const auto& kept) { return kept.first == field; });
    if (!refused) {
        if (found == m_refused.end()) {
            return;
        }
        // The text reads again, as the field's figure: the last split and the template take it.
        m_refused.erase(found);
        if (m_shown) {
            saveSession();
            updateActivePreset();
        }
        return;
    }
    // Further refused keystrokes must not replace the figure kept at the first.
    if (found != m_refused.end()) {
        return;
    }
    const bool inEdit = m_edit && m_edit->field == field && m_edit->presetId == m_activePresetId;
    // Kept before saveSession, which reads m_refused. Typing "45" over 30 and then "45x" keeps 30,
    // while the row itself stays at 45. Without a running edit, the present figure is kept.
    m_refused.emplace_back(field, inEdit ? m_edit->before : current);
    if (!m_shown) {
        return;
    }
    saveSession();
    // A total never reaches the template; a percent does, as each write to it is taken.
    if (!inEdit || !field || !m_activePresetId) {
        return;
    }
    // Nothing but this percent changed since its edit began: the template goes back to just what
    // it was then, a built-in to no copy at all.
    if (m_edit->savedBefore) {
        m_store.savePreset(*m_edit->savedBefore);
    } else {
        m_store.deletePreset(*m_activePresetId);
    }
}

// The rows as they are to be stored: a refused percent gives way to its kept figure in a copy,
// leaving m_rows as it is.
std::vector<SplitRow> SplitCalculator::templateRows() const {
    auto rows = m_rows;
    for (const auto& [field, kept] : m_refused) {
        for (auto& row : rows) {
            if (field && row.id == *field) {
                row.percent = kept.value_or(row.percent);
            }
        }
    }
    return rows;
}

std::optional<Decimal> SplitCalculator::templateTotal() const {
    const auto total = std::find_if(m_refused.begin(), m_refused.end(),
                                    [](const auto& kept) { return !kept.first; });
    // The kept total may itself be empty, when there was none before the edit; that must win over
    // m_total.
    return total != m_refused.end() ? total->second : m_total;
}

void SplitCalculator::forgetEdits() {
    m_edit.reset();
    m_refused.clear();
}

void SplitCalculator::addRow(const std::string& label, bool isRemainder) {
    m_edit.reset();
    auto rows = m_rows;
    rows.push_back(SplitRow{newSplitId(), label, Decimal(0), isRemainder, nextColorIndex()});
    setRows(std::move(rows));
}

void SplitCalculator::removeRow(const std::string& rowId) {
    m_edit.reset();
    auto rows = m_rows;
    std::erase_if(rows, [&](const SplitRow& row) { return row.id == rowId; });
    setRows(std::move(rows));
}

void SplitCalculator::applyPreset(const SplitPreset& preset) {
    // The template's rows replace every field's text, refused text included.
    forgetEdits();
    // The id has to change before the rows: setRows writes to the active template, so the other
    // order would overwrite the previous one with these rows.
    setActivePresetId(preset.id);
    setRows(preset.rows);
    assignTotal(preset.lastTotal);
}

void SplitCalculator::newSplit() {
    forgetEdits();
    // Cleared first, so that the default rows are not written into the template left behind.
    setActivePresetId(std::nullopt);
    setRows(defaultRows());
    assignTotal(std::nullopt);
}

bool SplitCalculator::saveAsPreset(const std::string& name) {
    if (isBlank(name)) {
        return false;
    }
    // A field refusing its text gives the template the figure the last split keeps.
    const SplitPreset preset{newSplitId(), name, templateRows(),
                             templateTotal().value_or(Decimal(0))};
    m_store.savePreset(preset);
    // The new id also ends the match with a running edit, so the next keystroke starts one that
    // goes back to this template and not to the former one.
    setActivePresetId(preset.id);
    return true;
}

// The rows and total stay as they are, now tied to no template. Deleting the saved copy of a
// built-in brings the original back in allPresets.
void SplitCalculator::deleteActivePreset() {
    if (!isActivePresetSaved()) {
        return; // a built-in without a saved copy cannot be deleted
    }
    const std::string id = *m_activePresetId;
    m_store.deletePreset(id);
    setActivePresetId(std::nullopt);
}

bool SplitCalculator::showsStoredSplit() {
    const auto session = m_store.loadSession();
    return !session || *session == storedSession();
}

// Replaces the split only when the stored one differs, as when another calculator on the same
// scenario saved since. With nothing stored, the present split stays.
void SplitCalculator::restoreSession() {
    const auto session = m_store.loadSession();
    // The split this calculator stored itself is the one it shows, its refused text included.
    if (!session || *session == storedSession()) {
        return;
    }
    forgetEdits();
    // Assigned directly, as the setters would notify with the split half replaced.
    m_rows = session->rows;
    m_total = session->total;
    m_activePresetId = session->activePresetId;
    changed();
}

SplitSession SplitCalculator::storedSession() const {
    return SplitSession{templateRows(), templateTotal(), m_activePresetId};
}

void SplitCalculator::saveSession() {
    m_store.saveSession(storedSession());
}

// Writes the rows into the active template on each change. Raising a built-in's 30 to 35 creates a
// saved copy under the built-in's id; once that copy exists it is kept up to date, even when the
// rows return to the original. The template's last total is carried over unchanged.
void SplitCalculator::updateActivePreset() {
    if (!m_activePresetId) {
        return;
    }
    const SplitPreset* saved = m_store.savedPreset(*m_activePresetId);
    const auto active = activePreset();
    const auto rows = templateRows();
    // A built-in shown as it is needs no saved copy: choosing one must not take a saved slot.
    if (!saved && active && SplitPresetStore::isBuiltinId(active->id) && active->rows == rows) {
        return;
    }
    SplitPreset preset{*m_activePresetId, active ? active->name : "Untitled", rows,
                       saved ? saved->lastTotal : std::nullopt};
    m_store.savePreset(preset);
}

void SplitCalculator::changed() const {
    if (m_onChanged) {
        m_onChanged();
    }
}

} // namespace tallyfern
