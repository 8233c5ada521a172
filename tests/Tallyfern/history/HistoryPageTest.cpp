#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/EditRule.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/FileNode.h"
#include "Model/Store/SnapshotProvider.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/ItemNameWithBadges.h"
#include "Tallyfern/components/logic/DayText.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/history/HistoryYearTableModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tallyfern;

namespace {

// Lets the background reads and builds finish and their results reach the widgets.
void finishLoads(testing::AppFixture& app) {
    app.runQueuedWork(5, true);
}

ui::HistoryPage* openHistory(testing::AppFixture& app, ui::DocumentWindow& window) {
    window.windowState().setSidebarSelection(SidebarSelection::history());
    testing::AppFixture::settle();
    auto* page = qobject_cast<ui::HistoryPage*>(window.currentPage());
    if (page) {
        finishLoads(app);
    }
    return page;
}

QString cell(const QTableView& table, int row, HistoryColumn column) {
    return table.model()->index(row, static_cast<int>(column)).data().toString();
}

// A row as the table shows it, in the table's sort order.
const HistoryYearRow& shownRow(const ui::HistoryPage& page, int row) {
    const std::string id =
        page.table()->model()->index(row, 0).data(Qt::UserRole).toString().toStdString();
    return *page.tableModel().rowAt(page.tableModel().rowOf(id));
}

Day dayOfRow(const ui::HistoryPage& page, int row) {
    return shownRow(page, row).day;
}

void chooseYear(ui::HistoryPage& page, std::int64_t year) {
    QComboBox* menu = page.yearMenu();
    const int index = menu->findData(QVariant::fromValue<qlonglong>(year));
    QVERIFY(index >= 0);
    menu->setCurrentIndex(index);
    emit menu->activated(index);
}

} // namespace

class HistoryPageTest : public QObject {
    Q_OBJECT

private slots:
    // The sample keeps a year of weekly snapshots up to a week before today (13 December 2026),
    // and today's row is the live document: 53 rows over 2026 and the end of 2025, newest
    // first, today's in italics.
    void theSampleShowsItsFiftyTwoWeeks() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::HistoryPage* page = openHistory(app, document->window());
        QVERIFY(page);
        QAbstractItemModelTester tester(&page->tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page->content(), HistoryYearContent::table);
        QCOMPARE(page->yearMenu()->itemText(0), QStringLiteral("2026"));
        QCOMPARE(page->yearMenu()->itemText(1), QStringLiteral("2025"));
        QTableView& table = *page->table();
        const int rows2026 = table.model()->rowCount();
        QCOMPARE(cell(table, 0, HistoryColumn::date), QStringLiteral("Today (In Progress)"));
        QVERIFY(table.model()->index(0, 4).data(Qt::FontRole).value<QFont>().italic());
        QVERIFY(!table.model()->index(1, 0).data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(cell(table, 1, HistoryColumn::date), QStringLiteral("2026-12-06"));
        QVERIFY(cell(table, 1, HistoryColumn::netWorth).startsWith(QLatin1Char('$')));

        // Another year: progress first, then its rows; the table's selection is left alone.
        table.selectRow(1);
        const auto panel = document->window().windowState().inspectorPanel();
        chooseYear(*page, 2025);
        QCOMPARE(page->content(), HistoryYearContent::loading);
        finishLoads(app);
        QCOMPARE(page->content(), HistoryYearContent::table);
        // The 52 made-up weeks end before today; today's row is the document itself.
        QCOMPARE(rows2026 + table.model()->rowCount(), 53);
        QCOMPARE(document->window().windowState().inspectorPanel(), panel);
    }

