// Printing the statement: bytes that are not a PDF are refused before any dialog, a printer of its
// own resolution gets the same Letter pages, and File ▸ Print Financial Statement… on the sample
// household opens the print dialog whose PDF output saves the statement, or says why it could not.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Model/Report/ReportTestSupport.h"
#include "Tallyfern/reports/ReportPrintService.h"
#include "Tallyfern/reports/StatementPdf.h"
#include "Tallyfern/reports/StatementPrintCommand.h"

#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QFileInfo>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tallyfern;

namespace {

// Prints statements by three routes and judges what comes out. One test hands bytes straight to
// the print service, one paints a layout onto a QPrinter, and the rest drive the real menu, where
// openPrintDialog() finds the dialog and saveAs() accepts it. Results are read back from files in
// one temporary directory with pdfinfo, pdftotext and checkStatementPdf(), or from the widgets
// left under the window. A tool that cannot start, fails or outlasts 60 seconds yields an empty
// string, so the checks on its text fail rather than hang.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One account and one expense keep the statement to a single page, which the check for a footer
// ending in "1" relies on.
Report smallStatement() {
    using namespace reporttest;
    return Report::build(std::vector<ItemSnapshot>{account("Checking", ItemSubtype::checking, "2500"),
                                                   flow("Rent", ItemSubtype::expense, "12000")},
                         kDay, Currency::USD, std::nullopt, {});
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. The
// helpers stand in a plain private section so that they are not run as tests.
class StatementPrintTest : public QObject {
    Q_OBJECT

private:
    testing::AppFixture* m_app = nullptr;
    ui::DocumentWindow* m_window = nullptr;
    // Lives as long as the test object, so all tests share it: each saved file needs a name no
    // other test uses.
    QTemporaryDir m_dir;

    // Returns null when the menu path reports a problem or no dialog appears, so callers must
    // check the result before using it.
    QPrintDialog* openPrintDialog() {
        const QString problem = testing::runMenuPath(m_app->controller().menuBarOf(m_window),
                                                     QStringLiteral("File/Print Financial Statement…"));
        if (!problem.isEmpty()) {
            qWarning("%s", qPrintable(problem));
            return nullptr;
        }
        // Settling comes before the search, so that a dialog put up after the menu command returns
        // is still found.
        testing::AppFixture::settle();
        return m_window->findChild<QPrintDialog*>(QStringLiteral("statementPrintDialog"));
    }

    // Accepts the dialog as if the user chose its PDF file output at `path`.
    static void saveAs(QPrintDialog* dialog, const QString& path) {
        // The format is set explicitly because a path may lack the .pdf suffix from which QPrinter
        // would choose it, as the folder path below does.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        dialog->done(QDialog::Accepted);
        testing::AppFixture::settle();
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        m_app = new testing::AppFixture();
        // Answers the save question in code, since a real prompt would wait for a user who is not
        // there.
        m_app->controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        m_window = m_app->controller().newSampleDocument();
        QVERIFY(m_window);
        m_window->resize(1200, 800);
        m_window->show();
        testing::AppFixture::settle();
    }
    void cleanup() {
        m_window = nullptr;
        delete m_app;
        m_app = nullptr;
    }

    void bytesThatAreNotAPdfAreRefused() {
        const QByteArray good = ui::renderStatementPdf(smallStatement(), "en_US");
        // Each bad case breaks one thing: "cut short" keeps the header but loses the end, while
        // the "%PDX-" case swaps only the first five bytes and keeps the rest whole.
        struct Case {
            const char* name;
            QByteArray bytes;
            bool accepted;
        };
        const Case kCases[] = {
            {"empty", QByteArray(), false},
            {"text", QByteArray("Financial Statement"), false},
            {"cut short", good.left(good.size() / 2), false},
            {"not a PDF header", QByteArray("%PDX-") + good.mid(5), false},
            {"the statement", good, true},
        };
        for (const Case& c : kCases) {
            // The check returns an error or nothing, so an empty optional means the bytes were
            // accepted.
            QCOMPARE(!ui::checkStatementPdf(c.bytes).has_value(), c.accepted);
            if (!c.accepted) {
                bool finished = false;
                // Only refused bytes go to the service. The refusal must come back as the return
                // value at once, with the completion callback never called.
                const auto error = ui::ReportPrintService().print(
                    c.bytes, {}, m_window, [&](auto) { finished = true; });
                QCOMPARE(error, std::optional(ui::ReportPrintError::pdfCreationFailed));
                QVERIFY(!m_window->findChild<QPrintDialog*>());
                QVERIFY(!finished);
            }
        }
        QCOMPARE(QString::fromUtf8(ui::description(ui::ReportPrintError::pdfCreationFailed).data()),
                 QStringLiteral("Failed to create PDF from report."));
    }

    // A printer draws at its own resolution: the pages keep their size and their text its place.
    void aPrinterGetsTheSamePagesAtItsResolution() {
        StatementLayout layout;
        QVERIFY(!ui::renderStatementPdf(smallStatement(), "en_US", &layout).isEmpty());
        const QString path = m_dir.filePath(QStringLiteral("printed.pdf"));
        {
            // The inner block destroys the printer before pdfinfo and pdftotext open the file, so
            // that the PDF is complete by then.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            ui::preparePrinter(printer);
            // The layout is in points, 72 to the inch. At exactly 72 dpi it would land correctly
            // even without scaling, and the test would prove nothing.
            QVERIFY(printer.resolution() > 72);
            QVERIFY(ui::paintStatement(printer, layout));
        }
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // 612 by 792 points is 8.5 by 11 inches.
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info));
        const QString boxes =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        // "Financial" at the left edge and the footer's last word at the right edge.
        QVERIFY2(boxes.contains(QRegularExpression(
                     QStringLiteral("<word xMin=\"3[123]\\.\\d+\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" "
                                    "yMax=\"[\\d.]+\">Financial</word>"))),
                 qPrintable(boxes.left(2000)));
        // Accepts a right edge from 579 up to just under 582 points, for the final "1" of "Page 1
        // of 1".
        QVERIFY2(boxes.contains(QRegularExpression(
                     QStringLiteral("xMax=\"(579|58[01])\\.\\d+\" yMax=\"[\\d.]+\">1</word>"))),
                 qPrintable(boxes.right(1000)));
    }

