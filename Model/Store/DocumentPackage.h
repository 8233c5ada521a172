#pragma once

// The document's directory package in memory, and every read and write of the files in it: the
// scenario file "scenario.plist", one share file per item in "shares" (the item id followed by
// ".plist") and one snapshot file per calendar year in "snapshots" (the year followed by
// ".plist", an LZFSE-compressed binary property list). Nothing here touches the disk: the
// document reads the tree with readPackage() and saves what write() returns with
// writePackage() (PackageDisk.h).
//
// Policies:
// - One recursive lock guards the tree. Every public operation holds it while it looks at or
//   changes the tree; readers take a file's node (its bytes shared and immutable) under the lock
//   and read and decode them after letting go of it, so a background load of a snapshot year
//   never holds up the main thread for longer than a lookup.
// - Snapshot year files read from disk stay there (PinnedFile, FileNode.h): a year's bytes are
//   read from its open file when the year is read. A year file that another program wrote in
//   place since the document was opened no longer holds the bytes the document was read from; it
//   is reported among the year's unreadable files ("The file was changed by another program
//   after the document was opened.") rather than decoded, so that two reads of a year never give
//   different snapshots. A save keeps what that file holds now, under its name or, when the year
//   is written, set aside as any unreadable file is.
// - A change replaces only the file it changes; every other node stays the one read from disk.
// - Item ids and years become file names only when they make one safe path component; any other
//   id reads as no file and is never written.
// - A file that cannot be read is never overwritten or deleted. When an operation must replace
//   or remove one (a capture into a damaged year file, new shares over a damaged share file), the
//   file is first renamed in its folder to its name followed by ".unreadable" (or
//   ".unreadable-2", …) and the caller can learn of it through takeSetAsideFiles(). The same
//   happens to a file that stands where a folder must be made, and to a folder that stands where
//   a file must be written.
// - A capture replaces a stored snapshot of its day only when that one was a capture too; an
//   imported snapshot of the same day stays beside it.
// - A year's snapshot files are all the files whose names read as that year ("2024.plist" and
//   also "+2024.plist" or "02024.plist"): listing and reading take them together, canonical name
//   first, and writing the year leaves one file under the canonical name.
// - Reading a year gives the snapshots of the files that can be read; readSnapshotYear() also
//   names the files that cannot, so a caller never takes a partly damaged year for a whole one.
//   Reading never changes the tree.
// - Of the file operations readData() and shares() report failures, setShares() tells whether it
//   wrote, and the snapshot writes name each year they could not write (a year file that reads
//   may still hold a value the writer refuses); the others drop a failure. A write that fails
//   leaves the files it would have replaced as they were.

#include "Model/Records/Share.h"
#include "Model/Scheduling/Day.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Snapshots/SnapshotArchive.h"
#include "Model/Store/DocumentError.h"
#include "Model/Store/FileNode.h"
#include "Model/Store/Scenario.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyfern {

// A file that could not be read and was moved aside rather than replaced or removed.
struct SetAsideFile {
    std::string folder;       // "shares", "snapshots", or "" for the package's root
    std::string originalName; // "2024.plist"
    std::string keptAs;       // "2024.plist.unreadable"
    std::string reason;       // why it could not be read

    friend bool operator==(const SetAsideFile&, const SetAsideFile&) = default;
};

// One of a year's snapshot files that could not be read.
struct UnreadableYearFile {
    std::string name;   // "+2024.plist"
    std::string reason; // why it could not be read

    friend bool operator==(const UnreadableYearFile&, const UnreadableYearFile&) = default;
};

// A snapshot year that could not be written; its files stayed as they were.
struct UnwrittenYear {
    std::int64_t year = 0;
    std::string reason; // the writer's own words: "Null cannot be stored in a property list."

    // "The snapshots of 2024 could not be written: <reason>"
    [[nodiscard]] std::string description() const;

    friend bool operator==(const UnwrittenYear&, const UnwrittenYear&) = default;
};

