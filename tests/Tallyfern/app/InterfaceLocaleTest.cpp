/*
 * Opens the sample document in a real window, switches the locale and compares what the widgets
 * show with literal German or Swedish texts and orders. The window is already open when a test
 * body switches the locale; the pages and items it checks are selected after that. The helpers
 * look up ids in the store by name, change the selection through the window state, let the events
 * settle and then read models, cells and labels. Store, window and widgets come from two fixtures
 * that are built anew around each test and each data row.
 */
#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/investments/ShareTransactionSection.h"

#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// The user's locale reaches every figure and day of a window: the folder tables, the investment
// sections, the payment cards and History's day write amounts and days in it, and the folder
// pages sort names by its collation.
namespace tallyfern::ui {

using testing::AppFixture;
using testing::OpenDocumentFixture;

namespace {

// The display texts of the row (at any depth) whose texts hold `name`; empty without one.
QStringList rowTexts(const QAbstractItemModel& model, const QString& name,
                     const QModelIndex& parent = {}) {
    // Depth first: a row is tested before its children, and the first match in display order wins.
    // The name must equal a whole cell, not just part of one.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(parent); ++column) {
            texts << model.index(row, column, parent).data(Qt::DisplayRole).toString();
        }
        if (texts.contains(name)) {
            return texts;
        }
        // Children are looked up under column 0, where Qt tree models keep them by convention. An
        // empty list means the name is not in this branch, and the search goes on with the next
        // row.
        const QStringList inner = rowTexts(model, name, model.index(row, 0, parent));
        if (!inner.isEmpty()) {
            return inner;
        }
    }
    return {};
}

// The names of the rows in display order, at any depth.
QStringList rowNames(const QAbstractItemModel& model, const QStringList& names,
                     const QModelIndex& parent = {}) {
    // A parent comes before its children. Texts outside `names` are passed over, so a caller can
    // check the order of a few rows among others.
    QStringList shown;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QString text = model.index(row, column, parent).data(Qt::DisplayRole).toString();
            if (names.contains(text)) {
                shown << text;
            }
        }
        shown << rowNames(model, names, model.index(row, 0, parent));
    }
    return shown;
}

// The visible labels' texts under `root`.
QStringList labelTexts(const QWidget* root) {
    // The search covers nested children too. A label counts as visible only when its ancestors are
    // shown as well, so the window must be shown first.
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << label->text();
        }
    }
    return texts;
}

} // namespace

class InterfaceLocaleTest : public QObject {
    Q_OBJECT

private:
    // The document is opened through this fixture, so this one is set up first and torn down last.
    std::unique_ptr<AppFixture> m_app;
    // Null outside init() and cleanup(); the helpers below dereference it unchecked.
    std::unique_ptr<OpenDocumentFixture> m_document;

    DocumentWindow& window() { return m_document->window(); }

    // Gives the id of the first folder with exactly this name, or an empty string when there is
    // none.
    std::string folderNamed(const std::string& name) {
        for (const Folder& folder : m_document->store().folders()) {
            if (folder.name == name) {
                return folder.folderId;
            }
        }
        return {};
    }

    std::string itemNamed(const std::string& name) {
        for (const Item& item : m_document->store().items()) {
            if (item.name == name) {
                return item.itemId;
            }
        }
        return {};
    }

    // The page is read only after the events have settled. The result is null when the current
    // page is not a folder page, so callers check it.
    FolderItemTable* showFolder(const std::string& folderId) {
        window().windowState().setSidebarSelection(SidebarSelection::folder(folderId));
        AppFixture::settle();
        auto* page = qobject_cast<FolderPage*>(window().currentPage());
        return page ? page->table() : nullptr;
    }

    // The window with the item in the inspector.
    QWidget* inspect(const std::string& itemName) {
        const std::string id = itemNamed(itemName);
        const auto item = m_document->store().item(id);
        if (!item) {
            return nullptr;
        }
        // The item's own folder is shown and settled before the item is selected.
        showFolder(item->folderId);
        window().windowState().setShowInspector(true);
        window().windowState().setSelectedItemIds({id});
        AppFixture::settle();
        return window().inspector();
    }

private slots:
    // Runs once, before the first init(), so the sections are installed before a window opens.
    void initTestCase() {
        installInvestmentSections(); // as the application does at launch
    }

