// Every sheet the window opens, on the sample household in a small window: it fits the room the
// window leaves it (its own minimum size apart), its content never scrolls sideways, its
// Cancel, Save and Done stand in its button box, the button Return presses is the one drawn as
// the default, and Escape closes it. The import sheets are also followed step by step.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/components/SheetFrame.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ImportSheetFrame.h"
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"
#include "Tallyfern/taxsettings/TaxSheet.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace tallyfern;

Q_DECLARE_METATYPE(std::function<void(tallyfern::ui::DocumentWindow&)>)

namespace {

using Opener = std::function<void(ui::DocumentWindow&)>;

std::string folderNamed(ui::DocumentWindow& window, const std::string& name) {
    for (const Folder& folder : window.context().store().folders()) {
        if (folder.name == name) {
            return folder.folderId;
        }
    }
    return {};
}

// The sidebar on a folder first, for the imports that are offered from one.
Opener fromInvestments(void (*open)(ui::DocumentContext&)) {
    return [open](ui::DocumentWindow& window) {
        window.windowState().setSidebarSelection(
            SidebarSelection::folder(folderNamed(window, "Investments")));
        open(window.context());
    };
}

ui::SheetFrame* shownSheet(ui::DocumentWindow& window) {
    for (auto* sheet : window.findChildren<ui::SheetFrame*>()) {
        if (sheet->isVisible()) {
            return sheet;
        }
    }
    return nullptr;
}

// The text of the visible button that Return presses, drawn as the default; empty for none.
QString defaultButton(const ui::SheetFrame& sheet) {
    for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->isDefault()) {
            return button->text();
        }
    }
    return {};
}

// Opens an import sheet in a shown window of the sample document; null when none shows.
ui::ImportSheetFrame* openOnTheSample(testing::AppFixture& app, const Opener& open) {
    ui::DocumentWindow* window = app.controller().newSampleDocument();
    if (!window) {
        return nullptr;
    }
    window->show();
    open(*window);
    testing::AppFixture::settle();
    return qobject_cast<ui::ImportSheetFrame*>(shownSheet(*window));
}

// Writes the file and chooses it in the sheet.
bool chooseFile(testing::AppFixture& app, ui::ImportSheetFrame& sheet, const QByteArray& file) {
    const QString path = app.path(QStringLiteral("import.csv"));
    QFile csv(path);
    if (!csv.open(QIODevice::WriteOnly) || csv.write(file) != file.size()) {
        return false;
    }
    csv.close();
    sheet.chooseFile(path);
    return true;
}

// Lets the sheet read its file or import it; the tax lots' names are looked up, and the snapshot
// years read and written, in the background.
void settleImport(testing::AppFixture& app) {
    for (int turn = 0; turn < 20; ++turn) {
        app.executor().runBackground();
        app.executor().runMain();
    }
    testing::AppFixture::settle();
}

} // namespace

