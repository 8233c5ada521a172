#pragma once

// One open document: its scenario store, package and snapshot provider, where it lives on disk,
// whether it was edited, and how it is read, saved, autosaved and merged with the conflict copies
// that file-sync tools leave beside it.
//
// - Reading refuses a document it cannot read whole (too new, damaged) and changes nothing then;
//   such a package is never written to.
// - Opening and saving merge the conflict copies beside the package (in name order) into the
//   store, which marks the document edited and starts its autosave. A copy taken in whole stays
//   at its place, held and not merged again, until a save has written the merge, and is then
//   handed to the trash, never deleted: whenever the program stops, its edits are in the
//   document on disk or in the copy. It leaves only while its files are the ones merged: a copy
//   a sync program wrote to since (a late edit from the other machine) is merged again first,
//   and one written to as it went is put back. A copy that could not be read stays where it is,
//   and one the trash cannot take stays after the save; the user is told of each once. A copy
//   held open (by a window of this process or another process's lock) is neither merged nor
//   moved. A read-only document merges nothing.
// - Saving merges the copies first, then captures today's snapshot when every tracked quote allows it,
//   passes the scenario only when it changed since it was read or last written, and writes the
//   package atomically. A failed save throws and leaves the document edited.
// - The captured snapshot goes into its year's file in the background: decoding, changing and
//   encoding a year of weekly captures takes seconds on a large document, and the window must
//   keep answering. The save itself writes the package without touching the year; the year's new
//   file is made on the executor from the capture and the year's files as they were (immutable
//   both), and back on the main thread it goes into the package only while the year still has
//   those files (else it is made again from the files as they are then: a deleted day, an import
//   or a merge meanwhile is kept). The package is then written in place once more, atomically,
//   unless the document was edited meanwhile: then the year waits in the package for the save
//   that edit brings, which writes both. A kill at any point leaves the last package written
//   whole, with or without the capture. That second write fails as a save does, and is told as
//   a save is (the year-write failure handler), with whatever it moved and could not put back
//   named; the document is then edited, so that its next save writes the year. Closing with a
//   year still being made lets the work under way finish where it runs and be written (the user
//   expects today's snapshot in the document they closed), and only then lets the package go;
//   nothing of it is done twice. Until its year holds it, a capture counts as today's stored
//   snapshot.
// - A capture whose year cannot be written (a year file that reads but holds a value the writer
//   refuses) leaves the year's files as they are, byte for byte, and is told to the snapshot
//   problem handler once per opening for each year and reason.
// - Every store change marks the document edited; once it has a location it autosaves a few
//   seconds after the last change.
// - An untitled or read-only document given a recovery path autosaves there instead (a package
//   of its own in the recovery folder, held like an open document); saving it somewhere, or the
//   user choosing not to keep it, removes that copy. A recovered copy reopens as an untitled,
//   edited document.
// - A document opened for editing holds its package (PackageLock): no other Tallyfern opens it
//   for editing meanwhile, and a save in place goes where the package is now, after a move or a
//   rename (one made while it saves included: what another program put at its old name is left
//   alone); where it cannot be found the save fails, and nothing is written at the old path. A
//   save never follows the package to one of the hidden names a save works under: a document a
//   failed save left there goes back to its own name first, or the save fails naming where it is.
//   A document opened read-only holds nothing and is never saved in place (Save As makes it an
//   ordinary document at its new place, its own old place included once nobody holds it).
// - Save As over another document sends that one to the trash, its own path recorded, in the
//   same step that puts the copy in its place (writePackageAs); without a trash that can take it
//   the save is refused before anything is written. Only what the user agreed to replace is
//   replaced: anything else found at the place refuses the save and stays as it is.
// Main thread only.

#include "Model/Records/MarketPrice.h"
#include "Model/Store/DocumentError.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/Scenario.h"
#include "Platform/Instant.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;
class MadeYearFile;
class FileNode;
class PackageLock;
class Executor;
class QuoteService;
class Trash;
class ScenarioStore;
class SnapshotProvider;