    // Qt Test calls this before each test function and each data row, so a converted holding or an
    // added folder does not carry over into the next one.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_document = m_app->openSampleDocument();
        window().resize(1400, 900);
        window().show();
        AppFixture::settle();
    }

    void cleanup() {
        m_document.reset();
        m_app.reset();
    }

    // Only figures and days change with the locale; words such as "vs" and "since" stay English.
    // The amounts have a no-break space before the dollar sign, and the list checks compare whole
    // texts, so an ordinary space there would fail.
    void figuresAndDaysAreWrittenInTheUsersLocale() {
        const testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        // A folder table: an expense's monthly amount.
        FolderItemTable* table = showFolder(folderNamed("Expenses"));
        QVERIFY(table);
        const QStringList netflix = rowTexts(table->tableModel(), QStringLiteral("Netflix"));
        QVERIFY2(netflix.contains(QStringLiteral("22,99\u00a0$")), qPrintable(netflix.join('|')));

        // An investment section: a trade's day, price and total, the holding kept trade by trade.
        if (const auto apple = m_document->store().item(itemNamed("Apple Inc."))) {
            QVERIFY(m_document->store().shareStore(*apple).convertToCumulative());
        }
        // Without an Apple Inc. in the store the conversion above is skipped and this gives null,
        // which ends the test at the next check.
        QWidget* pane = inspect("Apple Inc.");
        QVERIFY(pane);
        auto* tabs = pane->findChild<SegmentedControl*>(QStringLiteral("investmentTabs"));
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->caption(i) == QStringLiteral("Shares")) {
                tabs->segment(i)->click();
            }
        }
        AppFixture::settle();
        auto* trades = pane->findChild<ShareTransactionSection*>();
        QVERIFY(trades);
        QVERIFY(trades->table()->rowCount() >= 1);
        QStringList trade;
        for (int column = 0; column < trades->table()->columnCount(); ++column) {
            const QTableWidgetItem* cell = trades->table()->item(0, column);
            // An unset cell is a null item; it adds an empty text instead of being dereferenced.
            trade << (cell ? cell->text() : QString());
        }
        // German groups thousands with a period and marks decimals with a comma: 8,125.00 reads
        // 8.125,00, which is 50 times the price of 162,50.
        for (const QString& text :
             {QStringLiteral("15. März 2022"), QStringLiteral("162,50\u00a0$"),
              QStringLiteral("8.125,00\u00a0$")}) {
            QVERIFY2(trade.contains(text), qPrintable(trade.join('|') + " lacks " + text));
        }

        // A payment card: the next payday and its amount.
        pane = inspect("Software Engineer Salary");
        QVERIFY(pane);
        auto* card = pane->findChild<QWidget*>(QStringLiteral("paymentCard"));
        QVERIFY(card);
        const QStringList cardTexts = labelTexts(card);
        for (const QString& text :
             {QStringLiteral("15. Dez. 2026"), QStringLiteral("10.416,67\u00a0$")}) {
            QVERIFY2(cardTexts.contains(text), qPrintable(cardTexts.join('|') + " lacks " + text));
        }

        // History's day: its header and its sentence write the days alike.
        window().windowState().setSidebarSelection(SidebarSelection::history());
        AppFixture::settle();
        m_app->runQueuedWork(5, true);
        auto* history = qobject_cast<HistoryPage*>(window().currentPage());
        QVERIFY(history);
        // The second row is expected to be 6 December 2026, compared with 29 November, seven days
        // earlier. Queued work runs before the row is selected and again before its labels are
        // read.
        history->table()->selectRow(1);
        AppFixture::settle();
        m_app->runQueuedWork(5, true);
        auto* day = window().findChild<HistoryDayPane*>();
        QVERIFY(day);
        QCOMPARE(day->findChild<QLabel*>(QStringLiteral("historyDayDate"))->text(),
                 QStringLiteral("6. Dez. 2026"));
        QCOMPARE(day->findChild<QLabel*>(QStringLiteral("historyDayPrior"))->text(),
                 QStringLiteral("vs 29. Nov. 2026"));
        const QString story = day->findChild<QLabel*>(QStringLiteral("historyNarrative"))->text();
        // This looks for a part of the sentence, so the rest of its wording may change.
        QVERIFY2(story.contains(QStringLiteral("since 29. Nov. 2026")), qPrintable(story));
    }

    // The two rows want opposite orders of the same names, so no fixed order passes both. Plain
    // code point order puts Ä (U+00C4) after Z (U+005A) and would pass the Swedish row alone.
    void folderNamesSortByTheUsersCollation_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("order");
        // German puts Ä with A; Swedish puts it after Z.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList{"Äpfel", "Zucker"};
        QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden)
                                 << QStringList{"Zucker", "Äpfel"};
    }

    void folderNamesSortByTheUsersCollation() {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, order);
        const testing::ScopedLocale shown(locale);
        const Folder folder =
            Folder::make("Pantry", SymbolSetting::folder, std::nullopt, std::nullopt);
        m_document->store().insertFolder(folder);
        // Added against the expected order; a salary beside the accounts makes the table one
        // that lists its rows by name.
        for (auto name = order.crbegin(); name != order.crend(); ++name) {
            // For German, Zucker goes in first and Äpfel second, so a table that kept the order of
            // insertion would fail.
            m_document->store().insertItem(
                Item::make(folder.folderId, name->toStdString(), ItemSubtype::checking));
        }
        m_document->store().insertItem(Item::make(folder.folderId, "Gehalt", ItemSubtype::salary));
        FolderItemTable* table = showFolder(folder.folderId);
        QVERIFY(table);
        // Gehalt is not in `order`, so rowNames() leaves it out and just the two accounts are
        // compared.
        QCOMPARE(rowNames(table->tableModel(), order), order);
    }
};

TALLYFERN_WIDGET_TEST(InterfaceLocaleTest)

} // namespace tallyfern::ui

#include "InterfaceLocaleTest.moc"
