#include "Tallyfern/app/DocumentController.h"

#include "Model/Store/DocumentError.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Platform/Trash.h"
#include "Tallyfern/app/AppServices.h"
#include "Tallyfern/app/DocumentAlerts.h"
#include "Tallyfern/app/DocumentFileDialog.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/EditCommands.h"
#include "Tallyfern/app/MenuBarBuilder.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/app/StoreUndo.h"
#include "Tallyfern/app/WelcomeWindow.h"
#include "Tallyfern/app/logic/AppLinks.h"
#include "Tallyfern/app/logic/LaunchDecision.h"
#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "Tallyfern/app/logic/RecentDocuments.h"
#include "Tallyfern/app/logic/RecoveryFolder.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/SettingsDefaults.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/document/logic/PackageLock.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/item/ItemWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSysInfo>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tallyfern::ui {

struct DocumentController::Open {
    std::unique_ptr<DocumentSession> session;
    DocumentWindow* window = nullptr;
    QMenuBar* menuBar = nullptr;
    // An alert about this document is up or a save is under way: autosave waits, so that a
    // timer firing inside the alert's event loop never stacks a second box.
    bool busy = false;
    // The last autosave failed and said so; the next failures stay quiet until a save succeeds.
    bool autosaveFailureShown = false;
    // Where the items are that a failed write moved and could not put back, not told yet (it
    // failed while a save waited for it): told when that save ends, in its own failure or after
    // its success.
    std::string leftAside;
    // Closed with edits, its window hidden: the save that comes first is under way, or waits for
    // the write under way.
    bool savingToClose = false;
};

namespace {

// Passes each step of a save to the hook set at that moment.
class CurrentSaveHook final : public SaveHook {
public:
    explicit CurrentSaveHook(const std::atomic<SaveHook*>& hook) : m_hook(hook) {}
    int beforeStep(SaveStep step, const std::filesystem::path& path) override {
        SaveHook* hook = m_hook;
        return hook ? hook->beforeStep(step, path) : 0;
    }
    void beforeReplacing(const std::filesystem::path& newCopy) override {
        if (SaveHook* hook = m_hook) {
            hook->beforeReplacing(newCopy);
        }
    }

private:
    const std::atomic<SaveHook*>& m_hook;
};

std::filesystem::path toPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

void defaultAlert(QWidget* parent, const QString& title, const QString& text,
                  const QString& informative, const QString& details) {
    DocumentAlerts::alert(parent, title, text, informative, details)->exec();
}

DocumentController::SaveChoice defaultAskAfterFailedSave(QWidget* parent,
                                                        const DocumentAlertText& failure,
                                                        bool closing) {
    const auto box = DocumentAlerts::failedSave(parent, failure, closing);
    box->exec();
    const QString answer = DocumentAlerts::answer(*box);
    if (answer == QLatin1String("saveAs")) {
        return DocumentController::SaveChoice::save;
    }
    if (answer == QLatin1String("dontSave")) {
        return DocumentController::SaveChoice::discard;
    }
    return DocumentController::SaveChoice::cancel;
}

bool defaultAskOpenReadOnly(QWidget* parent, const QString& name) {
    const auto box = DocumentAlerts::openElsewhere(parent, name);
    box->exec();
    return DocumentAlerts::answer(*box) == QLatin1String("openReadOnly");
}

DocumentController::RecoveryChoice defaultAskReopenRecovered(QWidget* parent, int count) {
    const auto box = DocumentAlerts::recovered(parent, count);
    box->exec();
    const QString answer = DocumentAlerts::answer(*box);
    if (answer == QLatin1String("reopen")) {
        return DocumentController::RecoveryChoice::reopen;
    }
    if (answer == QLatin1String("moveToTrash")) {
        return DocumentController::RecoveryChoice::moveToTrash;
    }
    return DocumentController::RecoveryChoice::later;
}

bool defaultConfirmReplace(QWidget* parent, const DocumentAlertText& question) {
    const auto box = DocumentAlerts::replace(parent, question);
    box->exec();
    return DocumentAlerts::answer(*box) == QLatin1String("replace");
}

bool defaultConfirmRevert(QWidget* parent, const QString& name) {
    const auto box = DocumentAlerts::revert(parent, name);
    box->exec();
    return DocumentAlerts::answer(*box) == QLatin1String("revert");
}

DocumentController::SaveChoice defaultAskSaveChanges(QWidget* parent, const QString& name) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tallyfern"),
                    QStringLiteral("Do you want to save the changes made to the document “%1”?")
                        .arg(name),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don’t save them."));
    QPushButton* save = box.addButton(QStringLiteral("Save…"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Don’t Save"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save) {
        return DocumentController::SaveChoice::save;
    }
    if (box.clickedButton() == discard) {
        return DocumentController::SaveChoice::discard;
    }
    return DocumentController::SaveChoice::cancel;
}

} // namespace

DocumentController::DocumentController(AppServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_currentSaveHook(std::make_unique<CurrentSaveHook>(m_saveHook)) {
    if (!m_services.trash) {
        m_services.trash = std::make_shared<Trash>(Trash::userSettings());
    }
    m_dialogs.chooseOpenPath = [](QWidget* parent) {
        return DocumentFileDialog::chooseDocumentToOpen(parent);
    };
    m_dialogs.chooseSavePath = [](QWidget* parent, const QString& name) {
        return DocumentFileDialog::chooseSaveLocation(parent, name);
    };
    m_dialogs.askSaveChanges = defaultAskSaveChanges;
    m_dialogs.alert = defaultAlert;
    m_dialogs.askAfterFailedSave = defaultAskAfterFailedSave;
    m_dialogs.confirmRevert = defaultConfirmRevert;
    m_dialogs.confirmReplace = defaultConfirmReplace;
    m_dialogs.askOpenReadOnly = defaultAskOpenReadOnly;
    m_dialogs.askReopenRecovered = defaultAskReopenRecovered;
    m_dialogs.openURL = [](const QString& url) {
        const QUrl address(url);
        // Only web and mail addresses leave the program.
        const QString scheme = address.scheme();
        if (scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
            scheme == QLatin1String("mailto")) {
            QDesktopServices::openUrl(address);
        }
    };
    if (m_services.defaults) {
        connect(m_services.defaults, &SettingsDefaults::changed, this,
                [this] { refreshMenusSoon(); });
    }
    // Cut, Copy, Paste and Select All follow the focused field.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this] { refreshMenusSoon(); });
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                [this] { refreshMenusSoon(); });
    }
    connect(&ItemWindows::shared(), &ItemWindows::opened, this,
            [this](QObject* document, QWidget* window) {
                DocumentWindow* owner = documentOfBridge(document);
                if (!window || !owner) {
                    return;
                }
                m_itemWindows.emplace_back(window, owner);
                installItemMenuBar(*window, owner);
            });
}

