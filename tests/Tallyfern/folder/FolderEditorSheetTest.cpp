/*
 * Drives the folder editor sheet and the folder page through real widgets, using mouse clicks, key
 * presses and lookups by object name. Qt Test runs init before each test slot, which rebuilds a
 * store with two folders and five items and resets the counters. Widgets reach that state through
 * services(), and the tests then check the store, the defaults or the recorded callbacks.
 * m_changes counts document changes, so a test can tell one combined edit from several.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Taxes/TaxProfile.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/TaxStatusInfo.h"
#include "Tallyfern/folder/FolderCard.h"
#include "Tallyfern/folder/FolderCardGrid.h"
#include "Tallyfern/folder/FolderEditorSheet.h"
#include "Tallyfern/folder/FolderPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tallyfern::ui {

// The folder editor sheet and the card grid, driven as a person would.
class FolderEditorSheetTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<ScenarioStore> m_store;
    std::unique_ptr<MemoryDefaults> m_defaults;
    int m_changes = 0;
    bool m_folderLocked = false;
    std::vector<std::string> m_opened;

    // Hands out raw pointers to the fixture's members, so a sheet or page must not outlive the
    // test that made it; init replaces those objects. The two callbacks capture the fixture, so
    // the lock is read whenever it is asked for, not fixed when the services are made.
    FolderPageServices services() {
        FolderPageServices result;
        result.store = m_store.get();
        result.defaults = m_defaults.get();
        result.clock = m_clock.get();
        result.isFolderLocked = [this](const Folder&) { return m_folderLocked; };
        result.openItem = [this](const Item& item) { m_opened.push_back(item.itemId); };
        return result;
    }

    static Item item(const char* id, const char* folderId, ItemSubtype subtype) {
        Item result = Item::make(folderId, id, subtype);
        // Replaces the id with a fixed one, so that tests can name items such as s2 directly.
        result.itemId = id;
        return result;
    }

private slots:
    void init() {
        m_clock = std::make_shared<FakeClock>(Instant{732196800.0});
        // Fresh defaults for each test, or a column hidden by one would still be hidden in the
        // next.
        m_defaults = std::make_unique<MemoryDefaults>();
        m_folderLocked = false;
        m_opened.clear();
        ScenarioInfo info("scenario", "Finances", Currency::USD);
        info.taxProfile = TaxProfile::us(USTaxProfile{});
        Scenario scenario(info, {}, {}, {}, {});
        Folder investments;
        investments.folderId = "inv";
        investments.name = "Investments";
        Folder savings;
        savings.folderId = "sav";
        savings.name = "Savings";
        // The highest order in the fixture; the new folder test expects 5 because of it.
        savings.sortOrder = 4;
        scenario.folders = {investments, savings};
        scenario.items = {
            item("a", "inv", ItemSubtype::stock), item("b", "inv", ItemSubtype::stock),
            item("c", "inv", ItemSubtype::stock), item("s1", "sav", ItemSubtype::savings),
            item("s2", "sav", ItemSubtype::checking)};
        m_store = ScenarioStore::create(scenario, m_clock);
        m_changes = 0;
        // Installed after the store has been created, so building the scenario is not counted as a
        // change.
        m_store->setDocumentChangeHandler([this] { ++m_changes; });
    }

    void aColumnTurnedOffStaysOffAfterCancel() {
        FolderEditorSheet sheet(services(), FolderEditorState::forFolder(
                                                *m_store->folder("inv"),
                                                FolderColumns::forItemType(ItemType::investment),
                                                FolderCustomization{}));
        sheet.show();
        sheet.selectTab(FolderEditorTab::columns);
        auto* off = sheet.findChild<QPushButton*>(QStringLiteral("column.price.off"));
        QVERIFY(off);
        QVERIFY2(!sheet.findChild<QPushButton*>(QStringLiteral("column.name.off")),
                 "always-visible columns cannot be turned off");
        // The click alone has to write the setting. The sheet is then rejected, and the value is
        // read back from the defaults, so Cancel does not undo a column choice.
        QTest::mouseClick(off, Qt::LeftButton);
        sheet.reject();
        const auto stored = FolderCustomization::load(*m_defaults, "inv", {}, ItemType::investment);
        QCOMPARE(stored.hiddenColumns, std::set<FolderColumn>{FolderColumn::price});
    }

    void newFolderNeedsANameAndTakesTheChosenItems() {
        FolderEditorSheet sheet(services(), FolderEditorState::forNewFolder({"a", "b"}));
        // The spy has to be connected before Create is clicked, or it would miss the signal.
        QSignalSpy created(&sheet, &FolderEditorSheet::folderCreated);
        sheet.show();
        auto* name = sheet.findChild<QLineEdit*>(QStringLiteral("folderName"));
        auto* save = sheet.findChild<QPushButton*>(QStringLiteral("saveFolderButton"));
        QCOMPARE(save->text(), QStringLiteral("Create"));
        QTest::keyClicks(name, QStringLiteral("   "));
        // Spaces alone do not count as a name. The name is also trimmed when saved: "  Brokerage "
        // is stored as "Brokerage".
        QVERIFY(!save->isEnabled());
        name->setText(QStringLiteral("  Brokerage "));
        QVERIFY(save->isEnabled());
        m_changes = 0;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(created.count(), 1);
        // The signal carries the new folder's id, the only way here to find the folder, since the
        // id is not known in advance.
        const auto id = created.first().first().value<std::string>();
        const auto folder = m_store->folder(id);
        QVERIFY(folder.has_value());
        QCOMPARE(folder->name, std::string("Brokerage"));
        // One more than the 4 of the savings folder, which puts the new folder last.
        QCOMPARE(folder->sortOrder, 5.0);
        // Named like the Investments template.
        QCOMPARE(folder->symbol, SymbolSetting::chart);
        // Items a and b have moved here out of the investments folder, while c was not chosen.
        QCOMPARE(m_store->itemsIn(id).size(), std::size_t(2));
        // Creating the folder and moving two items into it has to reach the document as a single
        // change.
        QCOMPARE(m_changes, 1);
    }

    void bulkTaxChangeIsOneChangeAndLockedFoldersOfferNone() {
        {
            FolderEditorSheet sheet(services(),
                                    FolderEditorState::forFolder(*m_store->folder("sav"), {}, {}));
            sheet.show();
            sheet.selectTab(FolderEditorTab::taxStatus);
            QVERIFY(sheet.findChild<QPushButton*>(QStringLiteral("deleteFolderButton")));
            auto* advantaged =
                sheet.findChild<QPushButton*>(QStringLiteral("taxStatus.Tax-Advantaged"));
            QVERIFY(advantaged);
            QTest::mouseClick(advantaged, Qt::LeftButton);
            // Choosing a status only asks. The box is looked up right after the click, so it must
            // open without blocking: a nested event loop would keep mouseClick from returning.
            auto* box = sheet.findChild<QMessageBox*>(QStringLiteral("bulkTaxConfirmation"));
            QVERIFY(box);
            QCOMPARE(box->informativeText(),
                     QStringLiteral("This will change the tax status of 2 items in this folder "
                                    "to \"Tax-Advantaged\"."));
            // Reset just before confirming, so that the count covers the bulk edit alone: two
            // items altered, one change.
            m_changes = 0;
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("applyTaxStatus")),
                              Qt::LeftButton);
            QCOMPARE(m_changes, 1);
            QCOMPARE(m_store->item("s2")->taxStatus, AccountTaxStatus::taxAdvantaged);
        }
        // Set before the second sheet is built. When the folder is locked, the delete and tax
        // status buttons are absent, not merely disabled.
        m_folderLocked = true;
        FolderEditorSheet locked(services(),
                                 FolderEditorState::forFolder(*m_store->folder("sav"), {}, {}));
        locked.show();
        locked.selectTab(FolderEditorTab::taxStatus);
        QVERIFY(!locked.findChild<QPushButton*>(QStringLiteral("deleteFolderButton")));
        QVERIFY(!locked.findChild<QPushButton*>(QStringLiteral("taxStatus.Standard")));
    }

    // Without a tax profile the tab holds only the hint; setting one up shows the summary at once.
    void theTaxTabFollowsTheTaxProfile() {
        ScenarioInfo info = m_store->scenario();
        info.taxProfile.reset();
        // The profile is removed before the sheet exists, so the sheet opens in the state without
        // one.
        m_store->updateScenario(info);
        FolderEditorSheet sheet(services(),
                                FolderEditorState::forFolder(*m_store->folder("sav"), {}, {}));
        sheet.show();
        sheet.selectTab(FolderEditorTab::taxStatus);
        auto* hint = sheet.findChild<TaxStatusInfo*>(QStringLiteral("taxStatusInfo"));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(!sheet.findChild<QLabel*>(QStringLiteral("taxStatusSummary")));

        info.taxProfile = TaxProfile::us(USTaxProfile{});
        m_store->updateScenario(info);
        QCoreApplication::processEvents(); // the queued refresh
        QCoreApplication::processEvents(); // the new rows show
        // This is the pointer taken before the refresh, so the tab must hide the hint and keep the
        // widget; deleting it would leave the pointer dangling.
        QVERIFY(!hint->isVisible());
        // Looked up only now, because the label did not exist before the profile was set.
        auto* summary = sheet.findChild<QLabel*>(QStringLiteral("taxStatusSummary"));
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->text(), QStringLiteral("Standard"));
    }

    // Return in the delete question keeps the folder; only the destructive button deletes.
    void deleteFolderQuestionDefaultsToCancel() {
        FolderEditorSheet sheet(services(),
                                FolderEditorState::forFolder(*m_store->folder("sav"), {}, {}));
        sheet.show();
        // Clicks Delete and returns the question, or null if none is visible. Checking visibility
        // keeps a box that was closed but not yet deleted from passing as a new one.
        const auto ask = [&] {
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("deleteFolderButton")),
                              Qt::LeftButton);
            auto* box = sheet.findChild<QMessageBox*>(QStringLiteral("deleteFolderConfirmation"));
            return box && box->isVisible() ? box : nullptr;
        };
        QMessageBox* box = ask();
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        QTest::keyClick(box, Qt::Key_Return);
        // Deferred deletions normally wait for control to return to an event loop, which does not
        // happen inside a test function. Delivering them here removes the answered box, so the
        // second ask cannot find it under the same object name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_store->folder("sav"));
        QCOMPARE(m_changes, 0);

        box = ask();
        QVERIFY(box);
        QPushButton* remove = nullptr;
        // The button is found by its label, so changing that wording means changing it here too.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Delete Folder and All Contents")) {
                remove = qobject_cast<QPushButton*>(button);
            }
        }
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(!m_store->folder("sav"));
    }

    // The notes field shows three lines when empty and grows to six, then scrolls.
    void notesGrowFromThreeToSixLines() {
        FolderEditorSheet sheet(services(), FolderEditorState::forNewFolder({}));
        sheet.show();
        auto* notes = sheet.findChild<QPlainTextEdit*>(QStringLiteral("folderNotes"));
        QVERIFY(notes);
        // Measured from the field's own font, so the expected heights hold whatever font the
        // machine uses.
        const int line = notes->fontMetrics().lineSpacing();
        const int empty = notes->height();
        notes->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
        const int five = notes->height();
        // The empty field already has room for three lines, so five lines add two.
        QCOMPARE(five - empty, 2 * line);
        notes->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        // Nine lines would need six more than the empty field, but growth stops at six lines in
        // total, which is three more.
        QCOMPARE(notes->height() - empty, 3 * line);
    }

    void cardsSelectByClickAndKeysAndOpenOnReturn() {
        FolderPage page(services(), "sav");
        page.setDisplayMode(FolderDisplayMode::card);
        page.resize(900, 600);
        page.show();
        FolderCardGrid* grid = page.cardGrid();
        // The order is taken from the grid, so the test does not depend on how the cards are
        // sorted.
        const auto order = grid->itemIdsInDisplayOrder();
        QCOMPARE(order.size(), std::size_t(2));
        QTest::mouseClick(grid->card(order[0]), Qt::LeftButton);
        QCOMPARE(page.selectedItemIds(), std::set<std::string>{order[0]});
        // Control-click toggles one card and leaves the rest: here it adds the second card, and
        // below it removes the first.
        QTest::mouseClick(grid->card(order[1]), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(page.selectedItemIds().size(), std::size_t(2));
        QTest::mouseClick(grid->card(order[0]), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(page.selectedItemIds(), std::set<std::string>{order[1]});
        // The keys go to the grid, not to a card. Left moves from the second card to the first and
        // replaces the selection instead of extending it.
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(page.selectedItemIds(), std::set<std::string>{order[0]});
        QTest::keyClick(grid, Qt::Key_Return);
        // Filled by the openItem callback from services(). One entry shows that the earlier clicks
        // opened nothing and that Return opened the selected card once.
        QCOMPARE(m_opened, std::vector<std::string>{order[0]});
    }
};

// The class is declared in a source file, so its generated moc code has to be included below. Qt
// Test finds the private slots through that meta-object.
TALLYFERN_WIDGET_TEST(FolderEditorSheetTest)

} // namespace tallyfern::ui

#include "FolderEditorSheetTest.moc"