class SheetFitTest : public QObject {
    Q_OBJECT

private slots:
    void everySheetFitsItsWindowAndCanBeCancelled_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("hasButtons");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("settings") << Opener([](ui::DocumentWindow& window) {
            ui::openSettingsSheet(window.context());
        }) << true << QStringLiteral("Done");
        QTest::newRow("tags") << Opener([](ui::DocumentWindow& window) {
            ui::openTagsSheet(window.context());
        }) << true << QStringLiteral("Done");
        QTest::newRow("folder settings") << Opener([](ui::DocumentWindow& window) {
            ui::openFolderEditor(window.context(), folderNamed(window, "Expenses"));
        }) << true << QStringLiteral("Save");
        QTest::newRow("new folder") << Opener([](ui::DocumentWindow& window) {
            ui::openFolderEditor(window.context(), std::nullopt);
        }) << true << QStringLiteral("Create");
        QTest::newRow("new item") << Opener([](ui::DocumentWindow& window) {
            ui::openNewItemSheet(window.context(), MenuNewItemRequest{"fit", {}, {}});
        }) << true << QStringLiteral("");
        QTest::newRow("new checking account") << Opener([](ui::DocumentWindow& window) {
            ui::openNewItemSheet(window.context(), MenuNewItemRequest{"fit", ItemCategory::balance,
                                                                      ItemSubtype::checking});
        }) << true << QStringLiteral("Create");
        // A custom tax system with many brackets: far taller than the window.
        QTest::newRow("tax setup, many brackets") << Opener([](ui::DocumentWindow& window) {
            ui::openTaxSheet(window.context());
            auto* sheet = window.findChild<ui::TaxSheet*>();
            sheet->select(TaxSelection::custom);
            for (int bracket = 0; bracket < 14; ++bracket) {
                sheet->customView()->addBracketButton()->click();
            }
        }) << true << QStringLiteral("Done");
        QTest::newRow("tax setup, custom and empty") << Opener([](ui::DocumentWindow& window) {
            ui::openTaxSheet(window.context());
            window.findChild<ui::TaxSheet*>()->select(TaxSelection::custom);
        }) << true << QStringLiteral("Done");
        QTest::newRow("snapshot import") << Opener([](ui::DocumentWindow& window) {
            ui::openSnapshotImportSheet(window.context());
        }) << true << QStringLiteral("Next");
        QTest::newRow("expense import")
            << fromInvestments(ui::openExpenseImportSheet) << true << QStringLiteral("Next");
        QTest::newRow("tax lot import")
            << fromInvestments(ui::openTaxLotImportSheet) << true << QStringLiteral("Next");
        QTest::newRow("tax classification import")
            << fromInvestments(ui::openTaxClassificationImportSheet) << true
            << QStringLiteral("Next");
        QTest::newRow("statement review")
            << Opener([](ui::DocumentWindow& window) { ui::openStatementReview(window.context()); })
            << true << QStringLiteral("");
        QTest::newRow("dashboard editor") << Opener([](ui::DocumentWindow& window) {
            ui::openDashboardEditor(window.context(),
                                    window.context().store().dashboards().front().dashboardId);
        }) << true << QStringLiteral("Done");
        // "Add to Dashboard" has no buttons: a choice adds the widget at once.
        QTest::newRow("add to dashboard") << Opener([](ui::DocumentWindow& window) {
            for (const Item& item : window.context().store().items()) {
                if (item.subtype == ItemSubtype::checking) {
                    ui::openAddItemWidgetSheet(window.context(), item.itemId);
                    return;
                }
            }
        }) << false << QStringLiteral("");
    }

    void everySheetFitsItsWindowAndCanBeCancelled() {
        QFETCH(Opener, open);
        QFETCH(bool, hasButtons);
        QFETCH(QString, defaultButton);
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        QVERIFY(window);
        window->resize(900, 560);
        window->show();
        testing::AppFixture::settle();
        open(*window);
        testing::AppFixture::settle();
        QPointer<ui::SheetFrame> sheet = shownSheet(*window);
        QVERIFY(sheet);

        const QSize room = window->size() - QSize(40, 80);
        QVERIFY2(sheet->height() <= std::max(room.height(), sheet->minimumHeight()),
                 qPrintable(QStringLiteral("%1 tall in a window of %2")
                                .arg(sheet->height())
                                .arg(window->height())));
        QVERIFY(sheet->width() <= std::max(room.width(), sheet->minimumWidth()));
        for (const QScrollArea* area : sheet->findChildren<QScrollArea*>()) {
            QVERIFY2(!area->isVisible() || !area->horizontalScrollBar()->isVisible(),
                     "the content scrolls sideways");
        }
        for (const QPushButton* button : sheet->findChildren<QPushButton*>()) {
            const QString text = button->text();
            if (button->isVisible() && (text == QStringLiteral("Cancel") ||
                                        text == QStringLiteral("Save") ||
                                        text == QStringLiteral("Done"))) {
                QVERIFY2(sheet->buttonBox()->isAncestorOf(button), qPrintable(text));
            }
        }
        QCOMPARE(!sheet->buttonBox()->buttons().isEmpty(), hasButtons);
        QCOMPARE(::defaultButton(*sheet), defaultButton);

        QTest::keyClick(sheet, Qt::Key_Escape);
        testing::AppFixture::settle();
        QVERIFY(!sheet || !sheet->isVisible());
    }

    // Each import sheet from its file to its last screen, driven by Return alone: the button of
    // the step on screen is the default one, and "Done" takes the role only on the last screen.
    void importSheetsPressTheButtonOfTheStepOnScreen_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QByteArray>("file");
        // The default button once the file is read: the import button, or "Done" on the error
        // screen; then, where Return can import, "Done" on the summary.
        QTest::addColumn<QString>("afterNext");
        QTest::addColumn<bool>("imports");
        const Opener snapshots = [](ui::DocumentWindow& window) {
            ui::openSnapshotImportSheet(window.context());
        };
        QTest::newRow("expenses") << fromInvestments(ui::openExpenseImportSheet)
                                  << QByteArray("Name,Frequency,Amount\nGym,Monthly,20\n")
                                  << QStringLiteral("Import 1 Expenses") << true;
        QTest::newRow("expenses, refused")
            << fromInvestments(ui::openExpenseImportSheet) << QByteArray("Monthly,Yearly\n")
            << QStringLiteral("Done") << false;
        QTest::newRow("snapshots") << snapshots << QByteArray("Date,Cash\n2019-01-04,5\n")
                                   << QStringLiteral("Import 1 Snapshots") << true;
        QTest::newRow("tax classifications")
            << fromInvestments(ui::openTaxClassificationImportSheet)
            << QByteArray("Symbol,Qualified\nVTI,80\n") << QStringLiteral("Apply to 2 Items")
            << true;
        QTest::newRow("tax lots, names not found offline")
            << fromInvestments(ui::openTaxLotImportSheet)
            << QByteArray("Date,Symbol,Shares,Price\n2021-01-04,VTI,1,10\n")
            << QStringLiteral("Import 1 Symbols") << false;
        QTest::newRow("tax lots, refused") << fromInvestments(ui::openTaxLotImportSheet)
                                           << QByteArray("\n") << QStringLiteral("Done") << false;
    }

    void importSheetsPressTheButtonOfTheStepOnScreen() {
        QFETCH(Opener, open);
        QFETCH(QByteArray, file);
        QFETCH(QString, afterNext);
        QFETCH(bool, imports);
        testing::AppFixture app;
        QPointer<ui::ImportSheetFrame> sheet = openOnTheSample(app, open);
        QVERIFY(sheet);
        QCOMPARE(defaultButton(*sheet), QStringLiteral("Next"));
        QVERIFY(chooseFile(app, *sheet, file));
        QCOMPARE(defaultButton(*sheet), QStringLiteral("Next"));

        QTest::keyClick(sheet, Qt::Key_Return);
        settleImport(app);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(defaultButton(*sheet), afterNext);
        if (afterNext == QStringLiteral("Done")) {
            QTest::keyClick(sheet, Qt::Key_Return);
            testing::AppFixture::settle();
            QVERIFY(!sheet || !sheet->isVisible());
            return;
        }
        QVERIFY(sheet->confirmButton()->isDefault());
        if (!imports) {
            return;
        }
        QVERIFY(sheet->confirmButton()->isEnabled());
        QTest::keyClick(sheet, Qt::Key_Return);
        settleImport(app);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->currentScreen()->objectName(), QStringLiteral("importDoneScreen"));
        QCOMPARE(defaultButton(*sheet), QStringLiteral("Done"));
        QTest::keyClick(sheet, Qt::Key_Return);
        testing::AppFixture::settle();
        QVERIFY(!sheet || !sheet->isVisible());
    }

    // Escape cancels an import sheet on its first press wherever the focus is on its list: in a
    // text field of the list (the name of a symbol whose name was not found) as anywhere else.
    void importSheetsCloseOnTheFirstEscape_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("field"); // the text field typed in; empty: the sheet has none
        QTest::newRow("expenses") << fromInvestments(ui::openExpenseImportSheet)
                                  << QByteArray("Name,Frequency,Amount\nGym,Monthly,20\n")
                                  << QString();
        QTest::newRow("snapshots") << Opener([](ui::DocumentWindow& window) {
            ui::openSnapshotImportSheet(window.context());
        }) << QByteArray("Date,Cash\n2019-01-04,5\n")
                                   << QString();
        QTest::newRow("tax classifications")
            << fromInvestments(ui::openTaxClassificationImportSheet)
            << QByteArray("Symbol,Qualified\nVTI,80\n") << QString();
        QTest::newRow("tax lots, in the name field")
            << fromInvestments(ui::openTaxLotImportSheet)
            << QByteArray("Date,Symbol,Shares,Price\n2021-01-04,SCHD,1,10\n")
            << QStringLiteral("taxLotNameField");
    }

    void importSheetsCloseOnTheFirstEscape() {
        QFETCH(Opener, open);
        QFETCH(QByteArray, file);
        QFETCH(QString, field);
        testing::AppFixture app;
        QPointer<ui::ImportSheetFrame> sheet = openOnTheSample(app, open);
        QVERIFY(sheet);
        QVERIFY(chooseFile(app, *sheet, file));
        sheet->confirmButton()->click();
        settleImport(app);
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(sheet->confirmButton()->isVisible());

        // Every text field of the list; the sheets without one are typed in on their list.
        const QList<QLineEdit*> fields = sheet->currentScreen()->findChildren<QLineEdit*>();
        QWidget* target = nullptr;
        if (field.isEmpty()) {
            QVERIFY(fields.isEmpty());
            QAbstractItemView* list = sheet->currentScreen()->findChild<QAbstractItemView*>();
            QVERIFY(list);
            target = list;
        } else {
            QCOMPARE(fields.size(), 1);
            QCOMPARE(fields.front()->objectName(), field);
            target = fields.front();
            QTest::keyClicks(target, QStringLiteral("Schwab"));
        }
        sheet->activateWindow();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        testing::AppFixture::settle();
        QVERIFY(!sheet || !sheet->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(SheetFitTest)
#include "SheetFitTest.moc"