DocumentController::~DocumentController() {
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor(); // what is still read is let go when it ends
    }
    m_tearingDown = true;
    for (auto& open : m_open) {
        open->window->setCloseGuard(nullptr);
        delete open->window;
    }
    m_open.clear();
    // A closed window's save still to come or under way ends here.
    finishClosingSaves([](const Open&) { return true; });
    // A closed document still at work finishes here: the application ending keeps today's
    // snapshot in it all the same.
    for (auto& closing : std::exchange(m_closing, {})) {
        closing->session->close();
        delete closing->window;
    }
    delete m_welcome.data();
}

void DocumentController::setSaveHook(SaveHook* hook) {
    m_saveHook = hook;
}

// ---- Launch and the welcome window ----

void DocumentController::scheduleLaunch() {
    QTimer::singleShot(0, this, &DocumentController::launchNow);
}

void DocumentController::launchNow() {
    std::vector<std::string> recent;
    for (const QString& path : recentDocuments()) {
        recent.push_back(path.toStdString());
    }
    const auto decision = LaunchDecision::decide(
        !m_open.empty(), m_services.defaults->string(kLastDocumentKey), recent,
        [](const std::filesystem::path& path) { return QFileInfo::exists(QString::fromStdString(path.string())); });
    switch (decision.kind) {
    case LaunchDecision::Kind::nothing: break;
    case LaunchDecision::Kind::openDocument:
        if (!openDocument(QString::fromStdString(decision.path.string()), true)) {
            showWelcome();
        }
        break;
    case LaunchDecision::Kind::showWelcome: showWelcome(); break;
    }
    offerRecoveredDocuments();
}

void DocumentController::offerRecoveredDocuments() {
    if (m_services.recoveryFolder.isEmpty()) {
        return;
    }
    const auto copies = RecoveryFolder::unclaimedCopies(toPath(m_services.recoveryFolder));
    if (copies.empty()) {
        return;
    }
    QWidget* parent = m_welcome ? static_cast<QWidget*>(m_welcome) : nullptr;
    if (!m_open.empty()) {
        parent = m_open.back()->window;
    }
    switch (m_dialogs.askReopenRecovered(parent, static_cast<int>(copies.size()))) {
    case RecoveryChoice::later: return;
    case RecoveryChoice::moveToTrash:
        for (const auto& copy : copies) {
            // A copy the trash cannot take stays where it is, offered again next time.
            m_services.trash->moveToTrash(copy, m_services.clock->now());
        }
        return;
    case RecoveryChoice::reopen: break;
    }
    for (const auto& copy : copies) {
        try {
            adopt(DocumentSession::openRecovered(copy, documentServices()));
        } catch (...) {
            // Left where it is: a copy that cannot be read is never removed.
            showOpenError(QString::fromStdString(copy.string()), std::current_exception());
        }
    }
}

void DocumentController::openRequested(const QStringList& paths) {
    for (const QString& path : paths) {
        requestOpen(path);
    }
    if (!paths.isEmpty()) {
        return;
    }
    if (m_open.empty()) {
        showWelcome();
        return;
    }
    DocumentWindow* front = m_open.back()->window;
    front->showNormal();
    front->raise();
    front->activateWindow();
}

void DocumentController::showWelcome() {
    if (m_welcome && m_welcome->isVisible()) {
        m_welcome->raise();
        m_welcome->activateWindow();
        return;
    }
    if (m_welcome) {
        m_welcome->deleteLater();
    }
    std::vector<std::string> recent;
    for (const QString& path : recentDocuments()) {
        recent.push_back(path.toStdString());
    }
    const auto cards = RecentDocuments::welcomeCards(
        recent,
        [](const std::string& path) { return canonical(QString::fromStdString(path)).toStdString(); },
        [](const std::string& path) -> std::optional<double> {
            const QFileInfo info(QString::fromStdString(path));
            if (!info.exists()) {
                return std::nullopt;
            }
            return static_cast<double>(info.lastModified().toMSecsSinceEpoch()) / 1000.0;
        },
        m_services.clock->now().unixSeconds(), QDir::homePath().toStdString());
    m_welcome = new WelcomeWindow(cards, sampleAvailable());
    m_welcome->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_welcome, &WelcomeWindow::openRequested, this,
            [this](const QString& path) { requestOpen(path); });
    connect(m_welcome, &WelcomeWindow::newDocumentRequested, this, [this] { newDocument(); });
    connect(m_welcome, &WelcomeWindow::sampleDocumentRequested, this,
            [this] { newSampleDocument(); });
    connect(m_welcome, &WelcomeWindow::openPanelRequested, this,
            [this] { openWithDialog(m_welcome); });
    connect(m_welcome, &WelcomeWindow::closed, this,
            [this] { QTimer::singleShot(0, this, [this] { quitWhenNothingShows(); }); });
    installMenuBar(*m_welcome, nullptr);
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
    emit welcomeShown();
}

bool DocumentController::welcomeShows() const {
    return m_welcome && m_welcome->isVisible();
}

void DocumentController::quitWhenNothingShows() {
    if (!m_quitWhenNoWindows || !m_open.empty() || welcomeShows()) {
        m_quitOnceRequestsEnd = false;
        return;
    }
    // A document asked for is still on its way: its window, or the word of its failure, comes
    // first.
    if (!m_reading.empty() || !m_opensAfterClose.empty()) {
        m_quitOnceRequestsEnd = true;
        return;
    }
    m_quitOnceRequestsEnd = false;
    quitWhenClosed();
}