// What reading one snapshot year found.
struct SnapshotYearRead {
    // The snapshots of the year's readable files in file order; nothing when the year has no
    // file or none of its files can be read.
    std::optional<SnapshotArchive> archive;
    // The year's files that could not be read, canonical name first; their snapshots are missing
    // from `archive`.
    std::vector<UnreadableYearFile> unreadable;

    // Every file of the year was read (also when the year has none).
    [[nodiscard]] bool isComplete() const { return unreadable.empty(); }
};

// What reading only the days of a snapshot year found, and the year's files it read: it holds
// for as long as those are the year's files (DocumentPackage::isCurrent).
class SnapshotYearDays {
public:
    // The days of the snapshots of the files whose days could be read, in file order.
    std::vector<SnapshotArchive::StoredDay> days;
    // The year's files whose days could not be read, canonical name first. A file whose days read
    // but whose rows would not is not among them.
    std::vector<UnreadableYearFile> unreadable;

    [[nodiscard]] bool contains(const Day& day) const;

private:
    friend class DocumentPackage;
    std::int64_t m_year = 0;
    std::vector<std::pair<std::string, std::shared_ptr<const FileNode>>> m_files;
};

// A change to one snapshot year, taken with the year's files as they are when it is asked for
// (DocumentPackage::yearChange, which reads none of them). It holds only immutable things (the
// files' shared nodes and the edit), so it may be handed to another thread.
class YearChange {
public:
    // Makes the year's new list from the snapshots of its readable files, in file order. It runs
    // on the thread that makes the file, so it must touch nothing that another thread changes.
    using Edit = std::function<std::vector<Snapshot>(std::vector<Snapshot>)>;

    [[nodiscard]] std::int64_t year() const { return m_year; }

private:
    friend class DocumentPackage;
    std::int64_t m_year = 0;
    std::vector<std::pair<std::string, std::shared_ptr<const FileNode>>> m_files;
    Edit m_edit;
};

// A year's new file made from a YearChange (DocumentPackage::makeYearFile), not yet in the tree.
class MadeYearFile {
public:
    [[nodiscard]] std::int64_t year() const { return m_year; }
    // Why the year's new list could not be written (the writer's words); nothing when the file
    // was made.
    [[nodiscard]] const std::optional<std::string>& failure() const { return m_failure; }

private:
    friend class DocumentPackage;
    std::int64_t m_year = 0;
    std::vector<std::pair<std::string, std::shared_ptr<const FileNode>>> m_files;
    std::shared_ptr<FileNode> m_file;
    std::vector<std::string> m_readable;
    std::vector<UnreadableYearFile> m_unreadable;
    std::optional<std::string> m_failure;
};

// What installYearFile() did.
enum class YearFileInstall {
    installed,  // the year's files are now the made one
    stale,      // the year's files changed since the change was taken: nothing was put in
    notWritten, // the year's files are still those, but the new list could not be written
};

// An import's snapshots merged into the years they belong to and encoded, made by
// DocumentPackage::prepareImportedSnapshots() (off the main thread if need be) and put in place by
// installImportedSnapshots() once, while the years' files are still the ones it read.
class PreparedSnapshotImport {
public:
    struct Year {
        std::int64_t year = 0;
        // What the year held before the import: the days of its stored snapshots, in file order,
        // and its files that could not be read (whose snapshots are not among those days).
        std::vector<SnapshotArchive::StoredDay> storedDays;
        std::vector<UnreadableYearFile> unreadable;

    private:
        friend class DocumentPackage;
        MadeYearFile m_made;
    };

    // Ascending.
    std::vector<Year> years;
};

// What write() gives back: the tree to save (it reads like the tree itself), and, when the
// captured snapshot could not be put into it, why; the save goes on without the snapshot and the
// document tells the user.
struct PackageWrite {
    std::shared_ptr<FileNode> tree;
    std::optional<DocumentError> snapshotError;

