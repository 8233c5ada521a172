#include "Tallyfern/document/logic/DocumentSession.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentMerge.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Allocator.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Platform/Trash.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/document/logic/ConflictCopies.h"
#include "Tallyfern/document/logic/PackageLock.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tallyfern {
namespace {

Scenario emptyScenario() {
    return Scenario(ScenarioInfo(IDGenerator::newID(), std::string(ScenarioInfo::defaultName),
                                 Currency::USD),
                    {}, {}, {}, {});
}

// Passes every step to the caller's hook, and locks the new copy before it takes the
// document's place.
class LockingSaveHook final : public SaveHook {
public:
    explicit LockingSaveHook(SaveHook* inner) : m_inner(inner) {}
    int beforeStep(SaveStep step, const std::filesystem::path& path) override {
        return m_inner ? m_inner->beforeStep(step, path) : 0;
    }
    void beforeReplacing(const std::filesystem::path& newCopy) override {
        if (m_inner) {
            m_inner->beforeReplacing(newCopy);
        }
        newLock = PackageLock::tryLock(newCopy).lock;
    }
    std::unique_ptr<PackageLock> newLock;

private:
    SaveHook* m_inner;
};

// Whether the package folder at `path` holds exactly `files`.
bool holdsFiles(const std::filesystem::path& path, const FileNode& files) {
    try {
        return readPackage(path)->sameContents(files);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// One piece of the document's background work (a write, or the making of today's year). Whoever
// runs it first does the work: the executor's thread, or the main thread when it must have the
// outcome now (a save, a revert or a close that cannot wait) and the executor has not started it
// yet. Either way it is done once.
struct DocumentSession::BackgroundTask {
    std::function<void()> work;
    std::function<void()> finish;

    // Runs the work unless it was taken already; true when this call ran it.
    bool run() {
        {
            std::lock_guard lock(m_lock);
            if (m_state != State::waiting) {
                return false;
            }
            m_state = State::running;
        }
        work();
        // What the work held (the scenario's copy, the frozen tree, the decoded year) goes where
        // it ran, and the memory the encoding freed, about as much as the document takes, goes
        // back to the system rather than staying with the allocator.
        work = nullptr;
        allocator::releaseFreedMemory();
        {
            std::lock_guard lock(m_lock);
            m_state = State::ended;
        }
        m_ended.notify_all();
        return true;
    }

    void runOrWait() {
        if (run()) {
            return;
        }
        std::unique_lock lock(m_lock);
        m_ended.wait(lock, [this] { return m_state == State::ended; });
    }

private:
    enum class State { waiting, running, ended };
    std::mutex m_lock;
    std::condition_variable m_ended;
    State m_state = State::waiting;
};

bool DocumentSession::MergedCopy::atItsPlace() const {
    return !lock || lock->isAt(path);
}

bool DocumentSession::MergedCopy::waits() const {
    // A partly unreadable copy is not read again at every save: it stays as long as it is there.
    return atItsPlace() && (keep || holdsFiles(path, *files));
}

DocumentSession::DocumentSession(DocumentServices services)
    : m_services(std::move(services)),
      m_package(std::make_shared<DocumentPackage>()),
      m_store(ScenarioStore::create(emptyScenario(), m_services.clock)),
      m_snapshots(std::make_unique<SnapshotProvider>(*m_services.clock, *m_services.executor)),
      m_autosave(*m_services.timers) {
    m_store->setDocumentPackage(m_package);
    m_snapshots->attach(m_package);
    m_store->setDocumentChangeHandler([this] { storeDidChange(); });
    if (m_services.quotes) {
        m_quoteListener = m_services.quotes->addSyncListener([this] { quotesDidSync(); });
    }
}

DocumentSession::~DocumentSession() {
    // A write under way still uses the package's lock: it ends before the lock goes.
    if (m_backgroundWrite) {
        m_backgroundWrite->runOrWait();
    }
    m_autosave.cancel();
    if (m_services.quotes && m_quoteListener != 0) {
        m_services.quotes->removeListener(m_quoteListener);
    }
    m_store->setDocumentChangeHandler(nullptr);
    // A large document's records and files take a good while to free, and the window that
    // follows a closed one would wait for it: they go in the background, once nothing on this
    // thread reaches them (the store, held here alone, keeps none of its callers' callbacks; the
    // package holds files and bytes alone).
    std::shared_ptr<ScenarioStore> store;
    if (m_store.use_count() == 1) {
        m_store->forgetCallers();
        store = std::move(m_store);
    }
    m_services.executor->runInBackground(
        [store = std::move(store), package = std::move(m_package)]() mutable {
            store.reset();
            package.reset();
        });
}

std::unique_ptr<DocumentSession> DocumentSession::makeNew(DocumentServices services) {
    return std::make_unique<DocumentSession>(std::move(services));
}

DocumentSession::Reading::Reading() = default;
DocumentSession::Reading::Reading(Reading&&) noexcept = default;
DocumentSession::Reading& DocumentSession::Reading::operator=(Reading&&) noexcept = default;
DocumentSession::Reading::~Reading() = default;

DocumentSession::Reading DocumentSession::read(const std::filesystem::path& path, Access access) {
    Reading reading;
    reading.path = path;
    reading.access = access;
    if (access == Access::exclusive) {
        auto attempt = PackageLock::tryLock(path);
        if (attempt.heldElsewhere) {
            throw DocumentInUseError(path);
        }
        reading.lock = std::move(attempt.lock);
    }
    reading.package = std::make_shared<DocumentPackage>(readPackage(path));
    reading.scenario = reading.package->readData();
    return reading;
}

std::unique_ptr<DocumentSession> DocumentSession::open(Reading reading, DocumentServices services) {
    auto session = std::make_unique<DocumentSession>(std::move(services));
    session->adopt(reading.scenario, std::move(reading.package));
    session->m_fileURL = std::move(reading.path);
    session->m_lock = std::move(reading.lock);
    session->m_readOnly = reading.access == Access::readOnly;
    return session;
}

std::unique_ptr<DocumentSession> DocumentSession::open(const std::filesystem::path& path,
                                                       DocumentServices services, Access access) {
    return open(read(path, access), std::move(services));
}

std::unique_ptr<DocumentSession> DocumentSession::openRecovered(const std::filesystem::path& copy,
                                                                DocumentServices services) {
    auto attempt = PackageLock::tryLock(copy);
    if (attempt.heldElsewhere) {
        throw DocumentInUseError(copy);
    }
    auto package = std::make_shared<DocumentPackage>(readPackage(copy));
    const Scenario scenario = package->readData();
    auto session = std::make_unique<DocumentSession>(std::move(services));
    session->adopt(scenario, std::move(package));
    session->m_recoveryPath = copy;
    session->m_recoveryLock = std::move(attempt.lock);
    session->m_sessionHadUserEdit = true;
    session->setEdited(true);
    return session;
}

void DocumentSession::setRecoveryPath(std::optional<std::filesystem::path> path) {
    m_recoveryPath = std::move(path);
}

void DocumentSession::saveRecoveryCopy(SaveHook* hook) {
    if (!m_recoveryPath || (m_fileURL && !m_readOnly)) {
        return;
    }
    // The user's finances: the folder is theirs alone.
    const std::filesystem::path folder = m_recoveryPath->parent_path();
    std::error_code ignored;
    if (std::filesystem::create_directories(folder, ignored)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    }
    m_autosave.cancel();
    const auto written = m_package->write(m_store->toScenario(), std::nullopt);
    LockingSaveHook locking(hook);
    writePackage(*written, *m_recoveryPath, &locking);
    if (locking.newLock) {
        m_recoveryLock = std::move(locking.newLock);
    }
}

void DocumentSession::removeRecoveryCopy() {
    if (!m_recoveryPath) {
        return;
    }
    // Only the copy this document holds, which it wrote: whatever else came to the name stays.
    const bool own = m_recoveryLock && m_recoveryLock->isAt(*m_recoveryPath);
    m_recoveryLock.reset();
    if (own) {
        std::error_code ignored;
        std::filesystem::remove_all(*m_recoveryPath, ignored);
    }
    m_recoveryPath.reset();
}

std::string DocumentSession::displayName() const {
    if (!m_fileURL) {
        return "Untitled";
    }
    std::string name = m_fileURL->filename().string();
    if (name.ends_with(ConflictCopies::kPackageExtension)) {
        name.resize(name.size() - ConflictCopies::kPackageExtension.size());
    }
    return name;
}

void DocumentSession::adopt(const Scenario& scenario, std::shared_ptr<DocumentPackage> package) {
    // A capture taken into the package let go goes with it.
    dropCapturedYear();
    m_package = std::move(package);
    m_store->setDocumentPackage(m_package);
    m_store->loadScenario(scenario);
    m_snapshots->attach(m_package);
}

void DocumentSession::revert() {
    finishBackgroundWrite();
    if (!m_fileURL) {
        return;
    }
    if (m_lock) {
        m_fileURL = heldPlace();
    }
    auto package = std::make_shared<DocumentPackage>(readPackage(*m_fileURL));
    const Scenario scenario = package->readData();
    m_autosave.cancel();
    adopt(scenario, std::move(package));
    // The merge is dropped with the rest: the copies, still at their place, are merged again.
    m_mergedCopies.clear();
    m_sessionHadUserEdit = false;
    setEdited(false);
}

void DocumentSession::closeWhenIdle(std::function<void()> closed) {
    if (m_closing) {
        // Asked again: told all the same, at once when it has closed.
        if (m_closed && closed) {
            closed();
        } else if (!m_whenClosed) {
            m_whenClosed = std::move(closed);
        }
        return;
    }
    m_closing = true;
    m_whenClosed = std::move(closed);
    m_autosave.cancel();
    m_autosaveHandler = nullptr;
    if (m_services.quotes && m_quoteListener != 0) {
        m_services.quotes->removeListener(std::exchange(m_quoteListener, 0));
    }
    // A document closed unsaved (the user gave up its edits) writes nothing more.
    if (m_edited) {
        dropCapturedYear();
    }
    closeIfIdle();
}

void DocumentSession::close() {
    closeWhenIdle(nullptr);
    // What runs is waited for, and what has not begun runs here: nothing is done twice.
    while (!m_closed) {
        if (const auto making = m_yearBeingMade) {
            making->runOrWait();
            yearMakingEnded(making);
        } else if (m_backgroundWrite) {
            finishBackgroundWrite();
        } else {
            m_yearWaitsForWrite = false;
            closeIfIdle();
        }
    }
}

void DocumentSession::closeIfIdle() {
    if (!m_closing || m_closed || m_backgroundWrite || m_yearBeingMade || m_yearWaitsForWrite) {
        return;
    }
    m_closed = true;
    dropCapturedYear();
    m_lock.reset();
    m_recoveryLock.reset();
    m_mergedCopies.clear();
    m_readOnly = true; // nothing is written once it let go
    if (const auto closed = std::exchange(m_whenClosed, nullptr)) {
        closed();
    }
}

void DocumentSession::dropCapturedYear() {
    // A year being made is let go unfinished: what it makes is never put in.
    m_yearBeingMade.reset();
    m_unstoredCapture.reset();
    m_yearWaitsForWrite = false;
}

bool DocumentSession::autosaves() const {
    // In place, or (untitled or read-only) to the recovery copy.
    return (m_fileURL && !m_readOnly) || m_recoveryPath;
}

void DocumentSession::markChanged() {
    ++m_changes;
    setEdited(true);
    scheduleAutosave();
}

void DocumentSession::setAutosaveHandler(std::function<void()> handler) {
    m_autosaveHandler = std::move(handler);
    // A document marked changed as it opened (today's snapshot falling due) is saved like any
    // change. An untitled one holds only its starting content until the user edits it.
    if (m_edited && m_fileURL && !m_readOnly) {
        scheduleAutosave();
    }
}

void DocumentSession::scheduleAutosave() {
    if (autosaves() && m_autosaveHandler) {
        m_autosave.start(kAutosaveDelaySeconds, [this] {
            if (m_autosaveHandler && m_edited) {
                m_autosaveHandler();
            }
        });
    }
}

void DocumentSession::markStartingContent() {
    m_autosave.cancel();
    m_sessionHadUserEdit = false;
    setEdited(false);
}

void DocumentSession::storedSnapshotsEdited(const std::set<std::int64_t>& years) {
    markChanged();
    m_snapshots->storedSnapshotsChanged(years);
}

void DocumentSession::storeDidChange() {
    ++m_userChanges;
    m_sessionHadUserEdit = true;
    markChanged();
}

void DocumentSession::setEdited(bool edited) {
    if (edited == m_edited) {
        return;
    }
    m_edited = edited;
    if (m_editedHandler) {
        m_editedHandler();
    }
}

bool DocumentSession::isAt(const std::filesystem::path& path) const {
    // While a write runs, the held folder may already be the old version set aside.
    if (m_lock && !m_backgroundWrite) {
        return m_lock->isAt(path);
    }
    std::error_code error;
    return m_fileURL && std::filesystem::equivalent(path, *m_fileURL, error) && !error;
}

void DocumentSession::saveInPlace(SaveHook* hook, std::optional<OldCopy>* setAside) {
    finishBackgroundWrite();
    if (!m_fileURL) {
        throw std::logic_error("An untitled document has no place to save in.");
    }
    if (m_readOnly) {
        throw DocumentInUseError(*m_fileURL);
    }
    for (bool retried = false;; retried = true) {
        if (m_lock) {
            // Where the package is now: it may have been moved or renamed since it was opened.
            m_fileURL = heldPlace();
        }
        mergeCopies();
        try {
            write(*m_fileURL, false, hook, setAside);
            return;
        } catch (const PackageIOError& error) {
            if (retried || !movedWhileSaved(error)) {
                throw;
            }
        }
    }
}

bool DocumentSession::movedWhileSaved(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const PackageIOError& error) {
        return movedWhileSaved(error);
    } catch (...) {
        return false;
    }
}

bool DocumentSession::movedWhileSaved(const PackageIOError& error) const {
    // The save left whatever came to its old name alone, and nobody else's item away from its
    // place: it is saved once more where the document is now.
    const bool displaced = error.kind() == PackageIOError::Kind::notFound ||
                           error.kind() == PackageIOError::Kind::placeTaken;
    const bool othersInPlace = std::ranges::all_of(error.misplaced(), [](const auto& m) {
        return m.what == PackageIOError::Misplaced::What::document;
    });
    return displaced && othersInPlace && m_lock && m_lock->currentPath(*m_fileURL) != m_fileURL;
}

std::filesystem::path DocumentSession::heldPlace() {
    auto where = m_lock->currentPath(*m_fileURL);
    // Left under a working name by a save that could not put it back: back to its own name
    // while that is free.
    if (where && isWorkingName(*where) && !isWorkingName(*m_fileURL) &&
        where->parent_path() == m_fileURL->parent_path() &&
        renameNoReplace(*where, *m_fileURL) == 0) {
        where = m_lock->currentPath(*m_fileURL);
    }
    if (!where) {
        throw DocumentLostError(*m_fileURL);
    }
    if (isWorkingName(*where)) {
        throw PackageIOError(PackageIOError::Kind::placeTaken, *m_fileURL,
                             std::make_error_code(std::errc::file_exists),
                             {{PackageIOError::Misplaced::What::document, *where}});
    }
    return *where;
}

void DocumentSession::save(const std::filesystem::path& path,
                           std::optional<EntryIdentity> replacing, SaveHook* hook,
                           std::optional<OldCopy>* setAside) {
    finishBackgroundWrite();
    if (m_fileURL && !m_readOnly && isAt(path)) {
        saveInPlace(hook, setAside);
        return;
    }
    // Held meanwhile, so that no other Tallyfern opens the document this one replaces.
    auto replaced = PackageLock::tryLock(path);
    if (replaced.heldElsewhere || (m_openElsewhere && m_openElsewhere(path))) {
        throw DocumentInUseError(path);
    }
    if (m_fileURL && !m_readOnly) {
        mergeCopies();
    }
    write(path, true, hook, setAside, replacing);
}

void DocumentSession::write(const std::filesystem::path& path, bool saveAs, SaveHook* hook,
                            std::optional<OldCopy>* setAside,
                            std::optional<EntryIdentity> replacing) {
    const Scenario scenario = m_store->toScenario();
    std::optional<Snapshot> snapshot = todaysCapture(scenario);
    const bool passScenario = m_sessionHadUserEdit || saveAs;
    // The capture's year is made in the background (makeCapturedYear): the package is written
    // now as it is, a year made before and put in since included.
    const auto written =
        m_package->write(passScenario ? std::optional(scenario) : std::nullopt, std::nullopt);
    LockingSaveHook locking(hook);
    if (saveAs) {
        // Without a trash nothing can be replaced: a save over a document is refused.
        static const Trash none(Trash::Settings{std::nullopt, 0, false});
        writePackageAs(*written, path, m_services.trash ? *m_services.trash : none,
                       m_services.clock->now(), replacing, &locking);
    } else {
        writePackage(*written, path, &locking, setAside, m_lock ? m_lock->descriptor() : -1);
    }
    saved(path, std::move(locking.newLock), std::move(snapshot), hook, m_changes, m_userChanges);
}

void DocumentSession::saved(const std::filesystem::path& path, std::unique_ptr<PackageLock> newLock,
                            std::optional<Snapshot> snapshot, SaveHook* hook,
                            std::uint64_t changes, std::uint64_t userChanges) {
    const bool whole = changes == m_changes;
    if (whole) {
        m_autosave.cancel();
    }
    m_fileURL = path;
    m_lock = std::move(newLock);
    m_readOnly = false;
    removeRecoveryCopy(); // the document has a place of its own now
    if (userChanges == m_userChanges) {
        m_sessionHadUserEdit = false;
    }
    if (snapshot) {
        // A snapshot that cannot be stored is not tried again at every autosave: the next capture
        // is due as if it had been taken.
        m_lastCapture = m_services.clock->now();
        m_unstoredCapture = UnstoredCapture{std::move(*snapshot), ++m_lastCaptureSerial};
    }
    if (whole) {
        setEdited(false);
    }
    trashMergedCopies(hook);
    makeCapturedYear();
}

std::shared_ptr<DocumentSession::BackgroundTask>
DocumentSession::startTask(std::function<void()> work, std::function<void()> finish,
                           TaskEnd ended) {
    auto task = std::make_shared<BackgroundTask>();
    task->work = std::move(work);
    task->finish = std::move(finish);
    Executor& executor = *m_services.executor;
    executor.runInBackground(
        [task, ended, anchor = std::weak_ptr<DocumentSession*>(m_anchor), &executor] {
            if (!task->run()) {
                return; // taken by the main thread, which has finished it too
            }
            executor.postToMain([task, ended, anchor] {
                if (const auto alive = anchor.lock()) {
                    ((*alive)->*ended)(task);
                }
            });
        });
    return task;
}

void DocumentSession::backgroundWriteEnded(const std::shared_ptr<BackgroundTask>& write) {
    if (m_backgroundWrite != write) {
        return; // finished already
    }
    m_backgroundWrite.reset();
    write->finish();
    if (std::exchange(m_yearWaitsForWrite, false)) {
        writeCapturedYear(false);
    }
    startSaveWhenIdle();
    // An autosave that fell due while the write ran did nothing: it is asked again.
    if (m_edited && !m_autosave.isPending()) {
        scheduleAutosave();
    }
    closeIfIdle();
}

void DocumentSession::finishBackgroundWrite() {
    if (const auto write = m_backgroundWrite) {
        write->runOrWait();
        backgroundWriteEnded(write);
    }
}

void DocumentSession::saveInPlaceWhenIdle(SaveHook* hook,
                                          std::function<void(std::exception_ptr)> done) {
    m_autosave.cancel(); // this save takes what an autosave would
    if (isWorking()) {
        m_saveWhenIdle = SaveWhenIdle{hook, std::move(done)};
        return;
    }
    if (!m_edited) {
        done(nullptr);
        return;
    }
    saveInPlaceInBackground(hook, std::move(done));
}

void DocumentSession::startSaveWhenIdle() {
    if (m_saveWhenIdle && !isWorking()) {
        SaveWhenIdle next = std::move(*m_saveWhenIdle);
        m_saveWhenIdle.reset();
        saveInPlaceWhenIdle(next.hook, std::move(next.done));
    }
}

void DocumentSession::finishWorkUnderWay() {
    if (const auto making = m_yearBeingMade) {
        making->runOrWait();
        yearMakingEnded(making);
    } else {
        finishBackgroundWrite();
    }
}

bool DocumentSession::saveInPlaceInBackground(SaveHook* hook,
                                              std::function<void(std::exception_ptr)> done) {
    if (m_backgroundWrite) {
        return false;
    }
    if (!m_fileURL || m_readOnly) {
        done(std::make_exception_ptr(std::logic_error("The document has no place to save in.")));
        return true;
    }
    try {
        if (m_lock) {
            m_fileURL = heldPlace();
        }
        mergeCopies();
    } catch (...) {
        done(std::current_exception());
        return true;
    }
    // What is saved is taken now; the encoding and the disk work come in the background, on a
    // frozen copy of the package that nothing done meanwhile changes.
    auto scenario = std::make_shared<const Scenario>(m_store->toScenario());
    std::optional<Snapshot> snapshot = todaysCapture(*scenario);
    const bool passScenario = m_sessionHadUserEdit;
    if (snapshot) {
        m_captureBeingSaved = snapshot->day;
    }
    auto scenarioFile = std::make_shared<std::shared_ptr<FileNode>>();
    const auto prepare = [scenarioFile, scenario](FileNode& tree) {
        *scenarioFile = DocumentPackage::scenarioFile(*scenario);
        tree.setChild(DocumentPackage::kScenarioFileName, *scenarioFile);
    };
    writeTreeInBackground(
        m_package->frozenTree(passScenario), hook, passScenario ? prepare : TreePreparation(),
        [this, scenarioFile, hook, path = *m_fileURL, snapshot = std::move(snapshot),
         done = std::move(done), changes = m_changes,
         userChanges = m_userChanges](TreeWrite& written) mutable {
            m_captureBeingSaved.reset();
            if (written.failure) {
                if (movedWhileSaved(written.failure)) {
                    retrySaveInPlace(hook, done);
                } else {
                    done(written.failure);
                }
                return;
            }
            if (*scenarioFile) {
                // The package holds the file just written, so that the next save links it.
                m_package->setScenarioFile(*scenarioFile);
            }
            saved(path, std::move(written.newLock), std::move(snapshot), hook, changes,
                  userChanges);
            done(nullptr);
        });
    return true;
}

void DocumentSession::writeTreeInBackground(std::shared_ptr<FileNode> tree, SaveHook* hook,
                                            TreePreparation prepare,
                                            std::function<void(TreeWrite&)> finish) {
    auto written = std::make_shared<TreeWrite>();
    m_backgroundWrite = startTask(
        [written, tree = std::move(tree), hook, prepare = std::move(prepare), path = *m_fileURL,
         held = m_lock ? m_lock->descriptor() : -1, setAside = !m_closing] {
            try {
                if (prepare) {
                    prepare(*tree);
                }
                LockingSaveHook locking(hook);
                // Nothing is left behind a closing document: its old version goes with the write.
                writePackage(*tree, path, &locking, setAside ? &written->oldCopy : nullptr, held);
                written->newLock = std::move(locking.newLock);
            } catch (...) {
                written->failure = std::current_exception();
            }
        },
        [this, written, finish = std::move(finish)] {
            removeInBackground(written->oldCopy);
            finish(*written);
        },
        &DocumentSession::backgroundWriteEnded);
}

void DocumentSession::retrySaveInPlace(SaveHook* hook,
                                       const std::function<void(std::exception_ptr)>& done) {
    // Moved while it was saved: once more where it is now, here.
    std::optional<OldCopy> oldCopy;
    try {
        saveInPlace(hook, &oldCopy);
    } catch (...) {
        done(std::current_exception());
        return;
    }
    removeInBackground(oldCopy);
    done(nullptr);
}

void DocumentSession::removeInBackground(std::optional<OldCopy>& oldCopy) {
    if (oldCopy) {
        m_services.executor->runInBackground([copy = std::move(*oldCopy)] { removeOldCopy(copy); });
    }
}

std::optional<Snapshot> DocumentSession::todaysCapture(const Scenario& scenario) const {
    const MarketPrices prices = currentMarketPrices();
    if (!prices.capturable) {
        return std::nullopt;
    }
    return Snapshot::capture(scenario.items, prices.prices, Day::today(*m_services.clock),
                             m_store->scenario().taxProfile);
}

void DocumentSession::makeCapturedYear() {
    if (m_yearBeingMade || !m_unstoredCapture) {
        return;
    }
    auto made = std::make_shared<MadeYearFile>();
    m_yearBeingMade = startTask(
        [made, package = m_package,
         change = m_package->captureChange(m_unstoredCapture->snapshot)] {
            *made = package->makeYearFile(change);
        },
        [this, made, serial = m_unstoredCapture->serial] { capturedYearMade(*made, serial); },
        &DocumentSession::yearMakingEnded);
}

void DocumentSession::yearMakingEnded(const std::shared_ptr<BackgroundTask>& making) {
    if (m_yearBeingMade != making) {
        return; // let go, or finished already
    }
    m_yearBeingMade.reset();
    making->finish();
    startSaveWhenIdle();
    closeIfIdle();
}

void DocumentSession::capturedYearMade(const MadeYearFile& made, std::uint64_t serial) {
    if (installCapturedYear(made, serial)) {
        writeCapturedYear(false);
    }
    // A later capture, or this one again from the year's files as they are now.
    makeCapturedYear();
}

bool DocumentSession::installCapturedYear(const MadeYearFile& made, std::uint64_t serial) {
    const bool latest = m_unstoredCapture && m_unstoredCapture->serial == serial;
    const Day day = latest ? m_unstoredCapture->snapshot.day : Day::today(*m_services.clock);
    switch (m_package->installYearFile(made)) {
    case YearFileInstall::stale: return false;
    case YearFileInstall::notWritten:
        tellSnapshotProblem(day, made.year(), made.failure().value_or(""));
        if (latest) {
            m_unstoredCapture.reset();
        }
        return false;
    case YearFileInstall::installed: break;
    }
    if (latest) {
        m_unstoredCapture.reset();
    }
    m_snapshots->storedSnapshotsChanged({made.year()});
    return true;
}

void DocumentSession::writeCapturedYear(bool retried) {
    // An edit made meanwhile is saved a few seconds from now, the year with it; until then the
    // package on disk is the one the last save wrote.
    if (!m_fileURL || m_readOnly || m_edited) {
        return;
    }
    if (m_backgroundWrite) {
        m_yearWaitsForWrite = true;
        return;
    }
    try {
        if (m_lock) {
            m_fileURL = heldPlace();
        }
    } catch (...) {
        yearWriteFailed(std::current_exception());
        return;
    }
    writeTreeInBackground(m_package->frozenTree(false), m_yearWriteHook, {},
                          [this, retried](TreeWrite& written) {
                              if (!written.failure) {
                                  if (written.newLock) {
                                      m_lock = std::move(written.newLock);
                                  }
                              } else if (!retried && movedWhileSaved(written.failure)) {
                                  writeCapturedYear(true);
                              } else {
                                  yearWriteFailed(written.failure);
                              }
                          });
}

void DocumentSession::yearWriteFailed(std::exception_ptr failure) {
    // The year stays in the package: the save this asks for writes it, or tells why it cannot.
    markChanged();
    if (m_yearWriteFailureHandler) {
        m_yearWriteFailureHandler(std::move(failure));
    }
}

void DocumentSession::tellSnapshotProblem(const Day& day, std::int64_t year,
                                          const std::string& reason) {
    if (m_toldUnwrittenYears.emplace(year, reason).second && m_snapshotProblemHandler) {
        m_snapshotProblemHandler(DocumentPackage::snapshotNotSaved(day, reason));
    }
}

void DocumentSession::trashMergedCopies(SaveHook* hook) {
    std::erase_if(m_mergedCopies, [&](const MergedCopy& copy) { return sendToTrash(copy, hook); });
}

bool DocumentSession::sendToTrash(const MergedCopy& copy, SaveHook* hook) {
    // Another folder put at its name is not the copy that was merged: the next merge takes it.
    // (Edits written into the copy before this save were merged again as the save began.)
    if (!copy.atItsPlace()) {
        return true;
    }
    if (copy.keep) {
        return false; // partly unreadable: it stays, held, so that nothing is lost
    }
    // Tried again after the next save; the user hears of it once.
    const auto stays = [&](std::error_code why) {
        tell({copy.path, {}, ConflictProblem::Kind::staysInPlace, why});
        return false;
    };
    if (!m_services.trash) {
        return stays({});
    }
    if (const int failure = hook ? hook->beforeStep(SaveStep::moveToTrash, copy.path) : 0) {
        return stays({failure, std::generic_category()});
    }
    TrashEntry moved;
    if (const auto failure =
            m_services.trash->moveToTrash(copy.path, m_services.clock->now(), moved)) {
        return stays(failure == std::errc::no_such_device ? std::error_code() : failure);
    }
    // Checked where it went: an edit written into it during the save sends it back to its place,
    // to be merged again.
    if (holdsFiles(moved.file, *copy.files)) {
        return true;
    }
    int back = hook ? hook->beforeStep(SaveStep::renameIntoPlace, copy.path) : 0;
    if (back == 0) {
        back = renameNoReplace(moved.file, copy.path);
    }
    if (back == 0) {
        Trash::release(moved);
    } else {
        tell({moved.file, {}, ConflictProblem::Kind::leftInTrash, {back, std::generic_category()}});
    }
    return true;
}

void DocumentSession::tell(ConflictProblem problem) {
    if (m_toldProblems.emplace(problem.copy, problem.kind).second) {
        m_untoldProblems.push_back(std::move(problem));
    }
}

DocumentSession::ConflictReport DocumentSession::mergeConflictCopies() {
    // The copies a write under way saved go to the trash as it ends, before others are merged.
    finishBackgroundWrite();
    ConflictReport report;
    report.merged = mergeCopies();
    report.newProblems = std::exchange(m_untoldProblems, {});
    return report;
}

std::vector<std::filesystem::path> DocumentSession::mergeCopies() {
    std::vector<std::filesystem::path> taken;
    // A read-only window never saves what it merged: the copies stay for the window that does,
    // and so does a closing one.
    if (!m_fileURL || m_readOnly || m_closing) {
        return taken;
    }
    const auto paths = ConflictCopies::find(*m_fileURL);
    if (paths.empty()) {
        return taken;
    }
    std::vector<std::unique_ptr<DocumentPackage>> packages;
    std::vector<DocumentPackage*> readable;
    std::vector<std::filesystem::path> readablePaths;
    std::vector<std::shared_ptr<const FileNode>> readFiles;
    // Each copy taken is held until it is in the trash, so that no Tallyfern opens it meanwhile.
    std::vector<std::unique_ptr<PackageLock>> held;
    auto problem = [&](const std::filesystem::path& copy, std::string reason) {
        tell({copy, std::move(reason), ConflictProblem::Kind::unreadable, {}});
    };
    // A copy already merged is in the store: it waits for a save, and is not merged again while
    // it holds what was merged. Another folder at its name, or a late edit the sync program wrote
    // into it, is taken (again) below.
    std::erase_if(m_mergedCopies, [](const MergedCopy& copy) { return !copy.waits(); });
    const auto alreadyMerged = [&](const std::filesystem::path& path) {
        return std::ranges::any_of(m_mergedCopies,
                                   [&](const MergedCopy& copy) { return copy.path == path; });
    };
    for (const auto& path : paths) {
        if (alreadyMerged(path)) {
            continue;
        }
        // Open in a window, here or in another Tallyfern: that window's document, left alone.
        auto attempt = PackageLock::tryLock(path);
        if (attempt.heldElsewhere || (m_openElsewhere && m_openElsewhere(path))) {
            continue;
        }
        try {
            auto files = readPackage(path);
            readFiles.push_back(files->copyTree());
            packages.push_back(std::make_unique<DocumentPackage>(std::move(files)));
            readable.push_back(packages.back().get());
            readablePaths.push_back(path);
            held.push_back(std::move(attempt.lock));
        } catch (const std::exception& error) {
            problem(path, error.what());
        }
    }
    if (readable.empty()) {
        return taken;
    }
    const auto result = DocumentMerge::mergeConflictCopies(
        m_store->toScenario(), *m_package, readable, m_services.clock->now(), *m_services.clock);
    bool mergedAny = false;
    for (std::size_t i = 0; i < readablePaths.size() && i < result.copies.size(); ++i) {
        const auto& copy = result.copies[i];
        if (copy.outcome == DocumentMerge::CopyOutcome::unreadable) {
            problem(readablePaths[i], copy.problems.empty() ? "unreadable" : copy.problems.front());
            continue;
        }
        mergedAny = true;
        const bool whole = copy.outcome != DocumentMerge::CopyOutcome::partlyUnreadable;
        if (whole) {
            taken.push_back(readablePaths[i]);
        } else {
            // Part of it could not be read: it stays where it is so that nothing is lost.
            problem(readablePaths[i], copy.problems.empty() ? "partly unreadable"
                                                            : copy.problems.front());
        }
        // Left at its place until a save has written what it brought.
        m_mergedCopies.push_back(
            {readablePaths[i], std::move(held[i]), std::move(readFiles[i]), !whole});
    }
    if (mergedAny) {
        m_store->loadScenario(result.scenario);
        ++m_userChanges;
        m_sessionHadUserEdit = true;
        markChanged(); // saved a few seconds later, as an edit is
        // A copy may have brought snapshots of any year.
        const auto years = m_package->snapshotYears();
        m_snapshots->storedSnapshotsChanged({years.begin(), years.end()});
    }
    return taken;
}

DocumentSession::MarketPrices DocumentSession::currentMarketPrices() const {
    MarketPrices result;
    for (const Item& item : m_store->items()) {
        if (item.subtype != ItemSubtype::stock && item.subtype != ItemSubtype::crypto) {
            continue;
        }
        if (!m_services.quotes) {
            result.capturable = false;
            continue;
        }
        const bool crypto = item.subtype == ItemSubtype::crypto;
        const auto answer = m_services.quotes->capturability(
            item.symbol ? std::optional<std::string_view>(*item.symbol) : std::nullopt,
            crypto ? SymbolKind::crypto : SymbolKind::stock, code(item.currency));
        switch (answer.kind()) {
        case QuoteCapturability::Kind::unavailable: result.capturable = false; break;
        case QuoteCapturability::Kind::skip: break;
        case QuoteCapturability::Kind::fresh: {
            const FetchedQuote* quote = answer.quote();
            if (!quote || !quote->currencyCode) {
                break;
            }
            const auto currency = QuoteServiceBridge::currencyFromQuoteCode(*quote->currencyCode);
            if (currency && *currency == item.currency) {
                result.prices[item.itemId] = MarketPrice{quote->price, item.currency};
            }
            break;
        }
        }
    }
    return result;
}

void DocumentSession::quotesDidSync() {
    // Without prices nothing is captured: the next sync asks again. A question already asked
    // weighs the prices as they are when its answer comes.
    if (m_askingWhetherTodayIsStored || !currentMarketPrices().capturable) {
        return;
    }
    askWhetherTodayIsStored();
}

void DocumentSession::askWhetherTodayIsStored() {
    m_askingWhetherTodayIsStored = true;
    const Day today = Day::today(*m_services.clock);
    // The year's file is read in the background: on the main thread it would stall the window
    // for as long as the year takes to decompress.
    m_snapshots->askWhetherStored(today, [this, today](bool stored) {
        m_askingWhetherTodayIsStored = false;
        if (m_closing) {
            return; // nothing more is saved
        }
        if (today != Day::today(*m_services.clock)) {
            askWhetherTodayIsStored(); // asked about a day that has ended
            return;
        }
        // A capture on its way into its year counts as stored, and one a save under way is
        // writing is not due again.
        stored = stored || (m_unstoredCapture && m_unstoredCapture->snapshot.day == today);
        if (m_captureBeingSaved != today && isCaptureDue(stored) &&
            currentMarketPrices().capturable) {
            markChanged();
        }
    });
}

bool DocumentSession::isCaptureDue(bool storedToday) const {
    if (!storedToday) {
        return true;
    }
    const Instant now = m_services.clock->now();
    return m_lastCapture &&
           now.secondsSinceReferenceDate - m_lastCapture->secondsSinceReferenceDate >=
               kRecaptureAfterSeconds;
}

} // namespace tallyfern