struct DocumentServices {
    std::shared_ptr<const Clock> clock;
    Executor* executor = nullptr;
    TimerScheduler* timers = nullptr;
    QuoteService* quotes = nullptr; // none in some tests: every quote then counts as absent
    // Where replaced documents and merged conflict copies go; none: nothing is replaced or moved.
    std::shared_ptr<const Trash> trash;
};

class DocumentSession {
public:
    static constexpr double kAutosaveDelaySeconds = 3;
    static constexpr double kRecaptureAfterSeconds = 14400;

    enum class Access {
        exclusive, // for editing: refused with DocumentInUseError while held elsewhere
        readOnly,  // to look at, or to copy with Save As
    };

    struct MarketPrices {
        bool capturable = true;
        std::unordered_map<std::string, MarketPrice> prices;
    };
    struct ConflictProblem {
        enum class Kind {
            unreadable,   // not merged, or only in part (`reason`: the reader's words); left there
            staysInPlace, // merged and saved, but it cannot go to the trash (`code`: why; none:
                          // its disk has no trash); merged again whenever the document opens
            leftInTrash,  // written to as it went to the trash, and something else took its
                          // place meanwhile: `copy` is where it is in the trash
        };
        std::filesystem::path copy;
        std::string reason;
        Kind kind = Kind::unreadable;
        std::error_code code;
    };
    // What the last merge of conflict copies did.
    struct ConflictReport {
        // Taken into the store; each goes to the trash once a save has written it.
        std::vector<std::filesystem::path> merged;
        // What the user has not been told yet, by this merge or since the last report: each
        // copy's problem is told once.
        std::vector<ConflictProblem> newProblems;
    };
    // Whether a window of this process other than this document's has the package at a path.
    using OpenElsewhere = std::function<bool(const std::filesystem::path&)>;

    explicit DocumentSession(DocumentServices services);
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // A new, unsaved document with an empty scenario.
    [[nodiscard]] static std::unique_ptr<DocumentSession> makeNew(DocumentServices services);
    // What opening takes from the disk: the package held (for editing) and read whole, and its
    // scenario decoded. Its work grows with the document and its stored snapshots, so the window
    // has it done in the background and opens the document from it on the main thread.
    struct Reading {
        Reading();
        Reading(Reading&&) noexcept;
        Reading& operator=(Reading&&) noexcept;
        ~Reading();

        std::filesystem::path path;
        Access access = Access::exclusive;
        std::unique_ptr<PackageLock> lock; // none when read-only
        std::shared_ptr<DocumentPackage> package;
        Scenario scenario;
    };
    // Reads the package at `path`; runs on any thread. Throws DocumentInUseError,
    // DocumentReadError, DecodingError or PackageIOError.
    [[nodiscard]] static Reading read(const std::filesystem::path& path,
                                      Access access = Access::exclusive);
    // The document as it was read.
    [[nodiscard]] static std::unique_ptr<DocumentSession> open(Reading reading,
                                                               DocumentServices services);
    // Both at once: reads the package and opens it; throws as read() does.
    [[nodiscard]] static std::unique_ptr<DocumentSession>
    open(const std::filesystem::path& path, DocumentServices services,
         Access access = Access::exclusive);

    [[nodiscard]] ScenarioStore& store() { return *m_store; }
    [[nodiscard]] const ScenarioStore& store() const { return *m_store; }
    [[nodiscard]] std::shared_ptr<ScenarioStore> sharedStore() const { return m_store; }
    [[nodiscard]] SnapshotProvider& snapshots() { return *m_snapshots; }
    [[nodiscard]] std::shared_ptr<DocumentPackage> package() const { return m_package; }
    [[nodiscard]] const std::optional<std::filesystem::path>& fileURL() const { return m_fileURL; }
    // A copy left in the recovery folder, reopened as the untitled document it was: edited, with
    // no location, autosaving to the same copy. Throws like open().
    [[nodiscard]] static std::unique_ptr<DocumentSession>
    openRecovered(const std::filesystem::path& copy, DocumentServices services);

