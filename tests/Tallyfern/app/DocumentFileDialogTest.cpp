/*
 * Checks how the app's open and save dialogs treat a document that is really a folder on disk: as
 * one thing to choose, not a place to enter or delete. Each test builds a temporary folder tree,
 * gets a dialog from one of the two factories, and drives it by typed text, list activation or the
 * Delete key. The result is read from the dialog's visibility, its directory and `chosenPath`, or
 * from what is left on disk. The helpers find the dialog's inner widgets by object name, so they
 * need Qt's own dialog rather than a native one.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/DocumentFileDialog.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tallyfern::ui;

namespace {

// A folder holding the document "Sample" (with a folder inside, as a package has) and a plain
// folder beside it.
struct Folder {
    // Removes the whole tree when the struct goes out of scope. Tests declare the Folder before
    // the dialog, so the dialog is destroyed first and never outlives the files it lists.
    QTemporaryDir dir;
    Folder() {
        // mkpath also creates the missing parent, so this one call makes both the package and the
        // folder in it.
        QDir().mkpath(path(QStringLiteral("Sample.tallyfern/shares")));
        QDir().mkpath(path(QStringLiteral("Plain")));
    }
    // An empty name gives the temporary directory itself, which the tests pass as the dialog's
    // starting place.
    [[nodiscard]] QString path(const QString& name) const { return dir.filePath(name); }
};

// Types into the dialog's name field and presses Return.
void typeAndReturn(QFileDialog& dialog, const QString& text) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // Any name already proposed in the field would otherwise be joined to the typed text.
    name->clear();
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
}

// The row of the dialog's list that shows `name`.
QModelIndex rowOf(QFileDialog& dialog, const QString& name) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == name) {
            return index;
        }
    }
    return {};
}

// Says yes to every question a message box asks while it runs, as a hasty user would.
class AnswerYes final : public QObject {
public:
    AnswerYes() {
        m_poll.setInterval(5);
        // A modal box runs a nested event loop in which this timer still fires, so the box is
        // answered although the code that opened it is blocked. The click closes the box, and the
        // visibility test keeps a closed one from being counted again.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
                    ++asked;
                    box->button(QMessageBox::Yes)->click();
                }
            }
        });
        m_poll.start();
    }
    int asked = 0;

private:
    QTimer m_poll;
};

} // namespace

// QTest runs the private slots, and a slot ending in `_data` supplies the rows for the slot of the
// same name without that ending, which runs once for each row.
class DocumentFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void aPackageIsChosenAsOneDocumentHoweverItIsNamed_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("save: the name without its ending")
            << true << "Sample" << "Sample.tallyfern";
        QTest::newRow("save: the whole name") << true << "Sample.tallyfern" << "Sample.tallyfern";
        // Saving adds the ending to the inner path as typed, while opening the same text climbs to
        // the enclosing package, as the last row expects.
        QTest::newRow("save: a place inside, handed back to be refused")
            << true << "Sample.tallyfern/shares" << "Sample.tallyfern/shares.tallyfern";
        QTest::newRow("save: a new name") << true << "Budget" << "Budget.tallyfern";
        QTest::newRow("open: the package") << false << "Sample.tallyfern" << "Sample.tallyfern";
        QTest::newRow("open: a folder inside opens its package")
            << false << "Sample.tallyfern/shares" << "Sample.tallyfern";
    }
    void aPackageIsChosenAsOneDocumentHoweverItIsNamed() {
        QFETCH(bool, saving);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        Folder folder;
        auto dialog = saving ? DocumentFileDialog::makeSaveDialog(nullptr, "Untitled",
                                                                  folder.path(QString()))
                             : DocumentFileDialog::makeOpenDialog(nullptr, folder.path(QString()));
        QStringList entered;
        // Connected after the factory has set the starting directory, so only moves caused by the
        // typed text are recorded.
        connect(dialog.get(), &QFileDialog::directoryEntered,
                [&](const QString& path) { entered << path; });
        dialog->show();
        typeAndReturn(*dialog, typed);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(DocumentFileDialog::chosenPath(*dialog), folder.path(chosen));
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(folder.path(QString())).absolutePath());
        // The directory check above sees only where the dialog ended; this also catches a step
        // into the package and back out.
        QVERIFY(entered.isEmpty());
    }

    // The counterpart of the package cases: for a folder without the document ending, Return must
    // move the dialog there and leave it open.
    void aPlainFolderIsStillEnteredWhenSaving() {
        Folder folder;
        auto dialog = DocumentFileDialog::makeSaveDialog(nullptr, "Untitled", folder.path(QString()));
        dialog->show();
        typeAndReturn(*dialog, QStringLiteral("Plain/"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path("Plain")).absolutePath());
    }

    void theListShowsAPackageAsADocumentAndActivatingItChoosesIt() {
        Folder folder;
        auto dialog = DocumentFileDialog::makeSaveDialog(nullptr, "Untitled", folder.path(QString()));
        dialog->show();
        // The file system model reads a directory in the background, so the rows turn up later.
        // Both are awaited before any index is kept, because a row inserted afterwards could make
        // a plain QModelIndex stale.
        QTRY_VERIFY(rowOf(*dialog, QStringLiteral("Sample.tallyfern")).isValid());
        QTRY_VERIFY(rowOf(*dialog, QStringLiteral("Plain")).isValid());
        const QModelIndex package = rowOf(*dialog, QStringLiteral("Sample.tallyfern"));
        const QModelIndex plain = rowOf(*dialog, QStringLiteral("Plain"));
        const QAbstractItemModel* model = package.model();
        // The package does hold `shares` on disk, so this answer comes from how the model presents
        // it, not from an empty folder.
        QVERIFY(!model->hasChildren(package));
        QVERIFY(model->hasChildren(plain));
        // Column 2 is the type column of Qt's file system model.
        QCOMPARE(package.siblingAtColumn(2).data().toString(), QStringLiteral("Tallyfern Document"));

        // A double-click (or Return) on it chooses it rather than showing what it holds.
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        // Emitting the signal directly avoids depending on whether the platform activates on a
        // single or a double click.
        emit list->activated(package);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(DocumentFileDialog::chosenPath(*dialog), folder.path("Sample.tallyfern"));
    }

    // The list's Delete (its menu entry or the Delete key) would remove a whole document for
    // good, open or not: neither dialog offers it, and the key deletes nothing.
    void neitherDialogDeletesADocument_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("Open") << false;
        QTest::newRow("Save As") << true;
    }
    void neitherDialogDeletesADocument() {
        QFETCH(bool, saving);
        Folder folder;
        auto dialog = saving ? DocumentFileDialog::makeSaveDialog(nullptr, "Untitled",
                                                                  folder.path(QString()))
                             : DocumentFileDialog::makeOpenDialog(nullptr, folder.path(QString()));
        dialog->show();
        // Keyboard focus takes effect only in an active window, and the key press below is meant
        // to reach a focused list.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTRY_VERIFY(rowOf(*dialog, QStringLiteral("Sample.tallyfern")).isValid());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        list->setFocus();
        // Without a current row the Delete key would have nothing to act on, and the checks would
        // pass for the wrong reason.
        list->setCurrentIndex(rowOf(*dialog, QStringLiteral("Sample.tallyfern")));

        AnswerYes yes;
        // A question the key raises runs its own event loop, where it is answered.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(yes.asked, 0);
        // Looks at the inner folder, since a removal that got only partway could leave the package
        // itself standing.
        QVERIFY(QFileInfo(folder.path(QStringLiteral("Sample.tallyfern/shares"))).isDir());
        // The object name is that of Qt's own delete action. If the dialog has one it must be
        // hidden, and it is triggered as well to show that running it removes nothing.
        if (auto* remove = dialog->findChild<QAction*>(QStringLiteral("qt_delete_action"))) {
            QVERIFY(!remove->isVisible());
            remove->trigger();
        }
        QCOMPARE(yes.asked, 0);
        QVERIFY(QFileInfo(folder.path(QStringLiteral("Sample.tallyfern/shares"))).isDir());
    }
};

TALLYFERN_WIDGET_TEST(DocumentFileDialogTest)
#include "DocumentFileDialogTest.moc"