    // Selecting a day compares it with the week before in the inspector; choosing another day
    // replaces the comparison.
    void selectingDaysComparesThemWithTheWeekBefore() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        ui::HistoryPage* page = openHistory(app, window);
        QVERIFY(page);
        for (const int row : {1, 2}) {
            page->table()->selectRow(row);
            testing::AppFixture::settle();
            const Day day = dayOfRow(*page, row);
            QCOMPARE(window.windowState().inspectorPanel(),
                     std::optional(InspectorPanel::history(day)));
            auto* pane = window.findChild<ui::HistoryDayPane*>();
            QVERIFY(pane);
            QCOMPARE(pane->showing(), ui::HistoryDayPane::Showing::loading);
            finishLoads(app);
            pane = window.findChild<ui::HistoryDayPane*>();
            QCOMPARE(pane->showing(), ui::HistoryDayPane::Showing::comparison);
            QCOMPARE(pane->loader().result().diff->prior(), day.addingDays(-7));
            QCOMPARE(pane->findChild<QLabel*>(QStringLiteral("historyDayPrior"))->text(),
                     QStringLiteral("vs ") +
                         QString::fromStdString(dayText(day.addingDays(-7), "en_US")));
            QVERIFY(
                !pane->findChild<QLabel*>(QStringLiteral("historyNarrative"))->text().isEmpty());
            QVERIFY(pane->findChild<QLabel*>(QStringLiteral("historySection-summary")));
        }
        page->table()->clearSelection();
        testing::AppFixture::settle();
        QCOMPARE(window.windowState().inspectorPanel(), std::nullopt);
    }

    // A day's comparison fits the inspector whole, down to the small window a 1024 × 768 screen
    // leaves: the dates, the account and every column of the grid of changes lie inside the
    // visible area, none beyond its right edge and nothing to scroll sideways.
    void theDayPaneFitsTheWindowWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a 1024 x 768 screen") << QSize(1024, 768);
        QTest::newRow("a desktop window") << QSize(1320, 820);
    }

    void theDayPaneFitsTheWindowWhole() {
        QFETCH(QSize, size);
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        window.resize(size);
        window.show();
        ui::HistoryPage* page = openHistory(app, window);
        QVERIFY(page);
        page->table()->selectRow(1);
        testing::AppFixture::settle();
        finishLoads(app);
        testing::AppFixture::settle();
        auto* pane = window.findChild<ui::HistoryDayPane*>();
        QVERIFY(pane);
        QCOMPARE(pane->showing(), ui::HistoryDayPane::Showing::comparison);
        auto* scroll = pane->findChild<QScrollArea*>(QStringLiteral("historyDayScroll"));
        QVERIFY(scroll && scroll->widget());
        QWidget* viewport = scroll->viewport();
        QVERIFY(viewport->width() > 0);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(scroll->widget()->width(), viewport->width());
        // Every text of the pane, the percent column among them, ends inside the visible area.
        int percents = 0;
        for (QLabel* shown : scroll->widget()->findChildren<QLabel*>()) {
            if (!shown->isVisibleTo(scroll->widget()) || shown->text().isEmpty()) {
                continue;
            }
            const QRect area(shown->mapTo(viewport, QPoint(0, 0)), shown->size());
            QVERIFY2(area.left() >= 0 && area.right() < viewport->width(),
                     qPrintable(shown->text()));
            // The label is wide enough for its text: nothing cut at its own edge.
            if (!shown->wordWrap()) {
                QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width(),
                         qPrintable(shown->text()));
            }
            percents += shown->text().endsWith(QLatin1Char('%')) ? 1 : 0;
        }
        QVERIFY(percents > 0);
        for (auto* name : scroll->widget()->findChildren<ui::ItemNameWithBadges*>()) {
            const QRect area(name->mapTo(viewport, QPoint(0, 0)), name->size());
            QVERIFY2(area.left() >= 0 && area.right() < viewport->width(),
                     qPrintable(name->name()));
        }
    }

    // Deleting a day's history asks first and waits for the PIN of a locked document; then it
    // removes the day, marks the document edited so the deletion is saved, and empties the
    // inspector.
    void deletingADayMarksTheDocumentEdited() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        ui::HistoryPage* page = openHistory(app, window);
        QVERIFY(page);
        const int before = page->table()->model()->rowCount();
        ScenarioInfo info = document->store().scenario();
        info.pinHash = ui::hashPin("1357");
        info.defaultEditRule = EditRule::readOnly;
        document->store().updateScenario(info);
        window.editGuard().lock();
        document->session().save(app.path(QStringLiteral("Sample.tallyfern")).toStdString());
        QVERIFY(!document->session().isEdited());
        page->table()->selectRow(2);
        const Day day = dayOfRow(*page, 2);

        const auto answer = [&](const char* button) {
            page->confirmDeleteSelected();
            QMessageBox* box = page->deleteConfirmation();
            QVERIFY(box);
            QVERIFY(box->informativeText().contains(QString::fromStdString(day.description())));
            box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            testing::AppFixture::settle();
        };
        answer("cancel");
        answer("delete");
        QTRY_VERIFY(window.pinPrompt()->isVisible());
        window.pinPrompt()->answerCancel();
        testing::AppFixture::settle();
        QVERIFY(document->session().package()->hasSnapshot(day));
        QVERIFY(!document->session().isEdited());

        answer("delete");
        QTRY_VERIFY(window.pinPrompt()->isVisible());
        window.pinPrompt()->field()->setText(QStringLiteral("1357"));
        window.pinPrompt()->answerUnlock();
        testing::AppFixture::settle();
        QVERIFY(document->session().isEdited());
        QVERIFY(!document->session().package()->hasSnapshot(day));
        QCOMPARE(window.windowState().inspectorPanel(), std::nullopt);
        finishLoads(app);
        QCOMPARE(page->table()->model()->rowCount(), before - 1);
    }

    // A year whose file reads but cannot be written back (a kept market price holds a null):
    // deleting one of its days changes nothing, and the page says which day and year, the
    // writer's reason only behind the alert's details.
    void aDeletionThatCannotBeWrittenSaysWhyAndChangesNothing() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        document->session().save(app.path(QStringLiteral("Sample.tallyfern")).toStdString());
        DocumentPackage& package = *document->session().package();
        const std::string yearFile = testing::putUnwritableYear(package);
        QVERIFY(!yearFile.empty());
        document->session().snapshots().storedSnapshotsChanged({2024});
        ui::HistoryPage* page = openHistory(app, document->window());
        QVERIFY(page);
        chooseYear(*page, 2024);
        finishLoads(app);
        QCOMPARE(page->table()->model()->rowCount(), 2);
        const Day day(2024, 3, 3);
        page->table()->selectRow(dayOfRow(*page, 0) == day ? 0 : 1);
        QCOMPARE(dayOfRow(*page, page->table()->currentIndex().row()), day);

        page->confirmDeleteSelected();
        QVERIFY(page->deleteConfirmation());
        page->deleteConfirmation()->findChild<QPushButton*>(QStringLiteral("delete"))->click();
        testing::AppFixture::settle();
        auto* alert = page->findChild<QMessageBox*>(QStringLiteral("historyDeleteFailed"));
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        const UnwrittenYear unwritten{2024, "Null cannot be stored in a property list."};
        const HistoryDeleteFailure failure = historyDeleteFailure(day, unwritten);
        QCOMPARE(alert->windowTitle(), QString::fromStdString(failure.title));
        QCOMPARE(alert->text(), QString::fromStdString(failure.text));
        QCOMPARE(alert->informativeText(), QString::fromStdString(failure.informative));
        QCOMPARE(alert->detailedText(), QString::fromStdString(failure.detail));
        alert->button(QMessageBox::Ok)->click();
        testing::AppFixture::settle();

        QCOMPARE(testing::snapshotFile(package, "2024.plist"), yearFile);
        QVERIFY(package.hasSnapshot(day));
        QVERIFY(!document->session().isEdited());
        finishLoads(app);
        QCOMPARE(page->table()->model()->rowCount(), 2);
    }

    // A new document has no year file yet; its history still shows today's row, the live
    // document, which offers no deletion: it is not stored history.
    void aNewDocumentShowsTodaysRow() {
        testing::AppFixture app;
        auto document = app.openNewDocument();
        ui::HistoryPage* page = openHistory(app, document->window());
        QVERIFY(page);
        QCOMPARE(page->content(), HistoryYearContent::table);
        QCOMPARE(page->yearMenu()->itemText(0), QStringLiteral("2026"));
        QTableView& table = *page->table();
        QCOMPARE(table.model()->rowCount(), 1);
        QCOMPARE(cell(table, 0, HistoryColumn::date), QStringLiteral("Today (In Progress)"));
        QCOMPARE(cell(table, 0, HistoryColumn::netWorth), QStringLiteral("$0"));
        table.selectRow(0);
        page->confirmDeleteSelected();
        QVERIFY(!page->deleteConfirmation());
    }

    // Snapshots written into the document (an import) reach the open table row by row: the
    // selection and the user's sort order stay, and nothing is reset.
    void newSnapshotsArriveInPlace() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::HistoryPage* page = openHistory(app, document->window());
        QVERIFY(page);
        QTableView& table = *page->table();
        table.horizontalHeader()->setSortIndicator(static_cast<int>(HistoryColumn::netWorth),
                                                   Qt::AscendingOrder);
        const int rows = table.model()->rowCount();
        for (int row = 1; row < rows; ++row) {
            QVERIFY(shownRow(*page, row - 1).netWorth <= shownRow(*page, row).netWorth);
        }
        table.selectRow(3);
        const Day selected = dayOfRow(*page, 3);
        QSignalSpy resets(&page->tableModel(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&page->tableModel(), &QAbstractItemModel::rowsInserted);

        const Day imported(2026, 1, 2);
        document->session().package()->setImportedSnapshots(
            {Snapshot(imported,
                      std::vector<ItemSnapshot>{ItemSnapshot::balance(
                          "chk", "Checking", ItemSubtype::checking, Currency::USD, imported, 1)},
                      true, std::nullopt)});
        document->context().storedSnapshotsEdited({2026});
        finishLoads(app);
        QCOMPARE(table.model()->rowCount(), rows + 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(table.horizontalHeader()->sortIndicatorSection(),
                 static_cast<int>(HistoryColumn::netWorth));
        QCOMPARE(document->window().windowState().inspectorPanel(),
                 std::optional(InspectorPanel::history(selected)));
        QCOMPARE(table.selectionModel()->selectedRows().size(), 1);
        QVERIFY(document->session().isEdited());
    }

    // A year that cannot be read is named as such, and the year menu still offers the others.
    void anUnreadableYearIsNamedAndTheMenuStays() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        auto tree = document->session().package()->write(std::nullopt, std::nullopt);
        tree->child(DocumentPackage::kSnapshotsFolderName)
            ->setChild("2026.plist", FileNode::makeFile("not a snapshot file"));
        // The window may have read the year before the damage; have it read again.
        document->session().snapshots().storedSnapshotsChanged({2026});
        ui::HistoryPage* page = openHistory(app, document->window());
        QVERIFY(page);
        QCOMPARE(page->content(), HistoryYearContent::unreadable);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("historyHeader"))->isVisibleTo(page));
        QCOMPARE(page->yearMenu()->itemText(0), QStringLiteral("2026 (unreadable)"));
        chooseYear(*page, 2025);
        finishLoads(app);
        QCOMPARE(page->content(), HistoryYearContent::table);
    }
};

TALLYFERN_WIDGET_TEST(HistoryPageTest)
#include "HistoryPageTest.moc"
