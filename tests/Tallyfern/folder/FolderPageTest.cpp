/*
 * Drives a folder page, its header and its sheets with clicks, keys and direct calls, and checks
 * what reaches the scenario store, the stored defaults and the page's callbacks. QtTest calls
 * init() before each test and each data row, which builds a new store with three folders and five
 * items. services() then ties a page to the fixture, whose members record toasts, opened items,
 * symbol lookups and document changes. Lookups are answered by the test itself and the typing
 * pause passes by hand, so no test needs a network or real waiting. Where a test counts changes,
 * the counter has to be set to zero or noted after the preparing edits, as these count too.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderHeader.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/FolderTableModel.h"
#include "Tallyfern/folder/NavSourceSheet.h"
#include "Tallyfern/folder/ReallocationSheet.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/SheetTitle.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tallyfern::ui {
namespace {

// The id is also handed over as the holding's ticker, which the estimator's quotes are later found
// by. Setting itemId afterwards lets the tests name the item by the same short id. The count and
// the cost must be readable decimals, because the parsed results are dereferenced unchecked.
Item stockItem(const char* id, const char* name, const char* count, const char* cost) {
    Item item = Item::make("inv", name, ItemSubtype::stock, std::nullopt, std::string(id));
    item.itemId = id;
    item.summary = ShareSummary{*Day::parse("2024-01-01"), *Day::parse("2024-01-01"),
                                *Decimal::parse(count), *Decimal::parse(cost), 0};
    return item;
}

// The id serves as the name too, so "rent" shows as "rent" in the table. The one payment is a
// fixed monthly amount with an id derived from the item's, such as "rent-p".
Item expenseItem(const char* id, const char* amount, std::vector<std::string> tags = {}) {
    Item item = Item::make("exp", id, ItemSubtype::expense);
    item.itemId = id;
    item.tagIds = std::move(tags);
    item.payments = {Payment(std::string(id) + "-p", PaymentPurpose::general, std::nullopt,
                             std::nullopt, PaymentOccurs::monthlyMidMonth(), std::nullopt,
                             PaymentBasis::fixed, *Decimal::parse(amount), std::nullopt)};
    return item;
}

// The text of the sheet's label of that name; a missing label fails the comparison.
QString label(const QWidget& sheet, const char* name) {
    const auto* shown = sheet.findChild<QLabel*>(QString::fromLatin1(name));
    return shown ? shown->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

Folder folder(const char* id, const char* name) {
    Folder result;
    result.folderId = id;
    result.name = name;
    return result;
}

// Reads the top level of the menu alone: a submenu appears by its own title, as "Move to" would,
// and its entries are not listed. Separators are left out because they are no commands.
std::vector<std::string> actionTitles(const QMenu* menu) {
    std::vector<std::string> titles;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            titles.push_back(action->text().toStdString());
        }
    }
    return titles;
}

} // namespace

// The fixture is one object for all its tests, so whatever a test leaves in these members lasts
// until init() replaces or clears it. Tests work on pages held in local variables, which are gone
// before the next init() replaces the store they point to.
class FolderPageTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<ScenarioStore> m_store;
    std::unique_ptr<MemoryDefaults> m_defaults;
    std::vector<std::string> m_toasts;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_openedNames;
    // Counts calls of the store's change handler, not changed items: deleting three items in one
    // step adds 1.
    int m_changes = 0;
    // The one switch behind both lock callbacks in services(). It does not touch the store, so
    // lockDocument() sets the edit rule there as well.
    bool m_locked = false;
    // Moved on by the test with advance(), so a pause in typing takes no real time.
    ManualTimerScheduler m_timers;
    // Each requested symbol with the callback that takes its result. Nothing is answered until a
    // test calls the second member, which lets it look at the sheet while a lookup is still under
    // way.
    std::vector<std::pair<std::string, TickerLookup::Answer>> m_lookups;

    // The store, defaults, clock and timers go out as raw pointers and the callbacks capture this,
    // so a page built from the result must not outlive the fixture's current members.
    FolderPageServices services() {
        FolderPageServices result;
        result.store = m_store.get();
        result.defaults = m_defaults.get();
        result.clock = m_clock.get();
        // True as soon as one of the ids names an existing item that an edit rule applies to.
        // Unknown ids are passed over, and an empty set is not locked even while m_locked is set.
        result.isLocked = [this](const std::set<std::string>& ids) {
            if (!m_locked) {
                return false;
            }
            for (const auto& id : ids) {
                const auto item = m_store->item(id);
                if (item && m_store->effectiveEditRule(*item)) {
                    return true;
                }
            }
            return false;
        };
        result.isEditorUnlocked = [this] { return !m_locked; };
        result.toast = [this](const std::string& text) { m_toasts.push_back(text); };
        result.openItem = [this](const Item& item) {
            // Id and name are recorded apart: the id tells which item was opened, the name whether
            // the page handed over its present state or an old one.
            m_opened.push_back(item.itemId);
            m_openedNames.push_back(item.name);
        };
        result.timers = &m_timers;
        result.lookupQuote = [this](const std::string& symbol, TickerLookup::Answer answer) {
            m_lookups.emplace_back(symbol, std::move(answer));
        };
        return result;
    }

    std::unique_ptr<FolderPage> page(const char* folderId) {
        auto result = std::make_unique<FolderPage>(services(), folderId);
        // A fixed size and a visible page give rows and headings real rectangles, which the tests
        // need to aim their clicks.
        result->resize(900, 600);
        result->show();
        return result;
    }

    // Closes the edit lock over every item: a default rule and no open editor.
    void lockDocument() {
        // The rule has to be in the store, because the isLocked callback asks it for each item's
        // effective rule; m_locked alone would lock no item.
        ScenarioInfo info = m_store->scenario();
        info.defaultEditRule = EditRule::readOnly;
        info.pinHash = "x";
        m_store->updateScenario(info);
        m_locked = true;
        // updateScenario() is itself a document change. Starting again from 0 lets a test expect
        // exactly 0 after its refused writes.
        m_changes = 0;
    }

private slots:
    // Members that collect results are emptied here, since the same fixture object runs the tests
    // one after another.
    void init() {
        m_clock = std::make_shared<FakeClock>(Instant{732196800.0});
        m_defaults = std::make_unique<MemoryDefaults>();
        m_toasts.clear();
        m_opened.clear();
        m_openedNames.clear();
        m_lookups.clear();
        m_locked = false;
        Scenario scenario(ScenarioInfo("scenario", "Finances", Currency::USD), {}, {}, {}, {});
        // The order matters: the grouping below picks the expenses folder by its position, index
        // 1.
        scenario.folders = {folder("inv", "Investments"), folder("exp", "Expenses"),
                            folder("empty", "Bank Accounts")};
        Tag tech;
        tech.tagId = "tech";
        tech.name = "Tech";
        tech.kind = TagKind::category(ItemSubtype::stock);
        Tag home;
        home.tagId = "home";
        home.name = "Home";
        scenario.tags = {tech, home};
        scenario.items = {stockItem("A", "Alpha", "10", "100"), stockItem("B", "Beta", "5", "500"),
                          stockItem("C", "Gamma", "1", "50"), expenseItem("rent", "1200", {"home"}),
                          expenseItem("food", "400")};
        // The grouping is filled in before create() gets the scenario, so it belongs to the
        // starting state and is no counted change. With it the expenses fall into Home for rent,
        // which has the tag, and Other for food, which has none.
        Folder& expenses = scenario.folders[1];
        expenses.groupBySelections = {
            GroupBySelection::kind(TagKind::category(ItemSubtype::expense))};
        m_store = ScenarioStore::create(scenario, m_clock);
        m_changes = 0;
        // Installed after the store is built, so only what a test does from here on is counted.
        m_store->setDocumentChangeHandler([this] { ++m_changes; });
    }

    // Runs over a folder without grouping and one with it, so both the flat and the nested shape
    // of the model are tested. The tester stays attached while an item is deleted and the page
    // refreshed, and therefore also watches the signals the model sends as its rows change.
    void everyTableModelPassesTheModelTester() {
        for (const char* folderId : {"inv", "exp"}) {
            auto shown = page(folderId);
            QVERIFY(shown->table());
            QAbstractItemModelTester tester(&shown->table()->tableModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            // The id is compared as a std::string, because == between two char pointers would
            // compare addresses and not the text.
            m_store->deleteItem(folderId == std::string("inv") ? "C" : "food");
            QCoreApplication::processEvents();
            shown->refresh();
        }
    }

    // A column's title lines up with its figures: a right-aligned title ends where the amounts
    // end, a left-aligned one starts where the names start.
    void aColumnsTitleLinesUpWithItsFigures() {
        auto shown = page("exp");
        FolderItemTable* table = shown->table();
        QHeaderView* header = table->header();
        const FolderTableModel& model = table->tableModel();
        // The first and last columns in which ink shows, in the view's coordinates.
        const auto inkBetween = [](QWidget* widget, const QRect& area) {
            const QImage image = widget->grab(area).toImage();
            int first = -1;
            int last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y).lightness() < 110) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
            return std::pair{area.left() + first, area.left() + last};
        };
        // The first item's row, under its group's header when the rows are grouped.
        const QModelIndex first = model.index(0, 0);
        // In a grouped folder the top-level row is a header, so the figures are read from its
        // first child. Without groups the empty index stands for the root, and row 0 is an item
        // already.
        const QModelIndex group =
            first.data(FolderTableModel::IsHeaderRole).toBool() ? first : QModelIndex();
        QVERIFY(model.rowCount(group) > 0);
        for (int column = 0; column < model.columnCount(); ++column) {
            const QRect section(header->sectionViewportPosition(column), 0,
                                header->sectionSize(column), header->height());
            const auto [titleLeft, titleRight] = inkBetween(header->viewport(), section);
            const auto [cellLeft, cellRight] =
                inkBetween(table->viewport(), table->visualRect(model.index(0, column, group)));
            // The role's value is a set of alignment flags, which may hold a vertical one too, so
            // the right-hand bit is masked out and not compared as a whole.
            const bool right =
                (model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                 Qt::AlignRight) != 0;
            // Only the edge that the column is aligned to is compared. A right-aligned title
            // ending at 198 over figures ending at 197 gives 1, within the 2 pixels allowed for
            // the blank space that differs from glyph to glyph.
            const int offset = right ? titleRight - cellRight : titleLeft - cellLeft;
            QVERIFY2(std::abs(offset) <= 2,
                     qPrintable(QStringLiteral("column %1: title %2, figures %3")
                                    .arg(column)
                                    .arg(right ? titleRight : titleLeft)
                                    .arg(right ? cellRight : cellLeft)));
        }
    }

    // Item rows are sized by their kind alone (the view sizes every row above a group header, so
    // sizing lays out no text): a name of three lines neither heightens its row nor draws below it.
    void everyItemRowOfOneKindHasOneHeight() {
        Item food = *m_store->item("food");
        food.name = "Food\nweekly\nshop";
        // The name changes before the page is built, so the row has the three-line text from its
        // first layout on.
        m_store->updateItem(food);
        auto shown = page("exp");
        FolderItemTable* table = shown->table();
        QVERIFY(table);
        const FolderTableModel& model = table->tableModel();
        const QModelIndex rent = model.indexOfItem("rent");
        const QModelIndex multiLine = model.indexOfItem("food");
        QVERIFY(rent.isValid() && multiLine.isValid());
        // The two rows stand in different groups, which shows that the height is the same across
        // headers and not just among neighbours.
        QVERIFY(rent.parent() != multiLine.parent());
        QCOMPARE(table->visualRect(multiLine).height(), table->visualRect(rent).height());
        QCOMPARE(table->visualRect(rent).height(), table->fontMetrics().height() + 8);
    }

    // Home holds rent alone: 1200 of 1200 + 400 is 75.0%. The section for untagged expenses comes
    // first here, which is why Home is at index 1.
    void expensesAreGroupedByTheirTags() {
        auto shown = page("exp");
        const FolderTableView& view = shown->table()->tableModel().view();
        QCOMPARE(view.sections.size(), std::size_t(2));
        QCOMPARE(view.sections[1].title, std::string("Home"));
        QCOMPARE(view.sections[1].rows.front().itemId, std::string("rent"));
        QCOMPARE(view.sections[1].shareText, std::string("75.0%"));
    }

    // The page's groups and rows refer to the items it read last: after an edit, a refresh, a
    // new sort and the Return key all show the edited item, never what it was before.
    void anEditedItemShowsAsEditedInItsNewGroup() {
        auto shown = page("exp");
        // Reads the model's view afresh on each call, so no names are kept from before an edit. A
        // title without a section gives an empty list, so the check on Other below passes whether
        // that section is empty or gone.
        const auto namesIn = [&](const std::string& sectionTitle) {
            std::vector<std::string> names;
            for (const TableSectionView& section : shown->table()->tableModel().view().sections) {
                if (section.title == sectionTitle) {
                    for (const TableRowView& row : section.rows) {
                        names.push_back(row.cells.front().text);
                    }
                }
            }
            return names;
        };
        QCOMPARE(namesIn("Other"), std::vector<std::string>{"food"});
        Item food = *m_store->item("food");
        food.name = "Groceries";
        food.tagIds = {"home"};
        m_store->updateItem(food);
        // Lets the page take in the store's change through the event loop; no refresh is called
        // here, so the new group and name must arrive by themselves.
        QCoreApplication::processEvents();
        QCOMPARE(namesIn("Home"), (std::vector<std::string>{"rent", "Groceries"}));
        QCOMPARE(namesIn("Other"), std::vector<std::string>{});

        // The first sort by name is ascending, with Groceries before rent, and a second one on the
        // same column turns the order round. Both must keep the edited name.
        shown->sortBy(FolderColumn::name);
        QCOMPARE(namesIn("Home"), (std::vector<std::string>{"Groceries", "rent"}));
        shown->sortBy(FolderColumn::name);
        QCOMPARE(namesIn("Home"), (std::vector<std::string>{"rent", "Groceries"}));
        shown->setSelectedItemIds({"food"});
        // Opens the selected item through the page. It is selected by its id, which the edit left
        // alone, and the name passed to openItem shows which state of the item was used.
        QVERIFY(shown->returnKeyPressed());
        QCOMPARE(m_openedNames, std::vector<std::string>{"Groceries"});
    }

    // The inner block destroys the first page before the second is built, so the second can know
    // the card layout only from the stored defaults.
    void chosenLayoutIsStoredAndKept() {
        {
            auto shown = page("exp");
            QCOMPARE(shown->currentLayout(), FolderLayout::singularTable);
            shown->header()->showViewOptions();
            auto* card = shown->header()->viewOptions()->findChild<QPushButton*>(
                QStringLiteral("layout.Card"));
            QVERIFY(card);
            QTest::mouseClick(card, Qt::LeftButton);
            QCOMPARE(shown->currentLayout(), FolderLayout::cards);
        }
        // The key ends in the folder's id, so each folder has a layout of its own.
        const auto stored = m_defaults->string("folderCustomization.exp");
        QVERIFY(stored.has_value());
        QVERIFY(stored->find("\"displayMode\":\"card\"") != std::string::npos);
        auto again = page("exp");
        QCOMPARE(again->currentLayout(), FolderLayout::cards);
        // Both expenses must be among the cards, so the restored layout is filled with items and
        // not merely selected.
        QCOMPARE(again->cardGrid()->itemIdsInDisplayOrder().size(), std::size_t(2));
    }

    void rightClickOnTwoStocksOffersTheirCommands() {
        auto shown = page("inv");
        FolderItemTable* table = shown->table();
        table->selectItems({"A", "B"});
        const QModelIndex index = table->tableModel().indexOfItem("A");
        const QRect rect = table->visualRect(index);
        // The event is sent to the viewport, whose coordinates visualRect() uses, together with
        // the same point on the screen. The menu is looked for as soon as sendEvent() returns, so
        // the page must open it without waiting for it to close.
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                table->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(table->viewport(), &event);
        auto* menu = shown->findChild<QMenu*>(QStringLiteral("itemContextMenu"));
        QVERIFY(menu);
        const auto titles = actionTitles(menu);
        // Checks that these commands are present, not that they are the only ones, so further
        // entries do not break the test.
        for (const char* expected : {"Move to", "Category", "Dividends", "Reallocate…", "Delete"}) {
            QVERIFY2(std::find(titles.begin(), titles.end(), expected) != titles.end(), expected);
        }
        menu->close();
    }

    void returnWithThreeRowsOpensTheChooser() {
        auto shown = page("inv");
        // The spy must listen before the key is pressed, as the signal comes during the key press.
        // Its first argument is the popup, which gives the test a way to reach the rows.
        QSignalSpy chooser(shown.get(), &FolderPage::chooserShown);
        shown->table()->selectItems({"A", "B", "C"});
        QTest::keyClick(shown->table(), Qt::Key_Return);
        QCOMPARE(chooser.count(), 1);
        auto* popup = chooser.first().first().value<QWidget*>();
        const auto rows = popup->findChildren<QPushButton*>(QStringLiteral("chooserRow"));
        QCOMPARE(rows.size(), 3);
        // The rows come in the order Alpha, Beta, Gamma, so index 1 is the holding "B", and only
        // that one may be opened.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(m_opened, (std::vector<std::string>{"B"}));

        shown->table()->selectItems({});
        // With nothing selected the key is reported as not handled, and no item is opened.
        QVERIFY(!shown->returnKeyPressed());
    }

    void deletingThreeItemsAsksOnceAndIsOneChange() {
        auto shown = page("inv");
        shown->table()->selectItems({"A", "B", "C"});
        QTest::keyClick(shown->table(), Qt::Key_Delete);
        auto* box = shown->findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
        // The question is a child of the page and is already there when the key press returns, so
        // it does not block the test while it waits for an answer.
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Delete 3 items?"));
        const std::size_t before = m_store->items().size();
        // Counts from just before the confirming click. The three deletions must reach the handler
        // as one change, which per-item deletion would turn into 3.
        m_changes = 0;
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("deleteButton")),
                          Qt::LeftButton);
        QCOMPARE(m_store->items().size(), before - 3);
        QCOMPARE(m_changes, 1);
        QCOMPARE(m_toasts.back(), std::string("Deleted 3 items"));
        QVERIFY(shown->selectedItemIds().empty());
    }

    void lockedItemsAreNotDeleted() {
        // The document is locked before the page is built, so the page starts out as one that
        // cannot be edited.
        lockDocument();
        auto shown = page("inv");
        shown->table()->selectItems({"A"});
        QTest::keyClick(shown->table(), Qt::Key_Delete);
        QVERIFY(!shown->findChild<QMessageBox*>(QStringLiteral("deleteConfirmation")));
        QVERIFY(!shown->isEditable());
        // Asks for the entries without opening a menu. Commands that would change the item are
        // expected to be absent, not merely refused when chosen.
        const auto titles = shown->contextMenuFor({"A"});
        QVERIFY(std::none_of(titles.begin(), titles.end(), [](const FolderMenuEntry& entry) {
            return entry.title == "Move to" || entry.title == "Set NAV…";
        }));
    }

    void sortByYieldIsKeptAcrossVisits() {
        {
            auto shown = page("inv");
            const auto& columns = shown->table()->tableModel().view().columns;
            // The column's place is looked up from the model, so the test goes on working when
            // columns are added before it. It stays at -1 when there is none, which fails the
            // check below before the header is asked for a position.
            int yield = -1;
            for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
                if (columns[static_cast<std::size_t>(index)].column == FolderColumn::yield) {
                    yield = index;
                }
            }
            QVERIFY(yield >= 0);
            QHeaderView* header = shown->table()->header();
            // The middle of the heading keeps the click away from the dividers, where it would
            // start a resize and not a sort.
            const int x = header->sectionViewportPosition(yield) + header->sectionSize(yield) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
            // The first click sorts upwards and the second, at the same place, downwards. The
            // search text needs the two keys side by side in this order, so a change in how the
            // customization is written out shows up here.
            QVERIFY(m_defaults->string("folderCustomization.inv")
                        ->find(R"("sortAscending":true,"sortColumn":"yield")") !=
                    std::string::npos);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
            QVERIFY(m_defaults->string("folderCustomization.inv")
                        ->find(R"("sortAscending":false,"sortColumn":"yield")") !=
                    std::string::npos);
        }
        auto again = page("inv");
        // The second page never saw a click, so its column and descending arrow come from the
        // stored text.
        QCOMPARE(again->data().customization.sortColumn, std::optional(FolderColumn::yield));
        QCOMPARE(again->table()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void periodChangeRebuildsTheTableButEditsUpdateIt() {
        auto shown = page("inv");
        // A QPointer becomes null when the table is destroyed, so comparing with it stays valid
        // whether the old table is deleted at once or later.
        QPointer<FolderItemTable> first = shown->table();
        shown->table()->selectItems({"B"});
        m_store->deleteItem("C");
        QCoreApplication::processEvents();
        QCOMPARE(shown->table(), first.data());
        // Deleting "C" must leave the selection on "B". Keeping the same table object through
        // edits is what the comparison above checks.
        QCOMPARE(shown->table()->selectedItemIds(), std::set<std::string>{"B"});
        shown->setPeriod(MonthQuarterYear::Column::yearly);
        QVERIFY(shown->table() != first.data());
        // The period is stored under a key without a folder id, unlike the layout and the sort
        // order.
        QCOMPARE(m_defaults->string("mqyColumn"), std::optional<std::string>("yearly"));
    }

    // The NAV sheet of holding "A" (its own ticker is "A"), as the folder menu opens it.
    NavSourceSheet* openNavSheet(FolderPage& shown) {
        // The command is run as if it had been chosen from the menu. The result is null when the
        // page opens no sheet, so callers check it first.
        shown.runMenuAction({FolderMenuAction::Kind::setNav, {"A"}, "", {}, {}, {}});
        return shown.findChild<NavSourceSheet*>(QStringLiteral("navSourceSheet"));
    }

    // The price and the company name are the same for each symbol, as the tests look only at which
    // symbol is accepted.
    static FetchedQuote quoteOf(const char* symbol) {
        FetchedQuote quote;
        quote.symbol = symbol;
        quote.price = Decimal(52);
        quote.companyName = "Total Market Fund";
        return quote;
    }

    // Typing a symbol looks it up after the pause; Save waits for a found quote, and says why not.
    void navSheetLooksTheSymbolUpBeforeSave_data() {
        QTest::addColumn<int>("outcome"); // 0 found, 1 not found, 2 error
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("message");
        QTest::newRow("found") << 0 << true << QString();
        QTest::newRow("not found") << 1 << false << QStringLiteral("Symbol not found.");
        QTest::newRow("no connection") << 2 << false
                                       << QStringLiteral("Could not reach quote service.");
    }
    void navSheetLooksTheSymbolUpBeforeSave() {
        QFETCH(int, outcome);
        QFETCH(bool, canSave);
        QFETCH(QString, message);
        auto shown = page("inv");
        NavSourceSheet* sheet = openNavSheet(*shown);
        QVERIFY(sheet && sheet->isVisible());
        auto* symbol = sheet->findChild<QLineEdit*>(QStringLiteral("navSymbol"));
        auto* save = sheet->findChild<QPushButton*>(QStringLiteral("saveButton"));
        QVERIFY(symbol && save);
        QCOMPARE(symbol->text(), QString()); // not the holding's own ticker
        // The button to clear a source exists only when one is stored; here it must be missing
        // altogether, not just disabled.
        QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("clearButton")));
        QVERIFY(m_lookups.empty());

        symbol->setFocus();
        // Blanks and small letters are typed on purpose: the lookup must ask for "VTSAX", trimmed
        // and in capitals.
        QTest::keyClicks(symbol, QStringLiteral(" vtsax "));
        QVERIFY(!save->isEnabled());
        // Seven keys were typed, but after the pause there must be one lookup and not one for each
        // key. Save stays disabled before and during it.
        m_timers.advance(0.6);
        QCOMPARE(m_lookups.size(), std::size_t(1));
        QCOMPARE(m_lookups.front().first, std::string("VTSAX"));
        QVERIFY(!save->isEnabled());
        // Copied out of the list, because a lookup started while the answer is handled would grow
        // m_lookups and could move the stored callback as it runs.
        const auto answer = m_lookups.front().second;
        answer(outcome == 0   ? StockLookupState::found(quoteOf("VTSAX"))
               : outcome == 1 ? StockLookupState::notFound()
                              : StockLookupState::error());
        QCOMPARE(save->isEnabled(), canSave);
        if (!message.isEmpty()) {
            bool shownMessage = false;
            // Searches all the sheet's labels for the message, since it is recognised by its text
            // alone. It must be visible as well: a hidden label with the right words does not
            // count.
            for (const QLabel* label : sheet->findChildren<QLabel*>()) {
                shownMessage = shownMessage || (label->isVisible() && label->text() == message);
            }
            QVERIFY2(shownMessage, qPrintable(message));
        }
        m_changes = 0;
        // Calls save() directly and not through the button, so a disabled button cannot hide a
        // save that would go through. Without a found quote the item must keep no symbol and the
        // count must stay 0.
        sheet->save();
        QCOMPARE(m_store->item("A")->navSymbol,
                 canSave ? std::optional<std::string>("VTSAX") : std::nullopt);
        QCOMPARE(m_changes, canSave ? 1 : 0);
    }

    // A stored source is looked up again at once and can be cleared; a typed value saves alone.
    void navSheetClearsAStoredSourceAndSavesATypedValue() {
        Item fund = *m_store->item("A");
        // Stored in small letters, yet both the lookup and the field must show capitals, so the
        // sheet tidies a stored symbol just as it does a typed one.
        fund.navSymbol = "vtsax";
        m_store->updateItem(fund);
        auto shown = page("inv");
        NavSourceSheet* sheet = openNavSheet(*shown);
        QVERIFY(sheet);
        // The timers have not been moved on, so this lookup was started by opening the sheet and
        // not by the typing pause.
        QCOMPARE(m_lookups.size(), std::size_t(1));
        QCOMPARE(m_lookups.front().first, std::string("VTSAX"));
        QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("navSymbol"))->text(),
                 QStringLiteral("VTSAX"));
        auto* clear = sheet->findChild<QPushButton*>(QStringLiteral("clearButton"));
        QVERIFY(clear && clear->isVisible());
        m_changes = 0;
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!m_store->item("A")->navSymbol.has_value());
        QVERIFY(!m_store->item("A")->navValue.has_value());
        // Clearing writes to the store by itself, as one change, and closes the sheet; no separate
        // Save follows.
        QCOMPARE(m_changes, 1);
        QVERIFY(!sheet->isVisible());
        const QPointer<NavSourceSheet> closed = sheet;
        // Delivers the pending deletion now. The closed sheet would otherwise remain a child of
        // the page, and openNavSheet() could find it again in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());

        NavSourceSheet* again = openNavSheet(*shown);
        QVERIFY(again);
        // The source was cleared above, so the new sheet has nothing to clear.
        QVERIFY(!again->findChild<QPushButton*>(QStringLiteral("clearButton")));
        QTest::mouseClick(again->findChild<QRadioButton*>(QStringLiteral("navManualMode")),
                          Qt::LeftButton);
        auto* value = again->findChild<QLineEdit*>(QStringLiteral("navValue"));
        auto* save = again->findChild<QPushButton*>(QStringLiteral("saveButton"));
        value->setFocus();
        // Text that merely begins with a number is not accepted as a value. Once the field is
        // emptied, 12.5 enables Save without any lookup.
        QTest::keyClicks(value, QStringLiteral("12abc"));
        QVERIFY(!save->isEnabled());
        value->clear();
        QTest::keyClicks(value, QStringLiteral("12.5"));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_store->item("A")->navValue, std::optional<Decimal>(*Decimal::parse("12.5")));
        // A typed value stands alone: saving it must not bring a symbol back.
        QVERIFY(!m_store->item("A")->navSymbol.has_value());
    }

    // The sheet is opened and its quote found while editing is still allowed, so the lock that
    // closes afterwards is the one reason left for save() to write nothing.
    void navSheetOpenWhenTheLockClosesSavesNothing() {
        auto shown = page("inv");
        NavSourceSheet* sheet = openNavSheet(*shown);
        QVERIFY(sheet);
        auto* symbol = sheet->findChild<QLineEdit*>(QStringLiteral("navSymbol"));
        symbol->setFocus();
        QTest::keyClicks(symbol, QStringLiteral("VTI"));
        // Return starts the lookup at once, without waiting for the pause; the timers are not
        // moved in this test.
        QTest::keyClick(symbol, Qt::Key_Return);
        QCOMPARE(m_lookups.size(), std::size_t(1));
        m_lookups.front().second(StockLookupState::found(quoteOf("VTI")));
        lockDocument();
        sheet->save();
        QVERIFY(!m_store->item("A")->navSymbol.has_value());
        QCOMPARE(m_changes, 0);
    }

    // The command carries the two ids twice, as the items it applies to and as the pair in order,
    // first the holding to sell and then the one to buy.
    void reallocateOpensTheEstimatorForThePair() {
        auto shown = page("inv");
        shown->runMenuAction(
            {FolderMenuAction::Kind::reallocate, {"A", "B"}, "", {}, {}, {"A", "B"}});
        auto* sheet = shown->findChild<ReallocationSheet*>(QStringLiteral("reallocationSheet"));
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->size(), QSize(420, 460));
        auto* title = sheet->findChild<SheetTitle*>();
        QVERIFY(title);
        QCOMPARE(title->titleLabel()->text(), QStringLiteral("Reallocation Estimator"));
        // No quotes here: no estimate, the figures that need a price show a dash, and the sheet
        // says why.
        QCOMPARE(label(*sheet, "sellHolding"), QStringLiteral("A"));
        QCOMPARE(label(*sheet, "buyHolding"), QStringLiteral("B"));
        QCOMPARE(label(*sheet, "sharesAvailable"), QStringLiteral("Available: 10"));
        QCOMPARE(label(*sheet, "proceeds"), QStringLiteral("\u2014"));
        QCOMPARE(label(*sheet, "reallocationNote"),
                 QStringLiteral("Alpha has no current price, so there is no estimate."));
        // Gives the field a count other than 0, so that the check after the swap can tell that
        // swapping resets it. The 3 was meant for Alpha and is not carried over to Beta.
        sheet->setSharesToSell(QStringLiteral("3"));
        auto* swap = sheet->findChild<QPushButton*>(QStringLiteral("swapHoldings"));
        QVERIFY(swap);
        QTest::mouseClick(swap, Qt::LeftButton);
        QCOMPARE(label(*sheet, "sellHolding"), QStringLiteral("B"));
        QCOMPARE(label(*sheet, "buyHolding"), QStringLiteral("A"));
        // Beta has 5 shares against Alpha's 10, so the limit follows the holding that is now being
        // sold.
        QCOMPARE(label(*sheet, "sharesAvailable"), QStringLiteral("Available: 5"));
        QCOMPARE(sheet->sharesField()->amount(), std::optional<Decimal>(Decimal(0)));
        QCOMPARE(label(*sheet, "reallocationNote"),
                 QStringLiteral("Beta has no current price, so there is no estimate."));
        QStringList sections;
        for (const QGroupBox* box : sheet->findChildren<QGroupBox*>()) {
            sections << box->title();
        }
        // The boxes are expected in the order they stand in the sheet, the first without a title.
        // After the swap their titles must name the holdings in their new roles.
        QCOMPARE(sections, QStringList({QString(), QStringLiteral("Sell B"),
                                        QStringLiteral("Buy A"),
                                        QStringLiteral("Dividend Impact")}));
        auto* done = sheet->findChild<QPushButton*>(QStringLiteral("doneButton"));
        QVERIFY(done && done->isDefault());
        QTest::mouseClick(done, Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
        // The sheet only estimates: opening it, typing, swapping and closing it leave the document
        // as it was.
        QCOMPARE(m_changes, 0);
    }

    // Builds the sheet directly, with prices of its own and the quarterly period, so every figure
    // can be worked out by hand from the holdings and the one payment.
    void estimatorShowsProceedsSharesAndTheChangeInIncome() {
        // Beta pays 10 a month; Alpha pays nothing.
        Item beta = *m_store->item("B");
        beta.payments = {Payment("B-p", PaymentPurpose::general, std::nullopt, std::nullopt,
                                 PaymentOccurs::monthlyMidMonth(), std::nullopt,
                                 PaymentBasis::fixed, Decimal(10), std::nullopt)};
        m_store->updateItem(beta);
        // The edit to Beta has already been counted, so the end of the test compares with this
        // number and not with 0.
        const int changesBefore = m_changes;
        FolderPageServices priced = services();
        // Gives two ways to a price, by item and by symbol, which share one function. It is
        // captured by value, because the local price is gone by the time the sheet calls either of
        // them.
        priced.quotes = [] {
            const auto price = [](const std::string& symbol) -> std::optional<FetchedQuote> {
                FetchedQuote quote;
                quote.symbol = symbol;
                quote.currencyCode = "USD";
                if (symbol == "A") {
                    quote.price = Decimal(50);
                } else if (symbol == "B") {
                    quote.price = Decimal(20);
                } else {
                    return std::nullopt;
                }
                return quote;
            };
            return FolderQuotes{
                [price](const Item& item) { return price(item.symbol.value_or("")); }, price};
        };
        ReallocationSheet sheet(priced, *m_store->item("A"), *m_store->item("B"),
                                MonthQuarterYear::Column::quarterly);
        QCOMPARE(label(sheet, "netChangeTitle"), QStringLiteral("Net Change (Quarterly)"));
        QCOMPARE(label(sheet, "sellPrice"), QStringLiteral("$50.00"));
        QCOMPARE(label(sheet, "buyPrice"), QStringLiteral("$20.00"));
        const QColor text = sheet.palette().color(QPalette::WindowText);
        // Beta's 10 a month on 5 shares is 6 a share each quarter. Selling 4 of Alpha at 50 brings
        // 200, which buys 10 of Beta at 20 and adds 10 * 6 = 60. Alpha paid nothing before, and a
        // gain from nothing reads +100.00%. The count 25 is cut to the 10 held, giving 500, 25
        // shares and 150; -3 is raised to 0; an empty field stays empty and counts as 0 shares.
        const struct {
            const char* typed;
            const char* field; // what the field reads after the edit
            const char* proceeds;
            const char* bought;
            const char* change;
            const char* percent;
            bool gain;
        } cases[] = {
            {"4", "4", "$200.00", "10", "+$60.00", "+100.00%", true},
            {"2.5", "2.5", "$125.00", "6.2500", "+$37.50", "+100.00%", true},
            {"25", "10", "$500.00", "25", "+$150.00", "+100.00%", true},
            {"-3", "0", "$0.00", "0", "$0.00", "+0.00%", false},
            {"", "", "$0.00", "0", "$0.00", "+0.00%", false},
        };
        // The cases run on one sheet, one after another, so each also shows that nothing from the
        // case before it remains.
        for (const auto& c : cases) {
            sheet.setSharesToSell(QString::fromLatin1(c.typed));
            QCOMPARE(sheet.sharesField()->text(), QString::fromLatin1(c.field));
            QCOMPARE(label(sheet, "proceeds"), QString::fromLatin1(c.proceeds));
            QCOMPARE(label(sheet, "sharesToBuy"), QString::fromLatin1(c.bought));
            QCOMPARE(label(sheet, "netChange"), QString::fromLatin1(c.change));
            QCOMPARE(label(sheet, "netChangePercent"), QString::fromLatin1(c.percent));
            const QColor shown =
                sheet.findChild<QLabel*>(QStringLiteral("netChange"))->palette().color(
                    QPalette::WindowText);
            // A gain must have a colour other than the sheet's normal text, while no change must
            // have exactly the normal one.
            QCOMPARE(shown == text, !c.gain);
        }
        // Selling the paying holding gives its income up: red.
        sheet.swap();
        sheet.setSharesToSell(QStringLiteral("5"));
        // 5 shares of Beta at 20 bring 100, which buys 2 of Alpha at 50. All of Beta is sold and
        // Alpha pays nothing, so the whole quarterly income of 5 * 6 = 30 is lost, or -100.00%.
        QCOMPARE(label(sheet, "proceeds"), QStringLiteral("$100.00"));
        QCOMPARE(label(sheet, "sharesToBuy"), QStringLiteral("2"));
        QCOMPARE(label(sheet, "netChange"), QStringLiteral("-$30.00"));
        QCOMPARE(label(sheet, "netChangePercent"), QStringLiteral("-100.00%"));
        const QColor loss =
            sheet.findChild<QLabel*>(QStringLiteral("netChange"))->palette().color(
                QPalette::WindowText);
        // Asks only for more red than green, so the exact shade may change with the theme.
        QVERIFY(loss != text && loss.red() > loss.green());
        // Text that is no count gives no estimate rather than one for 0 shares.
        sheet.setSharesToSell(QStringLiteral("many"));
        QCOMPARE(label(sheet, "netChange"), QStringLiteral("\u2014"));
        QCOMPARE(label(sheet, "reallocationNote"),
                 QStringLiteral("Enter the number of shares to sell."));
        // A count too large to take says so, as an amount too large does.
        sheet.setSharesToSell(QStringLiteral("10000000000000000"));
        QCOMPARE(label(sheet, "netChange"), QStringLiteral("\u2014"));
        // The limit on what can be entered is checked apart from the shares held: this count gets
        // a message, whereas 25 was simply cut to 10.
        QCOMPARE(label(sheet, "reallocationNote"), QString::fromUtf8(kAmountTooLargeText));
        QCOMPARE(m_changes, changesBefore);
    }

    // Every write the page offers waits for the lock, even when the command was built before the
    // lock closed.
    void lockedDocumentTakesNoWritesFromThePage() {
        // The page is opened before the lock closes, so its header and actions date from the time
        // when editing was allowed.
        auto shown = page("inv");
        lockDocument();
        using Kind = FolderMenuAction::Kind;
        // One action of each writing kind. The text after the ids is the target, a folder for
        // moveTo and a tag for toggleTag; the other kinds leave it empty and use a later field
        // where they need a value.
        const std::vector<FolderMenuAction> actions = {
            {Kind::moveTo, {"A"}, "exp", {}, {}, {}},
            {Kind::toggleTag, {"A", "B"}, "tech", {}, {}, {}},
            {Kind::setPaymentCategory, {"A"}, "", PaymentCategory::income, {}, {}},
            {Kind::setEditRule, {"A"}, "", {}, EditRule::readOnly, {}},
            {Kind::setNav, {"A"}, "", {}, {}, {}},
        };
        for (const FolderMenuAction& action : actions) {
            shown->runMenuAction(action);
        }
        // For the NAV command the refusal comes early: the sheet must not open at all.
        QVERIFY(!shown->findChild<NavSourceSheet*>());
        // The signals are sent by hand, past whatever the header itself would disable, so the
        // refusal has to come from the page that receives them.
        emit shown->header()->groupByKindToggled(TagKind::category(ItemSubtype::stock));
        emit shown->header()->groupSortOrderChosen(GroupSortOrder::marketValue);
        // lockDocument() set the counter to 0, so this covers the menu actions and both header
        // signals together.
        QCOMPARE(m_changes, 0);
        QVERIFY(m_store->folder("inv")->groupBySelections.empty());
    }

    // The heading depends on the folder: "Bank Accounts" without items asks for accounts, while an
    // id that names no folder gives a page with a heading of its own and no failure.
    void emptyFolderShowsItsTemplate() {
        auto shown = page("empty");
        auto* title = shown->findChild<QLabel*>(QStringLiteral("emptyTitle"));
        QCOMPARE(title->text(), QStringLiteral("No Accounts Yet"));
        auto* symbol = shown->findChild<QLabel*>(QStringLiteral("emptySymbol"));
        QVERIFY(symbol && symbol->isVisible() && !symbol->pixmap().isNull());

        // A folder that is gone asks for another, under the folder symbol.
        auto gone = page("no-such-folder");
        QCOMPARE(gone->findChild<QLabel*>(QStringLiteral("emptyTitle"))->text(),
                 QStringLiteral("Choose a Folder"));
        QVERIFY(!gone->findChild<QLabel*>(QStringLiteral("emptySymbol"))->pixmap().isNull());
    }

    // On a narrow page the folder's name gives way: it is elided, with the whole name in its
    // tooltip, and the header's buttons keep their size side by side.
    void aNarrowHeaderElidesTheNameAndKeepsItsButtons() {
        // Inside a page that a splitter has made narrow, not a window of its own: a window is
        // never made smaller than its layout's minimum.
        QWidget page;
        page.resize(300, 80);
        // The parent widget owns the header and deletes it at the end of the test, so it is
        // created with new and held by reference.
        FolderHeader& header = *new FolderHeader(&page);
        FolderHeaderState state;
        state.folder = Folder::make("Retirement and College Savings", SymbolSetting::folder,
                                    std::nullopt, std::nullopt);
        state.hasInspectorToggle = true;
        header.setState(state);
        // The outer widget has no layout, so the header keeps just the 300 pixels given here, even
        // if its contents would ask for more.
        header.setGeometry(0, 0, 300, header.sizeHint().height());
        page.show();
        QApplication::processEvents();
        auto* title = header.findChild<QLabel*>(QStringLiteral("folderTitle"));
        // The character is the ellipsis that marks the shortened name. The label's text itself is
        // shortened, so the whole name has to be found in the tooltip.
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(title->toolTip().contains(QStringLiteral("Retirement and College Savings")));
        auto* group = header.findChild<QWidget*>(QStringLiteral("toolbarButtonGroup"));
        auto* inspector = header.findChild<QWidget*>(QStringLiteral("inspectorButton"));
        // The group gets the full width it asks for, and the edges are compared strictly, so the
        // buttons neither shrink, overlap nor run past the header's end.
        QCOMPARE(group->width(), group->sizeHint().width());
        QVERIFY(group->geometry().right() < inspector->geometry().left());
        QVERIFY(inspector->geometry().right() < header.width());

        // Widening the same header must undo the shortening: the whole name returns and the
        // tooltip, no longer needed, is emptied.
        header.resize(900, header.height());
        QApplication::processEvents();
        QCOMPARE(title->text(), QStringLiteral("Retirement and College Savings"));
        QVERIFY(title->toolTip().isEmpty());
    }

    // A count beyond what is held is written back with the locale's decimal mark.
    void aCappedShareCountUsesTheLocalesDecimalMark() {
        Item alpha = *m_store->item("A");
        // The count has a fraction, because a whole number would be written the same way in every
        // locale and show nothing about the decimal mark.
        alpha.summary->count = Decimal::precise("2.5");
        m_store->updateItem(alpha);
        // A default-made QLocale is the present default, so this keeps the one to put back later.
        const QLocale before;
        // Set before the page is built, so that the page, the sheet and its field all start out
        // under the German locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auto shown = page("inv");
        shown->runMenuAction(
            {FolderMenuAction::Kind::reallocate, {"A", "B"}, "", {}, {}, {"A", "B"}});
        auto* sheet = shown->findChild<ReallocationSheet*>(QStringLiteral("reallocationSheet"));
        QVERIFY(sheet);
        sheet->sharesField()->setFocus();
        // 7 is more than the 2.5 held, so the sheet writes the limit back into the field, here as
        // "2,5".
        sheet->setSharesToSell(QStringLiteral("7"));
        const QString shown25 = sheet->sharesField()->text();
        // The text is read first and the locale put back before the comparisons, because a failing
        // QCOMPARE leaves the function at once and the later tests would then run in German.
        QLocale::setDefault(before);
        QCOMPARE(shown25, QStringLiteral("2,5"));
        QCOMPARE(sheet->sharesField()->amount(), std::optional<Decimal>(Decimal::precise("2.5")));
    }
};

TALLYFERN_WIDGET_TEST(FolderPageTest)

} // namespace tallyfern::ui

#include "FolderPageTest.moc"
