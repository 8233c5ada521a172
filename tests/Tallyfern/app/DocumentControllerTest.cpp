#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/app/MenuDriver.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/PackageDisk.h"
#include "Tallyfern/app/WelcomeWindow.h"
#include "Tallyfern/app/logic/WindowState.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cerrno>

using namespace tallyfern;

namespace {

struct Alert {
    QString title;
    QString text;
    QString informative;
};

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

class FailEveryWrite final : public SaveHook {
public:
    int beforeStep(SaveStep step, const std::filesystem::path&) override {
        return step == SaveStep::createFile ? EACCES : 0;
    }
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

    ui::DocumentController& controller() { return m_app->controller(); }

private slots:
    void init() {
        m_app = new testing::AppFixture();
        m_alerts.clear();
        auto& dialogs = controller().dialogs();
        dialogs.alert = [this](QWidget*, const QString& title, const QString& text,
                               const QString& informative) {
            m_alerts.push_back({title, text, informative});
        };
        dialogs.moveToTrash = [this](const QString& path) {
            return QDir().rename(path, m_app->path(QStringLiteral("Trash-") + QFileInfo(path).fileName()));
        };
    }
    void cleanup() {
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
        QVERIFY(window->close());
        testing::AppFixture::settle();
        QVERIFY(controller().windows().empty());

        ui::WelcomeWindow* welcome = controller().welcomeWindow();
        QVERIFY(welcome);
        QCOMPARE(welcome->cards().size(), 1u);
        QCOMPARE(QString::fromStdString(welcome->cards()[0].title), QStringLiteral("Test"));
        QTest::mouseClick(welcome->cardWidgets().front(), Qt::LeftButton);
        QCOMPARE(controller().windows().size(), 1u);
        QCOMPARE(controller().windows().front()->session().store().folders(), folders);
        QVERIFY(m_alerts.empty());
        QCOMPARE(m_app->defaults().string("lastDocumentURL"),
                 std::optional<std::string>("file://" + QFileInfo(path).absoluteFilePath().toStdString()));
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
        QVERIFY(!window->isWindowModified());
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices());
        QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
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
        QVERIFY(now[0].startsWith(QStringLiteral(".Aside.tallyfern.old-")));
        QVERIFY(!window->isWindowModified());
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices());
        QCOMPARE(reopened->store().folders()[0].name, std::string("Earnings"));
        m_app->executor().runBackground();
        QCOMPARE(entries(), QStringList{QStringLiteral("Aside.tallyfern")});

        // A removal that never ran (the application quit first) is done by the next save, here
        // the one on closing.
        QVERIFY(controller().save(*window));
        const QString leftover = entries()[0];
        QVERIFY(leftover.startsWith(QStringLiteral(".Aside.tallyfern.old-")));
        QVERIFY(window->close());
        QVERIFY(!entries().contains(leftover));
        m_app->executor().runBackground();
        QCOMPARE(entries(), QStringList{QStringLiteral("Aside.tallyfern")});
        QVERIFY(m_alerts.empty());
    }

    void aFailedSaveShowsAnErrorAndTheWindowStaysEdited() {
        ui::DocumentWindow* window = controller().newDocument();
        const QString path = m_app->path(QStringLiteral("Fail.tallyfern"));
        QVERIFY(controller().saveAs(*window, path));
        const auto before = filesOf(path);
        Folder folder = window->session().store().folders()[0];
        folder.name = "Earnings";
        window->session().store().updateFolder(folder);

        FailEveryWrite failing;
        controller().setSaveHook(&failing);
        QVERIFY(!controller().save(*window));
        QCOMPARE(m_alerts.size(), 1u);
        QCOMPARE(m_alerts[0].title, QStringLiteral("Error"));
        QVERIFY(window->isWindowModified());
        QVERIFY(window->session().isEdited());
        QCOMPARE(filesOf(path), before);
        // Closing tries to save, fails, and keeps the window.
        QVERIFY(!window->close());
        QCOMPARE(controller().windows().size(), 1u);
        controller().setSaveHook(nullptr);
        QVERIFY(window->close());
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
        const QString copy = m_app->path(QStringLiteral("Budget (Ann's conflicted copy 2026-12-13).tallyfern"));
        {
            std::filesystem::copy(path.toStdString(), copy.toStdString(),
                                  std::filesystem::copy_options::recursive);
            auto other = DocumentSession::open(copy.toStdString(), m_app->documentServices());
            m_app->clock().advance(5);
            other->store().insertItem(Item::make(other->store().folders()[1].folderId, "Savings",
                                                 ItemSubtype::savings));
            other->save(copy.toStdString());
        }
        m_app->clock().advance(5);
        QVERIFY(controller().save(*window));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(m_app->path(QStringLiteral("Trash-")) + QFileInfo(copy).fileName()));
        QCOMPARE(window->session().store().items().size(), 1u);
        auto reopened = DocumentSession::open(path.toStdString(), m_app->documentServices());
        QCOMPARE(reopened->store().items().size(), 1u);
        QVERIFY(m_alerts.empty());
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
