#include "Tallyfern/document/logic/DocumentSession.h"

#include "Model/Records/IDGenerator.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentMerge.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/document/logic/ConflictCopies.h"
#include "Tallyfern/document/logic/PackageLock.h"
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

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

} // namespace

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
    m_autosave.cancel();
    if (m_services.quotes && m_quoteListener != 0) {
        m_services.quotes->removeListener(m_quoteListener);
    }
    m_store->setDocumentChangeHandler(nullptr);
}

std::unique_ptr<DocumentSession> DocumentSession::makeNew(DocumentServices services) {
    return std::make_unique<DocumentSession>(std::move(services));
}

std::unique_ptr<DocumentSession> DocumentSession::open(const std::filesystem::path& path,
                                                       DocumentServices services, Access access) {
    std::unique_ptr<PackageLock> lock;
    if (access == Access::exclusive) {
        auto attempt = PackageLock::tryLock(path);
        if (attempt.heldElsewhere) {
            throw DocumentInUseError(path);
        }
        lock = std::move(attempt.lock);
    }
    auto package = std::make_shared<DocumentPackage>(readPackage(path));
    const Scenario scenario = package->readData();
    auto session = std::make_unique<DocumentSession>(std::move(services));
    session->adopt(scenario, std::move(package));
    session->m_fileURL = path;
    session->m_lock = std::move(lock);
    session->m_readOnly = access == Access::readOnly;
    return session;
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
    if (!m_recoveryPath || m_fileURL) {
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
    m_recoveryLock.reset();
    std::error_code ignored;
    std::filesystem::remove_all(*m_recoveryPath, ignored);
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
    m_package = std::move(package);
    m_store->setDocumentPackage(m_package);
    m_store->loadScenario(scenario);
    m_snapshots->attach(m_package);
}

void DocumentSession::revert() {
    if (!m_fileURL) {
        return;
    }
    if (m_lock) {
        const auto where = m_lock->currentPath(*m_fileURL);
        if (!where) {
            throw DocumentLostError(*m_fileURL);
        }
        m_fileURL = *where;
    }
    auto package = std::make_shared<DocumentPackage>(readPackage(*m_fileURL));
    const Scenario scenario = package->readData();
    m_autosave.cancel();
    adopt(scenario, std::move(package));
    m_sessionHadUserEdit = false;
    setEdited(false);
}

void DocumentSession::close() {
    m_autosave.cancel();
    m_autosaveHandler = nullptr;
    m_lock.reset();
    m_recoveryLock.reset();
    m_readOnly = true; // nothing is written once it let go
}

void DocumentSession::markChanged() {
    setEdited(true);
    if ((m_fileURL || m_recoveryPath) && !m_readOnly && m_autosaveHandler) {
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

std::optional<DocumentError> DocumentSession::save(const std::filesystem::path& requested,
                                                   SaveHook* hook,
                                                   std::optional<OldCopy>* setAside) {
    std::filesystem::path path = requested;
    const bool inPlace =
        m_fileURL && (requested == *m_fileURL || (m_lock && m_lock->isAt(requested)));
    std::unique_ptr<PackageLock> replaced; // the document a Save As writes over, held meanwhile
    if (inPlace) {
        if (m_readOnly) {
            throw DocumentInUseError(*m_fileURL);
        }
        if (m_lock) {
            // Where the package is now: it may have been moved or renamed since it was opened.
            const auto where = m_lock->currentPath(*m_fileURL);
            if (!where) {
                throw DocumentLostError(*m_fileURL);
            }
            path = *where;
            m_fileURL = path;
        }
    } else {
        auto attempt = PackageLock::tryLock(requested);
        if (attempt.heldElsewhere) {
            throw DocumentInUseError(requested);
        }
        replaced = std::move(attempt.lock);
    }
    if (m_fileURL && !m_readOnly) {
        mergeConflictCopies();
    }
    const MarketPrices prices = currentMarketPrices();
    const Scenario scenario = m_store->toScenario();
    std::optional<Snapshot> snapshot;
    if (prices.capturable) {
        snapshot = Snapshot::capture(scenario.items, prices.prices, Day::today(*m_services.clock),
                                     m_store->scenario().taxProfile);
    }
    const bool passScenario = m_sessionHadUserEdit || !inPlace;
    const auto written = m_package->write(passScenario ? std::optional(scenario) : std::nullopt,
                                          snapshot);
    LockingSaveHook locking(hook);
    std::error_code ignored;
    const bool replacing = !inPlace && std::filesystem::exists(path, ignored);
    std::optional<OldCopy> replacedCopy;
    writePackage(*written, path, &locking, replacing ? &replacedCopy : setAside);
    if (replacedCopy) {
        trashReplaced(*replacedCopy, path, setAside);
    }

    m_autosave.cancel();
    m_fileURL = path;
    m_lock = std::move(locking.newLock);
    m_readOnly = false;
    removeRecoveryCopy(); // the document has a place of its own now
    m_sessionHadUserEdit = false;
    if (snapshot) {
        // A snapshot that could not be stored is not tried again at every autosave: the next
        // capture is due as if it had been taken, and the user is told once.
        m_lastCapture = m_services.clock->now();
        if (!written.snapshotError) {
            m_snapshots->storedSnapshotsChanged({snapshot->day.year()});
        }
    }
    setEdited(false);
    return written.snapshotError;
}

void DocumentSession::trashReplaced(const OldCopy& copy, const std::filesystem::path& replaced,
                                    std::optional<OldCopy>* setAside) {
    namespace fs = std::filesystem;
    // The trash keeps an item under the name it had: the copy gets the document's name back in a
    // folder of its own beside it. That folder's name begins as the copy's does, so a later save
    // sweeps it up should the program stop before it is gone.
    const fs::path holder = copy.path.string() + "-trash";
    const fs::path named = holder / replaced.filename();
    std::error_code error;
    fs::create_directory(holder, error);
    if (!error) {
        fs::rename(copy.path, named, error);
    }
    if (!error && m_trash && m_trash(named)) {
        fs::remove(holder, error);
        return;
    }
    // No trash to take it: removed like the old copy of any save.
    OldCopy leftover = copy;
    if (fs::exists(named, error)) {
        leftover.path = holder;
    } else {
        fs::remove(holder, error);
    }
    if (setAside) {
        *setAside = leftover;
    } else {
        removeOldCopy(leftover);
    }
}

DocumentSession::ConflictReport DocumentSession::mergeConflictCopies() {
    ConflictReport report;
    if (!m_fileURL) {
        return report;
    }
    const auto paths = ConflictCopies::find(*m_fileURL);
    if (paths.empty()) {
        return report;
    }
    std::vector<std::unique_ptr<DocumentPackage>> packages;
    std::vector<DocumentPackage*> readable;
    std::vector<std::filesystem::path> readablePaths;
    auto problem = [&](const std::filesystem::path& copy, std::string reason) {
        if (m_reportedProblems.insert(copy).second) {
            report.newProblems.push_back({copy, std::move(reason)});
        }
    };
    for (const auto& path : paths) {
        try {
            packages.push_back(std::make_unique<DocumentPackage>(readPackage(path)));
            readable.push_back(packages.back().get());
            readablePaths.push_back(path);
        } catch (const std::exception& error) {
            problem(path, error.what());
        }
    }
    if (readable.empty()) {
        return report;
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
        if (copy.outcome == DocumentMerge::CopyOutcome::partlyUnreadable) {
            // Part of it could not be read: keep it so nothing is lost.
            problem(readablePaths[i], copy.problems.empty() ? "partly unreadable"
                                                            : copy.problems.front());
            continue;
        }
        if (m_trash && m_trash(readablePaths[i])) {
            report.merged.push_back(readablePaths[i]);
        } else {
            report.keptInTrashFailure.push_back(readablePaths[i]);
        }
    }
    if (mergedAny) {
        m_store->loadScenario(result.scenario);
        m_sessionHadUserEdit = true;
        setEdited(true);
        // A copy may have brought snapshots of any year.
        const auto years = m_package->snapshotYears();
        m_snapshots->storedSnapshotsChanged({years.begin(), years.end()});
    }
    return report;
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

bool DocumentSession::quotesDidSync() {
    if (!m_package) {
        return false;
    }
    const Instant now = m_services.clock->now();
    if (m_package->hasSnapshot(Day::today(*m_services.clock))) {
        if (!m_lastCapture) {
            return false;
        }
        if (now.secondsSinceReferenceDate - m_lastCapture->secondsSinceReferenceDate <
            kRecaptureAfterSeconds) {
            return false;
        }
    }
    if (!currentMarketPrices().capturable) {
        return false;
    }
    markChanged();
    return true;
}

} // namespace tallyfern