    // True when `path` names this document's package (where it is now, by any name).
    [[nodiscard]] bool isAt(const std::filesystem::path& path) const;

    // The name shown for the document: the package's name without ".tallyfern", or "Untitled".
    [[nodiscard]] std::string displayName() const;

    [[nodiscard]] bool isEdited() const { return m_edited; }
    [[nodiscard]] bool isReadOnly() const { return m_readOnly; }
    [[nodiscard]] bool sessionHadUserEdit() const { return m_sessionHadUserEdit; }
    void markChanged();
    // What the store holds now is what the document starts with (the sample household), not an
    // edit: the document is unedited, and its first edit marks it and starts its autosave.
    void markStartingContent();
    // The stored snapshots of these years changed in the package outside a save (a day's history
    // deleted, snapshots imported): the document is marked edited so the change is written, and
    // the snapshot provider reads the years again so the history shows them at once.
    void storedSnapshotsEdited(const std::set<std::int64_t>& years);

    // Reads the file again into the same store; the document is as read afterwards. Throws like
    // open() and then changes nothing.
    void revert();

    // Saves where the package is now, after a move or rename within its disk. Throws on failure
    // (DocumentLostError: the package is gone; DocumentInUseError: the document is read-only).
    // Today's snapshot follows in the background (see above). With `setAside`, the old version is
    // left for the caller to remove, as writePackage() does.
    void saveInPlace(SaveHook* hook = nullptr, std::optional<OldCopy>* setAside = nullptr);
    // The autosave's and File ▸ Save's save: in place as saveInPlace() does, the scenario's
    // encoding and the disk work in the background, so that the window keeps answering. `done`
    // is called on the main thread once it ends, with the failure if any; the old version is
    // removed in the background. An edit made meanwhile stays to be saved, a few seconds after
    // the save ends. While another write is under way nothing starts (false, and `done` is not
    // called): the edit's autosave comes again once that write ends.
    bool saveInPlaceInBackground(SaveHook* hook, std::function<void(std::exception_ptr)> done);
    // A close's save: as saveInPlaceInBackground(), once the work under way has ended (a write,
    // today's year being made, which then goes into the package and is written with this save),
    // the main thread never waiting for it nor taking what it saves while that work runs. Where
    // that work left nothing to save, nothing is written and `done` is called without a failure.
    void saveInPlaceWhenIdle(SaveHook* hook, std::function<void(std::exception_ptr)> done);
    // Whether work runs in the background: a write, or today's year being made.
    [[nodiscard]] bool isWorking() const { return m_backgroundWrite || m_yearBeingMade; }
    // Waits for the piece of work under way (the year being made first, else the write), or does
    // it here when the executor has not begun it, and takes its outcome; a save kept for when
    // the document is idle starts once nothing runs.
    void finishWorkUnderWay();
    // Whether a write runs in the background (the autosave's, or today's snapshot year's).
    [[nodiscard]] bool isWriting() const { return m_backgroundWrite != nullptr; }
    // Waits for the write under way, if any, and takes its outcome. Every other save, the
    // revert and the close begin with it: writes of one document go one at a time.
    void finishBackgroundWrite();
    // Save As: saves to `path`, in place when it names this document's package, else as a new
    // document there, `replacing` (what the user agreed to replace there, entryAt() when asked;
    // none: the place was free) going to the trash. Throws like saveInPlace() and
    // (DocumentInUseError) when the place holds a document open elsewhere, (PackageIOError
    // insidePackage) when it lies inside a package, (noTrash) when what is there cannot go to the
    // trash, (placeTaken) when something other than `replacing` is there.
    void save(const std::filesystem::path& path,
              std::optional<EntryIdentity> replacing = std::nullopt, SaveHook* hook = nullptr,
              std::optional<OldCopy>* setAside = nullptr);

