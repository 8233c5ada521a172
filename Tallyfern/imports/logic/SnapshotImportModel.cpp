#include "Tallyfern/imports/logic/SnapshotImportModel.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Executor.h"

#include <algorithm>
#include <optional>

namespace tallyfern::csv {
namespace {

constexpr std::size_t kDaysNamed = 3;

template <class Keep>
std::vector<ParsedSnapshotRow> rowsWhere(const std::vector<ParsedSnapshotRow>& rows, Keep keep) {
    std::vector<ParsedSnapshotRow> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), keep);
    return kept;
}

std::string unreadableYearIssue(std::int64_t year) {
    const std::string text = std::to_string(year);
    return "The stored snapshots of " + text + " cannot be read; nothing is imported into " + text +
           " so that they are kept.";
}

// "2023-12-31", "2022-12-31 and 2023-12-31", "2020-01-01, 2021-01-01, 2022-01-01 and 2 more".
std::string dayListText(const std::vector<Day>& days) {
    std::string text;
    const std::size_t named = days.size() > kDaysNamed + 1 ? kDaysNamed : days.size();
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            text += i + 1 == named && named == days.size() ? " and " : ", ";
        }
        text += days[i].description();
    }
    if (named < days.size()) {
        text += " and " + std::to_string(days.size() - named) + " more";
    }
    return text;
}

} // namespace

SnapshotImportModel::SnapshotImportModel(ScenarioStore& store, Executor* executor)
    : m_store(store), m_executor(executor),
      m_anchor(std::make_shared<SnapshotImportModel*>(this)) {}

void SnapshotImportModel::setErrorsAcknowledged(bool acknowledged) {
    setChoice(m_errorsAcknowledged, acknowledged);
}

void SnapshotImportModel::setCapturedReplacementAcknowledged(bool acknowledged) {
    setChoice(m_capturedAcknowledged, acknowledged);
}

void SnapshotImportModel::parse(std::string_view text) {
    SnapshotParseResult result = parseSnapshotRows(text);
    m_rows = std::move(result.rows);
    lookAtStoredDays();
    if (takeParse(std::move(result.error), std::move(result.skippedLines), !m_rows.empty(),
                  kNoRowsMessage)) {
        setPhase(ImportPhase::confirming());
    }
}

void SnapshotImportModel::lookAtStoredDays() {
    m_stored.clear();
    const auto package = m_store.documentPackage();
    if (!package) {
        return;
    }
    std::set<std::int64_t> years;
    for (const ParsedSnapshotRow& row : m_rows) {
        years.insert(row.day.year());
    }
    for (const std::int64_t year : years) {
        const SnapshotYearDays read = package->readSnapshotYearDays(year);
        takeStoredYear(year, read.unreadable.empty() ? &read.days : nullptr);
    }
}

void SnapshotImportModel::takeStoredYear(std::int64_t year,
                                         const std::vector<SnapshotArchive::StoredDay>* days) {
    m_stored.erase(m_stored.lower_bound(Day(year, 1, 1)), m_stored.upper_bound(Day(year, 12, 31)));
    if (days) {
        for (const SnapshotArchive::StoredDay& stored : *days) {
            m_stored.emplace(stored.day, stored.imported ? Stored::imported : Stored::captured);
        }
        return;
    }
    const std::string issue = unreadableYearIssue(year);
    for (ParsedSnapshotRow& row : m_rows) {
        if (row.day.year() == year &&
            std::find(row.issues.begin(), row.issues.end(), issue) == row.issues.end()) {
            row.issues.push_back(issue);
        }
    }
}

void SnapshotImportModel::toggleRow(std::string_view id) {
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const ParsedSnapshotRow& r) { return r.id == id; });
    if (row != m_rows.end()) {
        row->isSelected = !row->isSelected;
        changed();
    }
}

std::vector<ParsedSnapshotRow> SnapshotImportModel::rowsToImport() const {
    return rowsWhere(
        m_rows, [](const ParsedSnapshotRow& row) { return row.isSelected && row.issues.empty(); });
}

std::vector<ParsedSnapshotRow> SnapshotImportModel::errorRows() const {
    return rowsWhere(m_rows, [](const ParsedSnapshotRow& row) { return !row.issues.empty(); });
}