void DocumentController::showBusyWhileRequested() {
    const bool waiting = !m_reading.empty() || !m_opensAfterClose.empty();
    if (waiting == m_busyCursor) {
        return;
    }
    m_busyCursor = waiting;
    if (waiting) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void DocumentController::requestsChanged() {
    showBusyWhileRequested();
    if (!m_busyCursor && m_quitOnceRequestsEnd) {
        quitWhenNothingShows();
    }
}

void DocumentController::closeWelcomeSoon() {
    QTimer::singleShot(0, this, [this] {
        if (m_welcome) {
            m_welcome->close();
            m_welcome->deleteLater();
            m_welcome = nullptr;
        }
    });
}

void DocumentController::checkForWelcome() {
    // One turn later, so the closing window has left the list.
    QTimer::singleShot(0, this, [this] {
        if (m_open.empty() && !m_quitWhenClosed) {
            showWelcome();
        }
    });
}

bool DocumentController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_welcome) {
        for (const auto& open : m_open) {
            if (open->window == watched) {
                closeWelcomeSoon();
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Documents ----

bool DocumentController::sampleAvailable() const {
    return static_cast<bool>(m_services.sampleBuilder);
}

DocumentWindow* DocumentController::adopt(std::unique_ptr<DocumentSession> session) {
    auto open = std::make_unique<Open>();
    open->session = std::move(session);
    DocumentSession& document = *open->session;
    document.setOpenElsewhere([this, &document](const std::filesystem::path& path) {
        return std::ranges::any_of(m_open, [&](const auto& other) {
            return other->session.get() != &document && other->session->isAt(path);
        });
    });
    auto* window = new DocumentWindow(document, m_services);
    open->window = window;
    window->setCloseGuard([this, window] { return closeDocument(*window); });
    window->installEventFilter(this);
    document.setEditedHandler([this, window] {
        window->refreshTitle();
        refreshMenusSoon(); // Revert to Saved follows the edited state
    });
    document.setAutosaveHandler([this, window] { autosave(*window); });
    // Comes after the save that captured the snapshot, once its year was tried in the background.
    document.setSnapshotProblemHandler([this, window = QPointer<DocumentWindow>(window)](
                                           const DocumentError& problem) {
        if (!window) {
            return;
        }
        Open* open = find(*window);
        const bool wasBusy = open && open->busy;
        if (open) {
            open->busy = true; // no autosave stacks a box behind this one
        }
        m_dialogs.alert(window, QStringLiteral("Error"),
                        QString::fromStdString(problem.localizedDescription()),
                        QString::fromStdString(problem.failureReason().value_or("")), {});
        if (open = window ? find(*window) : nullptr; open) {
            open->busy = wasBusy;
        }
    });
    document.setYearWriteHook(m_currentSaveHook.get());
    document.setYearWriteFailureHandler(
        [this, window = QPointer<DocumentWindow>(window)](std::exception_ptr failure) {
            if (!window || !window->session().fileURL()) {
                return;
            }
            const DocumentSession& session = window->session();
            const DocumentAlertText text = DocumentMessages::capturedYearFailure(
                session.displayName(), *session.fileURL(), failure);
            if (find(*window) || findSavingToClose(*window)) {
                backgroundWriteFailed(*window, text, false, failure);
            } else {
                alert(nullptr, text); // its window closed: nothing is offered but the word
            }
        });
    // Edits that cannot be saved in place are kept in the recovery folder until they are saved.
    if ((!document.fileURL() || document.isReadOnly()) && !document.recoveryPath() &&
        !m_services.recoveryFolder.isEmpty()) {
        document.setRecoveryPath(RecoveryFolder::newCopyPath(toPath(m_services.recoveryFolder)));
    }
    connect(&window->context().bridge(), &DocumentBridge::lockChanged, this,
            [this] { refreshMenusSoon(); });
    connect(&window->context().bridge(), &DocumentBridge::storeChanged, this,
            [this] { refreshMenusSoon(); });
    connect(&window->undoStack(), &QUndoStack::indexChanged, this, [this] { refreshMenusSoon(); });
    connect(window, &DocumentWindow::commandsChanged, this, [this] { refreshMenusSoon(); });
    connect(window, &QWidget::windowTitleChanged, this, [this] { refreshMenusSoon(); });
    m_open.push_back(std::move(open));
    installMenuBar(*window, window);

    if (document.fileURL()) {
        reportConflicts(*window);
        const QString path = QString::fromStdString(document.fileURL()->string());
        m_services.defaults->setString(kLastDocumentKey,
                                       LaunchDecision::urlFromPath(document.fileURL()->string()));
        noteDocument(path);
    }
    window->refreshTitle();
    window->show();
    window->raise();
    window->activateWindow();
    closeWelcomeSoon();
    emit windowsChanged();
    return window;
}

DocumentWindow* DocumentController::newDocument() {
    auto session = DocumentSession::makeNew(documentServices());
    NewDocumentDefaults::seedNewDocument(session->store(), m_services.widgetKindDefaults);
    return adopt(std::move(session));
}

DocumentWindow* DocumentController::newSampleDocument() {
    if (!m_services.sampleBuilder) {
        return nullptr;
    }
    auto session = DocumentSession::makeNew(documentServices());
    NewDocumentDefaults::seedNewDocument(session->store(), m_services.widgetKindDefaults);
    m_services.sampleBuilder(session->store());
    // The sample is where the user starts, not an edit: unedited until they change it, then
    // autosaved to the recovery folder like any untitled document.
    session->markStartingContent();
    return adopt(std::move(session));
}

DocumentWindow* DocumentController::openDocument(const QString& path, bool quiet) {
    // Just closed and still finishing its work: opened once that work is done where it runs, the
    // windows answering meanwhile, so that the package has one writer.
    if (isClosingAt(path)) {
        keepForAfterClose(path, quiet);
        return nullptr;
    }
    if (DocumentWindow* open = bringForward(path)) {
        return open;
    }
    for (auto access = DocumentSession::Access::exclusive;;
         access = DocumentSession::Access::readOnly) {
        const Opened opened = finishOpening(path, quiet, access, readDocument(path, access));
        if (!opened.readOnlyAgain) {
            return opened.window;
        }
    }
}

void DocumentController::requestOpen(const QString& path, bool quiet) {
    if (isClosingAt(path)) {
        keepForAfterClose(path, quiet);
        return;
    }
    if (!bringForward(path)) {
        readInBackground(path, quiet, DocumentSession::Access::exclusive);
    }
}

void DocumentController::keepForAfterClose(const QString& path, bool quiet) {
    m_opensAfterClose.push_back({path, quiet});
    requestsChanged(); // busy from the moment it is asked for
}

DocumentWindow* DocumentController::bringForward(const QString& path) {
    const QString wanted = canonical(path);
    for (const auto& open : m_open) {
        const auto& url = open->session->fileURL();
        if (url && canonical(QString::fromStdString(url->string())) == wanted) {
            open->window->raise();
            open->window->activateWindow();
            return open->window;
        }
    }
    return nullptr;
}

DocumentController::Read DocumentController::readDocument(const QString& path,
                                                          DocumentSession::Access access) {
    Read read;
    try {
        read.reading =
            std::make_shared<DocumentSession::Reading>(DocumentSession::read(toPath(path), access));
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

DocumentController::Opened DocumentController::finishOpening(const QString& path, bool quiet,
                                                             DocumentSession::Access access,
                                                             const Read& read) {
    try {
        if (read.failure) {
            std::rethrow_exception(read.failure);
        }
        return {adopt(DocumentSession::open(std::move(*read.reading), documentServices()))};
    } catch (const DocumentInUseError&) {
        QWidget* parent = welcomeShows() ? static_cast<QWidget*>(m_welcome) : nullptr;
        const bool look = access == DocumentSession::Access::exclusive && !quiet &&
                          m_dialogs.askOpenReadOnly(
                              parent, qtext(DocumentMessages::documentName(toPath(path))));
        return {nullptr, look};
    } catch (...) {
        if (!quiet) {
            showOpenError(path, std::current_exception());
        }
        return {};
    }
}

void DocumentController::readInBackground(const QString& path, bool quiet,
                                          DocumentSession::Access access) {
    const QString key = canonical(path);
    if (std::ranges::find(m_reading, key) != m_reading.end()) {
        return; // asked again while it is read: it opens once
    }
    m_reading.push_back(key);
    requestsChanged();
    const std::shared_ptr<Executor> executor = m_services.executor;
    executor->runInBackground([executor, self = QPointer(this), key, path, quiet, access] {
        auto read = std::make_shared<const Read>(readDocument(path, access));
        executor->postToMain([self, key, path, quiet, access, read] {
            if (self) {
                self->finishReading(key, path, quiet, access, *read);
            }
        });
    });
}

void DocumentController::finishReading(const QString& key, const QString& path, bool quiet,
                                       DocumentSession::Access access, const Read& read) {
    // By the key it was asked under: the path may name something else by now.
    std::erase(m_reading, key);
    // Quitting, or opened meanwhile (at the launch): the reading is let go, its hold with it.
    if (!m_quitWhenClosed && !bringForward(path)) {
        showBusyWhileRequested(); // the ordinary cursor again before a failure is told
        if (finishOpening(path, quiet, access, read).readOnlyAgain) {
            readInBackground(path, quiet, DocumentSession::Access::readOnly);
        }
    }
    requestsChanged();
}

void DocumentController::showOpenError(const QString& path, std::exception_ptr error,
                                       QWidget* parent) {
    if (!parent && welcomeShows()) {
        parent = m_welcome;
    }
    alert(parent, DocumentMessages::openFailure(toPath(path), error));
}

void DocumentController::alert(QWidget* parent, const DocumentAlertText& text) {
    m_dialogs.alert(parent, qtext(text.title), qtext(text.text), qtext(text.informative),
                    qtext(text.details));
}

void DocumentController::openWithDialog(QWidget* parent) {
    const QString path = m_dialogs.chooseOpenPath(parent);
    if (!path.isEmpty()) {
        requestOpen(path);
    }
}

DocumentServices DocumentController::documentServices() const {
    return {m_services.clock, m_services.executor.get(), m_services.timers, m_services.quotes,
            m_services.trash};
}

std::exception_ptr DocumentController::writeDocument(DocumentWindow& window,
                                                     const std::optional<SaveAsPlace>& saveAs) {
    DocumentSession& session = window.session();
    std::optional<OldCopy> oldCopy;
    const QScopedValueRollback writing(m_writing, true);
    try {
        if (saveAs) {
            session.save(toPath(saveAs->path), saveAs->replacing, m_saveHook, &oldCopy);
        } else {
            session.saveInPlace(m_saveHook, &oldCopy);
        }
    } catch (...) {
        window.refreshTitle();
        return std::current_exception();
    }
    if (oldCopy) {
        // Removing the old version takes time that grows with the document, so the save does
        // not wait for it. The task holds only the path of the copy that save set aside: a
        // window closing or the application quitting (the pool waits for its tasks) takes
        // nothing from under it.
        m_services.executor->runInBackground([copy = std::move(*oldCopy)] { removeOldCopy(copy); });
    }
    afterSave(window);
    return nullptr;
}

void DocumentController::afterSave(DocumentWindow& window) {
    Open* open = find(window);
    if (open) {
        open->autosaveFailureShown = false;
    }
    DocumentSession& session = window.session();
    reportConflicts(window);
    const std::filesystem::path saved = *session.fileURL();
    m_services.defaults->setString(kLastDocumentKey, LaunchDecision::urlFromPath(saved));
    noteDocument(QString::fromStdString(saved.string()));
    window.refreshTitle();
    refreshMenusSoon();
    if (open = find(window); open && !open->leftAside.empty()) {
        const std::string whereabouts = std::exchange(open->leftAside, {});
        const bool wasBusy = std::exchange(open->busy, true); // no autosave behind the alert
        alert(&window, DocumentMessages::leftAsideBeforeSave(session.displayName(), whereabouts));
        if (open = find(window); open) {
            open->busy = wasBusy;
        }
    }
}

DocumentController::SaveOutcome DocumentController::saveInPlace(DocumentWindow& window,
                                                                bool closing) {
    DocumentSession& session = window.session();
    if (!session.fileURL() || session.isReadOnly()) {
        return saveAsAfterFailure(window, {}, closing);
    }
    const QString path = QString::fromStdString(session.fileURL()->string());
    Open* open = find(window);
    if (open) {
        open->busy = true;
    }
    const std::exception_ptr failure = writeDocument(window, std::nullopt);
    if (open) {
        open->busy = false;
    }
    if (!failure) {
        return SaveOutcome::saved;
    }
    return askAfterFailedSave(
        window, DocumentMessages::saveFailure(session.displayName(), toPath(path), failure),
        closing);
}

DocumentController::SaveOutcome DocumentController::askAfterFailedSave(
    DocumentWindow& window, const DocumentAlertText& failure, bool closing) {
    Open* open = find(window);
    DocumentAlertText told = failure;
    if (open) {
        open->busy = true;
        // What an earlier write left away from its place, not told yet, is told with this.
        told.informative += std::exchange(open->leftAside, {});
    }
    const SaveChoice choice = m_dialogs.askAfterFailedSave(&window, told, closing);
    if (open = find(window); open) {
        open->busy = false;
    }
    switch (choice) {
    case SaveChoice::save: return saveAsAfterFailure(window, {}, closing);
    case SaveChoice::discard: return closing ? SaveOutcome::discarded : SaveOutcome::cancelled;
    case SaveChoice::cancel: break;
    }
    return SaveOutcome::cancelled;
}

DocumentController::SaveOutcome DocumentController::saveAsAfterFailure(DocumentWindow& window,
                                                                       const QString& path,
                                                                       bool closing) {
    QString target = path;
    if (target.isEmpty()) {
        target = m_dialogs.chooseSavePath(&window,
                                          QString::fromStdString(window.session().displayName()));
    }
    if (target.isEmpty()) {
        return SaveOutcome::cancelled;
    }
    target = DocumentFileDialog::withPackageExtension(QFileInfo(target).absoluteFilePath());
    finishClosingAt(target); // a document just closed there lets go of it first
    // What is there as the user is asked is all the save may replace: anything another program
    // puts there meanwhile refuses it.
    const std::optional<EntryIdentity> occupant = entryAt(toPath(target));
    if (const auto refusal = saveAsRefusal(window, target)) {
        return askAfterFailedSave(window, *refusal, closing);
    }
    if (replacesAnother(window, target) &&
        !m_dialogs.confirmReplace(&window, DocumentMessages::replaceQuestion(toPath(target)))) {
        return SaveOutcome::cancelled;
    }
    const std::exception_ptr failure = writeDocument(window, SaveAsPlace{target, occupant});
    if (!failure) {
        return SaveOutcome::saved;
    }
    // Asked again, one box at a time, until the user saves somewhere, gives up or cancels.
    return askAfterFailedSave(
        window,
        DocumentMessages::saveFailure(window.session().displayName(), toPath(target), failure),
        closing);
}

bool DocumentController::isOwnLocation(DocumentWindow& window, const QString& path) const {
    return window.session().isAt(toPath(path));
}

bool DocumentController::replacesAnother(DocumentWindow& window, const QString& path) const {
    const QFileInfo target(path);
    return (target.exists() || target.isSymLink()) &&
           !(isOwnLocation(window, path) && !window.session().isReadOnly());
}

std::optional<DocumentAlertText> DocumentController::saveAsRefusal(DocumentWindow& window,
                                                                   const QString& path) const {
    if (const auto package = enclosingPackage(toPath(path))) {
        return DocumentMessages::saveInsidePackage(toPath(path), *package);
    }
    if (!replacesAnother(window, path)) {
        return std::nullopt;
    }
    // Open in another window here, even read-only, or held by another Tallyfern.
    const QString wanted = canonical(path);
    for (const auto& open : m_open) {
        const auto& url = open->session->fileURL();
        if (open->window != &window && url &&
            canonical(QString::fromStdString(url->string())) == wanted) {
            return DocumentMessages::replaceRefused(toPath(path));
        }
    }
    if (PackageLock::tryLock(toPath(path)).heldElsewhere) {
        return DocumentMessages::replaceRefused(toPath(path));
    }
    // Replacing moves the document to the Trash: where it cannot go there, nothing is replaced.
    if (!m_services.trash || !m_services.trash->folderFor(toPath(path))) {
        return DocumentMessages::replaceWithoutTrash(toPath(path));
    }
    return std::nullopt;
}

void DocumentController::autosave(DocumentWindow& window) {
    Open* open = find(window);
    if (!open || open->busy) {
        return;
    }
    if (!window.session().fileURL() || window.session().isReadOnly()) {
        try {
            window.session().saveRecoveryCopy(m_saveHook);
        } catch (const std::exception& failure) {
            // The document itself is untouched and still asks to be saved on closing.
            qWarning("The recovery copy of a document could not be written: %s",
                     failure.what());
        }
        return;
    }
    // Written in the background, so that the window keeps answering; a write already under
    // way asks for this autosave again when it ends.
    saveInPlaceInBackground(window, false);
}

void DocumentController::saveInBackground(DocumentWindow& window) {
    const Open* open = find(window);
    const DocumentSession& session = window.session();
    if (!open || open->busy || !session.fileURL() || session.isReadOnly() ||
        session.isWriting()) {
        save(window); // asks for a place, or ends the write under way and saves after it
        return;
    }
    saveInPlaceInBackground(window, true);
}

void DocumentController::saveInPlaceInBackground(DocumentWindow& window, bool askedByUser) {
    const QString path = QString::fromStdString(window.session().fileURL()->string());
    window.session().saveInPlaceInBackground(
        m_saveHook, [this, guarded = QPointer<DocumentWindow>(&window), path,
                     askedByUser](std::exception_ptr failure) {
            if (!guarded) {
                return;
            }
            if (!failure) {
                if (find(*guarded)) { // not closed meanwhile
                    afterSave(*guarded);
                }
                return;
            }
            backgroundWriteFailed(*guarded,
                                  DocumentMessages::saveFailure(guarded->session().displayName(),
                                                                toPath(path), failure),
                                  askedByUser, failure);
        });
}

void DocumentController::backgroundWriteFailed(DocumentWindow& window,
                                               const DocumentAlertText& failure, bool askedByUser,
                                               std::exception_ptr cause) {
    window.refreshTitle();
    Open* open = find(window);
    if (!open) {
        // Its close saves after this write: that save tells its own outcome, and this with it.
        if (Open* closing = findSavingToClose(window)) {
            closing->leftAside += DocumentMessages::leftAside(cause);
        }
        return;
    }
    // A save the user asked for, which waited for this one, tells its own failure; any other is
    // said once, and the document stays edited for the next save to try again. What this write
    // left away from its place is named all the same, once: when the save that waited ends, or
    // with the next failure told or save that succeeds.
    if (open->busy || m_writing || (!askedByUser && open->autosaveFailureShown)) {
        open->leftAside += DocumentMessages::leftAside(cause);
        return;
    }
    open->autosaveFailureShown = !askedByUser;
    askAfterFailedSave(window, failure, false);
}

void DocumentController::reportConflicts(DocumentWindow& window) {
    using Kind = DocumentSession::ConflictProblem::Kind;
    const auto report = window.session().mergeConflictCopies();
    for (const auto& problem : report.newProblems) {
        switch (problem.kind) {
        case Kind::unreadable:
            alert(&window, DocumentMessages::conflictCopyUnreadable(problem.copy, problem.reason));
            break;
        case Kind::staysInPlace:
            alert(&window, DocumentMessages::conflictCopyStays(problem.copy, problem.code));
            break;
        case Kind::leftInTrash:
            alert(&window, DocumentMessages::conflictCopyLeftInTrash(problem.copy, problem.code));
            break;
        }
    }
}

bool DocumentController::save(DocumentWindow& window) {
    return saveInPlace(window, false) == SaveOutcome::saved;
}

bool DocumentController::saveAs(DocumentWindow& window, const QString& path) {
    return saveAsAfterFailure(window, path, false) == SaveOutcome::saved;
}

bool DocumentController::revert(DocumentWindow& window) {
    DocumentSession& session = window.session();
    if (!session.fileURL() || !session.isEdited()) {
        return false;
    }
    if (!m_dialogs.confirmRevert(&window, QString::fromStdString(session.displayName()))) {
        return false;
    }
    try {
        session.revert();
    } catch (...) {
        showOpenError(QString::fromStdString(session.fileURL()->string()), std::current_exception(),
                      &window);
        return false;
    }
    // The steps on the undo stack describe edits the document no longer holds.
    window.undoStack().clear();
    window.refreshTitle();
    refreshMenusSoon();
    return true;
}

bool DocumentController::closeDocument(DocumentWindow& window) {
    Open* open = find(window);
    if (!open) {
        return true;
    }
    if (open->busy) {
        return false; // an alert about this document is up: it answers first
    }
    DocumentSession& session = *open->session;
    if (session.fileURL() && !session.isReadOnly()) {
        // An edited document is saved where it is, in the background once the work under way
        // has ended (an autosave: what it saved is not saved again, and a failure of it is told
        // by this save; today's year being made, which this save writes), the window hidden
        // meanwhile; it comes back if the save fails (at once, when the document cannot even be
        // found, and it stays if the user cancels). An unedited document closes without writing:
        // it finishes the write of today's snapshot as it closes.
        hideForClose(window, session.isEdited());
        return !find(window);
    }
    if (session.isEdited()) {
        switch (m_dialogs.askSaveChanges(&window, QString::fromStdString(session.displayName()))) {
        case SaveChoice::cancel: return false;
        case SaveChoice::save: {
            const SaveOutcome outcome = saveAsAfterFailure(window, {}, true);
            if (outcome == SaveOutcome::cancelled) {
                return false;
            }
            if (outcome == SaveOutcome::discarded) {
                session.removeRecoveryCopy();
            }
            break;
        }
        case SaveChoice::discard: session.removeRecoveryCopy(); break;
        }
    }
    if (!find(window)) {
        return true;
    }
    hideForClose(window, false);
    return true;
}

void DocumentController::hideForClose(DocumentWindow& window, bool saveFirst) {
    window.setCloseGuard(nullptr);
    window.removeEventFilter(this);
    auto found =
        std::ranges::find_if(m_open, [&](const auto& entry) { return entry->window == &window; });
    m_closing.push_back(std::move(*found));
    m_open.erase(found);
    Open& closing = *m_closing.back();
    // Gone from the screen now; the window stays, hidden, while its document finishes what runs
    // in the background (its save, today's snapshot being made and written), which the close
    // neither waits for nor does again here.
    ItemWindows::shared().closeAll(&window.context().bridge());
    window.storeFrame(); // for a reopening that may come before the window goes
    window.hide();
    window.setClosing(true);
    emit windowsChanged();
    refreshMenusSoon();
    checkForWelcome();
    if (!saveFirst) {
        closing.session->closeWhenIdle([this, closed = &window] { finishClose(closed); });
        return;
    }
    closing.savingToClose = true;
    // Through the hook set when each step comes: the save may run long after this.
    closing.session->saveInPlaceWhenIdle(
        m_currentSaveHook.get(),
        [this, guarded = QPointer<DocumentWindow>(&window)](std::exception_ptr failure) {
            if (guarded) {
                closingSaveEnded(*guarded, std::move(failure));
            }
        });
}

DocumentController::Open*
DocumentController::findSavingToClose(const DocumentWindow& window) const {
    for (const auto& closing : m_closing) {
        if (closing->window == &window && closing->savingToClose) {
            return closing.get();
        }
    }
    return nullptr;
}

void DocumentController::finishClosingSaves(const std::function<bool(const Open&)>& which) {
    // Each step ends the write under way, which starts the save kept for after it or ends that
    // save; ended, the save leaves the list of those still saving.
    for (;;) {
        const auto saving = std::ranges::find_if(m_closing, [&](const auto& closing) {
            return closing->savingToClose && which(*closing);
        });
        if (saving == m_closing.end()) {
            return;
        }
        Open& closing = **saving;
        if (closing.session->isWorking()) {
            closing.session->finishWorkUnderWay();
        } else {
            closing.savingToClose = false; // cannot happen: the save writes until it ends
        }
    }
}

void DocumentController::closingSaveEnded(DocumentWindow& window, std::exception_ptr failure) {
    Open* closing = findSavingToClose(window);
    if (!closing) {
        return;
    }
    closing->savingToClose = false;
    DocumentSession& session = *closing->session;
    if (m_tearingDown) {
        // Nobody is left to ask or tell: the controller closes the document as it goes.
        if (failure) {
            qWarning("A closed document could not be saved; the document stays as last saved.");
        }
        return;
    }
    if (!failure) {
        // What follows a save, and what an earlier write left away from its place, told now
        // that the save is done; then the document closes.
        const std::string whereabouts = std::exchange(closing->leftAside, {});
        afterSave(window);
        if (!whereabouts.empty()) {
            alert(nullptr,
                  DocumentMessages::leftAsideBeforeSave(session.displayName(), whereabouts));
        }
        session.closeWhenIdle([this, closed = &window] { finishClose(closed); });
        return;
    }
    const DocumentAlertText told = DocumentMessages::saveFailure(
        session.displayName(), session.fileURL().value_or(std::filesystem::path()), failure);
    // The window comes back, with the save's failure and what a failed closing save offers.
    const auto found =
        std::ranges::find_if(m_closing, [&](const auto& entry) { return entry.get() == closing; });
    m_open.push_back(std::move(*found));
    m_closing.erase(found);
    window.setCloseGuard([this, shown = &window] { return closeDocument(*shown); });
    window.installEventFilter(this);
    window.setClosing(false);
    window.show();
    window.raise();
    window.activateWindow();
    closeWelcomeSoon();
    emit windowsChanged();
    refreshMenusSoon();
    // Quit goes on only if this window closes after all.
    const bool quitting = std::exchange(m_quitWhenClosed, false);
    // Asked for while it closed: it is open again, and brought forward.
    if (!m_opensAfterClose.empty()) {
        QTimer::singleShot(0, this, [this] { openAfterClose(); });
    }
    // Saved elsewhere or given up, the close goes on.
    if (askAfterFailedSave(window, told, true) == SaveOutcome::cancelled || !find(window)) {
        return;
    }
    hideForClose(window, false);
    if (quitting) {
        quitWhenClosed();
    }
}

void DocumentController::finishClose(const DocumentWindow* window) {
    const auto found = std::ranges::find_if(
        m_closing, [&](const auto& closing) { return closing->window == window; });
    if (found == m_closing.end()) {
        return;
    }
    const std::unique_ptr<Open> closed = std::move(*found);
    m_closing.erase(found);
    // The window goes once its close has finished; the document follows it.
    DocumentSession* session = closed->session.release();
    connect(closed->window, &QObject::destroyed, this, [session] { delete session; });
    closed->window->deleteLater();
    emit closeFinished(closed->window);
    if (m_quitWhenClosed && m_closing.empty()) {
        m_opensAfterClose.clear();
        showBusyWhileRequested();
        QApplication::quit();
        return;
    }
    // Called from the document's own work: what waited for it opens on the next turn.
    if (!m_opensAfterClose.empty()) {
        QTimer::singleShot(0, this, [this] { openAfterClose(); });
    }
}

bool DocumentController::isClosingAt(const QString& path) const {
    return std::ranges::any_of(
        m_closing, [&](const auto& closing) { return closing->session->isAt(toPath(path)); });
}

void DocumentController::openAfterClose() {
    // Each is asked for again: one whose document another close still holds waits on, one being
    // read or already opened (asked twice) opens once.
    for (const auto& [path, quiet] : std::exchange(m_opensAfterClose, {})) {
        requestOpen(path, quiet);
    }
    requestsChanged();
}

void DocumentController::finishClosingAt(const QString& path) {
    // A close that saves first ends its save here; one whose save failed is open again.
    finishClosingSaves([&](const Open& closing) { return closing.session->isAt(toPath(path)); });
    std::vector<DocumentSession*> holding;
    for (const auto& closing : m_closing) {
        if (closing->session->isAt(toPath(path))) {
            holding.push_back(closing->session.get());
        }
    }
    // Deleted only once their windows go, later: each is still there to finish.
    for (DocumentSession* session : holding) {
        session->close();
    }
}

void DocumentController::quitWhenClosed() {
    if (m_closing.empty()) {
        QApplication::quit();
        return;
    }
    m_quitWhenClosed = true;
}

DocumentController::Open* DocumentController::find(const DocumentWindow& window) const {
    for (const auto& open : m_open) {
        if (open->window == &window) {
            return open.get();
        }
    }
    return nullptr;
}

std::vector<DocumentWindow*> DocumentController::windows() const {
    std::vector<DocumentWindow*> result;
    for (const auto& open : m_open) {
        result.push_back(open->window);
    }
    return result;
}

// ---- Recent documents ----

QStringList DocumentController::recentDocuments() const {
    return m_services.defaults->stringList(QString::fromLatin1(kRecentDocumentsKey));
}

void DocumentController::noteDocument(const QString& path) {
    std::vector<std::string> list;
    for (const QString& entry : recentDocuments()) {
        list.push_back(entry.toStdString());
    }
    list = RecentDocuments::noting(std::move(list), QFileInfo(path).absoluteFilePath().toStdString());
    QStringList stored;
    for (const auto& entry : list) {
        stored << QString::fromStdString(entry);
    }
    m_services.defaults->setStringList(QString::fromLatin1(kRecentDocumentsKey), stored);
}

void DocumentController::clearRecentDocuments() {
    m_services.defaults->setStringList(QString::fromLatin1(kRecentDocumentsKey), {});
}

// ---- Menus ----

MenuContext DocumentController::menuContext(DocumentWindow* window) const {
    using Flag = DocumentActionRelay::Flag;
    MenuContext context;
    context.documentWindow = window != nullptr;
    if (window) {
        context.documentHasFile = window->session().fileURL().has_value();
        context.documentEdited = window->session().isEdited();
        context.structureEditable = !window->session().store().scenario().defaultEditRule ||
                                    window->editGuard().isEditorUnlocked();
        const QUndoStack& steps = window->undoStack();
        if (steps.canUndo()) {
            context.undoStep = steps.undoText().toStdString();
        }
        if (steps.canRedo()) {
            context.redoStep = steps.redoText().toStdString();
        }
        context.canDelete = window->canDeleteSelection();
        const auto& selection = window->windowState().sidebarSelection();
        context.folderSelected = selection && selection->isFolder();
    }
    const std::pair<MenuCommand, Flag> sheets[] = {
        {MenuCommand::settings, Flag::settings},
        {MenuCommand::tags, Flag::tags},
        {MenuCommand::taxSetup, Flag::taxSetup},
        {MenuCommand::printReport, Flag::printReport},
        {MenuCommand::importTaxLots, Flag::importTaxLots},
        {MenuCommand::importExpenses, Flag::importExpenses},
        {MenuCommand::importSnapshots, Flag::importSnapshots},
        {MenuCommand::importTaxClassifications, Flag::importTaxClassifications},
        {MenuCommand::refreshQuotes, Flag::refreshQuotes},
        {MenuCommand::splitCalculator, Flag::splitCalculator},
    };
    for (const auto& [command, flag] : sheets) {
        if (!hasSheet(flag)) {
            context.withoutSheet.insert(command);
        }
    }
    QWidget* host = window ? static_cast<QWidget*>(window) : m_welcome.data();
    const auto edit = EditCommands::abilitiesOf(host ? host->focusWidget() : nullptr);
    context.canCut = edit.cut;
    context.canCopy = edit.copy;
    context.canPaste = edit.paste;
    context.canSelectAll = edit.selectAll;
    for (std::size_t i = 0; i < m_open.size(); ++i) {
        DocumentWindow* open = m_open[i]->window;
        context.openWindows.push_back(open->windowTitle().remove(QStringLiteral("[*]")).toStdString());
        if (open == window) {
            context.frontWindow = i;
        }
    }
    context.sampleAvailable = sampleAvailable();
    context.recurringColumn =
        m_services.defaults->string(kRecurringColumnKey).value_or("monthly");
    for (const QString& path : recentDocuments()) {
        context.recentDocuments.push_back(path.toStdString());
    }
    return context;
}

QMenuBar* DocumentController::menuBarOf(QWidget* window) const {
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        return main->menuBar();
    }
    if (!window) {
        return nullptr;
    }
    if (auto* item = window->findChild<QMenuBar*>(QStringLiteral("itemMenuBar"),
                                                  Qt::FindDirectChildrenOnly)) {
        return item;
    }
    return window->findChild<QMenuBar*>(QStringLiteral("welcomeMenuBar"));
}

DocumentWindow* DocumentController::documentOfBridge(const QObject* bridge) const {
    for (const auto& open : m_open) {
        if (&open->window->context().bridge() == bridge) {
            return open->window;
        }
    }
    return nullptr;
}

// An item's window has the Edit menu: its fields' Cut, Copy, Paste and Select All, and the
// document's Undo and Redo, which its edits join.
void DocumentController::installItemMenuBar(QWidget& window, DocumentWindow* document) {
    auto* bar = window.findChild<QMenuBar*>(QStringLiteral("itemMenuBar"),
                                            Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = new QMenuBar(&window);
        bar->setObjectName(QStringLiteral("itemMenuBar"));
        if (window.layout()) {
            window.layout()->setMenuBar(bar);
        }
    }
    MenuContext context = menuContext(document);
    const auto edit = EditCommands::abilitiesOf(window.focusWidget());
    context.canCut = edit.cut;
    context.canCopy = edit.copy;
    context.canPaste = edit.paste;
    context.canSelectAll = edit.selectAll;
    QPointer<QWidget> source(&window);
    MenuBarBuilder::populate(*bar, window, MainMenuModel::buildForItemWindow(context),
                             [this, source](const MenuItemData& item) {
                                 performCommand(item, source);
                             },
                             [this] { refreshMenus(); });
}

void DocumentController::installMenuBar(QWidget& window, DocumentWindow* document) {
    QMenuBar* bar = menuBarOf(&window);
    if (!bar) {
        bar = new QMenuBar(&window);
        bar->setObjectName(QStringLiteral("welcomeMenuBar"));
        if (window.layout()) {
            window.layout()->setMenuBar(bar);
        }
    }
    QPointer<QWidget> source(&window);
    MenuBarBuilder::populate(*bar, window, MainMenuModel::build(menuContext(document)),
                             [this, source](const MenuItemData& item) {
                                 performCommand(item, source);
                             },
                             [this] { refreshMenus(); });
}

void DocumentController::refreshMenusSoon() {
    if (m_menuRefreshPending) {
        return;
    }
    m_menuRefreshPending = true;
    QTimer::singleShot(0, this, &DocumentController::refreshMenus);
}

void DocumentController::refreshMenus() {
    m_menuRefreshPending = false;
    for (const auto& open : m_open) {
        installMenuBar(*open->window, open->window);
    }
    if (m_welcome) {
        installMenuBar(*m_welcome, nullptr);
    }
    std::erase_if(m_itemWindows, [](const auto& entry) { return !entry.first || !entry.second; });
    for (const auto& [window, document] : m_itemWindows) {
        installItemMenuBar(*window, document);
    }
}

DocumentWindow* DocumentController::frontDocumentWindow(QWidget* source) const {
    for (const auto& open : m_open) {
        if (open->window == source) {
            return open->window;
        }
    }
    return nullptr;
}

DocumentWindow* DocumentController::undoWindowOf(QWidget* source) const {
    if (DocumentWindow* window = frontDocumentWindow(source)) {
        return window;
    }
    for (const auto& [window, document] : m_itemWindows) {
        if (window == source) {
            return document;
        }
    }
    return nullptr;
}

void DocumentController::performCommand(const MenuItemData& item, QWidget* source) {
    DocumentWindow* window = frontDocumentWindow(source);
    auto relay = [window](DocumentActionRelay::Flag flag) {
        if (window) {
            window->relay().toggle(flag);
        }
    };
    // The focused control of the window whose menu ran the command.
    auto focusCall = [source](EditCommands::Command command) {
        EditCommands::run(source ? source->focusWidget() : nullptr, command);
    };
    using Flag = DocumentActionRelay::Flag;
    switch (item.command) {
    case MenuCommand::none: break;
    case MenuCommand::about:
    {
        // Opened, not run: nothing waits on the box, and the menus stay live under it.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About Tallyfern"),
                                    QStringLiteral("Tallyfern\nVersion %1")
                                        .arg(WelcomeWindow::versionString()),
                                    QMessageBox::Ok, source);
        box->setObjectName(QStringLiteral("aboutBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        break;
    }
    case MenuCommand::settings: relay(Flag::settings); break;
    case MenuCommand::tags: relay(Flag::tags); break;
    case MenuCommand::taxSetup: relay(Flag::taxSetup); break;
    case MenuCommand::quit: {
        for (DocumentWindow* open : windows()) {
            if (!open->close()) {
                return;
            }
        }
        if (m_welcome) {
            m_welcome->close();
        }
        quitWhenClosed();
        break;
    }
    case MenuCommand::newItemGeneric:
        if (window) {
            window->relay().requestNewItem(std::nullopt, std::nullopt);
        }
        break;
    case MenuCommand::newItem:
        if (window && item.category && item.subtype) {
            window->relay().requestNewItem(item.category, item.subtype);
        }
        break;
    case MenuCommand::newDocument: newDocument(); break;
    case MenuCommand::newSampleDocument: newSampleDocument(); break;
    case MenuCommand::openDocument: openWithDialog(source); break;
    case MenuCommand::openRecent: requestOpen(QString::fromStdString(item.value)); break;
    case MenuCommand::clearRecent: clearRecentDocuments(); break;
    case MenuCommand::close:
        if (source) {
            source->close();
        }
        break;
    case MenuCommand::save:
        if (window) {
            saveInBackground(*window);
        }
        break;
    case MenuCommand::saveAs:
        if (window) {
            saveAs(*window);
        }
        break;
    case MenuCommand::revert:
        if (window) {
            revert(*window);
        }
        break;
    case MenuCommand::printReport: relay(Flag::printReport); break;
    case MenuCommand::importTaxLots: relay(Flag::importTaxLots); break;
    case MenuCommand::importExpenses: relay(Flag::importExpenses); break;
    case MenuCommand::importSnapshots: relay(Flag::importSnapshots); break;
    case MenuCommand::importTaxClassifications: relay(Flag::importTaxClassifications); break;
    case MenuCommand::refreshQuotes: relay(Flag::refreshQuotes); break;
    case MenuCommand::undo:
        if (DocumentWindow* steps = undoWindowOf(source)) {
            steps->storeUndo().undo();
        }
        break;
    case MenuCommand::redo:
        if (DocumentWindow* steps = undoWindowOf(source)) {
            steps->storeUndo().redo();
        }
        break;
    case MenuCommand::cut: focusCall(EditCommands::Command::cut); break;
    case MenuCommand::copy: focusCall(EditCommands::Command::copy); break;
    case MenuCommand::paste: focusCall(EditCommands::Command::paste); break;
    case MenuCommand::selectAll: focusCall(EditCommands::Command::selectAll); break;
    case MenuCommand::deleteItems:
        if (window) {
            window->deleteSelection();
        }
        break;
    case MenuCommand::activateWindow: {
        const std::size_t index = std::strtoul(item.value.c_str(), nullptr, 10);
        if (index < m_open.size()) {
            DocumentWindow* chosen = m_open[index]->window;
            if (chosen->isMinimized()) {
                chosen->showNormal();
            }
            chosen->raise();
            chosen->activateWindow();
        }
        break;
    }
    case MenuCommand::find: relay(Flag::search); break;
    case MenuCommand::toggleInspector: relay(Flag::inspector); break;
    case MenuCommand::splitCalculator: relay(Flag::splitCalculator); break;
    case MenuCommand::recurringColumn:
        if (item.value == "monthly" || item.value == "quarterly" || item.value == "yearly") {
            m_services.defaults->setString(kRecurringColumnKey, item.value);
        }
        break;
    case MenuCommand::minimize:
        if (source) {
            source->showMinimized();
        }
        break;
    case MenuCommand::zoom:
        if (source) {
            source->isMaximized() ? source->showNormal() : source->showMaximized();
        }
        break;
    case MenuCommand::bringAllToFront:
        for (DocumentWindow* open : windows()) {
            open->raise();
        }
        break;
    case MenuCommand::showWelcome: showWelcome(); break;
    case MenuCommand::help:
        m_dialogs.openURL(QString::fromStdString(std::string(AppLinks::kWebsite) +
                                                 std::string(AppLinks::kSupportPath)));
        break;
    case MenuCommand::website: m_dialogs.openURL(QString::fromStdString(std::string(AppLinks::kWebsite))); break;
    case MenuCommand::privacyPolicy:
        m_dialogs.openURL(QString::fromStdString(std::string(AppLinks::kWebsite) +
                                                 std::string(AppLinks::kPrivacyPath)));
        break;
    case MenuCommand::reportBug:
    case MenuCommand::requestFeature: {
        const auto subject = item.command == MenuCommand::reportBug
                                 ? AppLinks::kBugReportSubject
                                 : AppLinks::kFeatureRequestSubject;
        const std::string url = AppLinks::supportMailURL(
            subject, QApplication::applicationVersion().toStdString(), "",
            QSysInfo::prettyProductName().toStdString());
        m_dialogs.openURL(QString::fromStdString(url));
        break;
    }
    }
}

} // namespace tallyfern::ui