    // Where this untitled document autosaves; none: nowhere.
    void setRecoveryPath(std::optional<std::filesystem::path> path);
    [[nodiscard]] const std::optional<std::filesystem::path>& recoveryPath() const {
        return m_recoveryPath;
    }
    // Writes the recovery copy (nothing once the document has a location); throws like save().
    // The document stays edited: only a real save makes it saved.
    void saveRecoveryCopy(SaveHook* hook = nullptr);
    // Removes the recovery copy, if any, and lets go of it.
    void removeRecoveryCopy();

    // The document is closing: it autosaves no more and asks the quote service nothing more.
    // The work under way ends where it runs (today's year being made, then written; a write
    // already running), and then the document lets go of its package (another window or
    // process may open it for editing now) and calls `closed` on the main thread; at once when
    // nothing runs. A document closed with edits the user gave up writes nothing more. Asked
    // again while it closes, `closed` is called as well unless another waits (at once once it
    // has closed).
    void closeWhenIdle(std::function<void()> closed);
    // The same, without returning before the package is let go: the main thread waits for the
    // work under way, and does here what has not begun.
    void close();
    [[nodiscard]] bool isClosing() const { return m_closing; }

    // Merges the conflict copies beside the document into the store; those taken in whole stay
    // at their place until the next save has written them, and go only while they hold what was
    // merged (a copy a sync program wrote to since is merged again).
    ConflictReport mergeConflictCopies();
    void setOpenElsewhere(OpenElsewhere check) { m_openElsewhere = std::move(check); }

    [[nodiscard]] MarketPrices currentMarketPrices() const;
    // After the quote service synced: marks the document changed when today's snapshot is due.
    // Whether today has one is answered in the background; the mark comes with the answer, at
    // most once per question, and never on an answer the package no longer bears out.
    void quotesDidSync();
    [[nodiscard]] const std::optional<Instant>& lastSnapshotCapturedAt() const {
        return m_lastCapture;
    }