    FileNode& operator*() const { return *tree; }
    FileNode* operator->() const { return tree.get(); }
    operator std::shared_ptr<FileNode>() const { return tree; } // NOLINT: stands for its tree
};

class DocumentPackage {
public:
    static constexpr std::string_view kScenarioFileName = "scenario.plist";
    static constexpr std::string_view kSharesFolderName = "shares";
    static constexpr std::string_view kSnapshotsFolderName = "snapshots";
    // Snapshot files are never decompressed beyond this size.
    static constexpr std::size_t kMaxSnapshotFileBytes = std::size_t{256} << 20;

    // A package with no tree: a document that has not been read.
    DocumentPackage() = default;
    // A package over a tree read from disk (or a conflict copy's).
    explicit DocumentPackage(std::shared_ptr<FileNode> tree);

    DocumentPackage(const DocumentPackage&) = delete;
    DocumentPackage& operator=(const DocumentPackage&) = delete;

    // ---- Scenario file ----

    // The scenario, its format checked, migrated to the current version and its share summaries
    // brought in line with the share files. Throws DocumentReadError (missingData, or
    // documentTooNew for version 8 and later, before anything else of the file is decoded) or
    // the DecodingError of the file. Changes nothing in the tree.
    [[nodiscard]] Scenario readData() const;

    // Error code (domain DocumentError::kPackageDomain) of a captured snapshot left out of a save.
    static constexpr int kSnapshotNotSavedCode = 2;

    // Puts the scenario (when given) and the captured snapshot (when given) into the tree and
    // returns the tree, the package's own, to be saved. An encoding error of the scenario is
    // thrown with the tree left as it was; a snapshot that cannot be stored is left out, its year
    // file stays as it was, and the result says why (code kSnapshotNotSavedCode, "The snapshot
    // of <day> could not be saved.", the cause as failure reason).
    PackageWrite write(const std::optional<Scenario>& data, const std::optional<Snapshot>& snapshot);

    // A save in parts, for a save whose encoding and disk work run on another thread: the
    // package as it is now, frozen (FileNode::frozenCopy), to be written there. With
    // `scenarioToCome`, a folder standing where the scenario file belongs is first set aside, as
    // write() does, so that a scenario file made meanwhile can take its place in the copy.
    [[nodiscard]] std::shared_ptr<FileNode> frozenTree(bool scenarioToCome);
    // The scenario's file, encoded; touches no package, so safe on any thread. Throws the
    // encoding error.
    [[nodiscard]] static std::shared_ptr<FileNode> scenarioFile(const Scenario& data);
    // Puts a file made by scenarioFile() into the package, as write() puts the scenario.
    void setScenarioFile(std::shared_ptr<FileNode> file);

    // ---- Share files ----

    // The item's share list; empty when there is no such file. Throws the DecodingError of a file
    // that does not decode.
    [[nodiscard]] std::vector<Share> shares(std::string_view itemId) const;
    // Writes the list as the item's share file, or removes the file when the list is empty.
    // False when nothing was written: the id names no file, or the list does not encode (the
    // previous file stays).
    bool setShares(const std::vector<Share>& shares, std::string_view itemId);
    void removeShares(std::string_view itemId);
    // The byte size of the item's share file; 0 when there is none.
    [[nodiscard]] std::int64_t sharesFileSize(std::string_view itemId) const;
    // The ids of all share files.
    [[nodiscard]] std::set<std::string> shareItemIds() const;
    // The item's share file as it is stored (null when there is none), and the same put back:
    // how an undone edit restores the file it replaced. A null removes the file.
    [[nodiscard]] std::shared_ptr<const std::string> shareFileBytes(std::string_view itemId) const;
    void restoreShareFile(std::string_view itemId, std::shared_ptr<const std::string> bytes);

    // ---- Snapshot files ----

