#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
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

// The icon drawn in the row that shows `name`, or a null pixmap.
QPixmap iconOfRow(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        bool named = false;
        QPixmap icon;
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            named = named || index.data(Qt::DisplayRole).toString() == name;
            if (icon.isNull()) {
                icon = index.data(Qt::DecorationRole).value<QPixmap>();
            }
        }
        if (named) {
            return icon;
        }
        const QPixmap inner = iconOfRow(model, model.index(row, 0, parent), name);
        if (!inner.isNull()) {
            return inner;
        }
    }
    return {};
}

// Opaque pixels with a clear blue cast (web icons are drawn muted, so not pure blue).
int bluishPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.alpha() > 200 && pixel.blue() - pixel.red() > 40 &&
                     pixel.blue() - pixel.green() > 40;
        }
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

    // The program's favicon cache reaches the folder rows: an icon kept on disk from an earlier
    // run shows before "Chase Checking" without a download.
    void aBankIconKeptOnDiskShowsInItsFolderRow() {
        QTemporaryDir folder;
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(QDir(folder.path()).filePath(QStringLiteral("chase.com.png"))));
        testing::AppFixture app;
        FaviconServiceConfig config;
        config.serviceAddress = "https://127.0.0.1:9/s2/favicons"; // never reached: nothing runs
        ui::FaviconCache cache(config, app.executor(), folder.path().toStdString());
        app.services().favicons = &cache;

        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        QCOMPARE(window.context().favicons(), &cache);
        window.show();
        for (const Folder& shown : document->store().folders()) {
            if (shown.name == "Accounts") {
                window.windowState().setSidebarSelection(SidebarSelection::folder(shown.folderId));
            }
        }
        testing::AppFixture::settle();
        auto* page = qobject_cast<ui::FolderPage*>(window.currentPage());
        QVERIFY(page && page->table());
        QVERIFY(page->data().showFavicons);
        const QPixmap icon =
            iconOfRow(page->table()->tableModel(), QModelIndex(), QStringLiteral("Chase Checking"));
        QVERIFY(!icon.isNull());
        QVERIFY(bluishPixels(icon.toImage()) > 20);
    }
};

TALLYFERN_WIDGET_TEST(SampleWindowTest)
#include "SampleWindowTest.moc"
