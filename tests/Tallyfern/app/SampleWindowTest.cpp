#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tallyfern;

namespace {

// Rows under `parent` (group rows hold their items) that draw an icon in some column.
int countIcons(const QAbstractItemModel& model, const QModelIndex& parent) {
    int count = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            if (!model.index(row, column, parent)
                     .data(Qt::DecorationRole)
                     .value<QPixmap>()
                     .isNull()) {
                ++count;
            }
        }
        count += countIcons(model, model.index(row, 0, parent));
    }
    return count;
}

} // namespace

class SampleWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The welcome window's sample button opens the sample household; its sidebar shows every
    // folder with its symbol and count, each folder page draws, and no symbol drawn on the way
    // falls back to a blank.
    void theSampleOpensFromTheWelcomeWindowWithIconsEverywhere() {
        testing::AppFixture app;
        ui::DocumentController& controller = app.controller();
        controller.launchNow();
        QVERIFY(controller.welcomeWindow());
        QPushButton* sample = controller.welcomeWindow()->sampleButton();
        QVERIFY(sample && sample->isEnabled());
        QTest::mouseClick(sample, Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(controller.windows().size(), 1u);
        ui::DocumentWindow& window = *controller.windows().front();
        QVERIFY(!window.session().fileURL());

        ui::SidebarView* sidebar = window.sidebar();
        const QStringList titles = sidebar->rowTitles();
        const QStringList badges = sidebar->rowBadges();
        const QStringList folders = {"Income", "Accounts", "Expenses", "Investments", "Retirement"};
        const QStringList counts = {"2", "9", "39", "10", "4"};
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const qsizetype row = titles.indexOf(folders[i]);
            QVERIFY2(row >= 0, qPrintable(folders[i]));
            QCOMPARE(badges[row], counts[i]);
            QVERIFY(!sidebar->list()->item(static_cast<int>(row))->icon().isNull());
        }

        const ScenarioStore& store = window.session().store();
        int rowsWithIcons = 0;
        for (const Folder& folder : store.folders()) {
            window.windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
            testing::AppFixture::settle();
            auto* page = qobject_cast<ui::FolderPage*>(window.currentPage());
            QVERIFY(page);
            (void)window.grab();
            if (page->table()) {
                rowsWithIcons += countIcons(page->table()->tableModel(), QModelIndex());
            }
        }
        // The expenses and bank accounts carry keyword symbols ("Groceries", "Chase Checking").
        QVERIFY(rowsWithIcons > 10);
        QCOMPARE(ui::unresolvedSymbolNames(), std::set<std::string>());
    }
};

TALLYFERN_WIDGET_TEST(SampleWindowTest)
#include "SampleWindowTest.moc"