    // Told when the edited state changes.
    void setEditedHandler(std::function<void()> handler) { m_editedHandler = std::move(handler); }
    // Asked to save in place a few seconds after an edit; the owner saves and reports errors. A
    // document at its place already marked changed (today's snapshot fell due as its window
    // opened) is asked a few seconds after this.
    void setAutosaveHandler(std::function<void()> handler);
    [[nodiscard]] bool isAutosavePending() const { return m_autosave.isPending(); }
    // Told, on the main thread, when a captured snapshot could not go into its year
    // (DocumentPackage::snapshotNotSaved): once per opening for each year and reason.
    void setSnapshotProblemHandler(std::function<void(const DocumentError&)> handler) {
        m_snapshotProblemHandler = std::move(handler);
    }
    // A captured snapshot waits for its year's new file.
    [[nodiscard]] bool isCaptureUnstored() const { return m_unstoredCapture.has_value(); }
    // Told, on the main thread, each time the write of today's year (the second write after a
    // save) fails: the failure is a save's, what it moved and could not put back named in it.
    void setYearWriteFailureHandler(std::function<void(std::exception_ptr)> handler) {
        m_yearWriteFailureHandler = std::move(handler);
    }
    // Watches the writes of today's year, which no save call carries; tests fail them.
    void setYearWriteHook(SaveHook* hook) { m_yearWriteHook = hook; }

private:
    void adopt(const Scenario& scenario, std::shared_ptr<DocumentPackage> package);
    void storeDidChange();
    void setEdited(bool edited);
    // Writes the package at `path`: in place, or (`saveAs`) as a new document there.
    void write(const std::filesystem::path& path, bool saveAs, SaveHook* hook,
               std::optional<OldCopy>* setAside,
               std::optional<EntryIdentity> replacing = std::nullopt);
    // Starts making the year of the unstored capture in the background, unless one is being made.
    void makeCapturedYear();
    // Back on the main thread with the year made for the capture numbered `serial`.
    void capturedYearMade(const MadeYearFile& made, std::uint64_t serial);
    // Puts a made year into the package; false when the year changed meanwhile.
    bool installCapturedYear(const MadeYearFile& made, std::uint64_t serial);
    // Writes the package, with the capture's year now in it, where the document is, in the
    // background; once more where it is now (`retried`) when it was moved meanwhile.
    void writeCapturedYear(bool retried);
    void yearWriteFailed(std::exception_ptr failure);
    struct BackgroundTask;
    void yearMakingEnded(const std::shared_ptr<BackgroundTask>& making);
    // The capture waiting for its year is let go, with the year being made for it.
    void dropCapturedYear();
    // Closing: lets go of the package once nothing runs.
    void closeIfIdle();
    // Whether a failed save left nobody else's item away from its place and the document was
    // moved while it saved: it is saved once more where the document is now.
    [[nodiscard]] bool movedWhileSaved(std::exception_ptr failure) const;
    [[nodiscard]] bool movedWhileSaved(const PackageIOError& error) const;
    void retrySaveInPlace(SaveHook* hook, const std::function<void(std::exception_ptr)>& done);
    // The old version a save set aside goes in the background; the save does not wait for it.
    void removeInBackground(std::optional<OldCopy>& oldCopy);
    // What a save captures with `scenario`: nothing while the prices do not allow a capture.
    [[nodiscard]] std::optional<Snapshot> todaysCapture(const Scenario& scenario) const;
    // What a write of the package's tree in the background gives back.
    struct TreeWrite {
        std::unique_ptr<PackageLock> newLock;
        std::optional<OldCopy> oldCopy;
        std::exception_ptr failure;
    };
    // Puts the last of a save into the frozen tree, in the background (the scenario's encoding).
    using TreePreparation = std::function<void(FileNode&)>;
    // Writes a frozen tree of the package (DocumentPackage::frozenTree) where the document is, in
    // the background; `finish` takes the outcome on the main thread, the old version going in
    // the background.
    void writeTreeInBackground(std::shared_ptr<FileNode> tree, SaveHook* hook,
                               TreePreparation prepare, std::function<void(TreeWrite&)> finish);
    using TaskEnd = void (DocumentSession::*)(const std::shared_ptr<BackgroundTask>&);
    // Runs `work` in the background, then `ended` with the task on the main thread, which calls
    // its `finish` unless the task was let go or finished already.
    std::shared_ptr<BackgroundTask> startTask(std::function<void()> work,
                                              std::function<void()> finish, TaskEnd ended);
    void backgroundWriteEnded(const std::shared_ptr<BackgroundTask>& write);
    // The end of a save that wrote the document at `path`, on the main thread, whether it ran
    // here or in the background; `changes` and `userChanges` are the counts it saved.
    void saved(const std::filesystem::path& path, std::unique_ptr<PackageLock> newLock,
               std::optional<Snapshot> snapshot, SaveHook* hook, std::uint64_t changes,
               std::uint64_t userChanges);
    void tellSnapshotProblem(const Day& day, std::int64_t year, const std::string& reason);
    // Where the held package is now, and the document's location from then on; never one of the
    // hidden names a save works under.
    std::filesystem::path heldPlace();
    [[nodiscard]] bool autosaves() const;
    // Asks for a save in place a few seconds from now, where this document autosaves.
    void scheduleAutosave();
    // Merges the copies beside the document not merged yet, or changed since; the paths taken.
    std::vector<std::filesystem::path> mergeCopies();
    struct MergedCopy;
    // After a save wrote the merge: the merged copies go to the trash.
    void trashMergedCopies(SaveHook* hook);
    // Whether `copy` leaves the merged copies: gone to the trash, or no longer what was merged
    // (the next merge takes it again).
    bool sendToTrash(const MergedCopy& copy, SaveHook* hook);
    void tell(ConflictProblem problem);
    void askWhetherTodayIsStored();
    // A capture is due when today has no stored snapshot, or when the last one is old enough to
    // be taken again.
    [[nodiscard]] bool isCaptureDue(bool storedToday) const;