std::vector<ParsedSnapshotRow> SnapshotImportModel::validRows() const {
    return rowsWhere(m_rows, [](const ParsedSnapshotRow& row) { return row.issues.empty(); });
}

std::vector<Day> SnapshotImportModel::replacedDays() const {
    std::vector<Day> days;
    for (const ParsedSnapshotRow& row : rowsToImport()) {
        if (m_stored.contains(row.day) && (days.empty() || days.back() != row.day)) {
            days.push_back(row.day); // rows are sorted by day
        }
    }
    return days;
}

std::vector<Day> SnapshotImportModel::replacedCapturedDays() const {
    std::vector<Day> days = replacedDays();
    std::erase_if(days, [&](const Day& day) { return m_stored.at(day) != Stored::captured; });
    return days;
}

bool SnapshotImportModel::canImport() const {
    return !rowsToImport().empty() && (m_errorsAcknowledged || errorRows().empty()) &&
           (m_capturedAcknowledged || replacedCapturedDays().empty());
}

void SnapshotImportModel::importRows() {
    if (phase().kind != ImportPhase::Kind::confirming || !m_store.documentPackage() ||
        !canImport()) {
        return;
    }
    m_started = {replacedCapturedDays(), errorRows().size(), {}};
    const auto rows = rowsToImport();
    for (const ParsedSnapshotRow& row : rows) {
        m_started.rowIds.push_back(row.id);
    }
    prepare();
}

void SnapshotImportModel::prepare() {
    const auto package = m_store.documentPackage();
    if (!package) {
        setPhase(ImportPhase::confirming());
        return;
    }
    const Currency currency = m_store.currency();
    std::vector<Snapshot> snapshots;
    for (const ParsedSnapshotRow& row : rowsToImport()) {
        snapshots.push_back(snapshot(row, currency));
    }
    // Counted from none again when the years are read again.
    setPhase(ImportPhase::importing(0, snapshots.size()));
    if (!m_executor) {
        finish(package, package->prepareImportedSnapshots(snapshots));
        return;
    }
    m_executor->runInBackground([executor = m_executor, package, snapshots = std::move(snapshots),
                                 anchor = std::weak_ptr<SnapshotImportModel*>(m_anchor)] {
        // Each year's count reaches the screen before the years are put in place: the main
        // thread takes what is posted in order.
        const auto count = [executor, anchor](std::size_t prepared) {
            executor->postToMain([anchor, prepared] {
                if (const auto alive = anchor.lock()) {
                    (*alive)->showPrepared(prepared);
                }
            });
        };
        auto prepared = std::make_shared<PreparedSnapshotImport>(
            package->prepareImportedSnapshots(snapshots, count));
        executor->postToMain([package, prepared, anchor] {
            if (const auto alive = anchor.lock()) {
                (*alive)->finish(package, std::move(*prepared));
            }
        });
    });
}

void SnapshotImportModel::showPrepared(std::size_t prepared) {
    if (phase().kind == ImportPhase::Kind::importing) {
        setPhase(ImportPhase::importing(prepared, phase().total));
    }
}

