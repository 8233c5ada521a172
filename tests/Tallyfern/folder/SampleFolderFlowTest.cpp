/*
 * Drives folder pages with clicks, keys and context menus, then checks the page, the sidebar, the
 * store and the saved settings. Tests of a page alone build it with page(), on the store, defaults
 * and clock that init() makes afresh. Tests that involve the window open a sample document through
 * AppFixture and mostly reach the page with showFolder(). That document has a store of its own, so
 * its folder ids come from folderIn() on that store and not from folderNamed(). Where widgets
 * follow a change through the event loop, settle() has to run before they are read.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/AppTestSupport.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GroupSectionHeader.h"
#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/components/logic/Toast.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/folder/FolderHeader.h"
#include "Tallyfern/folder/FolderItemTable.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/sidebar/SidebarView.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tallyfern::ui {
namespace {
// Where the sidebar keeps the count it draws beside a folder.
constexpr int kSidebarBadgeRole = Qt::UserRole + 2;
} // namespace

// A new user's flows through the folder pages of the sample document.
class SampleFolderFlowTest : public QObject {
    Q_OBJECT

private:
    // Pages get plain pointers to the clock, the store and the defaults, so these members must
    // outlive them. The tests hold pages as locals, which are gone before the next init() replaces
    // the members.
    std::shared_ptr<FakeClock> m_clock;
    SampleScenario m_sample;
    std::unique_ptr<MemoryDefaults> m_defaults;
    std::vector<std::string> m_toasts;

    std::string folderNamed(const char* name) const { return folderIn(*m_sample.store, name); }

    // The caller owns the page. Two pages made within one test share the same store and defaults,
    // so the second one finds what the first one saved.
    std::unique_ptr<FolderPage> page(const char* folderName) {
        FolderPageServices services;
        services.store = m_sample.store.get();
        services.defaults = m_defaults.get();
        services.clock = m_clock.get();
        services.toast = [this](const std::string& text) { m_toasts.push_back(text); };
        services.openItem = [](const Item&) {};
        auto result = std::make_unique<FolderPage>(services, folderNamed(folderName));
        // The page gets a size and is shown because the tests click at row rectangles and header
        // positions and ask whether widgets are visible.
        result->resize(1000, 700);
        result->show();
        return result;
    }

    // Takes stocks in store order until it has count of them. A folder with fewer gives a smaller
    // set, and callers that read *ids.begin() need at least one.
    std::set<std::string> stockIds(std::size_t count) const {
        std::set<std::string> ids;
        for (const Item& item : m_sample.store->itemsIn(folderNamed("Investments"))) {
            if (item.subtype == ItemSubtype::stock && ids.size() < count) {
                ids.insert(item.itemId);
            }
        }
        return ids;
    }

    // The first folder with the name wins. If none has it, the answer is an empty id, not an
    // error.
    static std::string folderIn(const ScenarioStore& store, const char* name) {
        for (const Folder& folder : store.folders()) {
            if (folder.name == name) {
                return folder.folderId;
            }
        }
        return {};
    }

    // Selects the folder in the window's sidebar and answers the page the window shows for it.
    static FolderPage* showFolder(testing::OpenDocumentFixture& document,
                                  const std::string& folderId) {
        DocumentWindow& window = document.window();
        // The window is sized and shown on the first call; later calls on the same document just
        // change the selection.
        if (!window.isVisible()) {
            window.resize(1000, 700);
            window.show();
        }
        // The choice goes through the window state, and settle() gives the window time to change
        // its page. The answer is null when the current page is not a FolderPage. The window owns
        // the page and may destroy it once another folder is chosen, so callers must not keep the
        // pointer past that.
        window.windowState().setSidebarSelection(SidebarSelection::folder(folderId));
        testing::AppFixture::settle();
        return qobject_cast<FolderPage*>(window.currentPage());
    }

    // The count the sidebar shows beside a folder's name.
    static int sidebarCount(const DocumentWindow& window, const char* folderName) {
        QListWidget* list = window.sidebar()->list();
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            if (item->text() == QString::fromUtf8(folderName)) {
                return item->data(kSidebarBadgeRole).toString().toInt();
            }
        }
        // Tells a missing row apart from a count of 0, which is also what a row without a number
        // gives.
        return -1;
    }

    // The position among the columns now shown, or -1 for a column that is not among them. The
    // tests use it as the header's section number too.
    static int columnIndex(const FolderItemTable& table, FolderColumn column) {
        // The cast just allows the call to tableModel(); the columns are read and not changed.
        const auto& columns = const_cast<FolderItemTable&>(table).tableModel().view().columns;
        for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
            if (columns[static_cast<std::size_t>(index)].column == column) {
                return index;
            }
        }
        return -1;
    }

    static QListWidgetItem* sidebarRow(const DocumentWindow& window, const char* title) {
        const auto rows = window.sidebar()->list()->findItems(QString::fromUtf8(title),
                                                              Qt::MatchExactly);
        return rows.isEmpty() ? nullptr : rows.front();
    }

    // Right-clicks the folder's sidebar row and chooses "Settings", as a person would; answers
    // the folder editor it opens.
    static FolderEditorSheet* openSidebarSettings(DocumentWindow& window, const char* folderName) {
        // The answer is null if the row, the menu or an enabled "Settings" entry is missing, so
        // callers check it before they use the sheet.
        QListWidget* list = window.sidebar()->list();
        QListWidgetItem* row = sidebarRow(window, folderName);
        if (!row) {
            return nullptr;
        }
        bool chosen = false;
        // Queued before the event is sent, since sendEvent() may not return until the menu closes.
        // The timer then fires inside the menu's own loop, or otherwise in settle() below. Either
        // way it runs while the captured flag is still in scope.
        QTimer::singleShot(0, [&chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Settings") && action->isEnabled()) {
                    chosen = true;
                    action->trigger();
                }
            }
            // Closes the menu even when no entry matched, so that a loop waiting on it ends and
            // the test fails instead of hanging.
            menu->close();
        });
        const QPoint at = list->visualItemRect(row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // Sent to the viewport and not to the list, because visualItemRect() answers in viewport
        // coordinates.
        QApplication::sendEvent(list->viewport(), &event);
        testing::AppFixture::settle();
        return chosen ? window.findChild<FolderEditorSheet*>(QStringLiteral("folderEditorSheet"))
                      : nullptr;
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // edits and saved settings do not carry over from one to the next.
    void init() {
        // 13 December 2026, noon UTC.
        m_clock = std::make_shared<FakeClock>(Instant::fromUnixSeconds(1797163200));
        // The sample is built on the same clock that page() hands to the pages, so both agree on
        // what day it is.
        m_sample = makeSampleScenario(m_clock);
        m_defaults = std::make_unique<MemoryDefaults>();
        m_toasts.clear();
    }

    void expensesAreGroupedByExpenseTags() {
        auto expenses = page("Expenses");
        QCOMPARE(expenses->currentLayout(), FolderLayout::singularTable);
        const auto& sections = expenses->table()->tableModel().view().sections;
        // A section counts when it has a header and at least one tag; a header without tags does
        // not add to the three.
        const auto tagged = std::count_if(sections.begin(), sections.end(), [](const auto& s) {
            return s.hasHeader && !s.tags.empty();
        });
        QVERIFY2(tagged >= 3, "one section per expense tag");
        for (const auto& section : sections) {
            if (section.hasHeader) {
                QVERIFY(!section.valueText.empty());
            }
        }
    }

    void cardLayoutIsKeptWhenLeavingAndReturning() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        const std::string expenses = folderIn(document->store(), "Expenses");
        FolderPage* page = showFolder(*document, expenses);
        QVERIFY(page);
        // The popup is opened first, since the click below goes to a button inside it.
        page->header()->showViewOptions();
        QTest::mouseClick(
            page->header()->viewOptions()->findChild<QPushButton*>(QStringLiteral("layout.Card")),
            Qt::LeftButton);
        QCOMPARE(page->currentLayout(), FolderLayout::cards);

        // A QPointer turns null when its widget is destroyed. Seeing it null proves that the later
        // page is a new one, which must have got its layout from the saved settings.
        const QPointer<FolderPage> first = page;
        QVERIFY(showFolder(*document, folderIn(document->store(), "Accounts")));
        QVERIFY2(first.isNull(), "leaving the folder closes its page");
        FolderPage* again = showFolder(*document, expenses);
        QVERIFY(again);
        QCOMPARE(again->currentLayout(), FolderLayout::cards);
        QVERIFY(again->cardGrid()->isVisible());
        const auto stored = app.defaults().string("folderCustomization." + expenses);
        QVERIFY(stored.has_value());
        // The whole text is compared, so another key name, key order or default sort fails here as
        // well. Only the layout was chosen, yet the empty column lists and the sort are stored
        // along with it.
        QCOMPARE(
            QString::fromStdString(*stored),
            QStringLiteral(R"({"displayMode":"card","hiddenColumns":[],"mutedColumns":[],)"
                           R"("shownColumns":[],"sortAscending":false,"sortColumn":"payment"})"));
    }

    void theItemTheWindowAsksForIsSelectedAndScrolledTo() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        const std::string investments = folderIn(document->store(), "Investments");
        FolderPage* page = showFolder(*document, investments);
        QVERIFY(page);
        // As the new item sheet leaves it: the item added, then asked for.
        Item added = Item::make(investments, "Zeta Fund", ItemSubtype::stock);
        // The item must be in the store before its id is selected and asked for, since the page
        // can only select and scroll to a row it has. All three steps are done before settle()
        // lets the page catch up.
        document->store().insertItem(added);
        WindowState& state = document->window().windowState();
        state.setSelectedItemIds({added.itemId});
        state.setPendingScrollItemId(added.itemId);
        testing::AppFixture::settle();
        QCOMPARE(page->selectedItemIds(), std::set<std::string>{added.itemId});
        // The request has to be used up once it is served; left standing, it would still ask for a
        // scroll after the user has moved on.
        QVERIFY(!state.pendingScrollItemId().has_value());
        QVERIFY(page->table()->selectionModel()->isSelected(
            page->table()->tableModel().indexOfItem(added.itemId)));
    }

    void twoStocksOfferTheirCommandsAndDelete() {
        auto investments = page("Investments");
        FolderItemTable* table = investments->table();
        const auto ids = stockIds(2);
        table->selectItems(ids);
        // The set is ordered by id, so its first entry need not be the topmost row. Either
        // selected row will do, as the right click just has to land inside the selection.
        const QRect rect = table->visualRect(table->tableModel().indexOfItem(*ids.begin()));
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                table->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(table->viewport(), &event);
        // Looked up after sendEvent() has returned, so the item menu must open without blocking.
        // That is why no timer is needed here, unlike in openSidebarSettings().
        auto* menu = investments->findChild<QMenu*>(QStringLiteral("itemContextMenu"));
        QVERIFY(menu);
        QStringList titles;
        for (const QAction* action : menu->actions()) {
            titles << action->text();
        }
        // The titles are checked one by one, so their order and further entries in the menu do not
        // matter.
        for (const char* expected : {"Move to", "Category", "Dividends", "Reallocate…", "Delete"}) {
            QVERIFY2(titles.contains(QString::fromUtf8(expected)), expected);
        }
        menu->close();
    }

    // One and three are the neighbours of the single count that offers the command, so a check for
    // "two or more" would fail on the last row.
    void reallocateIsOfferedForExactlyTwoHoldings_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("offered");
        QTest::newRow("one holding") << 1 << false;
        QTest::newRow("two holdings") << 2 << true;
        QTest::newRow("three holdings") << 3 << false;
    }
    void reallocateIsOfferedForExactlyTwoHoldings() {
        QFETCH(int, count);
        QFETCH(bool, offered);
        auto investments = page("Investments");
        FolderItemTable* table = investments->table();
        // The last data row needs at least three stocks in the sample. With just two, stockIds(3)
        // would answer two ids and the command would be offered.
        const auto ids = stockIds(static_cast<std::size_t>(count));
        table->selectItems(ids);
        const QRect rect = table->visualRect(table->tableModel().indexOfItem(*ids.begin()));
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                table->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(table->viewport(), &event);
        auto* menu = investments->findChild<QMenu*>(QStringLiteral("itemContextMenu"));
        QVERIFY(menu);
        bool found = false;
        for (const QAction* action : menu->actions()) {
            found = found || action->text() == QStringLiteral("Reallocate…");
        }
        QCOMPARE(found, offered);
        menu->close();
    }

    void threeRowsAndReturnOpenTheChooser() {
        auto investments = page("Investments");
        // The spy is set up before the key press because the signal is expected during it, and its
        // argument is the way to reach the chooser widget.
        QSignalSpy chooser(investments.get(), &FolderPage::chooserShown);
        investments->table()->selectItems(stockIds(3));
        QTest::keyClick(investments->table(), Qt::Key_Return);
        QCOMPARE(chooser.count(), 1);
        // The signal's first argument is the chooser itself, which has to hold one row for each of
        // the three selected items.
        QCOMPARE(chooser.first()
                     .first()
                     .value<QWidget*>()
                     ->findChildren<QPushButton*>(QStringLiteral("chooserRow"))
                     .size(),
                 3);
    }

    void deletingThreeItemsConfirmsAndLowersTheSidebarCount() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        const std::string investments = folderIn(document->store(), "Investments");
        FolderPage* page = showFolder(*document, investments);
        QVERIFY(page);
        const int before = sidebarCount(document->window(), "Investments");
        // Ties the sidebar's number to the store before anything is deleted, so that the later
        // drop by three starts from a correct count.
        QCOMPARE(before, static_cast<int>(document->store().itemsIn(investments).size()));
        // Collected here and not with stockIds(), which reads the store made by init() and would
        // give ids from another document.
        std::set<std::string> three;
        for (const Item& item : document->store().itemsIn(investments)) {
            if (item.subtype == ItemSubtype::stock && three.size() < 3) {
                three.insert(item.itemId);
            }
        }
        page->table()->selectItems(three);
        QTest::keyClick(page->table(), Qt::Key_Delete);
        // The box is found right after the key press, so the confirmation must open without a
        // blocking loop.
        auto* box = page->findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Delete 3 items?"));
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("deleteButton")),
                          Qt::LeftButton);
        // The toast is read before settle(), so it must be set while the click is handled. The
        // sidebar count is read only afterwards, once the event loop has run.
        QCOMPARE(document->window().toast().message(),
                 std::optional<std::string>("Deleted 3 items"));
        testing::AppFixture::settle();
        QCOMPARE(sidebarCount(document->window(), "Investments"), before - 3);
        // Deleted ids must leave the selection too, or later commands would act on items that no
        // longer exist.
        QVERIFY(page->selectedItemIds().empty());
    }

    void yieldSortIsKeptAfterClosing() {
        {
            // The page is destroyed at the end of this block. The next one shares nothing with it
            // but the store and the defaults, so the sort has to come from there.
            auto investments = page("Investments");
            QHeaderView* header = investments->table()->header();
            const int yield = columnIndex(*investments->table(), FolderColumn::yield);
            QVERIFY(yield >= 0);
            // Clicks 10 pixels right of the section's left edge, in viewport coordinates, to keep
            // clear of the border, where a header can take a press as the start of a resize.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(yield) + 10, 5));
        }
        auto again = page("Investments");
        QCOMPARE(again->data().customization.sortColumn, std::optional(FolderColumn::yield));
        // The column's position is looked up again on the new page, as the indicator names a
        // section number and not a column.
        QCOMPARE(again->table()->header()->sortIndicatorSection(),
                 columnIndex(*again->table(), FolderColumn::yield));
        // Rows follow the yield, smallest first, within each section.
        for (const auto& section : again->table()->tableModel().view().sections) {
            // The yields are worked out again from the stored items, without quotes and on the
            // same clock, so the order is checked against figures and not against the text in the
            // cells.
            std::vector<InvestmentRow> rows;
            for (const auto& row : section.rows) {
                rows.push_back(
                    InvestmentRow::make(*m_sample.store->item(row.itemId),
                                        {*m_sample.store, FolderQuotes::none(),
                                         MonthQuarterYear::Column::monthly, Day::today(*m_clock)}));
            }
            // Equal neighbours pass: 1, 2, 2 is sorted and 2, 1 is not. Sections with no row or a
            // single one pass too.
            QVERIFY(std::is_sorted(rows.begin(), rows.end(),
                                   [](const auto& a, const auto& b) { return a.yield < b.yield; }));
        }
    }

    // A new user restyles a folder from the sidebar: the symbol found by searching "car", a green
    // swatch; after Save the sidebar row draws the car in green.
    void aSymbolFoundBySearchAndASwatchRestyleTheFolder() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        DocumentWindow& window = document->window();
        window.resize(1000, 700);
        window.show();
        testing::AppFixture::settle();
        FolderEditorSheet* sheet = openSidebarSettings(window, "Accounts");
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY2(sheet->findChildren<QComboBox*>().isEmpty(), "no code names in combo boxes");

        auto* symbolField = sheet->findChild<SymbolPickerField*>(QStringLiteral("folderSymbol"));
        QVERIFY(symbolField);
        // The picker is searched for after this click, which is what opens it.
        QTest::mouseClick(symbolField, Qt::LeftButton);
        auto* picker = symbolField->findChild<SymbolPicker*>();
        QVERIFY(picker && picker->isVisible());
        QTest::keyClicks(picker->searchField(), QStringLiteral("car"));
        // Read after the typing, so it lists the search results and no longer the full set of
        // symbols.
        const auto& shown = picker->shownSymbols();
        const auto car = std::find(shown.begin(), shown.end(), SymbolSetting::car);
        QVERIFY(car != shown.end());
        QVERIFY2(shown.size() < 20, "the search narrows the grid");
        // Cells and shown symbols run in the same order, so the place of the car in the results is
        // also the place of its cell: fourth in the list means cells()[3].
        QTest::mouseClick(picker->cells()[static_cast<std::size_t>(car - shown.begin())],
                          Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(symbolField->selection(), SymbolSetting::car);

        auto* colorField = sheet->findChild<ColorPickerField*>(QStringLiteral("folderColor"));
        QVERIFY(colorField);
        // Opened with the space bar where the symbol field was clicked, so one test covers both
        // ways to open a picker.
        QTest::keyClick(colorField, Qt::Key_Space);
        auto* grid = colorField->findChild<ColorPickerGrid*>();
        QVERIFY(grid && grid->isVisible());
        QAbstractButton* green = nullptr;
        for (QAbstractButton* swatch : grid->swatches()) {
            // The tooltip is the name a person sees on a swatch. Without a match the pointer stays
            // null and the check after the loop stops the test.
            if (swatch->toolTip() == QStringLiteral("Green")) {
                green = swatch;
            }
        }
        QVERIFY(green);
        QTest::mouseClick(green, Qt::LeftButton);
        testing::AppFixture::settle();
        // The symbol is tinted as soon as the swatch is clicked, before Save is pressed.
        QCOMPARE(symbolField->tint(), qColorOf(ColorSetting::green));

        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("saveFolderButton")),
                          Qt::LeftButton);
        testing::AppFixture::settle();
        const auto folder = document->store().folder(folderIn(document->store(), "Accounts"));
        QCOMPARE(folder->symbol, SymbolSetting::car);
        QCOMPARE(folder->color, ColorSetting::green);
        QListWidgetItem* row = sidebarRow(window, "Accounts");
        QVERIFY(row);
        // The sidebar takes its colours from ShellPalette, while the field in the sheet was
        // compared with qColorOf(), so the expected icon is built with the palette's green.
        const QIcon expected =
            symbolIcon(sf(SymbolSetting::car), ShellPalette::color(ColorSetting::green));
        // Two icons cannot be compared by content, so both are drawn at 16 pixels and their images
        // compared pixel by pixel.
        QCOMPARE(row->icon().pixmap(16).toImage(), expected.pixmap(16).toImage());
    }

    // Folder settings opened from the sidebar keep the folder's stored layout, columns and sort.
    void sidebarSettingsKeepTheStoredViewSettings() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        DocumentWindow& window = document->window();
        window.resize(1000, 700);
        window.show();
        const std::string investments = folderIn(document->store(), "Investments");
        // Layout, hidden column, sort column and direction are all set to something chosen here,
        // so a sheet that saved a fresh customization over them would change the stored text.
        FolderCustomization stored;
        stored.displayMode = FolderDisplayMode::card;
        stored.hiddenColumns = {FolderColumn::price};
        stored.sortColumn = FolderColumn::value;
        stored.sortAscending = true;
        stored.save(app.defaults(), investments);
        // Taken as raw text after saving, so the comparison at the end covers each stored field
        // without naming them.
        const auto before = app.defaults().string("folderCustomization." + investments);
        testing::AppFixture::settle();

        FolderEditorSheet* sheet = openSidebarSettings(window, "Investments");
        QVERIFY(sheet);
        sheet->findChild<QLineEdit*>(QStringLiteral("folderName"))
            ->setText(QStringLiteral("Brokerage"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("saveFolderButton")),
                          Qt::LeftButton);
        testing::AppFixture::settle();
        // The new name shows that Save really went through; without this check, settings left
        // alone by a failed save would pass as kept.
        QCOMPARE(document->store().folder(investments)->name, std::string("Brokerage"));
        QCOMPARE(app.defaults().string("folderCustomization." + investments), before);
    }

    // Tag groups open with their header bar: the tag's badge and name, the total named for what it
    // is, and the allocation; the card grid names its recurring total, so the two never read alike.
    void groupHeadersShowBadgesAndNameTheirFigures() {
        auto investments = page("Investments");
        FolderItemTable* table = investments->table();
        QVERIFY(table);
        int headers = 0;
        for (const auto& section : table->tableModel().view().sections) {
            // Sections without a header have no bar to look up, so they are left out of the count
            // as well.
            if (!section.hasHeader) {
                continue;
            }
            ++headers;
            // The cast gives null both for a missing bar and for one of another type, and the
            // message then names the section by its title.
            auto* bar = qobject_cast<TagGroupSectionHeader*>(table->groupHeader(section.id));
            QVERIFY2(bar, section.title.c_str());
            QVERIFY(bar->isVisible());
            // One badge for each tag, so a section that stands for two tags has to show two.
            QCOMPARE(bar->findChildren<TagIconBadge*>().size(), qsizetype(section.tags.size()));
            QCOMPARE(bar->marketValueLabel()->text(), QString::fromStdString(section.valueText));
            QCOMPARE(bar->valueCaptionLabel()->text(), QStringLiteral("market value"));
            QVERIFY(bar->allocationLabel()->text().endsWith(QLatin1Char('%')));
        }
        QVERIFY2(headers >= 3, "the sample's investments are grouped by three tags");

        investments->setDisplayMode(FolderDisplayMode::card);
        FolderCardGrid* grid = investments->cardGrid();
        QWidget* tech = nullptr;
        // The table's model is still read after the switch to cards, as the grid finds its headers
        // by the same section ids.
        for (const auto& section : table->tableModel().view().sections) {
            // The assignment inside the condition is meant: the loop stops at the first headed
            // section for which the grid has a bar, and the pointer stays null if there is none.
            // The cast below passes a null on, and the check after it fails.
            if (section.hasHeader && (tech = grid->groupHeader(section.id))) {
                break;
            }
        }
        auto* cardBar = qobject_cast<GroupSectionHeader*>(tech);
        QVERIFY(cardBar && cardBar->isVisible());
        QCOMPARE(cardBar->valueCaptionLabel()->text(), QStringLiteral("monthly"));
    }

    // Arrow keys walk the card grid, and the scroll area follows the selected card.
    void arrowKeysScrollTheSelectedCardIntoView() {
        auto expenses = page("Expenses");
        expenses->setDisplayMode(FolderDisplayMode::card);
        // Made small on purpose, so that the cards do not all fit and the grid has to scroll.
        expenses->resize(700, 400);
        testing::AppFixture::settle();
        FolderCardGrid* grid = expenses->cardGrid();
        auto* scroll = expenses->findChild<QScrollArea*>();
        QVERIFY(grid && scroll);
        const auto order = grid->itemIdsInDisplayOrder();
        // More than twelve cards leave room for the ten key presses that follow.
        QVERIFY(order.size() > 12);
        // The click gives the arrow keys a card to start from; the keys themselves go to the grid.
        QTest::mouseClick(grid->card(order.front()), Qt::LeftButton);
        for (int step = 0; step < 10; ++step) {
            QTest::keyClick(grid, Qt::Key_Down);
        }
        const std::string selected = *grid->selection().begin();
        QVERIFY(selected != order.front());
        QWidget* card = grid->card(selected);
        // The card's place is mapped to the viewport, so scrolling is already taken into account.
        // The whole card must lie inside: a top edge at -5 would fail, even with most of the card
        // visible.
        const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), "the selected card is in view");
        // Rules out a pass in which the selected card was in view from the start and nothing
        // scrolled.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    // A group-by choice shows in the open View Options at once, and the popup stays open.
    void viewOptionsShowAGroupByChangeAtOnce() {
        auto expenses = page("Expenses");
        expenses->header()->showViewOptions();
        FolderViewOptions* options = expenses->header()->viewOptions();
        QVERIFY(options && options->isVisible());
        QList<QPushButton*> rows;
        for (QPushButton* button : options->findChildren<QPushButton*>()) {
            // The rows are told by the prefix of their object names, so the test does not depend
            // on which groupings the folder offers.
            if (button->objectName().startsWith(QStringLiteral("groupBy."))) {
                rows << button;
            }
        }
        QVERIFY(!rows.isEmpty());
        QPushButton* row = rows.front();
        const QString before = row->text();
        const auto groupsBefore = expenses->table()->tableModel().view().sections.size();
        QTest::mouseClick(row, Qt::LeftButton);
        testing::AppFixture::settle();
        // The same address means that the popup was updated in place and not closed and built
        // again. The row is used again below, so its button has to survive the change as well.
        QCOMPARE(expenses->header()->viewOptions(), options);
        QVERIFY(options->isVisible());
        QVERIFY2(row->text() != before, qPrintable(before));
        // The number of sections shows that the table was regrouped and that not just the text in
        // the popup changed.
        QVERIFY(expenses->table()->tableModel().view().sections.size() != groupsBefore);
        // A second click on the same row has to undo the first, which brings back the text it
        // started with.
        QTest::mouseClick(row, Qt::LeftButton);
        testing::AppFixture::settle();
        QCOMPARE(row->text(), before);
    }
};

TALLYFERN_WIDGET_TEST(SampleFolderFlowTest)

} // namespace tallyfern::ui

#include "SampleFolderFlowTest.moc"
