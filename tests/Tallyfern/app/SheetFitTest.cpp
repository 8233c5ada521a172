// Every sheet the window opens, on the sample household in a small window: it fits the room the
// window leaves it (its own minimum size apart), its content never scrolls sideways, its
// Cancel, Save and Done stand in its button box, and Escape closes it.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/components/SheetFrame.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"
#include "Tallyfern/taxsettings/TaxSheet.h"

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

} // namespace

class SheetFitTest : public QObject {
    Q_OBJECT

private slots:
    void everySheetFitsItsWindowAndCanBeCancelled_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("hasButtons");
        QTest::newRow("settings") << Opener([](ui::DocumentWindow& window) {
            ui::openSettingsSheet(window.context());
        }) << true;
        QTest::newRow("tags") << Opener([](ui::DocumentWindow& window) {
            ui::openTagsSheet(window.context());
        }) << true;
        QTest::newRow("folder settings") << Opener([](ui::DocumentWindow& window) {
            ui::openFolderEditor(window.context(), folderNamed(window, "Expenses"));
        }) << true;
        QTest::newRow("new folder") << Opener([](ui::DocumentWindow& window) {
            ui::openFolderEditor(window.context(), std::nullopt);
        }) << true;
        QTest::newRow("new item") << Opener([](ui::DocumentWindow& window) {
            ui::openNewItemSheet(window.context(), MenuNewItemRequest{"fit", {}, {}});
        }) << true;
        QTest::newRow("new checking account") << Opener([](ui::DocumentWindow& window) {
            ui::openNewItemSheet(window.context(), MenuNewItemRequest{"fit", ItemCategory::balance,
                                                                      ItemSubtype::checking});
        }) << true;
        // A custom tax system with many brackets: far taller than the window.
        QTest::newRow("tax setup, many brackets") << Opener([](ui::DocumentWindow& window) {
            ui::openTaxSheet(window.context());
            auto* sheet = window.findChild<ui::TaxSheet*>();
            sheet->select(TaxSelection::custom);
            for (int bracket = 0; bracket < 14; ++bracket) {
                sheet->customView()->addBracketButton()->click();
            }
        }) << true;
        QTest::newRow("tax setup, custom and empty") << Opener([](ui::DocumentWindow& window) {
            ui::openTaxSheet(window.context());
            window.findChild<ui::TaxSheet*>()->select(TaxSelection::custom);
        }) << true;
        QTest::newRow("snapshot import") << Opener([](ui::DocumentWindow& window) {
            ui::openSnapshotImportSheet(window.context());
        }) << true;
        QTest::newRow("expense import") << fromInvestments(ui::openExpenseImportSheet) << true;
        QTest::newRow("tax lot import") << fromInvestments(ui::openTaxLotImportSheet) << true;
        QTest::newRow("tax classification import")
            << fromInvestments(ui::openTaxClassificationImportSheet) << true;
        QTest::newRow("statement review") << Opener([](ui::DocumentWindow& window) {
            ui::openStatementReview(window.context());
        }) << true;
        QTest::newRow("dashboard editor") << Opener([](ui::DocumentWindow& window) {
            ui::openDashboardEditor(window.context(),
                                    window.context().store().dashboards().front().dashboardId);
        }) << true;
        // "Add to Dashboard" has no buttons: a choice adds the widget at once.
        QTest::newRow("add to dashboard") << Opener([](ui::DocumentWindow& window) {
            for (const Item& item : window.context().store().items()) {
                if (item.subtype == ItemSubtype::checking) {
                    ui::openAddItemWidgetSheet(window.context(), item.itemId);
                    return;
                }
            }
        }) << false;
    }

    void everySheetFitsItsWindowAndCanBeCancelled() {
        QFETCH(Opener, open);
        QFETCH(bool, hasButtons);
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

        QTest::keyClick(sheet, Qt::Key_Escape);
        testing::AppFixture::settle();
        QVERIFY(!sheet || !sheet->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(SheetFitTest)
#include "SheetFitTest.moc"