    // The years that have snapshot files, ascending.
    [[nodiscard]] std::vector<std::int64_t> snapshotYears() const;
    // The year's snapshots and the year's files that could not be read. Safe to call from a
    // background thread.
    [[nodiscard]] SnapshotYearRead readSnapshotYear(std::int64_t year) const;
    // The snapshots of the year's readable files; nothing when the year has no file or none of
    // its files can be read. Safe to call from a background thread.
    [[nodiscard]] std::optional<SnapshotArchive> snapshotArchive(std::int64_t year) const;
    [[nodiscard]] std::vector<Snapshot> snapshots(std::int64_t year) const;
    // The days of the year's stored snapshots and whether each was imported, without their rows:
    // a small part of the cost of reading the year, for the questions that need no more. Taken
    // from memory when the year's files are the ones last read whole. Safe to call from a
    // background thread.
    [[nodiscard]] SnapshotYearDays readSnapshotYearDays(std::int64_t year) const;
    // Whether the year's files are still the ones the days were read from. Reads no file.
    [[nodiscard]] bool isCurrent(const SnapshotYearDays& days) const;
    // From the days alone: a file whose days cannot be read holds no snapshot.
    [[nodiscard]] bool hasSnapshot(const Day& day) const;
    // The stored snapshot with the latest day on or before `day`.
    [[nodiscard]] std::optional<Snapshot> snapshotAsOf(const Day& day) const;
    // Every stored snapshot from `first` to `last`, both included, ordered by day.
    [[nodiscard]] std::vector<Snapshot> snapshotsIn(const Day& first, const Day& last) const;
    // Merges the snapshots into their year files, one per day (a later one of the same day
    // replaces an earlier one), ordered by day, without pruning. A year that cannot be written
    // keeps its files and is named in the result, ascending; the other years are written.
    std::vector<UnwrittenYear> setImportedSnapshots(const std::vector<Snapshot>& snapshots);
    // The same in two steps. The first reads each year of the snapshots once, whole, merges them
    // in as setImportedSnapshots() does and encodes the year; it changes nothing in the tree and
    // is safe to call from a background thread. After each year, `prepared` (if any) is told,
    // on that thread, how many of the snapshots are in the years done so far. The second puts
    // the prepared years in place together and names those that did not encode (their files
    // stay); when the files of any of them changed since they were read, it writes nothing and
    // gives nothing: prepare again.
    [[nodiscard]] PreparedSnapshotImport
    prepareImportedSnapshots(const std::vector<Snapshot>& snapshots,
                             const std::function<void(std::size_t)>& prepared = {}) const;
    [[nodiscard]] std::optional<std::vector<UnwrittenYear>>
    installImportedSnapshots(const PreparedSnapshotImport& prepared);
    // Removes every snapshot of the day; the year's file goes when nothing remains. When what
    // remains cannot be written, the year's files stay as they were and the result says why.
    std::optional<UnwrittenYear> removeSnapshot(const Day& day);
    // Every year that can be read.
    [[nodiscard]] std::map<std::int64_t, SnapshotArchive> allSnapshotArchives() const;
    // Writes each archive as it is as its year's file; other years stay. As
    // setImportedSnapshots(), the years that cannot be written keep their files and are named.
    std::vector<UnwrittenYear>
    replaceSnapshotArchives(const std::map<std::int64_t, SnapshotArchive>& archives);

    // How many year files this package has decoded whole: how a test sees that a year is read
    // once. Safe on any thread.
    [[nodiscard]] std::size_t yearFilesDecoded() const {
        return m_yearFilesDecoded.load(std::memory_order_relaxed);
    }

    // ---- A year made anew off the main thread ----
    //
    // Decoding, changing and encoding a year of snapshots takes time that grows with the year, so
    // a caller that must not wait for it splits the work in three:
    //
    //     YearChange change = package.captureChange(snapshot);      // main thread, reads nothing
    //     executor.runInBackground([package, change] {
    //         MadeYearFile made = package->makeYearFile(change);    // any thread
    //         executor.postToMain([package, made] {
    //             switch (package->installYearFile(made)) { ... } // main thread
    //         });
    //     });
    //
    // installYearFile() puts the made file in the tree only while the year's files are still the
    // ones the change was taken from; when anything wrote the year meanwhile (a capture, a
    // deleted day, an import, a merge), it answers `stale` and changes nothing, and the caller
    // takes the change again from the files as they are then. The made file replaces the year's
    // files as any write of the year does: unreadable ones are set aside, the others removed.

