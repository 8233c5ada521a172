#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Platform/PercentEncoding.h"
#include "Platform/Trash.h"
#include "Tallyfern/app/DocumentFileDialog.h"
#include "Tallyfern/app/WelcomeWindow.h"
#include "Tallyfern/document/logic/PackageLock.h"
#include "Tallyfern/document/logic/WindowState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

using namespace tallyfern;

namespace {

struct Alert {
    QString title;
    QString text;
    QString informative;
    QString details;
};

// What a message box showed, and the button the test pressed.
struct BoxSeen {
    QString text;
    QString informative;
    QString details;
    QStringList buttons;
    QString defaultButton;
    int visibleBoxes = 0;
};

QList<QMessageBox*> visibleMessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            boxes << box;
        }
    }
    return boxes;
}

// Answers the next message box that comes up (run by its own event loop) by clicking the
// button with `answer`, after `whileShown` ran; `seen` records what the box showed.
void answerNextMessageBox(const QString& answer, BoxSeen* seen,
                          std::function<void()> whileShown = {}) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen, whileShown] {
        const auto boxes = visibleMessageBoxes();
        if (boxes.isEmpty()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        QMessageBox* box = boxes.front();
        if (whileShown) {
            whileShown();
        }
        if (seen) {
            seen->text = box->text();
            seen->informative = box->informativeText();
            seen->details = box->detailedText();
            seen->visibleBoxes = static_cast<int>(visibleMessageBoxes().size());
            seen->buttons.clear();
            for (QAbstractButton* button : box->buttons()) {
                // "Show Details…" is the box's own, not an answer.
                if (box->buttonRole(button) != QMessageBox::ActionRole) {
                    seen->buttons << button->text();
                }
            }
            seen->buttons.sort();
            seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + answer));
    });
    poll->start();
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Every entry under a folder, hidden ones and folders included, with the bytes of each file.
QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const bool isFile = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
        entries.insert(QDir(folder).relativeFilePath(path),
                       isFile ? file.readAll() : QByteArray("/"));
    }
    return entries;
}

// The real Save As dialog, opened in `folder`: types `typed` into its name field and presses
// Return, as a user would. The path it chose, or empty when it is still open.
QString typeIntoSaveDialog(QWidget* parent, const QString& suggestedName, const QString& folder,
                           const QString& typed, QStringList* entered) {
    auto dialog = ui::DocumentFileDialog::makeSaveDialog(parent, suggestedName, folder);
    QObject::connect(dialog.get(), &QFileDialog::directoryEntered,
                     [entered](const QString& path) { *entered << path; });
    dialog->show();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->clear();
    QTest::keyClicks(name, typed);
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) {
        *entered << dialog->directory().absolutePath();
        return {};
    }
    return dialog->result() == QDialog::Accepted ? ui::DocumentFileDialog::chosenPath(*dialog)
                                                 : QString();
}

class FailEveryWrite final : public SaveHook {
public:
    int beforeStep(SaveStep step, const std::filesystem::path&) override {
        return step == SaveStep::createFile ? EACCES : 0;
    }
};

// A disk that is full.
class FullDisk final : public SaveHook {
public:
    int beforeStep(SaveStep step, const std::filesystem::path&) override {
        return step == SaveStep::createFile ? ENOSPC : 0;
    }
};

// Another program that swaps a folder of its own in at the document's name as a save swaps the
// document, then takes the name back before the save can return that folder.
class StrangerAtTheSwap final : public SaveHook {
public:
    explicit StrangerAtTheSwap(std::filesystem::path document) : m_document(std::move(document)) {}
    int beforeStep(SaveStep step, const std::filesystem::path&) override {
        if (step == SaveStep::exchange && m_stage == 0) {
            move(m_document, "Moved.tallyfern");
            std::filesystem::create_directory(m_document);
            QFile theirs(QString::fromStdString((m_document / "theirs.txt").string()));
            (void)theirs.open(QIODevice::WriteOnly);
            ++m_stage;
        } else if (step == SaveStep::putBack && m_stage == 1) {
            move(m_document, "Elsewhere.tallyfern");
            ++m_stage;
        } else if (step == SaveStep::putBack && m_stage == 2) {
            move(m_document.parent_path() / "Moved.tallyfern", m_document.filename());
            ++m_stage;
        }
        return 0;
    }

private:
    void move(const std::filesystem::path& from, const std::filesystem::path& name) const {
        std::filesystem::rename(from, m_document.parent_path() / name);
    }
    std::filesystem::path m_document;
    int m_stage = 0;
};

// Another program's folder at the document's name as a save swaps it (StrangerAtTheSwap), and
// then a full disk for every save after that one.
class StrangerThenFullDisk final : public SaveHook {
public:
    explicit StrangerThenFullDisk(std::filesystem::path document)
        : m_stranger(std::move(document)) {}
    int beforeStep(SaveStep step, const std::filesystem::path& path) override {
        if (m_swapped && step == SaveStep::createFile) {
            return ENOSPC;
        }
        m_swapped = m_swapped || step == SaveStep::putBack;
        return m_stranger.beforeStep(step, path);
    }

private:
    StrangerAtTheSwap m_stranger;
    bool m_swapped = false;
};

// A disk on which the document's own folder refuses writes, and every other place takes them.
class FailWritesUnder final : public SaveHook {
public:
    explicit FailWritesUnder(std::string name) : m_name(std::move(name)) {}
    int beforeStep(SaveStep step, const std::filesystem::path& path) override {
        return step == SaveStep::createFile && path.string().find(m_name) != std::string::npos
                   ? EACCES
                   : 0;
    }

private:
    std::string m_name;
};

// Counts the steps of every save: none means nothing was written.
class CountSteps final : public SaveHook {
public:
    int beforeStep(SaveStep, const std::filesystem::path&) override {
        ++steps;
        return 0;
    }
    int steps = 0;
};

// Renames the document's first folder, as an edit in its window would.
void renameFirstFolder(ui::DocumentWindow& window, const std::string& name) {
    Folder folder = window.session().store().folders()[0];
    folder.name = name;
    window.session().store().updateFolder(folder);
}

// The name of the first folder of the document saved at `path`, read from disk.
std::string savedFirstFolderName(const QString& path, DocumentServices services) {
    return DocumentSession::open(path.toStdString(), std::move(services),
                                 DocumentSession::Access::readOnly)
        ->store()
        .folders()[0]
        .name;
}

// The entries of the user's trash (in this test run's own data folder) of items that were under
// `folder`: each item with the path its info file records.
struct TrashItem {
    QString file;
    QString recordedPath;
};

QList<TrashItem> trashEntries(const QString& folder) {
    QList<TrashItem> items;
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    const QDir info(trash + QStringLiteral("/info"));
    for (const QString& name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
        QFile file(info.filePath(name));
        file.open(QIODevice::ReadOnly);
        QString recorded;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("Path=")) {
                recorded = QString::fromStdString(
                    percentDecodePath(line.mid(5).toStdString()).value_or(""));
            }
        }
        if (recorded.startsWith(QDir::cleanPath(folder) + QStringLiteral("/"))) {
            items.push_back({trash + QStringLiteral("/files/") + name.chopped(10), recorded});
        }
    }
    return items;
}

// Whether the application asked to quit. A quit is asked for only in the application's own
// event loop, as the running program has it: runInEventLoop() runs the test's steps there. The
// quit itself is held back, so that the test goes on.
class QuitWatch final : public QObject {
public:
    QuitWatch() : m_quitOnLastWindow(QApplication::quitOnLastWindowClosed()) {
        QApplication::setQuitOnLastWindowClosed(false); // as the application has it
        qApp->installEventFilter(this);
    }
    ~QuitWatch() override {
        qApp->removeEventFilter(this);
        QApplication::setQuitOnLastWindowClosed(m_quitOnLastWindow);
    }
    [[nodiscard]] bool asked() const { return m_asked; }
    void runInEventLoop(const std::function<void()>& steps) {
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            steps();
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            m_asked = true;
            return true;
        }
        return false;
    }

private:
    bool m_quitOnLastWindow;
    bool m_asked = false;
};

