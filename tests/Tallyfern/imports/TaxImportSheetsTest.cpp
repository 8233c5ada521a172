// The tax classification and tax lot imports as a user meets them: from the File menu of the
// sample household, through the confirmation list, to a saved document that has the result when
// it is opened again.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/TaxClassificationConfirmationList.h"
#include "Tallyfern/imports/TaxClassificationImportSheet.h"
#include "Tallyfern/imports/logic/TaxClassificationImportModel.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

using namespace tallyfern;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString outcomeText(QDialog* sheet) {
    auto* screen = qobject_cast<ui::ImportSheetFrame*>(sheet)->currentScreen();
    auto* label = screen->findChild<QLabel*>(QStringLiteral("importOutcomeText"));
    return label ? label->text() : QString();
}

QStringList labelTexts(QWidget* widget, const QString& name) {
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>(name)) {
        texts << label->text();
    }
    return texts;
}

} // namespace

class TaxImportSheetsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::AppFixture> m_app;
    ui::DocumentWindow* m_window = nullptr;

    QMenuBar* menuBar() const { return m_app->controller().menuBarOf(m_window); }

    std::string folderNamed(const std::string& name) const {
        for (const Folder& folder : m_window->session().store().folders()) {
            if (folder.name == name) {
                return folder.folderId;
            }
        }
        return {};
    }

    std::vector<Item> itemsWithSymbol(const std::string& symbol) const {
        std::vector<Item> found;
        for (const Item& item : m_window->session().store().items()) {
            if (item.symbol == symbol) {
                found.push_back(item);
            }
        }
        return found;
    }

    template <class Sheet> Sheet* openFromMenu(const QString& entry) {
        const QString problem =
            testing::runMenuPath(menuBar(), QStringLiteral("File/Import\u2026/") + entry);
        if (!problem.isEmpty()) {
            qWarning() << problem;
            return nullptr;
        }
        testing::AppFixture::settle();
        return m_window->findChild<Sheet*>();
    }

    void reopen(const QString& path) {
        QVERIFY(m_app->controller().saveAs(*m_window, path));
        QVERIFY(m_app->controller().closeDocument(*m_window));
        testing::AppFixture::settle();
        m_window = m_app->controller().openDocument(path, true);
        QVERIFY(m_window);
    }

private slots:
    void init() {
        m_app = std::make_unique<testing::AppFixture>();
        m_window = m_app->controller().newSampleDocument();
        QVERIFY(m_window);
    }
    void cleanup() {
        for (ui::DocumentWindow* window : m_app->controller().windows()) {
            window->session().close();
        }
        m_window = nullptr;
        m_app.reset();
        testing::AppFixture::settle();
    }

    void classificationsApplyToEveryHoldingAndSurviveASave() {
        // The classifications need no folder: the sheet opens from the dashboard too.
        m_window->windowState().setSidebarSelection(SidebarSelection::dashboard());
        auto* sheet = openFromMenu<ui::TaxClassificationImportSheet>(
            QStringLiteral("Tax Classifications (CSV)"));
        QVERIFY(sheet);
        QVERIFY(!sheet->confirmButton()->isEnabled());
        const QString file = m_app->path(QStringLiteral("classifications.csv"));
        writeFile(file, "Ticker,Qualified %,LT Capital Gains,ROC\n"
                        "vti,85.4%,0.2,14.4\n"
                        "AAPL,100,,\n"
                        "JNJ,60,50,0\n"
                        "ZZZZ,10,0,0\n"
                        "AGG,n/a,0,0\n"
                        ",,,\n");
        sheet->chooseFile(file);
        sheet->confirmButton()->click();

        ui::TaxClassificationConfirmationList* list = sheet->list();
        QVERIFY(list);
        QCOMPARE(sheet->currentScreen(), list);
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("importSummary"))->text(),
                 QStringLiteral("5 rows parsed"));
        QCOMPARE(
            list->findChild<ui::ImportLinesButton*>(QStringLiteral("importSkippedLines"))->text(),
            QStringLiteral("1 line skipped"));
        QCOMPARE(list->willApply()->text(0), QStringLiteral("Will Apply (3)"));
        QVERIFY(list->willApply()->isExpanded());
        QCOMPARE(list->errors()->text(0), QStringLiteral("Errors (1)"));
        QVERIFY(list->errors()->isExpanded());
        QCOMPARE(list->notFound()->text(0), QStringLiteral("Not Found (1)"));
        QVERIFY(!list->notFound()->isExpanded());
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationItemCount")),
                 QStringList({"2 items", "1 item", "1 item"}));
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationError")),
                 QStringList({"Total allocation is 110% (exceeds 100%)"}));
        QCOMPARE(labelTexts(list, QStringLiteral("taxClassificationWarning")),
                 QStringList({"Could not parse qualified: \"n/a\""}));

        // VTI is held twice; the row with a warning waits for the box.
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Apply to 4 Items"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QCOMPARE(list->warningsAcknowledgement()->text(),
                 QStringLiteral("Apply 1 symbol with warnings"));
        list->warningsAcknowledgement()->click();
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        QCOMPARE(outcomeText(sheet), QStringLiteral("3 symbols applied, 2 skipped."));
        QVERIFY(!sheet->confirmButton()->isVisible());
        QCOMPARE(m_window->context().undoStack().undoText(),
                 QStringLiteral("Import Tax Classifications"));

        reopen(m_app->path(QStringLiteral("Classified.tallyfern")));
        const auto vti = itemsWithSymbol("VTI");
        QCOMPARE(vti.size(), std::size_t{2});
        for (const Item& item : vti) {
            QVERIFY(item.taxRule);
            const auto& allocation = item.taxRule->allocation();
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::qualifiedDividend,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(85));
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::capitalGains,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(0));
            QCOMPARE(allocation.valueOr(IncomeTaxCategory::returnOfCapital,
                                        Percent::unclamped(Decimal(-1))),
                     Percent(14));
        }
        QVERIFY(!itemsWithSymbol("JNJ").at(0).taxRule);
        QVERIFY(!itemsWithSymbol("AGG").at(0).taxRule);
    }

    void anUnreadableFileEndsOnTheErrorScreen() {
        auto* sheet = openFromMenu<ui::TaxClassificationImportSheet>(
            QStringLiteral("Tax Classifications (CSV)"));
        QVERIFY(sheet);
        const QString file = m_app->path(QStringLiteral("latin1.csv"));
        writeFile(file, "Symbol,Qualified\nCAF\xE9,5\n");
        sheet->chooseFile(file);
        sheet->confirmButton()->click();
        QVERIFY(outcomeText(sheet).startsWith(QStringLiteral("Could not read file: ")));
        QVERIFY(!sheet->confirmButton()->isVisible());
        QVERIFY(!sheet->cancelButton()->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(TaxImportSheetsTest)
#include "TaxImportSheetsTest.moc"
