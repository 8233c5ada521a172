#pragma once

// The split calculator's state and arithmetic: one total divided into labelled percentage rows,
// where a remainder row receives whatever the other rows leave. Every view of the calculator (the
// floating panel, a balance's popover, the dashboard card) holds one of these over the scenario's
// template store.
//
// Arithmetic is exact decimal and rounds nothing; the view formats amounts in `currency`. Percents
// are never clamped: only a remainder row's share is held at 0 from below.
//
// Change hooks: once the calculator has been shown, a change of the rows stores the last split and
// keeps the active template in step, and a change of the total or of the active template stores
// the last split. Setting the initial values and restoring the stored split run no hook. Applying
// a built-in template stores no copy of it; only editing its rows afterwards does.
//
// A field that refuses its text (a row's percent, or the total) keeps its last good figure here,
// which is not what it shows: while it refuses (setPercentRefused, setTotalRefused), the stored
// last split and the active template keep the figure from before the edit that ended in the
// refused text, with every other change taken, and so does a template saved meanwhile. An edit
// of a field is the run of writes to it with nothing else changed in between, until the field is
// left (endEdit). Shown again, the calculator keeps its state, refusals included, while the
// stored last split is still the one it stored; a split another calculator stored since replaces
// it.
//
// Main thread only.

#include "Model/Records/Currency.h"
#include "Tallyfern/calculators/logic/SplitPresetStore.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

class SplitCalculator {
public:
    // The id the unassigned amount uses for its copy feedback.
    static constexpr std::string_view kLeftoverId = "_leftover";
    static constexpr std::size_t kMaxRowsFromControls = 10;

    SplitCalculator(Currency currency, std::string scenarioId, Defaults& defaults);

    // "Savings" 30, "Spending" 50, "Fun" 20; built once per run, the same ids every time.
    [[nodiscard]] static const std::vector<SplitRow>& defaultRows();
    // Ten palette positions: blue, green, orange, purple, pink, teal, indigo, yellow, mint, cyan.
    [[nodiscard]] static int paletteIndex(std::int64_t colorIndex);
    // The symbol name for a label by keyword, the first table entry matching anywhere in it.
    [[nodiscard]] static std::optional<std::string_view> symbolForLabel(std::string_view label);

    [[nodiscard]] Currency currency() const { return m_currency; }
    // The amounts stay as typed; only the currency they are shown in changes.
    void setCurrency(Currency currency) { m_currency = currency; }
    [[nodiscard]] const std::optional<Decimal>& total() const { return m_total; }
    [[nodiscard]] const std::vector<SplitRow>& rows() const { return m_rows; }
    [[nodiscard]] const std::optional<std::string>& activePresetId() const {
        return m_activePresetId;
    }
    [[nodiscard]] SplitPresetStore& presetStore() { return m_store; }
    [[nodiscard]] const SplitPresetStore& presetStore() const { return m_store; }

    [[nodiscard]] Decimal allocatedPercent() const;
    [[nodiscard]] Decimal effectivePercent(const SplitRow& row) const;
    [[nodiscard]] Decimal amount(const SplitRow& row) const;
    [[nodiscard]] Decimal totalAllocated() const;
    // 100 − totalAllocated, not clamped.
    [[nodiscard]] Decimal unassignedPercent() const { return Decimal(100) - totalAllocated(); }
    // The total (0 when empty) × the unassigned percent ÷ 100.
    [[nodiscard]] Decimal unassignedAmount() const;
    [[nodiscard]] bool isOverAllocated() const { return allocatedPercent() > Decimal(100); }
    [[nodiscard]] bool hasRemainderRow() const;
    [[nodiscard]] int nextColorIndex() const;
    // How a reason names the row whose percent it is about: "Row 2, Spending", or "Row 2" for a
    // row without a label (rows count from 1 in their order); nothing for an id no row has.
    [[nodiscard]] std::optional<std::string> rowName(const std::string& rowId) const;
    [[nodiscard]] std::optional<SplitPreset> activePreset() const;
    // Built-ins (each replaced by a saved copy with its id), then the other saved templates.
    [[nodiscard]] std::vector<SplitPreset> allPresets() const;
    [[nodiscard]] bool isActivePresetSaved() const;
    [[nodiscard]] bool canAddRow() const { return m_rows.size() < kMaxRowsFromControls; }

    // Restores the stored last split without running any hook; later changes run them.
    void show();
    // Whether the stored last split is the one this calculator stored (or there is none), so that
    // showing it again leaves every field as it is.
    [[nodiscard]] bool showsStoredSplit();
    [[nodiscard]] bool isShown() const { return m_shown; }

    void setTotal(const std::optional<Decimal>& total);
    void setRowLabel(const std::string& rowId, const std::string& label);
    void setRowPercent(const std::string& rowId, const Decimal& percent);
    // The row's percent field turned to refusing its text, or back to reading it.
    void setPercentRefused(const std::string& rowId, bool refused);
    // The total's field turned to refusing its text, or back to reading it.
    void setTotalRefused(bool refused);
    // The field being edited was left: a later edit of it starts anew.
    void endEdit() { m_edit.reset(); }
    void addRow(const std::string& label, bool isRemainder);
    void removeRow(const std::string& rowId);
    void applyPreset(const SplitPreset& preset);
    void newSplit();
    // A new template of the current rows and total under the name as typed; a name that is empty
    // or only spaces and tabs saves nothing. Returns whether it saved.
    bool saveAsPreset(const std::string& name);
    void deleteActivePreset();
    void restoreSession();
    void saveSession();
    void updateActivePreset();

    // Called after every change of the state or of the saved templates.
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

private:
    // A field whose edits are followed: a row's percent, by the row's id, or the total (no id).
    using Field = std::optional<std::string>;

    void setRows(std::vector<SplitRow> rows);
    void assignTotal(const std::optional<Decimal>& total);
    // A write to `field`, whose figure is `current` until then: it starts an edit of the field
    // unless one is under way.
    void beginEdit(const Field& field, const std::optional<Decimal>& current);
    void setRefused(const Field& field, bool refused, const std::optional<Decimal>& current);
    // The rows the active template takes: the rows, with each refused percent as it was kept.
    [[nodiscard]] std::vector<SplitRow> templateRows() const;
    // The total the last split and a template saved now take: the total, or while its field
    // refuses, the one kept.
    [[nodiscard]] std::optional<Decimal> templateTotal() const;
    // The last split as this calculator stores it: the template's rows, the total, the template.
    [[nodiscard]] SplitSession storedSession() const;
    // No edit under way and no field refusing: what a template applied or restored starts from.
    void forgetEdits();
    void setActivePresetId(const std::optional<std::string>& id);
    void changed() const;

    Currency m_currency;
    SplitPresetStore m_store;
    std::optional<Decimal> m_total;
    std::vector<SplitRow> m_rows = defaultRows();
    std::optional<std::string> m_activePresetId;
    bool m_shown = false;
    // The edit of one field under way: the figure it started from and the active template's
    // saved copy then (none for a built-in shown as it is).
    struct Edit {
        Field field;
        std::optional<Decimal> before;
        std::optional<std::string> presetId;
        std::optional<SplitPreset> savedBefore;
    };
    std::optional<Edit> m_edit;
    // The fields that refuse their text, each with the figure the last split and template keep.
    std::vector<std::pair<Field, std::optional<Decimal>>> m_refused;
    std::function<void()> m_onChanged;
};

} // namespace tallyfern