QAction* findAction(QMenuBar* bar, const QString& menu, const QString& title) {
    for (QAction* top : bar->actions()) {
        if (top->text() == menu && top->menu()) {
            for (QAction* action : top->menu()->actions()) {
                if (action->text() == title) {
                    return action;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

class DocumentControllerTest : public QObject {
    Q_OBJECT

private:
    testing::AppFixture* m_app = nullptr;
    std::vector<Alert> m_alerts;
    std::vector<DocumentAlertText> m_failedSaves;
    decltype(ui::DocumentController::Dialogs::alert) m_realAlert;

    ui::DocumentController& controller() { return m_app->controller(); }

    // The failures the failed-save alert would show, each answered with Cancel.
    const std::vector<DocumentAlertText>& collectFailedSaves() {
        m_failedSaves.clear();
        controller().dialogs().askAfterFailedSave = [this](QWidget*,
                                                           const DocumentAlertText& failure, bool) {
            m_failedSaves.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };
        return m_failedSaves;
    }

    // A new document saved at `path`, then, on the next day, edited and saved again: today's
    // snapshot is made and written after that save. Null where a save fails.
    ui::DocumentWindow* editedOnANewDay(const QString& path) {
        ui::DocumentWindow* window = controller().newDocument();
        if (!controller().saveAs(*window, path)) {
            return nullptr;
        }
        m_app->runQueuedWork(3);
        m_app->clock().advance(86400); // a new day, whose snapshot the next save captures
        renameFirstFolder(*window, "Earnings");
        return controller().save(*window) ? window : nullptr;
    }

    // A sync tool's conflict copy of the saved document at `path`, named `name`, holding one item
    // the document lacks and saved later than it.
    QString conflictCopyWithAnItem(const QString& path, const QString& name) {
        const QString copy = m_app->path(name);
        std::filesystem::copy(path.toStdString(), copy.toStdString(),
                              std::filesystem::copy_options::recursive);
        {
            auto other = DocumentSession::open(copy.toStdString(), m_app->documentServices());
            m_app->clock().advance(5);
            other->store().insertItem(Item::make(other->store().folders()[1].folderId, "Savings",
                                                 ItemSubtype::savings));
            other->save(copy.toStdString());
        }
        m_app->clock().advance(5);
        return copy;
    }

    // A new document saved at `path` and closed, and beside it a conflict copy holding one item
    // more; the copy's path, or empty when the document could not be saved.
    QString closedDocumentWithAConflictCopy(const QString& path) {
        ui::DocumentWindow* first = controller().newDocument();
        if (!controller().saveAs(*first, path) || !closeAndFinish(*first)) {
            return {};
        }
        return conflictCopyWithAnItem(
            path, QStringLiteral("Budget (conflicted copy 2026-12-13).tallyfern"));
    }

    // Closes the window as the user does; its document then finishes what runs in the background
    // (today's snapshot) and lets go of the package.
    bool closeAndFinish(QWidget& window) {
        const bool closed = window.close();
        m_app->runQueuedWork(3);
        return closed;
    }

private slots:
    void init() {
        m_app = new testing::AppFixture();
        m_alerts.clear();
        auto& dialogs = controller().dialogs();
        m_realAlert = dialogs.alert;
        dialogs.alert = [this](QWidget*, const QString& title, const QString& text,
                               const QString& informative, const QString& details) {
            m_alerts.push_back({title, text, informative, details});
        };
    }
    void cleanup() {
        // Windows closed by the test go while the services they use are still there.
        testing::AppFixture::settle();
        delete m_app;
        m_app = nullptr;
    }

    void aNewDocumentSavedClosedAndReopenedFromTheWelcomeWindowKeepsItsContent() {
        controller().launchNow();
        QVERIFY(controller().welcomeWindow());
        QVERIFY(controller().welcomeWindow()->cards().empty());
        QVERIFY(controller().welcomeWindow()->sampleButton());

        QTest::mouseClick(controller().welcomeWindow()->newDocumentButton(), Qt::LeftButton);
        QCOMPARE(controller().windows().size(), 1u);
        ui::DocumentWindow* window = controller().windows().front();
        testing::AppFixture::settle();
        QVERIFY(!controller().welcomeWindow());

        const QString path = m_app->path(QStringLiteral("Test.tallyfern"));
        QVERIFY(controller().saveAs(*window, m_app->path(QStringLiteral("Test"))));
        QVERIFY(QFileInfo(path).isDir());
        const auto folders = window->session().store().folders();
        QVERIFY(closeAndFinish(*window));
        QVERIFY(controller().windows().empty());

        ui::WelcomeWindow* welcome = controller().welcomeWindow();
        QVERIFY(welcome);
        QCOMPARE(welcome->cards().size(), 1u);
        QCOMPARE(QString::fromStdString(welcome->cards()[0].title), QStringLiteral("Test"));
        QTest::mouseClick(welcome->cardWidgets().front(), Qt::LeftButton);
        // Read in the background, the welcome window answering and the cursor saying so.
        QVERIFY(controller().windows().empty() && controller().isReadingDocuments());
        QVERIFY(welcome->isVisible());
        QVERIFY(QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        QTest::mouseClick(welcome->cardWidgets().front(), Qt::LeftButton); // asked twice
        m_app->runQueuedWork(1);
        QVERIFY(!controller().isReadingDocuments() && !QApplication::overrideCursor());
        QCOMPARE(controller().windows().size(), 1u);
        QCOMPARE(controller().windows().front()->session().store().folders(), folders);
        QVERIFY(m_alerts.empty());
        QCOMPARE(m_app->defaults().string("lastDocumentURL"),
                 std::optional<std::string>("file://" + QFileInfo(path).absoluteFilePath().toStdString()));
    }

    // The welcome window closed while a document asked for from it is on its way (read, or
    // waiting for its close to finish): the application keeps running until the document's
    // window comes, or until its failure is told, and then quits as it does with no window.
    void closingTheWelcomeWindowWhileADocumentIsOnItsWayWaitsForIt_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("read, and its window comes") << QStringLiteral("read");
        QTest::newRow("read, and its failure told") << QStringLiteral("fails");
        QTest::newRow("waiting for its close, then read") << QStringLiteral("closing");
    }
    void closingTheWelcomeWindowWhileADocumentIsOnItsWayWaitsForIt() {
        QFETCH(QString, way);
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        if (way == QLatin1String("closing")) {
            ui::DocumentWindow* window = editedOnANewDay(path);
            QVERIFY(window && window->session().isCaptureUnstored());
            QVERIFY(window->close()); // today's year is still being made and written
        } else {
            ui::DocumentWindow* window = controller().newDocument();
            QVERIFY(controller().saveAs(*window, path));
            QVERIFY(closeAndFinish(*window));
        }
        testing::AppFixture::settle();
        controller().setQuitWhenNoWindows(true);
        ui::WelcomeWindow* welcome = controller().welcomeWindow();
        QVERIFY(welcome && welcome->isVisible());
        QTest::mouseClick(welcome->cardWidgets().front(), Qt::LeftButton);
        QVERIFY(controller().windows().empty());
        if (way == QLatin1String("fails")) {
            QVERIFY(QDir(path).removeRecursively()); // gone before it is read
        }

        QuitWatch quit;
        bool quitWhileOnItsWay = true;
        quit.runInEventLoop([&] {
            welcome->close();
            testing::AppFixture::settle();
            quitWhileOnItsWay = quit.asked();
            m_app->runQueuedWork(3);
        });
        QVERIFY(!quitWhileOnItsWay);
        QVERIFY(!controller().isReadingDocuments() && !controller().isFinishingClosedDocuments());
        QVERIFY(!QApplication::overrideCursor());
        if (way == QLatin1String("fails")) {
            QCOMPARE(m_alerts.size(), 1u);
            QCOMPARE(m_alerts[0].text, QStringLiteral("The document “Budget” could not be found."));
            QVERIFY(controller().windows().empty());
            QVERIFY(quit.asked());
            return;
        }
        QVERIFY(m_alerts.empty());
        QCOMPARE(controller().windows().size(), 1u);
        QVERIFY(controller().windows().front()->isVisible());
        QVERIFY(!quit.asked());
    }

    void anEditIsAutosavedAfterTheDelay() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Auto.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        Folder folder = window->session().store().folders()[0];
        folder.name = QStringLiteral("Earnings").toStdString();
        window->session().store().updateFolder(folder);
        QVERIFY(window->isWindowModified());
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->executor().runAll(); // the autosave writes in the background
        QVERIFY(!window->isWindowModified());
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
    }

    // A save writes the edit; today's snapshot follows in a second write, which fails. The window
    // says so once, through the alert of a failed autosave, naming what was left aside; the
    // autosave the failure asks for stores the snapshot once the disk takes it.
    void aFailedWriteOfTodaysSnapshotIsToldOnceNamingWhatWasLeftAside_data() {
        QTest::addColumn<bool>("stranger");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a full disk") << false << QStringLiteral("No space left on device.");
        QTest::newRow("another program's folder at the name")
            << true << QStringLiteral("The file another program put at its place is now at “");
    }
    void aFailedWriteOfTodaysSnapshotIsToldOnceNamingWhatWasLeftAside() {
        QFETCH(bool, stranger);
        QFETCH(QString, reason);
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        const std::vector<DocumentAlertText>& failures = collectFailedSaves();
        ui::DocumentWindow* window = editedOnANewDay(path);
        QVERIFY(window);
        const Day today = Day::today(m_app->clock());

        FullDisk full;
        StrangerAtTheSwap swap(path.toStdString());
        controller().setSaveHook(stranger ? static_cast<SaveHook*>(&swap) : &full);
        m_app->runQueuedWork(3);
        controller().setSaveHook(nullptr);
        QCOMPARE(failures.size(), 1u);
        QCOMPARE(QString::fromStdString(failures[0].text),
                 QStringLiteral("Today’s snapshot could not be saved in the document “Budget”."));
        const QString informative = QString::fromStdString(failures[0].informative);
        QVERIFY2(informative.contains(reason), qPrintable(informative));
        if (stranger) {
            // Where the stranger's folder is, named in the alert, holds it.
            const qsizetype from = informative.lastIndexOf(QStringLiteral("“")) + 1;
            const QString hidden =
                informative.mid(from, informative.lastIndexOf(QStringLiteral("”")) - from);
            QVERIFY2(QFileInfo::exists(hidden + QStringLiteral("/theirs.txt")), qPrintable(hidden));
        }
        QVERIFY(m_alerts.empty());
        QVERIFY(window->isWindowModified());
        QCOMPARE(savedFirstFolderName(path, m_app->documentServices()), std::string("Earnings"));

        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->runQueuedWork(3);
        QVERIFY(!window->isWindowModified());
        QCOMPARE(failures.size(), 1u);
        QVERIFY(DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                      DocumentSession::Access::readOnly)
                    ->package()
                    ->hasSnapshot(today));
    }

    // Today's snapshot goes into its year in a second write after a save, and another program
    // puts a folder of its own at the document's name as that write swaps it, so that it fails.
    // A save that waited for it (File ▸ Save, Save As, the close of the edited window) succeeds,
    // and what the failed write left away from its place is named once; or it fails as well, and
    // its own failure names it.
    void aYearWriteFailingUnderAWaitingSaveNamesWhatItLeftAsideOnce_data() {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("File ▸ Save") << QStringLiteral("save") << false;
        QTest::newRow("Save As") << QStringLiteral("saveAs") << false;
        QTest::newRow("the close") << QStringLiteral("close") << false;
        QTest::newRow("File ▸ Save, failing itself") << QStringLiteral("save") << true;
    }
    void aYearWriteFailingUnderAWaitingSaveNamesWhatItLeftAsideOnce() {
        QFETCH(QString, waiting);
        QFETCH(bool, saveFails);
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        const std::vector<DocumentAlertText>& failures = collectFailedSaves();
        ui::DocumentWindow* window = editedOnANewDay(path);
        QVERIFY(window);
        const Day today = Day::today(m_app->clock());
        m_app->runQueuedWork(1); // today's year made; its write waits to run
        QVERIFY(window->session().isWriting());
        renameFirstFolder(*window, "Renamed while the year is written");

        StrangerAtTheSwap swap(path.toStdString());
        StrangerThenFullDisk swapThenFull(path.toStdString());
        controller().setSaveHook(saveFails ? static_cast<SaveHook*>(&swapThenFull) : &swap);
        const QString saved = waiting == QLatin1String("saveAs")
                                  ? m_app->path(QStringLiteral("Copy.tallyfern"))
                                  : path;
        if (waiting == QLatin1String("save")) {
            QCOMPARE(controller().save(*window), !saveFails);
        } else if (waiting == QLatin1String("saveAs")) {
            QVERIFY(controller().saveAs(*window, saved));
        } else {
            QVERIFY(window->close());
        }
        m_app->runQueuedWork(3);
        controller().setSaveHook(nullptr);

        // Told once: in the alert after the save, or in the save's own failure.
        QCOMPARE(m_alerts.size() + failures.size(), 1u);
        QString informative;
        const QString lead =
            QStringLiteral("The file another program put at its place is now at “");
        if (saveFails) {
            QCOMPARE(failures.size(), 1u);
            QCOMPARE(QString::fromStdString(failures[0].text),
                     QStringLiteral("The document “Budget” could not be saved."));
            informative = QString::fromStdString(failures[0].informative);
            informative = informative.mid(informative.indexOf(lead));
        } else {
            QCOMPARE(m_alerts.size(), 1u);
            QCOMPARE(m_alerts[0].text,
                     QStringLiteral("The document “%1” is saved, but a file moved while it was "
                                    "saved could not be put back.")
                         .arg(QFileInfo(saved).completeBaseName()));
            informative = m_alerts[0].informative;
        }
        QVERIFY2(informative.startsWith(lead) && informative.endsWith(QStringLiteral("”.")),
                 qPrintable(informative));
        const QString hidden = informative.mid(lead.size(), informative.size() - lead.size() - 2);
        QVERIFY2(QFileInfo::exists(hidden + QStringLiteral("/theirs.txt")), qPrintable(hidden));
        if (saveFails) {
            // The edit waits for the next save, the document on disk as the first save left it.
            QVERIFY(window->isWindowModified());
            QCOMPARE(savedFirstFolderName(path, m_app->documentServices()),
                     std::string("Earnings"));
            return;
        }
        // Nothing lost: the edit and today's snapshot are where the document was saved.
        const auto reopened = DocumentSession::open(saved.toStdString(), m_app->documentServices(),
                                                    DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name,
                 std::string("Renamed while the year is written"));
        QVERIFY(reopened->package()->hasSnapshot(today));
    }

    // Closing (the window's close, or Quit with several windows) while today's snapshot is being
    // made: each window goes from the screen at once, and its document keeps the snapshot, made
    // once where it was being made; reopening a document meanwhile waits for that and never has
    // two writers of it at once (the application quits all the same).
    void closingWhileTodaysSnapshotIsMadeKeepsItWithoutMakingItAgain() {
        const QStringList names{QStringLiteral("First.tallyfern"),
                                QStringLiteral("Second.tallyfern")};
        std::vector<ui::DocumentWindow*> windows;
        for (const QString& name : names) {
            windows.push_back(controller().newDocument());
            QVERIFY(controller().saveAs(*windows.back(), m_app->path(name)));
        }
        m_app->runQueuedWork(3);
        m_app->clock().advance(86400);
        const Day today = Day::today(m_app->clock());
        const auto stored = [&](const QString& name) {
            return DocumentSession::open(m_app->path(name).toStdString(), m_app->documentServices(),
                                         DocumentSession::Access::readOnly)
                ->package()
                ->hasSnapshot(today);
        };
        for (ui::DocumentWindow* window : windows) {
            renameFirstFolder(*window, "Earnings");
            QVERIFY(controller().save(*window));
            QVERIFY(window->session().isCaptureUnstored());
        }
        CountSteps steps;
        controller().setSaveHook(&steps);
        findAction(controller().menuBarOf(windows[0]), "Tallyfern", "Quit Tallyfern")->trigger();
        QVERIFY(controller().windows().empty());
        QVERIFY(!windows[0]->isVisible() && !windows[1]->isVisible());
        QVERIFY(controller().isFinishingClosedDocuments());
        QCOMPARE(steps.steps, 0); // nothing made or written here
        QVERIFY(!stored(names[0]) && !stored(names[1]));

        // The first asked for again at once: it waits for its close, which goes on where it runs.
        QVERIFY(!controller().openDocument(m_app->path(names[0])));
        QCOMPARE(steps.steps, 0);
        m_app->runQueuedWork(3);
        QVERIFY(!controller().isFinishingClosedDocuments());
        QVERIFY(stored(names[0]) && stored(names[1]));
        QVERIFY(controller().windows().empty());
        controller().setSaveHook(nullptr);
        QVERIFY(m_alerts.empty());
    }

    // Reopening a document whose window closed while today's snapshot is still being made, from
    // the welcome window or from File ▸ Open Recent of another window: the request returns at
    // once and the event loop serves meanwhile; the document opens, once, when its close is done
    // where it runs, with the edit made before the close and today's snapshot in it.
    void reopeningADocumentWhoseCloseIsFinishingOpensItOnceTheCloseIsDone_data() {
        QTest::addColumn<bool>("fromAnotherWindow");
        QTest::newRow("a card of the welcome window") << false;
        QTest::newRow("File ▸ Open Recent of another window") << true;
    }
    void reopeningADocumentWhoseCloseIsFinishingOpensItOnceTheCloseIsDone() {
        QFETCH(bool, fromAnotherWindow);
        ui::DocumentWindow* other = fromAnotherWindow ? controller().newDocument() : nullptr;
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        ui::DocumentWindow* window = editedOnANewDay(path);
        QVERIFY(window);
        const Day today = Day::today(m_app->clock());
        QVERIFY(window->session().isCaptureUnstored()); // today's year is being made
        renameFirstFolder(*window, "Renamed before closing");
        QVERIFY(window->close()); // saves the edit
        testing::AppFixture::settle();
        QVERIFY(controller().isFinishingClosedDocuments());

        const auto askAgain = [&] {
            if (!fromAnotherWindow) {
                QVERIFY(controller().welcomeWindow());
                QTest::mouseClick(controller().welcomeWindow()->cardWidgets().front(),
                                  Qt::LeftButton);
                return;
            }
            QAction* recent = testing::menuActionAt(controller().menuBarOf(other),
                                                    QStringLiteral("File/Open Recent"));
            QVERIFY(recent && recent->menu());
            const auto entries = recent->menu()->actions();
            const auto entry = std::ranges::find_if(entries, [&](QAction* a) {
                return a->text() == QFileInfo(path).absoluteFilePath();
            });
            QVERIFY(entry != entries.end());
            (*entry)->trigger();
        };
        askAgain();
        // Busy from the click: the document comes once its close is done.
        QVERIFY(QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        askAgain(); // asked twice: opened once
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        testing::AppFixture::settle();
        QVERIFY(served);
        QCOMPARE(controller().windows().size(), fromAnotherWindow ? 1u : 0u);
        QVERIFY(fromAnotherWindow || controller().welcomeWindow()->isVisible());
        QVERIFY(controller().isFinishingClosedDocuments());

        m_app->runQueuedWork(4); // the close saves, and ends where it runs
        QVERIFY(!controller().isFinishingClosedDocuments());
        m_app->runQueuedWork(1); // the document is read in the background
        QVERIFY(!controller().isReadingDocuments());
        QCOMPARE(controller().windows().size(), fromAnotherWindow ? 2u : 1u);
        ui::DocumentWindow* reopened = controller().windows().back();
        QVERIFY(reopened != other && reopened->isVisible());
        QVERIFY(!reopened->session().isReadOnly());
        QCOMPARE(reopened->session().store().folders()[0].name,
                 std::string("Renamed before closing"));
        QVERIFY(reopened->session().package()->hasSnapshot(today));
        QVERIFY(!controller().welcomeWindow());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(m_alerts.empty());
    }

    // An edited window closed right after today's snapshot has begun to be made: it goes from
    // the screen at once, nothing written meanwhile on the main thread; its save and the year are
    // done where they run, and then the window goes. Where the save fails, the window comes back
    // with the failure (and the choices of a failed closing save), the edit still in it.
    void closingAnEditedWindowHidesItAtOnce_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("the save succeeds") << false;
        QTest::newRow("the save fails") << true;
    }
    void closingAnEditedWindowHidesItAtOnce() {
        QFETCH(bool, saveFails);
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        const std::vector<DocumentAlertText>& failures = collectFailedSaves();
        ui::DocumentWindow* window = editedOnANewDay(path);
        QVERIFY(window);
        const Day today = Day::today(m_app->clock());
        QVERIFY(window->session().isCaptureUnstored()); // today's year is being made
        renameFirstFolder(*window, "Renamed before closing");
        const QPointer<ui::DocumentWindow> closing(window);
        const auto before = filesOf(path);

        CountSteps steps;
        FailWritesUnder failing("Budget.tallyfern");
        controller().setSaveHook(saveFails ? static_cast<SaveHook*>(&failing) : &steps);
        // Let go on every way out: the hooks live on this frame.
        const auto unhook = qScopeGuard([this] { controller().setSaveHook(nullptr); });
        // Told when the close has finished, not when the window hides: what opens the document
        // again waits for it.
        const QSignalSpy finished(&controller(), &ui::DocumentController::closeFinished);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible() && controller().windows().empty());
        QCOMPARE(steps.steps, 0); // nothing written here
        QCOMPARE(finished.count(), 0);
        m_app->runQueuedWork(4);
        controller().setSaveHook(nullptr);
        QCOMPARE(finished.count(), saveFails ? 0 : 1);
        if (!saveFails) {
            QVERIFY(!closing); // gone once its work was done
            QVERIFY(!controller().isFinishingClosedDocuments());
            QVERIFY(failures.empty() && m_alerts.empty());
            const auto saved = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                                     DocumentSession::Access::readOnly);
            QCOMPARE(saved->store().folders()[0].name, std::string("Renamed before closing"));
            QVERIFY(saved->package()->hasSnapshot(today));
            return;
        }
        QCOMPARE(failures.size(), 1u);
        QCOMPARE(QString::fromStdString(failures[0].text),
                 QStringLiteral("The document “Budget” could not be saved."));
        QVERIFY(m_alerts.empty());
        QVERIFY(closing && closing->isVisible() && closing->isWindowModified());
        QCOMPARE(controller().windows(), std::vector<ui::DocumentWindow*>{closing.data()});
        QVERIFY(!controller().isFinishingClosedDocuments());
        QCOMPARE(closing->session().store().folders()[0].name,
                 std::string("Renamed before closing"));
        QCOMPARE(filesOf(path), before);
        // Once the disk takes it, the close saves the edit, today's snapshot with it.
        QVERIFY(closeAndFinish(*closing));
        m_app->runQueuedWork(1);
        QVERIFY(!closing);
        QCOMPARE(finished.count(), 1);
        const auto saved = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                                 DocumentSession::Access::readOnly);
        QCOMPARE(saved->store().folders()[0].name, std::string("Renamed before closing"));
        QVERIFY(saved->package()->hasSnapshot(today));
        QCOMPARE(failures.size(), 1u);
    }

    // The autosave writes in the background; the window closes while it is under way and an
    // edit made meanwhile is still unsaved: the write ends first and the close saves the edit.
    void closingWhileAnAutosaveWritesSavesEveryEdit() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Closing.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        renameFirstFolder(*window, "Autosaved");
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        QVERIFY(window->session().isWriting());
        renameFirstFolder(*window, "Renamed while it wrote");
        QVERIFY(window->close());
        m_app->executor().runAll();
        QVERIFY(m_alerts.empty());
        QCOMPARE(savedFirstFolderName(path, m_app->documentServices()),
                 std::string("Renamed while it wrote"));
    }

    // File ▸ Save writes in the background as the autosave does, the window answering
    // meanwhile; a failure is told when the write ends, each time the user asks.
    void saveFromTheMenuWritesInTheBackgroundAndTellsEachFailure() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Menu.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        const auto rename = [&](const char* name) { renameFirstFolder(*window, name); };
        const auto savedName = [&] { return savedFirstFolderName(path, m_app->documentServices()); };
        const std::string before = savedName();
        QAction* save = findAction(controller().menuBarOf(window), "File", "Save…");
        QVERIFY(save && save->isEnabled());

        rename("Earnings");
        save->trigger();
        QVERIFY(window->session().isWriting());
        QVERIFY(window->isWindowModified());
        QCOMPARE(savedName(), before);
        m_app->executor().runAll();
        QVERIFY(!window->isWindowModified());
        QCOMPARE(savedName(), std::string("Earnings"));

        std::vector<DocumentAlertText> failures;
        controller().dialogs().askAfterFailedSave = [&](QWidget*, const DocumentAlertText& failure,
                                                        bool) {
            failures.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };
        FailEveryWrite failing;
        controller().setSaveHook(&failing);
        rename("Wages");
        for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
            save->trigger();
            m_app->executor().runAll();
            QCOMPARE(failures.size(), attempt);
            QCOMPARE(QString::fromStdString(failures.back().text),
                     QStringLiteral("The document “Menu” could not be saved."));
            QVERIFY(window->isWindowModified());
        }
        controller().setSaveHook(nullptr);
        QCOMPARE(savedName(), std::string("Earnings"));
        QVERIFY(m_alerts.empty());
        QVERIFY(window->close());
        m_app->executor().runAll(); // the close saves in the background
        QCOMPARE(savedName(), std::string("Wages"));
    }

    void theReplacedCopyIsRemovedInTheBackgroundAfterTheSave() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Aside.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        const QDir folder(m_app->path(QString()));
        // Everything of the document's beside it: itself, and old copies not yet removed.
        const auto entries = [&] {
            return folder.entryList(
                {QStringLiteral("Aside.tallyfern*"), QStringLiteral(".Aside.tallyfern*")},
                QDir::AllEntries | QDir::Hidden, QDir::Name);
        };
        QCOMPARE(entries(), QStringList{QStringLiteral("Aside.tallyfern")});

        Folder renamed = window->session().store().folders()[0];
        renamed.name = "Earnings";
        window->session().store().updateFolder(renamed);
        QVERIFY(controller().save(*window));
        // Saved, with the old copy beside it until its removal runs.
        QStringList now = entries();
        QCOMPARE(now.size(), 2);
        QVERIFY(now[0].startsWith(QStringLiteral(".Aside.tallyfern.")));
        QVERIFY(!window->isWindowModified());
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
        m_app->executor().runBackground();
        QCOMPARE(entries(), QStringList{QStringLiteral("Aside.tallyfern")});

        // Each save removes its own old copy and nothing else: a removal still waiting is not
        // taken over by the next save, here the one on closing an edited document.
        QVERIFY(controller().save(*window));
        const QString waiting = entries()[0];
        renamed.name = "Wages";
        window->session().store().updateFolder(renamed);
        QVERIFY(window->close());
        // The close's save, here before that removal runs, once today's year has been made.
        while (entries().size() < 3 && window->session().isWorking()) {
            window->session().finishWorkUnderWay();
        }
        QCOMPARE(entries().size(), 3);
        QVERIFY(entries().contains(waiting));
        m_app->executor().runBackground();
        QCOMPARE(entries(), QStringList{QStringLiteral("Aside.tallyfern")});
        QVERIFY(m_alerts.empty());
    }

    // Typing an existing document's name into Save As never opens it as a folder: the copy is
    // saved over it only after the user agrees, and never while it is open, here or in another
    // Tallyfern; a place inside a package is refused. Where refused, nothing on disk changes.
    void saveAsOntoAnotherDocumentAsksToReplaceAndNeverWritesInsideOne() {
        const QString folder = m_app->path(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(folder));
        const QString sample = folder + QStringLiteral("/Sample.tallyfern");
        ui::DocumentWindow* original = controller().newDocument();
        Folder renamed = original->session().store().folders()[0];
        renamed.name = "Original";
        original->session().store().updateFolder(renamed);
        QVERIFY(controller().saveAs(*original, sample));
        m_app->executor().runAll(); // the capture's year is written in the background

        ui::DocumentWindow* copy = controller().newDocument();
        renamed = copy->session().store().folders()[0];
        renamed.name = "Copy";
        copy->session().store().updateFolder(renamed);

        QString typed;
        QStringList entered;
        controller().dialogs().chooseSavePath = [&](QWidget* parent, const QString& name) {
            return typeIntoSaveDialog(parent, name, folder, typed, &entered);
        };
        std::vector<DocumentAlertText> questions;
        bool replace = false;
        controller().dialogs().confirmReplace = [&](QWidget*, const DocumentAlertText& question) {
            questions.push_back(question);
            return replace;
        };
        std::vector<DocumentAlertText> refusals;
        controller().dialogs().askAfterFailedSave = [&](QWidget*, const DocumentAlertText& failure,
                                                        bool) {
            refusals.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };
        const auto before = treeOf(folder);
        const auto refusedWith = [&](const QString& name, const std::string& text) {
            typed = name;
            refusals.clear();
            QVERIFY(!controller().saveAs(*copy));
            QCOMPARE(refusals.size(), 1u);
            QCOMPARE(QString::fromStdString(refusals[0].text), QString::fromStdString(text));
            QVERIFY(questions.empty());
            QVERIFY(entered.isEmpty());
            QCOMPARE(treeOf(folder), before);
            QVERIFY(!copy->session().fileURL());
        };

        // Open in another window of this Tallyfern.
        refusedWith(QStringLiteral("Sample"),
                    "The document “Sample” cannot be replaced because it is open.");
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(QString::fromStdString(refusals[0].informative),
                 QStringLiteral("It is open in a Tallyfern window. Close it there first, or save "
                                "under another name."));
        // Open in another Tallyfern: its hold on the package is the same advisory lock.
        QVERIFY(closeAndFinish(*original));
        {
            auto elsewhere = PackageLock::tryLock(sample.toStdString());
            QVERIFY(elsewhere.lock);
            refusedWith(QStringLiteral("Sample.tallyfern"),
                        "The document “Sample” cannot be replaced because it is open.");
        }
        // Into the package's folder, by a name or a deeper path.
        refusedWith(QStringLiteral("Sample.tallyfern/Copy"),
                    "The document “Copy” cannot be saved inside the document “Sample”.");
        refusedWith(QStringLiteral("Sample.tallyfern/shares/Copy"),
                    "The document “Copy” cannot be saved inside the document “Sample”.");

        // Onto the closed document: asked first, and Cancel leaves everything as it was.
        typed = QStringLiteral("Sample");
        QVERIFY(!controller().saveAs(*copy));
        QCOMPARE(questions.size(), 1u);
        QCOMPARE(QString::fromStdString(questions[0].text),
                 QStringLiteral("“Sample.tallyfern” already exists. Do you want to replace it?"));
        QCOMPARE(QString::fromStdString(questions[0].informative),
                 QStringLiteral("A file with the same name already exists in “docs”. Replacing "
                                "it moves it to the Trash."));
        QCOMPARE(treeOf(folder), before);
        QVERIFY(copy->isWindowModified());

        // Replace: the copy takes its place whole, and the replaced document is in the trash.
        replace = true;
        QVERIFY(controller().saveAs(*copy));
        QCOMPARE(questions.size(), 2u);
        QVERIFY(entered.isEmpty());
        QVERIFY(!copy->isWindowModified());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Sample.tallyfern")});
        auto saved = DocumentSession::open(sample.toStdString(), m_app->documentServices(),
                                           DocumentSession::Access::readOnly);
        QCOMPARE(saved->store().folders()[0].name, std::string("Copy"));
        const auto trashed = trashEntries(m_app->path(QString()));
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed[0].recordedPath, sample);
        auto replaced = DocumentSession::open(trashed[0].file.toStdString(),
                                              m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(replaced->store().folders()[0].name, std::string("Original"));
        QVERIFY(m_alerts.empty());
    }

    // Another program puts a folder at the place a Save As chose, after the choice: at a free
    // name as the save starts, or in place of the document the user agreed to replace while the
    // question was open. The save stops and says why; that folder stays as it is and out of the
    // trash, and the window keeps its edit.
    void aSaveAsOntoAPlaceTakenAfterTheChoiceReplacesNothing_data() {
        QTest::addColumn<bool>("documentThere");
        QTest::newRow("a free name, taken as the save starts") << false;
        QTest::newRow("the document to replace, swapped while the user is asked") << true;
    }
    void aSaveAsOntoAPlaceTakenAfterTheChoiceReplacesNothing() {
        QFETCH(bool, documentThere);
        const QString folder = m_app->path(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Budget.tallyfern");
        const auto putTheirs = [&] {
            if (documentThere) {
                QVERIFY(QDir().rename(target, folder + QStringLiteral("/Moved.tallyfern")));
            }
            QVERIFY(QDir().mkpath(target));
            QFile theirs(target + QStringLiteral("/theirs.txt"));
            QVERIFY(theirs.open(QIODevice::WriteOnly));
            theirs.write("another program's");
        };
        if (documentThere) {
            ui::DocumentWindow* original = controller().newDocument();
            QVERIFY(controller().saveAs(*original, target));
            QVERIFY(closeAndFinish(*original));
        }
        class TakeThePlace final : public SaveHook {
        public:
            int beforeStep(SaveStep, const std::filesystem::path&) override {
                if (arrive) {
                    std::exchange(arrive, nullptr)();
                }
                return 0;
            }
            std::function<void()> arrive;
        } hook;
        controller().setSaveHook(&hook);
        int asked = 0;
        controller().dialogs().confirmReplace = [&](QWidget*, const DocumentAlertText&) {
            ++asked;
            putTheirs();
            return true;
        };
        if (!documentThere) {
            hook.arrive = putTheirs;
        }
        std::vector<DocumentAlertText> failures;
        controller().dialogs().askAfterFailedSave = [&](QWidget*, const DocumentAlertText& failure,
                                                        bool) {
            failures.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };

        ui::DocumentWindow* copy = controller().newDocument();
        QVERIFY(!controller().saveAs(*copy, target));
        controller().setSaveHook(nullptr);
        QCOMPARE(asked, documentThere ? 1 : 0);
        QCOMPARE(failures.size(), 1u);
        QCOMPARE(QString::fromStdString(failures[0].text),
                 QStringLiteral("The document “Untitled” could not be saved."));
        QCOMPARE(QString::fromStdString(failures[0].informative),
                 QStringLiteral("Another file came to “%1” while Tallyfern was saving there, and "
                                "was left as it is.")
                     .arg(target));
        QCOMPARE(filesOf(target),
                 (QMap<QString, QByteArray>{{QStringLiteral("theirs.txt"), "another program's"}}));
        QStringList expected{QStringLiteral("Budget.tallyfern")};
        if (documentThere) {
            expected << QStringLiteral("Moved.tallyfern");
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 expected);
        QVERIFY(trashEntries(folder).isEmpty());
        QVERIFY(copy->isWindowModified());
        QVERIFY(!copy->session().fileURL());
    }

    void aFailedSaveAsksOnceWithTheReasonAndTheUserCanAlwaysClose_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("savedElsewhere");
        QTest::newRow("Cancel keeps the window and its edit") << "Cancel" << false << false;
        QTest::newRow("Don't Save closes without writing") << "Don’t Save" << true << false;
        QTest::newRow("Save As saves elsewhere and closes") << "Save As…" << true << true;
    }
    void aFailedSaveAsksOnceWithTheReasonAndTheUserCanAlwaysClose() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, savedElsewhere);
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Fail.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        const auto before = filesOf(path);
        Folder folder = window->session().store().folders()[0];
        folder.name = "Earnings";
        window->session().store().updateFolder(folder);

        FailWritesUnder failing("Fail.tallyfern");
        controller().setSaveHook(&failing);
        const QString elsewhere = m_app->path(QStringLiteral("Elsewhere.tallyfern"));
        controller().dialogs().chooseSavePath = [&](QWidget*, const QString&) { return elsewhere; };
        BoxSeen seen;
        // While the box is up the autosave falls due: it must not stack a second box.
        answerNextMessageBox(answer, &seen, [this] {
            m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
        });
        const QPointer<ui::DocumentWindow> closing(window);
        QVERIFY(window->close()); // gone from the screen while it saves
        m_app->runQueuedWork(2);  // today's year, then the save, which fails: the window comes
                                  // back and asks
        testing::AppFixture::settle();

        QCOMPARE(seen.visibleBoxes, 1);
        QCOMPARE(seen.text, QStringLiteral("The document “Fail” could not be saved."));
        QCOMPARE(seen.informative, QStringLiteral("Tallyfern could not write “%1”: Permission denied.")
                                       .arg(QFileInfo(path).absoluteFilePath()));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Don’t Save"),
                                            QStringLiteral("Save As…")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Save As…"));
        QVERIFY(m_alerts.empty());
        QCOMPARE(filesOf(path), before);
        QCOMPARE(controller().windows().size(), closed ? 0u : 1u);
        QCOMPARE(QFileInfo(elsewhere).isDir(), savedElsewhere);
        if (savedElsewhere) {
            auto reopened = DocumentSession::open(elsewhere.toStdString(), m_app->documentServices(),
                                                  DocumentSession::Access::readOnly);
            QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
        }
        if (!closed) {
            QVERIFY(closing && closing->isVisible() && closing->isWindowModified());
            controller().setSaveHook(nullptr);
            QVERIFY(closeAndFinish(*window));
        }
        controller().setSaveHook(nullptr);
    }

    void quitWithADocumentThatCannotBeSavedShowsOneBoxAndStaysOnCancel() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Stuck.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        Folder folder = window->session().store().folders()[0];
        folder.name = "Earnings";
        window->session().store().updateFolder(folder);
        FailEveryWrite failing;
        controller().setSaveHook(&failing);
        BoxSeen seen;
        answerNextMessageBox(QStringLiteral("Cancel"), &seen);
        findAction(controller().menuBarOf(window), "Tallyfern", "Quit Tallyfern")->trigger();
        m_app->runQueuedWork(2); // today's year, then the save, which fails: the window comes
                                 // back and asks
        testing::AppFixture::settle();
        QCOMPARE(seen.visibleBoxes, 1);
        QVERIFY(visibleMessageBoxes().isEmpty());
        QCOMPARE(controller().windows().size(), 1u);
        QVERIFY(window->isVisible());
        controller().setSaveHook(nullptr);
    }

    void anUneditedDocumentClosesWithoutWriting() {
        ui::DocumentWindow* window = controller().newDocument();
        QVERIFY(controller().saveAs(*window, m_app->path(QStringLiteral("Calm.tallyfern"))));
        CountSteps counting;
        controller().setSaveHook(&counting);
        QVERIFY(window->close());
        QCOMPARE(counting.steps, 0);
        controller().setSaveHook(nullptr);
    }

    void revertIsDisabledWithNothingToRevertAndAsksFirst() {
        ui::DocumentWindow* window = controller().newDocument();
        QVERIFY(controller().saveAs(*window, m_app->path(QStringLiteral("Back.tallyfern"))));
        testing::AppFixture::settle();
        QAction* revert = findAction(controller().menuBarOf(window), "File", "Revert to Saved");
        QVERIFY(revert);
        QVERIFY(!revert->isEnabled());

        Folder folder = window->session().store().folders()[0];
        const std::string saved = folder.name;
        folder.name = "Earnings";
        window->session().store().updateFolder(folder);
        testing::AppFixture::settle();
        revert = findAction(controller().menuBarOf(window), "File", "Revert to Saved");
        QVERIFY(revert->isEnabled());

        BoxSeen seen;
        answerNextMessageBox(QStringLiteral("Cancel"), &seen);
        revert->trigger();
        QCOMPARE(seen.text, QStringLiteral("Do you want to revert the document “Back” to the most "
                                           "recently saved version?"));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Revert")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Cancel"));
        QCOMPARE(window->session().store().folders()[0].name, std::string("Earnings"));

        answerNextMessageBox(QStringLiteral("Revert"), nullptr);
        revert->trigger();
        QCOMPARE(window->session().store().folders()[0].name, saved);
        QVERIFY(!window->isWindowModified());
        testing::AppFixture::settle();
        QVERIFY(!findAction(controller().menuBarOf(window), "File", "Revert to Saved")->isEnabled());
    }

    // The link the document was asked for by goes while the document is read: the reading still
    // ends, the busy cursor with it, and the document opens.
    void aDocumentWhoseLinkGoesWhileItIsReadStillOpens() {
        const QString path = m_app->path(QStringLiteral("Linked.tallyfern"));
        {
            ui::DocumentWindow* window = controller().newDocument();
            QVERIFY(controller().saveAs(*window, path));
            QVERIFY(closeAndFinish(*window));
        }
        const QString link = m_app->path(QStringLiteral("Link.tallyfern"));
        QVERIFY(QFile::link(path, link));
        controller().requestOpen(link);
        m_app->executor().runBackground();
        QVERIFY(QFile::remove(link));
        m_app->executor().runMain();
        testing::AppFixture::settle();
        QVERIFY(!controller().isReadingDocuments() && !QApplication::overrideCursor());
        QCOMPARE(controller().windows().size(), 1u);
        QVERIFY(m_alerts.empty());
    }

    void openErrorsSayWhatHappened() {
        // Missing.
        QVERIFY(!controller().openDocument(m_app->path(QStringLiteral("Gone.tallyfern"))));
        QCOMPARE(m_alerts.size(), 1u);
        QCOMPARE(m_alerts[0].text, QStringLiteral("The document “Gone” could not be found."));

        // A folder that is no document, chosen in the real Open dialog.
        const QString photos = m_app->path(QStringLiteral("Photos"));
        QVERIFY(QDir().mkpath(photos));
        controller().showWelcome();
        auto* poll = new QTimer(this);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, poll, [poll, photos] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    poll->stop();
                    poll->deleteLater();
                    dialog->setDirectory(QFileInfo(photos).absolutePath());
                    dialog->selectFile(photos);
                    QMetaObject::invokeMethod(dialog, "accept");
                    return;
                }
            }
        });
        poll->start();
        findAction(controller().menuBarOf(controller().welcomeWindow()), "File", "Open…")->trigger();
        m_app->runQueuedWork(1); // read in the background
        QCOMPARE(m_alerts.size(), 2u);
        QCOMPARE(m_alerts[1].text, QStringLiteral("“Photos” is not a Tallyfern document."));

        // Damaged: plain words first, the decoder's words behind "Show Details".
        const QString damaged = m_app->path(QStringLiteral("Damaged.tallyfern"));
        QVERIFY(QDir().mkpath(damaged));
        QFile file(damaged + QStringLiteral("/scenario.plist"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a property list");
        file.close();
        controller().dialogs().alert = m_realAlert;
        BoxSeen seen;
        answerNextMessageBox(QStringLiteral("OK"), &seen);
        QVERIFY(!controller().openDocument(damaged));
        QCOMPARE(seen.text, QStringLiteral("The document “Damaged” could not be opened."));
        QCOMPARE(seen.informative, QStringLiteral("It is damaged, and cannot be read."));
        QVERIFY(seen.details.contains(damaged));
        QVERIFY(seen.details.size() > damaged.size() + 1); // and the decoder's own words
        QVERIFY(!seen.informative.contains(QStringLiteral("bplist")));
    }

    // Two Tallyferns, one document: the second is told and may only look; neither overwrites
    // the other's edit.
    void aDocumentOpenElsewhereOpensReadOnlyAndEachEditIsKept() {
        const QString path = m_app->path(QStringLiteral("Shared.tallyfern"));
        {
            ui::DocumentWindow* window = controller().newDocument();
            QVERIFY(controller().saveAs(*window, path));
            QVERIFY(closeAndFinish(*window));
        }
        const auto rename = [](ui::DocumentWindow& window, std::size_t folder, const char* name) {
            Folder edited = window.session().store().folders()[folder];
            edited.name = name;
            window.session().store().updateFolder(edited);
        };
        ui::DocumentWindow* first = controller().openDocument(path);
        QVERIFY(first);
        rename(*first, 0, "First's edit");

        testing::AppFixture otherApp;
        ui::DocumentController& other = otherApp.controller();
        BoxSeen seen;
        answerNextMessageBox(QStringLiteral("Cancel"), &seen);
        QVERIFY(!other.openDocument(path));
        QCOMPARE(seen.text, QStringLiteral("The document “Shared” is open in Tallyfern elsewhere."));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open Read-Only")}));
        QVERIFY(other.windows().empty());

        // Asked for from a window: read in the background, held, offered, read again to look.
        answerNextMessageBox(QStringLiteral("Open Read-Only"), nullptr);
        other.requestOpen(path);
        otherApp.runQueuedWork(1);
        QVERIFY(other.windows().empty() && other.isReadingDocuments());
        otherApp.runQueuedWork(1);
        QCOMPARE(other.windows().size(), 1u);
        ui::DocumentWindow* second = other.windows().front();
        QVERIFY(second->windowTitle().contains(QStringLiteral("(Read-Only)")));
        rename(*second, 1, "Second's look");
        otherApp.timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
        // The read-only window asks like an untitled one; it never writes in place.
        other.dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        QVERIFY(second->close());
        QVERIFY(first->close());
        // The closed document lets go of the package once today's snapshot is in it.
        m_app->runQueuedWork(3);

        ui::DocumentWindow* again = other.openDocument(path);
        QVERIFY(again);
        QVERIFY(!again->session().isReadOnly());
        QCOMPARE(again->session().store().folders()[0].name, std::string("First's edit"));
        rename(*again, 1, "Second's edit");
        QVERIFY(again->close());
        otherApp.runQueuedWork(3);
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices());
        QCOMPARE(reopened->store().folders()[0].name, std::string("First's edit"));
        QCOMPARE(reopened->store().folders()[1].name, std::string("Second's edit"));
    }

    void aDocumentMovedWhileOpenIsSavedWhereItWent() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        ui::DocumentWindow* window = controller().newDocument();
        QVERIFY(controller().saveAs(*window, path));
        QVERIFY(QDir().mkpath(m_app->path(QStringLiteral("Archive"))));
        const QString moved = m_app->path(QStringLiteral("Archive/Budget 2026.tallyfern"));
        QVERIFY(QDir().rename(path, moved));

        Folder edited = window->session().store().folders()[0];
        edited.name = "Earnings";
        window->session().store().updateFolder(edited);
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->executor().runAll(); // the autosave writes in the background
        QVERIFY(!window->isWindowModified());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(window->windowTitle(), QStringLiteral("Budget 2026[*]"));
        QCOMPARE(controller().recentDocuments().front(), QFileInfo(moved).absoluteFilePath());
        auto reopened = DocumentSession::open(moved.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
        QVERIFY(m_alerts.empty());
    }

    void aDocumentThatCannotBeFoundSaysSoAndOffersSaveAs() {
        const QString path = m_app->path(QStringLiteral("Lost.tallyfern"));
        ui::DocumentWindow* window = controller().newDocument();
        QVERIFY(controller().saveAs(*window, path));
        QVERIFY(QDir(path).removeRecursively());
        Folder edited = window->session().store().folders()[0];
        edited.name = "Earnings";
        window->session().store().updateFolder(edited);

        const QString rescued = m_app->path(QStringLiteral("Rescued.tallyfern"));
        controller().dialogs().chooseSavePath = [&](QWidget*, const QString&) { return rescued; };
        BoxSeen seen;
        answerNextMessageBox(QStringLiteral("Cancel"), &seen);
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        QCOMPARE(seen.text, QStringLiteral("The document “Lost” could not be found."));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save As…")}));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(window->isWindowModified());
        // Said once: the next autosave stays quiet.
        edited.name = "Wages";
        window->session().store().updateFolder(edited);
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        QVERIFY(visibleMessageBoxes().isEmpty());

        answerNextMessageBox(QStringLiteral("Save As…"), &seen);
        QVERIFY(window->close());
        m_app->runQueuedWork(1); // today's year made, the close's save finds the document gone
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Don’t Save"),
                                            QStringLiteral("Save As…")}));
        QVERIFY(!QFileInfo::exists(path));
        auto reopened = DocumentSession::open(rescued.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name, std::string("Wages"));
    }

    void anUntitledDocumentKilledIsOfferedBackOnTheNextLaunch_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Reopen") << "Reopen";
        QTest::newRow("Move to Trash") << "Move to Trash";
        QTest::newRow("Not Now") << "Not Now";
    }
    void anUntitledDocumentKilledIsOfferedBackOnTheNextLaunch() {
        QFETCH(QString, answer);
        QTemporaryDir data;
        const QString recovery = data.filePath(QStringLiteral("Recovery"));
        const auto copiesLeft = [&] {
            return QDir(recovery).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        {
            testing::AppFixture first;
            first.services().recoveryFolder = recovery;
            ui::DocumentWindow* window = first.controller().newDocument();
            ScenarioStore& store = window->session().store();
            store.insertItem(Item::make(store.folders()[1].folderId, "Checking", ItemSubtype::checking));
            // The new account's quote refresh marks the document again: a little over the delay.
            first.timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
            QCOMPARE(copiesLeft().size(), 1);
        } // the process is killed: no window closes, nothing is asked

        testing::AppFixture next;
        next.services().recoveryFolder = recovery;
        BoxSeen seen;
        answerNextMessageBox(answer, &seen);
        next.controller().launchNow();
        QCOMPARE(seen.text, QStringLiteral("An untitled document was not saved when Tallyfern last quit."));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Not Now"),
                                            QStringLiteral("Reopen")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Reopen"));

        if (answer == QStringLiteral("Not Now")) {
            QVERIFY(next.controller().windows().empty());
            QCOMPARE(copiesLeft().size(), 1); // asked again next time
            return;
        }
        if (answer == QStringLiteral("Move to Trash")) {
            QVERIFY(next.controller().windows().empty());
            QVERIFY(copiesLeft().isEmpty());
            const auto trashed = trashEntries(recovery);
            QCOMPARE(trashed.size(), 1);
            QVERIFY(trashed[0].recordedPath.startsWith(recovery + QStringLiteral("/Untitled ")));
            return;
        }
        QCOMPARE(next.controller().windows().size(), 1u);
        ui::DocumentWindow* recovered = next.controller().windows().front();
        QCOMPARE(recovered->session().store().items().size(), 1u);
        QCOMPARE(recovered->session().store().items()[0].name, std::string("Checking"));
        QVERIFY(recovered->isWindowModified());
        // "Don't Save" on closing removes the recovery copy.
        next.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        QVERIFY(recovered->close());
        testing::AppFixture::settle(); // the window goes while its fixture is still there
        QVERIFY(copiesLeft().isEmpty());
    }

    void tooNewAndDamagedDocumentsAreRefusedWithTheirMessageAndLeftAsTheyWere() {
        const QString fixtures = QStringLiteral(TALLYFERN_FIXTURES_DIR "/packages");
        const QString tooNew = m_app->path(QStringLiteral("New.tallyfern"));
        std::filesystem::copy((fixtures + "/too-new.tallyfern").toStdString(), tooNew.toStdString(),
                              std::filesystem::copy_options::recursive);
        const QString damaged = m_app->path(QStringLiteral("Damaged.tallyfern"));
        QDir().mkpath(damaged);
        QFile file(damaged + QStringLiteral("/scenario.plist"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bplist00 damaged");
        file.close();
        const auto tooNewBefore = filesOf(tooNew);
        const auto damagedBefore = filesOf(damaged);

        QVERIFY(!controller().openDocument(tooNew));
        QVERIFY(!controller().openDocument(damaged));
        QCOMPARE(m_alerts.size(), 2u);
        QCOMPARE(m_alerts[0].title, QStringLiteral("Error"));
        QCOMPARE(m_alerts[0].text, QStringLiteral("Update Tallyfern to open this document"));
        QCOMPARE(m_alerts[0].informative,
                 QStringLiteral("This document was created by a newer version of Tallyfern. "
                                "Please update the app to open this file."));
        QCOMPARE(m_alerts[1].title, QStringLiteral("Error"));
        QCOMPARE(m_alerts[1].text, QStringLiteral("The document “Damaged” could not be opened."));
        QCOMPARE(m_alerts[1].informative, QStringLiteral("It is damaged, and cannot be read."));
        QVERIFY(controller().windows().empty());
        QCOMPARE(filesOf(tooNew), tooNewBefore);
        QCOMPARE(filesOf(damaged), damagedBefore);

        // At launch a failed open falls back to the welcome window without an alert.
        m_app->defaults().setString("lastDocumentURL", "file://" + tooNew.toStdString());
        controller().launchNow();
        QVERIFY(controller().welcomeWindow());
        QCOMPARE(m_alerts.size(), 2u);
    }

    void aConflictCopyIsMergedOnTheNextSaveAndMovedToTheTrash() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        const QString copy = conflictCopyWithAnItem(
            path, QStringLiteral("Budget (Ann's conflicted copy 2026-12-13).tallyfern"));
        QVERIFY(controller().save(*window));
        QVERIFY(!QFileInfo::exists(copy));
        const auto trashed = trashEntries(m_app->path(QString()));
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed[0].recordedPath, copy);
        QCOMPARE(window->session().store().items().size(), 1u);
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().items().size(), 1u);
        QVERIFY(m_alerts.empty());
    }

    // A closed conflict copy beside a document is merged as the document opens; the window is
    // edited and saves a few seconds later, and only then does the copy go to the trash.
    void aConflictCopyMergedOnOpeningIsSavedBeforeItGoesToTheTrash() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        const QString copy = closedDocumentWithAConflictCopy(path);
        QVERIFY(!copy.isEmpty());

        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->session().store().items().size(), 1u);
        QVERIFY(QFileInfo(copy).isDir());
        QVERIFY(trashEntries(m_app->path(QString())).isEmpty());

        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->executor().runAll(); // the autosave writes in the background
        QVERIFY(!window->isWindowModified());
        QVERIFY(!QFileInfo::exists(copy));
        const auto trashed = trashEntries(m_app->path(QString()));
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed[0].recordedPath, copy);
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().items().size(), 1u);
        QVERIFY(m_alerts.empty());
    }

    // The document's 2024 snapshots read but cannot be written back; a conflict copy brings a
    // snapshot of 2024 that therefore cannot go into the document. The copy stays where it is,
    // and the window says so once, with what could not be written.
    void aConflictCopyWhoseSnapshotsCannotBeWrittenStaysAndSaysWhy() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        std::filesystem::copy(TALLYFERN_FIXTURES_DIR "/packages/unwritable-year-file.tallyfern",
                              path.toStdString(), std::filesystem::copy_options::recursive);
        const QString copy =
            m_app->path(QStringLiteral("Budget (conflicted copy 2026-12-13).tallyfern"));
        std::filesystem::copy(path.toStdString(), copy.toStdString(),
                              std::filesystem::copy_options::recursive);
        QVERIFY(QFile::remove(copy + QStringLiteral("/snapshots/2024.plist")));
        {
            auto other = DocumentSession::open(copy.toStdString(), m_app->documentServices());
            const Day day(2024, 5, 5);
            QVERIFY(
                other->package()
                    ->setImportedSnapshots({Snapshot(
                        day,
                        std::vector<ItemSnapshot>{ItemSnapshot::balance(
                            "savings-1", "Savings", ItemSubtype::savings, Currency::EUR, day, 1)},
                        true, std::nullopt)})
                    .empty());
            other->save(copy.toStdString());
        }

        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        QVERIFY(controller().save(*window));
        QCOMPARE(m_alerts.size(), 1u);
        QCOMPARE(m_alerts[0].title, QStringLiteral("Error"));
        QCOMPARE(m_alerts[0].text,
                 QStringLiteral("A conflicting copy of this document could not be "
                                "merged in full and was left where it is."));
        QCOMPARE(m_alerts[0].informative,
                 copy + QStringLiteral("\nThe snapshots of 2024 could not be written: Null cannot "
                                       "be stored in a property list."));
        QVERIFY(QFileInfo(copy + QStringLiteral("/snapshots/2024.plist")).isFile());
        QVERIFY(trashEntries(m_app->path(QString())).isEmpty());
        QCOMPARE(window->session().package()->snapshots(2024).size(), std::size_t{2});
    }

    // This year's snapshot file reads but cannot be written back: each autosave's capture fails
    // to go into it. The user is told once for the opening, not at every autosave, and the file
    // stays as it was.
    void anUnwritableCurrentYearIsToldOncePerOpening() {
        m_app->clock().set(Instant::fromUnixSeconds(1718020800)); // 10 June 2024
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        std::filesystem::copy(TALLYFERN_FIXTURES_DIR "/packages/unwritable-year-file.tallyfern",
                              path.toStdString(), std::filesystem::copy_options::recursive);
        const QByteArray before = filesOf(path).value(QStringLiteral("snapshots/2024.plist"));
        QVERIFY(!before.isEmpty());
        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        for (int save = 0; save < 3; ++save) {
            Folder folder = window->session().store().folders().at(0);
            folder.name = "Renamed " + std::to_string(save);
            window->session().store().updateFolder(folder);
            m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
            m_app->executor().runAll(); // the year is tried in the background
            QVERIFY(!window->isWindowModified());
        }
        QCOMPARE(m_alerts.size(), 1u);
        QCOMPARE(m_alerts[0].text,
                 QString::fromStdString("The snapshot of " + Day(2024, 6, 10).description() +
                                        " could not be saved."));
        QCOMPARE(m_alerts[0].informative,
                 QStringLiteral("Null cannot be stored in a property list."));
        QCOMPARE(filesOf(path).value(QStringLiteral("snapshots/2024.plist")), before);
    }

    // A document whose today's snapshot falls due as its window opens is marked changed then, and
    // saved a few seconds later like after any other change.
    void aDocumentMarkedChangedAsItOpensIsAutosaved() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        {
            auto written = DocumentSession::makeNew(m_app->documentServices());
            written->save(path.toStdString());
        }
        m_app->clock().advance(2 * 86400);
        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        testing::AppFixture::settle();
        m_app->executor().runAll(); // whether today is stored is answered in the background
        QVERIFY(window->isWindowModified());
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->executor().runAll(); // the autosave writes in the background
        QVERIFY(!window->isWindowModified());
        m_app->executor().runAll(); // the capture's year is written in the background
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QVERIFY(reopened->package()->hasSnapshot(Day::today(m_app->clock())));
        QVERIFY(m_alerts.empty());
    }

    // A merged conflict copy that no trash can take stays beside the document once a save wrote
    // its merge, and the user is told once, with the reason.
    void aMergedCopyNoTrashCanTakeStaysAndTheUserIsToldOnce() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        const QString copy = closedDocumentWithAConflictCopy(path);
        QVERIFY(!copy.isEmpty());
        m_app->services().trash = std::make_shared<Trash>(Trash::Settings{std::nullopt, 0, false});

        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        QVERIFY(m_alerts.empty());
        m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds);
        m_app->executor().runAll(); // the autosave writes in the background
        QVERIFY(!window->isWindowModified());
        QVERIFY(QFileInfo(copy).isDir());
        QCOMPARE(m_alerts.size(), 1u);
        QCOMPARE(m_alerts[0].title, QStringLiteral("Conflicting Copy"));
        QCOMPARE(m_alerts[0].text, QStringLiteral("A conflicting copy of this document was merged "
                                                  "into it and stays where it is."));
        QCOMPARE(m_alerts[0].informative,
                 QStringLiteral("The disk that holds it has no Trash Tallyfern can use, and a "
                                "merged copy is never deleted. Its changes are saved in this "
                                "document: delete the copy yourself, or it is merged again each "
                                "time the document opens."));
        QCOMPARE(m_alerts[0].details, copy);

        Folder renamed = window->session().store().folders()[0];
        renamed.name = "Earnings";
        window->session().store().updateFolder(renamed);
        QVERIFY(controller().save(*window));
        QCOMPARE(m_alerts.size(), 1u);
        QVERIFY(QFileInfo(copy).isDir());
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().items().size(), 1u);
    }

    // A conflict copy open in another window is that window's document: opening or saving the
    // main document neither merges it nor moves it to the trash; once that window closed, the
    // next save does both.
    void aConflictCopyOpenInAnotherWindowIsNeitherMergedNorMoved() {
        const QString path = m_app->path(QStringLiteral("Budget.tallyfern"));
        ui::DocumentWindow* first = controller().newDocument();
        QVERIFY(controller().saveAs(*first, path));
        QVERIFY(closeAndFinish(*first));
        const QString copy = m_app->path(QStringLiteral("Budget (conflicted copy 2026-12-13).tallyfern"));
        std::filesystem::copy(path.toStdString(), copy.toStdString(),
                              std::filesystem::copy_options::recursive);
        ui::DocumentWindow* copyWindow = controller().openDocument(copy);
        QVERIFY(copyWindow);
        ScenarioStore& copyStore = copyWindow->session().store();
        copyStore.insertItem(Item::make(copyStore.folders()[1].folderId, "Savings", ItemSubtype::savings));
        QVERIFY(controller().save(*copyWindow));

        ui::DocumentWindow* window = controller().openDocument(path);
        QVERIFY(window);
        Folder renamed = window->session().store().folders()[0];
        renamed.name = "Earnings";
        window->session().store().updateFolder(renamed);
        QVERIFY(controller().save(*window));
        QVERIFY(QFileInfo(copy).isDir());
        QVERIFY(window->session().store().items().empty());
        QVERIFY(trashEntries(m_app->path(QString())).isEmpty());

        QVERIFY(closeAndFinish(*copyWindow));
        renamed.name = "Wages";
        window->session().store().updateFolder(renamed);
        QVERIFY(controller().save(*window));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(window->session().store().items().size(), 1u);
        QCOMPARE(trashEntries(m_app->path(QString())).size(), 1);
        QVERIFY(m_alerts.empty());
    }

    // Replacing a document moves it to the Trash: where no trash can take it, the Save As is
    // refused with that reason before the question and before anything is written.
    void aReplaceIsRefusedBeforeAnythingIsWrittenWhenTheTrashCannotTakeTheDocument() {
        const QString sample = m_app->path(QStringLiteral("Sample.tallyfern"));
        ui::DocumentWindow* original = controller().newDocument();
        QVERIFY(controller().saveAs(*original, sample));
        QVERIFY(closeAndFinish(*original));
        const auto before = treeOf(m_app->path(QString()));

        m_app->services().trash = std::make_shared<Trash>(Trash::Settings{std::nullopt, 0, false});
        ui::DocumentWindow* copy = controller().newDocument();
        int questions = 0;
        controller().dialogs().confirmReplace = [&](QWidget*, const DocumentAlertText&) {
            ++questions;
            return true;
        };
        std::vector<DocumentAlertText> refusals;
        controller().dialogs().askAfterFailedSave = [&](QWidget*, const DocumentAlertText& failure,
                                                        bool) {
            refusals.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };
        QVERIFY(!controller().saveAs(*copy, sample));
        QCOMPARE(questions, 0);
        QCOMPARE(refusals.size(), 1u);
        QCOMPARE(QString::fromStdString(refusals[0].text),
                 QStringLiteral("The document “Sample” cannot be replaced because it cannot be "
                                "moved to the Trash."));
        QCOMPARE(treeOf(m_app->path(QString())), before);
        QVERIFY(copy->isWindowModified());
    }

    // A read-only window keeps its edits in the recovery folder as an untitled document does.
    // Save As under its own name is refused while the holder has the document, without asking to
    // replace it; once the holder let go, it asks and replaces it, and the window edits it.
    void aReadOnlyWindowKeepsItsEditsAndSavesAsItsOwnNameOnceFree() {
        QTemporaryDir data;
        const QString recovery = data.filePath(QStringLiteral("Recovery"));
        m_app->services().recoveryFolder = recovery;
        const auto copiesLeft = [&] {
            return QDir(recovery).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        const QString path = m_app->path(QStringLiteral("Shared.tallyfern"));
        ui::DocumentWindow* first = controller().newDocument();
        QVERIFY(controller().saveAs(*first, path));
        QVERIFY(closeAndFinish(*first));

        int questions = 0;
        controller().dialogs().confirmReplace = [&](QWidget*, const DocumentAlertText&) {
            ++questions;
            return true;
        };
        std::vector<DocumentAlertText> refusals;
        controller().dialogs().askAfterFailedSave = [&](QWidget*, const DocumentAlertText& failure,
                                                        bool) {
            refusals.push_back(failure);
            return ui::DocumentController::SaveChoice::cancel;
        };
        ui::DocumentWindow* window = nullptr;
        {
            auto holder = PackageLock::tryLock(path.toStdString()); // another Tallyfern
            QVERIFY(holder.lock);
            answerNextMessageBox(QStringLiteral("Open Read-Only"), nullptr);
            window = controller().openDocument(path);
            QVERIFY(window);
            QVERIFY(window->session().isReadOnly());
            Folder edited = window->session().store().folders()[0];
            edited.name = "Mine";
            window->session().store().updateFolder(edited);
            m_app->timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
            QCOMPARE(copiesLeft().size(), 1);
            auto kept = DocumentSession::open(
                (recovery + QStringLiteral("/") + copiesLeft()[0]).toStdString(),
                m_app->documentServices(), DocumentSession::Access::readOnly);
            QCOMPARE(kept->store().folders()[0].name, std::string("Mine"));

            QVERIFY(!controller().saveAs(*window, path));
            QCOMPARE(questions, 0);
            QCOMPARE(refusals.size(), 1u);
            QCOMPARE(QString::fromStdString(refusals[0].text),
                     QStringLiteral("The document “Shared” cannot be replaced because it is open."));
        }
        QVERIFY(controller().saveAs(*window, path));
        QCOMPARE(questions, 1);
        QCOMPARE(refusals.size(), 1u);
        QVERIFY(!window->session().isReadOnly());
        QVERIFY(!window->windowTitle().contains(QStringLiteral("(Read-Only)")));
        QVERIFY(copiesLeft().isEmpty());
        const auto trashed = trashEntries(m_app->path(QString()));
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed[0].recordedPath, path);
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices(),
                                              DocumentSession::Access::readOnly);
        QCOMPARE(reopened->store().folders()[0].name, std::string("Mine"));
    }

    // The sample is where a new user starts, not an edit: it opens unedited, closes without a
    // question, and reaches the recovery folder only once the user changed it, as any untitled
    // document does.
    void aNewSampleIsUneditedUntilTheUserEditsItAndThenRecovered() {
        QTemporaryDir data;
        const QString recovery = data.filePath(QStringLiteral("Recovery"));
        const auto copiesLeft = [&] {
            return QDir(recovery).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        std::size_t sampleItems = 0;
        {
            testing::AppFixture first;
            first.services().recoveryFolder = recovery;
            int asked = 0;
            first.controller().dialogs().askSaveChanges = [&](QWidget*, const QString&) {
                ++asked;
                return ui::DocumentController::SaveChoice::cancel;
            };
            ui::DocumentWindow* untouched = first.controller().newSampleDocument();
            QVERIFY(!untouched->session().isEdited());
            QVERIFY(!untouched->isWindowModified());
            QVERIFY(closeAndFinish(*untouched));
            QCOMPARE(asked, 0);

            ui::DocumentWindow* window = first.controller().newSampleDocument();
            first.timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
            QVERIFY(!window->isWindowModified());
            QVERIFY(copiesLeft().isEmpty());
            ScenarioStore& store = window->session().store();
            sampleItems = store.items().size();
            QVERIFY(sampleItems > 0);
            Folder renamed = store.folders()[0];
            renamed.name = "Earnings";
            store.updateFolder(renamed);
            QVERIFY(window->isWindowModified());
            first.timers().advance(DocumentSession::kAutosaveDelaySeconds * 2);
            QCOMPARE(copiesLeft().size(), 1);
        } // the process is killed: no window closes, nothing is asked

        testing::AppFixture next;
        next.services().recoveryFolder = recovery;
        answerNextMessageBox(QStringLiteral("Reopen"), nullptr);
        next.controller().launchNow();
        QCOMPARE(next.controller().windows().size(), 1u);
        ui::DocumentWindow* recovered = next.controller().windows().front();
        QCOMPARE(recovered->session().store().folders()[0].name, std::string("Earnings"));
        QCOMPARE(recovered->session().store().items().size(), sampleItems);
        QVERIFY(recovered->isWindowModified());
        next.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        QVERIFY(closeAndFinish(*recovered));
    }

    void closingAnEditedUntitledDocumentAsksFirst() {
        ui::DocumentWindow* window = controller().newDocument();
        QVERIFY(window->session().isEdited());
        std::vector<ui::DocumentController::SaveChoice> answers = {
            ui::DocumentController::SaveChoice::cancel, ui::DocumentController::SaveChoice::discard};
        int asked = 0;
        QString askedName;
        controller().dialogs().askSaveChanges = [&](QWidget*, const QString& name) {
            askedName = name;
            return answers[static_cast<std::size_t>(asked++)];
        };
        QVERIFY(!window->close());
        QCOMPARE(controller().windows().size(), 1u);
        QVERIFY(window->close());
        QCOMPARE(asked, 2);
        QCOMPARE(askedName, QStringLiteral("Untitled"));
        testing::AppFixture::settle();
        QVERIFY(controller().windows().empty());
        QVERIFY(controller().welcomeWindow());
    }

    void theWelcomeWindowHasTheMenuBarWithDocumentCommandsDisabled() {
        controller().showWelcome();
        QMenuBar* bar = controller().menuBarOf(controller().welcomeWindow());
        QVERIFY(bar);
        QVERIFY(!findAction(bar, "File", "Print Financial Statement…")->isEnabled());
        QVERIFY(!findAction(bar, "Edit", "Find…")->isEnabled());
        QVERIFY(findAction(bar, "File", "New Document")->isEnabled());
        QVERIFY(findAction(bar, "File", "Open…")->isEnabled());
        QVERIFY(findAction(bar, "Help", "Website")->isEnabled());

        ui::DocumentWindow* window = controller().newDocument();
        QMenuBar* documentBar = controller().menuBarOf(window);
        QAction* find = findAction(documentBar, "Edit", "Find…");
        QVERIFY(find->isEnabled());
        QCOMPARE(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(findAction(documentBar, "View", "Toggle Inspector")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Alt+I")));
        QCOMPARE(testing::runMenuPath(documentBar, QStringLiteral("Edit/Find…")), QString());
        QVERIFY(window->windowState().showSearch());
    }
};

TALLYFERN_WIDGET_TEST(DocumentControllerTest)
#include "DocumentControllerTest.moc"
