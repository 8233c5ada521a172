#pragma once

// One run of the balance-history import: the parsed rows and skipped lines, the user's choices,
// and the write of one imported snapshot per chosen row into the document's year files.
//
// What the document already holds is looked at when the file is parsed (the days of the rows'
// years alone, which is all the preview shows) and again, whole, for the years written just
// before the write:
// - A row whose year file exists but cannot be read gets an issue and is never imported, so that
//   file is never replaced or set aside by an import. A file whose days read but whose rows do
//   not is found only by the whole read; its rows' issue then needs acknowledging again.
// - The days whose stored snapshot a row would replace are named (replacedDays). Replacing a
//   snapshot that the program captured needs its own acknowledgement besides the one for rows
//   with issues, so it never happens silently.
// The import reads each year it writes once, whole, merges the rows in and encodes the year, on
// the executor's background thread while the run shows it is importing, counting the snapshots
// whose years are done (the count comes back through the executor); the years are put in
// place on the main thread, together, only while their files are still the ones read, and read
// again when a save changed one meanwhile. What the read found is looked at before anything is
// written, as above. Without an executor all of it runs within importRows().
// After the write the written-years handler runs: the window marks the document edited (the
// files reach the disk with the next save) and has the snapshot provider reload those years. A
// year whose file cannot be written keeps what it stored, and the run ends in error naming it.
// The write goes to the package only; it changes no record of the scenario. The caller passes it
// through the edit lock. Main thread only; the model may be destroyed while it imports, and what
// was read is then dropped unwritten.

#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotArchive.h"
#include "Tallyfern/imports/logic/ImportRun.h"
#include "Tallyfern/imports/logic/SnapshotCsvReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {
class DocumentPackage;
class Executor;
class PreparedSnapshotImport;
class ScenarioStore;
struct UnwrittenYear;
} // namespace tallyfern

namespace tallyfern::csv {

class SnapshotImportModel : public ImportRun {
public:
    static constexpr std::string_view kNoRowsMessage =
        "No valid snapshot rows found in the CSV file.";

    using WrittenHandler = std::function<void(const std::set<std::int64_t>& years)>;

    // Without an executor the import runs whole within importRows().
    explicit SnapshotImportModel(ScenarioStore& store, Executor* executor = nullptr);

    void setWrittenHandler(WrittenHandler handler) { m_written = std::move(handler); }

    [[nodiscard]] const std::vector<ParsedSnapshotRow>& rows() const { return m_rows; }
    [[nodiscard]] bool errorsAcknowledged() const { return m_errorsAcknowledged; }
    void setErrorsAcknowledged(bool acknowledged);
    [[nodiscard]] bool capturedReplacementAcknowledged() const { return m_capturedAcknowledged; }
    void setCapturedReplacementAcknowledged(bool acknowledged);

    void parse(std::string_view text);
    void toggleRow(std::string_view id);

    [[nodiscard]] std::vector<ParsedSnapshotRow> rowsToImport() const;
    [[nodiscard]] std::vector<ParsedSnapshotRow> errorRows() const;
    // Rows without issues, selected or not.
    [[nodiscard]] std::vector<ParsedSnapshotRow> validRows() const;
    // The days of rows to import that have a stored snapshot, ascending, each once; and those of
    // them whose stored snapshot was captured by the program rather than imported.
    [[nodiscard]] std::vector<Day> replacedDays() const;
    [[nodiscard]] std::vector<Day> replacedCapturedDays() const;
    // Something to import; rows with issues acknowledged; replaced captures acknowledged.
    [[nodiscard]] bool canImport() const;

    // Writes the rows to import as imported snapshots and ends done, or in error when a year
    // could not be written; back to confirming when the whole read of the years found something
    // the user has to acknowledge first. Does nothing when nothing can be imported or the
    // document has no package.
    void importRows();

    // The imported snapshot of a row: one synthetic item per non-zero total.
    [[nodiscard]] static Snapshot snapshot(const ParsedSnapshotRow& row, Currency currency);

private:
    enum class Stored { imported, captured };

    // What the user agreed to when the import started.
    struct Started {
        std::vector<Day> capturedReplaced;
        std::size_t errorRows = 0;
        std::vector<std::string> rowIds;
    };

    // Reads the days of the rows' years: stored days and unreadable years.
    void lookAtStoredDays();
    // Takes what a read found of a year: its stored days, or (null) its rows' issue.
    void takeStoredYear(std::int64_t year, const std::vector<SnapshotArchive::StoredDay>* days);
    // Reads and encodes the years of the rows to import, then finish(); counts the snapshots
    // prepared meanwhile (importing's progress, out of the rows to import).
    void prepare();
    void showPrepared(std::size_t prepared);
    void finish(const std::shared_ptr<DocumentPackage>& package, PreparedSnapshotImport prepared);

    ScenarioStore& m_store;
    Executor* m_executor = nullptr;
    // Lets a background read find out whether the model is still there.
    std::shared_ptr<SnapshotImportModel*> m_anchor;
    Started m_started;
    std::vector<ParsedSnapshotRow> m_rows;
    bool m_errorsAcknowledged = false;
    bool m_capturedAcknowledged = false;
    // The first stored snapshot of each day, which an import of that day replaces.
    std::map<Day, Stored> m_stored;
    WrittenHandler m_written;
};

// What an import says when years could not be written, in the user's words: the snapshots that
// could not be saved (the rows of those years), that what is stored for their years is kept, and
// how many snapshots went into other years, under a title that counts them ("1 of 3 Snapshots
// Imported", "No Snapshots Imported"). The writer's own reasons are the phase's detail alone.
[[nodiscard]] ImportPhase unwrittenYearsPhase(const std::vector<UnwrittenYear>& unwritten,
                                              const std::vector<Day>& unsaved,
                                              std::size_t imported);
// "3 snapshots (2019–2023)": every row, and the years of the rows without issues when there are
// any. Always plural.
[[nodiscard]] std::string snapshotSummaryText(const std::vector<ParsedSnapshotRow>& rows);
// "2023", "2019–2023", or empty, over rows sorted by day.
[[nodiscard]] std::string yearRangeText(const std::vector<ParsedSnapshotRow>& validRows);
// "Replaces the stored snapshot of 2023-12-31." / "… snapshots of 2022-12-31, 2023-12-31 and
// 4 more."; empty for no days.
[[nodiscard]] std::string replacedDaysText(const std::vector<Day>& days);
// "Replace 1 captured snapshot", "Replace 2 captured snapshots".
[[nodiscard]] std::string replaceCapturedText(std::size_t count);

} // namespace tallyfern::csv