    // Runs the command three times in one window, to a file, to a folder and cancelled, so each
    // round also shows that the one before left the command usable.
    void theMenuCommandSavesTheSampleStatementAsPdf() {
        QAction* action = testing::menuActionAt(m_app->controller().menuBarOf(m_window),
                                                QStringLiteral("File/Print Financial Statement…"));
        QVERIFY(action && action->isEnabled());
        QPrintDialog* dialog = openPrintDialog();
        QVERIFY(dialog && dialog->isVisible());
        // The preparation card is gone once the dialog is up, and a second command waits for it.
        QVERIFY(!ui::statementProgressOverlay(m_window));
        // A file is proposed by the statement's name, in the documents folder.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(QFileInfo(dialog->printer()->outputFileName()).fileName(),
                 QStringLiteral("Financial Statement.pdf"));
        // Qt returns an empty path when it cannot determine the folder; only the file name is
        // checked then.
        if (!documents.isEmpty()) {
            QCOMPARE(QFileInfo(dialog->printer()->outputFileName()).absolutePath(),
                     QDir(documents).absolutePath());
        }

        const QString path = m_dir.filePath(QStringLiteral("sample statement.pdf"));
        saveAs(dialog, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!ui::checkStatementPdf(bytes));
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("Financial Statement")));
        QVERIFY(text.contains(QStringLiteral("NET WORTH")));
        QVERIFY(text.contains(QStringLiteral("Page 1 of")));
        QVERIFY(!m_window->findChild<QMessageBox*>());

        // The dialog may offer a folder for the file: the statement gets a name of its own there.
        dialog = openPrintDialog();
        QVERIFY(dialog);
        // The trailing slash makes the path a folder rather than a file name.
        saveAs(dialog, m_dir.path() + QLatin1Char('/'));
        QVERIFY(!ui::checkStatementPdf(
            [&] {
                // A missing file becomes empty bytes, which the check refuses, so a statement
                // saved elsewhere or not at all fails here.
                QFile named(m_dir.filePath(QStringLiteral("Financial Statement.pdf")));
                return named.open(QIODevice::ReadOnly) ? named.readAll() : QByteArray();
            }()));
        QVERIFY(!m_window->findChild<QMessageBox*>());

        // A cancelled dialog leaves nothing behind, and the command works again.
        dialog = openPrintDialog();
        QVERIFY(dialog);
        dialog->reject();
        testing::AppFixture::settle();
        // The search finds hidden children too, so the dialog must be gone from the window, not
        // merely closed.
        QVERIFY(!m_window->findChild<QPrintDialog*>());
        QVERIFY(!m_window->findChild<QMessageBox*>());
    }

    void aSaveThatFailsSaysSo() {
        QPrintDialog* dialog = openPrintDialog();
        QVERIFY(dialog);
        // Nothing creates "missing folder", so the file cannot be opened although the dialog
        // itself is accepted.
        saveAs(dialog, m_dir.filePath(QStringLiteral("missing folder/statement.pdf")));
        auto* box = m_window->findChild<QMessageBox*>(QStringLiteral("statementPrintFailure"));
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Failed to create print operation."));
        // Closes the message box before cleanup() deletes the fixture.
        box->accept();
    }
};

TALLYFERN_WIDGET_TEST(StatementPrintTest)
#include "StatementPrintTest.moc"
