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
};

namespace {

struct SampleFolder {
    SampleScenario sample = makeSampleScenario(std::make_shared<FakeClock>());
    MemoryDefaults defaults;
    FakeClock clock;
    ManualExecutor executor;
    QTemporaryDir cacheFolder;
    FaviconCache cache{FaviconServiceConfig{}, executor,
                       cacheFolder.filePath("Favicons").toStdString()};

    FolderPageServices services() {
        FolderPageServices result;
        result.store = sample.store.get();
        result.defaults = &defaults;
        result.clock = &clock;
        ScenarioStore* store = sample.store.get();
        result.showsItemIcon = [this](const Item& item) { return cache.hasIcon({item}); };
        result.itemIcon = [this, store](const std::string& itemId) {
            const auto item = store->item(itemId);
            return item ? itemIconPixmap(*item, &cache, true, QPalette()) : QPixmap();
        };
        return result;
    }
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
        const ItemIconChoice choice =
            itemIconChoice(item.subtype, item.name, true, [](const std::string&) { return false; });
        QCOMPARE(!icon.isNull(), choice.kind != ItemIconChoice::Kind::nothing);
        withIcon += choice.kind == ItemIconChoice::Kind::symbol ? 1 : 0;
    }
    QVERIFY(withIcon >= 10);
    // Names of known services ask the cache for their web icons (none arrive: no service).
    QVERIFY(fixture.cache.inflight().contains("netflix.com"));
}

void ItemIconTest::stocksShowNoIconButKeepTheirSpace() {
    SampleFolder fixture;
    const Item stock = fixture.sample.store->itemsIn(fixture.folderId("Investments")).front();
    ItemIcon reserved(stock, &fixture.cache, true);
    QCOMPARE(reserved.choice().kind, ItemIconChoice::Kind::space);
    QCOMPARE(reserved.sizeHint(), QSize(16, 16));
    ItemIcon none(stock, &fixture.cache, false);
    QCOMPARE(none.choice().kind, ItemIconChoice::Kind::nothing);
    QCOMPARE(none.sizeHint(), QSize(0, 0));
    QVERIFY(itemIconPixmap(stock, &fixture.cache, false, QPalette()).isNull());
}

TALLYFERN_WIDGET_TEST(ItemIconTest)
#include "ItemIconTest.moc"