    DocumentServices m_services;
    std::shared_ptr<DocumentPackage> m_package;
    std::shared_ptr<ScenarioStore> m_store;
    std::unique_ptr<SnapshotProvider> m_snapshots;
    std::optional<std::filesystem::path> m_fileURL;
    std::unique_ptr<PackageLock> m_lock;
    std::optional<std::filesystem::path> m_recoveryPath;
    std::unique_ptr<PackageLock> m_recoveryLock;
    bool m_readOnly = false;
    bool m_edited = false;
    bool m_sessionHadUserEdit = false;
    std::optional<Instant> m_lastCapture;
    bool m_askingWhetherTodayIsStored = false;
    // Each copy's problem of each kind is told once; those not told yet wait for the next report.
    std::set<std::pair<std::filesystem::path, ConflictProblem::Kind>> m_toldProblems;
    std::vector<ConflictProblem> m_untoldProblems;
    // Conflict copies taken into the store and still at their place, each held (so that no
    // Tallyfern opens it meanwhile) until it is in the trash.
    struct MergedCopy {
        std::filesystem::path path;
        std::unique_ptr<PackageLock> lock;
        std::shared_ptr<const FileNode> files; // as merged
        bool keep = false; // partly unreadable: never moved
        // Still the folder that was merged, at its place.
        [[nodiscard]] bool atItsPlace() const;
        // Whether it still waits for a save to write it: at its place, and (read whole) holding
        // the files merged.
        [[nodiscard]] bool waits() const;
    };
    std::vector<MergedCopy> m_mergedCopies;
    OpenElsewhere m_openElsewhere;
    std::function<void()> m_editedHandler;
    std::function<void()> m_autosaveHandler;
    SingleShot m_autosave;
    std::uint64_t m_quoteListener = 0;
    // Today's capture not yet in its year's file, and its number; the capture a made year holds
    // is known by the number it was made for.
    struct UnstoredCapture {
        Snapshot snapshot;
        std::uint64_t serial = 0;
    };
    std::optional<UnstoredCapture> m_unstoredCapture;
    std::uint64_t m_lastCaptureSerial = 0;
    // Let go (reset) when the package is read again or let go: what it makes is then dropped.
    std::shared_ptr<BackgroundTask> m_yearBeingMade;
    std::set<std::pair<std::int64_t, std::string>> m_toldUnwrittenYears;
    std::function<void(const DocumentError&)> m_snapshotProblemHandler;
    std::function<void(std::exception_ptr)> m_yearWriteFailureHandler;
    SaveHook* m_yearWriteHook = nullptr;
    std::shared_ptr<BackgroundTask> m_backgroundWrite;
    // The save asked for with saveInPlaceWhenIdle(), waiting for the work under way.
    struct SaveWhenIdle {
        SaveHook* hook = nullptr;
        std::function<void(std::exception_ptr)> done;
    };
    std::optional<SaveWhenIdle> m_saveWhenIdle;
    void startSaveWhenIdle();
    bool m_closing = false;
    bool m_closed = false;
    std::function<void()> m_whenClosed;
    // Bumped by every change and by every change the user makes: a save that ran in the
    // background leaves the document edited when they moved while it ran.
    std::uint64_t m_changes = 0;
    std::uint64_t m_userChanges = 0;
    // The captured year went into the package while another write ran: written after it.
    bool m_yearWaitsForWrite = false;
    // The day of the capture the autosave under way is writing.
    std::optional<Day> m_captureBeingSaved;
    // Lets background work find out whether the session is still there.
    std::shared_ptr<DocumentSession*> m_anchor = std::make_shared<DocumentSession*>(this);
};

} // namespace tallyfern
