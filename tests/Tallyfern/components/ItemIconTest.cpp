/*
 * Checks which icon an item gets, from the rows of a folder page's table down to single widgets
 * and pixmaps. SampleFolder supplies the sample scenario, the favicon cache and the page services
 * that every test here starts from. The executor's queued work is never run, so no favicon arrives
 * and the results rest on the items' types and names.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Executor.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/ItemIcon.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tallyfern;
using namespace tallyfern::ui;

class ItemIconTest : public QObject {
    Q_OBJECT

private slots:
    void sampleExpensesShowKeywordSymbols();
    void stocksShowNoIconButKeepTheirSpace();
    void itemsWithOneIconShareOneDrawing();
};

namespace {

// Members are built in this order and destroyed in reverse. The cache uses the executor and a path
// inside cacheFolder, so both must stay declared above it.
struct SampleFolder {
    SampleScenario sample = makeSampleScenario(std::make_shared<FakeClock>());
    MemoryDefaults defaults;
    FakeClock clock;
    ManualExecutor executor;
    QTemporaryDir cacheFolder;
    FaviconCache cache{FaviconServiceConfig{}, executor,
                       cacheFolder.filePath("Favicons").toStdString()};

    // The result holds raw pointers to members and lambdas that capture this, so the fixture must
    // stay in place and outlive any page built from it.
    FolderPageServices services() {
        FolderPageServices result;
        result.store = sample.store.get();
        result.defaults = &defaults;
        result.clock = &clock;
        ScenarioStore* store = sample.store.get();
        result.showsItemIcon = [this](const Item& item) { return cache.hasIcon({item}); };
        // Looks the item up by id at each call; an id the store does not know gives a null pixmap.
        result.itemIcon = [this, store](const std::string& itemId) {
            const auto item = store->item(itemId);
            return item ? itemIconPixmap(*item, &cache, true, QPalette()) : QPixmap();
        };
        return result;
    }
    // The first folder with the name wins, and an unknown name gives an empty id.
    std::string folderId(const std::string& name) const {
        for (const Folder& folder : sample.store->folders()) {
            if (folder.name == name) {
                return folder.folderId;
            }
        }
        return {};
    }
};

} // namespace

void ItemIconTest::sampleExpensesShowKeywordSymbols() {
    SampleFolder fixture;
    FolderPage page(fixture.services(), fixture.folderId("Expenses"));
    page.resize(900, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.table());
    const FolderTableModel& model = page.table()->tableModel();
    int withIcon = 0;
    for (const Item& item : fixture.sample.store->itemsIn(fixture.folderId("Expenses"))) {
        const QModelIndex index = model.indexOfItem(item.itemId, 0);
        QVERIFY(index.isValid());
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        // Works out the expected choice apart from the table, with a callback that always answers
        // false, so no favicon is on offer. A reserved space counts as an icon here, because its
        // blank pixmap is not null.
        const ItemIconChoice choice =
            itemIconChoice(item.subtype, item.name, true, [](const std::string&) { return false; });
        QCOMPARE(!icon.isNull(), choice.kind != ItemIconChoice::Kind::nothing);
        withIcon += choice.kind == ItemIconChoice::Kind::symbol ? 1 : 0;
    }
    // Keeps the loop from passing on an empty folder or on rows that all lack a symbol.
    QVERIFY(withIcon >= 10);
    // Names of known services ask the cache for their web icons (none arrive: no service).
    QVERIFY(fixture.cache.inflight().contains("netflix.com"));
}

void ItemIconTest::stocksShowNoIconButKeepTheirSpace() {
    SampleFolder fixture;
    const Item stock = fixture.sample.store->itemsIn(fixture.folderId("Investments")).front();
    // The last argument decides what an item without an icon takes up: true keeps an empty 16 by
    // 16 square, false leaves no room at all.
    ItemIcon reserved(stock, &fixture.cache, true);
    QCOMPARE(reserved.choice().kind, ItemIconChoice::Kind::space);
    QCOMPARE(reserved.sizeHint(), QSize(16, 16));
    ItemIcon none(stock, &fixture.cache, false);
    QCOMPARE(none.choice().kind, ItemIconChoice::Kind::nothing);
    QCOMPARE(none.sizeHint(), QSize(0, 0));
    QVERIFY(itemIconPixmap(stock, &fixture.cache, false, QPalette()).isNull());
}

// A folder of many items keeps a handful of drawings, not one per row.
void ItemIconTest::itemsWithOneIconShareOneDrawing() {
    SampleFolder fixture;
    ItemIconPixmaps pixmaps(&fixture.cache);
    const auto drawingOf = [&](const Item& item) {
        return pixmaps.pixmap(item, true, QPalette(), 1.0);
    };
    const std::vector<Item> stocks = fixture.sample.store->itemsIn(fixture.folderId("Investments"));
    QVERIFY(stocks.size() >= 2);
    const QPixmap first = drawingOf(stocks[0]);
    const QPixmap second = drawingOf(stocks[1]);
    QVERIFY(!first.isNull());
    // Equal cache keys mean that both pixmaps share the same pixel data, which is stricter than
    // looking alike.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    // Two stocks with one drawing between them still give 2, so size() does not count distinct
    // drawings.
    QCOMPARE(pixmaps.size(), std::size_t(2));
    // Another icon is another drawing, and the same item asked again keeps its own.
    Item netflix = stocks[0];
    // The copy gets its own id so that it is asked about as another item and not as the first
    // stock again.
    netflix.itemId = "netflix";
    netflix.name = "Netflix";
    netflix.subtype = ItemSubtype::expense;
    const QPixmap symbol = drawingOf(netflix);
    const ItemIconChoice choice = itemIconChoice(netflix.subtype, netflix.name, true,
                                                 [](const std::string&) { return false; });
    // Compares two conditions, so it holds whichever kind the name leads to: a space must share
    // the stocks' blank drawing, and any other kind must have a drawing of its own.
    QCOMPARE(choice.kind == ItemIconChoice::Kind::space, symbol.cacheKey() == first.cacheKey());
    QCOMPARE(drawingOf(stocks[0]).cacheKey(), first.cacheKey());
}

TALLYFERN_WIDGET_TEST(ItemIconTest)
#include "ItemIconTest.moc"