    // A change of the year made by `edit`.
    [[nodiscard]] YearChange yearChange(std::int64_t year, YearChange::Edit edit) const;
    // Today's capture into its year, as write() puts it: it replaces a capture of its day (an
    // imported snapshot of that day stays beside it), and the year is pruned to the day.
    [[nodiscard]] YearChange captureChange(const Snapshot& snapshot) const;
    // Reads the files of the change, applies its edit and encodes the result. Safe to call from a
    // background thread; changes nothing in the tree.
    [[nodiscard]] MadeYearFile makeYearFile(const YearChange& change) const;
    YearFileInstall installYearFile(const MadeYearFile& made);

    // The error that tells of a captured snapshot left out of a save: "The snapshot of <day>
    // could not be saved.", code kSnapshotNotSavedCode, the cause as failure reason.
    [[nodiscard]] static DocumentError snapshotNotSaved(const Day& day, std::string reason);

    // ---- Files set aside ----

    // The unreadable files moved aside since the last call, oldest first.
    [[nodiscard]] std::vector<SetAsideFile> takeSetAsideFiles();

private:
    struct YearFile;
    struct YearContents;

    [[nodiscard]] std::shared_ptr<const std::string> fileBytes(std::string_view folder,
                                                               std::string_view name) const;
    [[nodiscard]] std::shared_ptr<FileNode> folder(std::string_view name) const;
    FileNode& root();
    // A folder standing where the scenario file belongs goes aside first.
    void makeRoomForScenario(FileNode& top);
    FileNode& makeFolder(std::string_view name);
    void setAside(FileNode& folder, std::string_view folderName, const std::string& name,
                  std::string reason);

    // Why the snapshot could not be stored; nothing when it was.
    std::optional<std::string> addCapturedSnapshot(const Snapshot& snapshot);
    // Replaces the year's files with `file`: the unreadable ones set aside, the other readable
    // ones removed. Under the lock.
    void putYearFile(std::int64_t year, std::shared_ptr<FileNode> file,
                     const std::vector<std::string>& readable,
                     const std::vector<UnreadableYearFile>& unreadable);
    [[nodiscard]] std::vector<YearFile> yearFiles(std::int64_t year) const;
    struct RememberedYear;
    // The year remembered decoded, when it is the one these files hold.
    [[nodiscard]] std::shared_ptr<const RememberedYear>
    rememberedYear(const std::vector<YearFile>& files) const;
    enum class Remember { no, yes };
    [[nodiscard]] YearContents readYear(const std::vector<YearFile>& files,
                                        Remember remember = Remember::yes) const;
    void rememberYear(std::int64_t year, const std::vector<YearFile>& files,
                      YearContents contents) const;
    // Remembers `snapshots`, just encoded into `file`, as the year's one canonical file.
    void rememberWrittenYear(std::int64_t year, std::shared_ptr<FileNode> file,
                             std::vector<Snapshot> snapshots) const;
    // Why the year could not be encoded (its files then stay as they are); nothing when written.
    [[nodiscard]] std::optional<std::string>
    writeYear(std::int64_t year, std::vector<Snapshot> snapshots, const YearContents& existing);

    mutable std::recursive_mutex m_lock;
    std::shared_ptr<FileNode> m_tree;
    // The latest year read or written, decoded, with the bytes it was decoded from: a capture
    // goes into a year held for the history at every save and need not decode it again.
    mutable std::mutex m_rememberedLock;
    mutable std::shared_ptr<const RememberedYear> m_remembered;
    std::vector<SetAsideFile> m_setAside;
    mutable std::atomic<std::size_t> m_yearFilesDecoded{0};
};

} // namespace tallyfern