void SnapshotImportModel::finish(const std::shared_ptr<DocumentPackage>& package,
                                 PreparedSnapshotImport prepared) {
    if (m_store.documentPackage() != package) {
        prepare(); // read into the package the document has now
        return;
    }
    // The document may have changed since the preview read the days (a save captures today's
    // snapshot), and a file whose days read may not read whole.
    for (const PreparedSnapshotImport::Year& year : prepared.years) {
        takeStoredYear(year.year, year.unreadable.empty() ? &year.storedDays : nullptr);
    }
    if (replacedCapturedDays() != m_started.capturedReplaced) {
        m_capturedAcknowledged = false;
    }
    if (errorRows().size() != m_started.errorRows) {
        m_errorsAcknowledged = false; // rows the user has not seen left out
    }
    const auto rows = rowsToImport();
    std::vector<std::string> ids;
    for (const ParsedSnapshotRow& row : rows) {
        ids.push_back(row.id);
    }
    if (!canImport() || ids != m_started.rowIds) {
        setPhase(ImportPhase::confirming());
        return;
    }
    const std::optional<std::vector<UnwrittenYear>> unwritten =
        package->installImportedSnapshots(prepared);
    if (!unwritten) {
        prepare(); // a year's files changed while it was read
        return;
    }
    if (m_executor) {
        // The files the years had until now are held by `prepared` alone once the new ones are
        // in; in a large document they are megabytes each, let go off the main thread.
        m_executor->runInBackground([held = std::make_shared<PreparedSnapshotImport>(
                                         std::move(prepared))]() mutable { held.reset(); });
    }
    std::set<std::int64_t> years;
    for (const ParsedSnapshotRow& row : rows) {
        years.insert(row.day.year());
    }
    for (const UnwrittenYear& year : *unwritten) {
        years.erase(year.year);
    }
    if (m_written && !years.empty()) {
        m_written(years);
    }
    if (!unwritten->empty()) {
        std::vector<Day> unsaved;
        for (const ParsedSnapshotRow& row : rows) {
            if (!years.contains(row.day.year())) {
                unsaved.push_back(row.day);
            }
        }
        setPhase(unwrittenYearsPhase(*unwritten, unsaved, rows.size() - unsaved.size()));
        return;
    }
    setPhase(ImportPhase::done(rows.size(), m_rows.size() - rows.size()));
}

Snapshot SnapshotImportModel::snapshot(const ParsedSnapshotRow& row, Currency currency) {
    ItemSnapshot::ImportedTotals totals;
    totals.cash = row.cash;
    totals.debt = row.debt;
    totals.investmentCost = row.investmentCost;
    totals.investmentValue = row.investmentValue;
    totals.asset = row.asset;
    totals.income = row.income;
    totals.expenses = row.expenses;
    return Snapshot(row.day, ItemSnapshot::fromImportedTotals(totals, currency, row.day), true,
                    std::nullopt);
}

ImportPhase unwrittenYearsPhase(const std::vector<UnwrittenYear>& unwritten,
                                const std::vector<Day>& unsaved, std::size_t imported) {
    std::string text = unsaved.size() == 1 ? "The snapshot of " : "The snapshots of ";
    text += dayListText(unsaved) + " could not be saved in the document. What is stored for ";
    std::string detail;
    for (std::size_t i = 0; i < unwritten.size(); ++i) {
        if (i > 0) {
            text += i + 1 == unwritten.size() ? " and " : ", ";
            detail += "\n";
        }
        text += std::to_string(unwritten[i].year);
        detail += unwritten[i].description();
    }
    text += " is kept as it was.";
    if (imported == 0) {
        text += " No snapshot was imported.";
    } else if (imported == 1) {
        text += " 1 snapshot of another year was imported.";
    } else {
        text += " " + std::to_string(imported) + " snapshots of other years were imported.";
    }
    const std::string title = imported == 0 ? std::string("No Snapshots Imported")
                                            : std::to_string(imported) + " of " +
                                                  std::to_string(imported + unsaved.size()) +
                                                  " Snapshots Imported";
    return ImportPhase::error(std::move(text), title, std::move(detail));
}

std::string yearRangeText(const std::vector<ParsedSnapshotRow>& validRows) {
    if (validRows.empty()) {
        return {};
    }
    const std::int64_t first = validRows.front().day.year();
    const std::int64_t last = validRows.back().day.year();
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "\u2013" + std::to_string(last);
}

std::string snapshotSummaryText(const std::vector<ParsedSnapshotRow>& rows) {
    std::string text = std::to_string(rows.size()) + " snapshots";
    const auto valid =
        rowsWhere(rows, [](const ParsedSnapshotRow& row) { return row.issues.empty(); });
    if (const std::string range = yearRangeText(valid); !range.empty()) {
        text += " (" + range + ")";
    }
    return text;
}

std::string replacedDaysText(const std::vector<Day>& days) {
    if (days.empty()) {
        return {};
    }
    return (days.size() == 1 ? "Replaces the stored snapshot of "
                             : "Replaces the stored snapshots of ") +
           dayListText(days) + ".";
}

std::string replaceCapturedText(std::size_t count) {
    return "Replace " + std::to_string(count) + " captured snapshot" + (count == 1 ? "" : "s");
}

} // namespace tallyfern::csv
