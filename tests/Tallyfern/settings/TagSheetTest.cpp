// A new user's flows through the tag sheet on the sample household: owners added, renamed,
// re-iconned, recoloured and deleted; category tags added from the menu and on a subtype's page,
// reordered by dragging, and given a symbol from their name; a rename onto another tag's name in
// other letter case refused.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/settings/TagDetailEditor.h"
#include "Tallyfern/settings/TagSheet.h"
#include "Tallyfern/settings/logic/TagLists.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;

// Works through the tag sheet's lists and its detail editor, and reads the document store after
// the edits to see what was saved. Edits reach the store while the editor is open, so many checks
// come straight after a keystroke or click. Choosing a symbol from an automatic tag's name is
// different: it waits until the editor is left by goBack() or accept(). Tags are followed by id,
// since names, icons and positions change during a test. Rows, pages and editors are reached
// through the sheet, which has to be open first.
class TagSheetTest : public testing::WindowFlowTest {
    Q_OBJECT

private:
    // Gives null if the menu entry can't be run or no sheet has this object name, so callers check
    // the result before using it.
    ui::TagSheet* openTags() {
        if (!m_driver->runMenu(QStringLiteral("Tallyfern/Tags…"))) {
            return nullptr;
        }
        return m_window->findChild<ui::TagSheet*>(QStringLiteral("tagSheet"));
    }

    // Returns a copy of the tag as the store holds it at the time of the call. Checks therefore
    // have to call it again after an edit, and nullopt is how a deleted tag shows.
    std::optional<Tag> tag(const std::string& id) {
        for (const Tag& each : store().tags()) {
            if (each.tagId == id) {
                return each;
            }
        }
        return std::nullopt;
    }

    // The buttons belong to the widget placed on the row, not to the list item, so they are
    // searched by object name inside that widget. Null comes back for a row without a widget.
    static QToolButton* rowButton(QListWidget* list, int row, const char* name) {
        QWidget* widget = list->itemWidget(list->item(row));
        return widget ? widget->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    void cleanup() { closeWindow(); }

    void anOwnerIsCreatedRenamedReIconnedRecolouredAndDeleted() {
        ui::TagSheet* sheet = openTags();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->tab(), ui::TagSheet::Tab::categories);
        sheet->segments()->setCurrentIndex(1);
        ui::TagListPage* owners = sheet->ownerList();
        // The empty state shows that the sample household starts without owners, which the single
        // row expected later depends on.
        QVERIFY(owners->emptyState()->isVisible());

        QTest::mouseClick(owners->emptyState()->findChild<QPushButton*>(
                              QStringLiteral("addFirstOwner")),
                          Qt::LeftButton);
        ui::TagDetailEditor* editor = sheet->editor();
        QVERIFY(editor && editor->isVisible());
        // The tag is already in the store under a placeholder name before anything is typed. The
        // id is kept because the name is about to change.
        const std::string id = editor->tag().tagId;
        QCOMPARE(tag(id)->name, std::string("New Tag"));
        QVERIFY(tag(id)->kind == TagKind::people());

        // Selecting the text first makes the typing replace "New Tag" instead of adding to it.
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Alex"));
        QCOMPARE(tag(id)->name, std::string("Alex"));
        // "Letter" is not offered for a tag without a letter icon. The test that starts with a
        // letter icon counts three segments.
        QCOMPARE(editor->styleSegments()->count(), 2); // "Auto", "Symbol"
        // The style follows the keyboard as it follows clicks.
        editor->styleSegments()->setFocus();
        QTest::keyClick(editor->styleSegments(), Qt::Key_Right);
        // Moving from "Auto" to "Symbol" stores a bookmark straight away, so the tag has a symbol
        // before one is picked.
        QCOMPARE(tag(id)->icon, TagIcon::symbol(SymbolSetting::bookmark));
        ui::SymbolPicker* picker = editor->symbolField()->openPicker();
        QVERIFY(picker);
        picker->searchField()->setText(QStringLiteral("car"));
        QVERIFY(!picker->cells().empty());
        // Read before the click, so the expected symbol does not depend on the picker's state
        // afterwards. The first cell is taken to show the first listed symbol.
        const SymbolSetting chosen = picker->shownSymbols().front();
        picker->cells().front()->click();
        testing::AppFixture::settle();
        QCOMPARE(tag(id)->icon, TagIcon::symbol(chosen));
        ui::ColorPickerGrid* grid = sheet->editor()->colorField()->openGrid();
        QVERIFY(grid);
        grid->swatches().at(4)->click();
        testing::AppFixture::settle();
        // The colour is compared with the field's own selection, not a fixed name, so the palette
        // may be rearranged. The check against blue shows that the click changed something, which
        // needs the swatch at index 4 to be another colour.
        QVERIFY(tag(id)->color != ColorSetting::blue);
        QCOMPARE(tag(id)->color, sheet->editor()->colorField()->selection());

        sheet->goBack();
        testing::AppFixture::settle();
        QVERIFY(owners->list()->isVisible());
        QCOMPARE(owners->rowIds(), std::vector<std::string>{id});

        QTest::mouseClick(rowButton(owners->list(), 0, "delete"), Qt::LeftButton);
        QMessageBox* confirm = sheet->deleteConfirmation();
        QVERIFY(confirm && confirm->isVisible());
        QCOMPARE(confirm->text(), QStringLiteral("Delete \"Alex\"?"));
        testing::buttonTitled(confirm, QStringLiteral("Cancel"))->click();
        testing::AppFixture::settle();
        // Cancel must leave the tag in the store. The second click on the row's button then has to
        // bring up a new confirmation.
        QVERIFY(tag(id));
        QTest::mouseClick(rowButton(owners->list(), 0, "delete"), Qt::LeftButton);
        testing::buttonTitled(sheet->deleteConfirmation(), QStringLiteral("Delete"))->click();
        testing::AppFixture::settle();
        QVERIFY(!tag(id));
        QVERIFY(owners->emptyState()->isVisible());
    }

    // The tab switch is the app's one segmented control, and it stays where it is while the
    // Owners tab shows its Add button beside it.
    void theTabSwitchStaysPutBetweenTabs() {
        ui::TagSheet* sheet = openTags();
        QVERIFY(sheet && sheet->isVisible());
        ui::SegmentedControl* segments = sheet->segments();
        QCOMPARE(segments->count(), 2);
        QCOMPARE(segments->caption(0), QStringLiteral("Categories"));
        QCOMPARE(segments->caption(1), QStringLiteral("Owners"));
        // Mapped to the sheet's coordinates, so a shift of a container between the sheet and the
        // control shows up as well. The size is kept too, to notice stretching.
        const QRect categories(segments->mapTo(sheet, QPoint()), segments->size());
        QTest::mouseClick(segments->segment(1), Qt::LeftButton);
        QCOMPARE(sheet->tab(), ui::TagSheet::Tab::owners);
        QTRY_VERIFY(sheet->findChild<QPushButton*>(QStringLiteral("addOwner"))->isVisible());
        // Lets pending layout work run before measuring; otherwise the old position could be read
        // and a jump missed.
        QApplication::processEvents();
        QCOMPARE(QRect(segments->mapTo(sheet, QPoint()), segments->size()), categories);
        // Centred on the sheet.
        QVERIFY(qAbs(categories.center().x() - sheet->width() / 2) <= 1);
    }

    void aLetterIconTakesTwoTypedLettersAndFollowsRenames() {
        // The letter icon is set directly in the store because the editor offers no "Letter" style
        // to a tag without one. This has to come before the editor opens on the tag.
        const std::string id = store().createTag(TagKind::people());
        Tag lettered = *tag(id);
        lettered.icon = TagIcon::letter("XY");
        store().updateTag(lettered);
        ui::TagSheet* sheet = openTags();
        QVERIFY(sheet);
        sheet->editTag(id);
        ui::TagDetailEditor* editor = sheet->editor();
        QCOMPARE(editor->styleSegments()->count(), 3); // "Auto", "Letter", "Symbol"
        QVERIFY(editor->letterField()->isVisible());
        QCOMPARE(editor->letterField()->text(), QStringLiteral("XY"));
        editor->letterField()->selectAll();
        QTest::keyClicks(editor->letterField(), QStringLiteral("abc"));
        // Of "abc" the first two letters are kept in upper case and the c is dropped. The field
        // shows the stored form, not what was typed.
        QCOMPARE(tag(id)->icon, TagIcon::letter("AB"));
        QCOMPARE(editor->letterField()->text(), QStringLiteral("AB"));
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Budget"));
        // A rename replaces the chosen letters: "AB" gives way to the single initial of "Budget".
        QCOMPARE(tag(id)->icon, TagIcon::letter("B"));
        QCOMPARE(editor->letterField()->text(), QStringLiteral("B"));
    }

    void categoryTagsAreAddedReorderedAndGivenASymbolFromTheirName() {
        ui::TagSheet* sheet = openTags();
        QVERIFY(sheet);
        QMenu* menu = sheet->addTagsMenuButton()->menu();
        const auto addable = TagLists::addableSubtypes(store().tags());
        QCOMPARE(menu->actions().size(), static_cast<qsizetype>(addable.size()));
        QAction* rental = nullptr;
        // An action matches by its label or by the subtype number in its data.
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Rental Income") ||
                action->data().toInt() == static_cast<int>(ItemSubtype::rental)) {
                rental = action;
            }
        }
        QVERIFY(rental);
        rental->trigger();
        testing::AppFixture::settle();
        // The order of the two conditions matters. A menu rebuilt after the trigger may have
        // deleted the action, so the pointer is used only if the menu still contains it;
        // contains() merely compares addresses.
        QVERIFY(!menu->actions().contains(rental) ||
                rental->data().toInt() != static_cast<int>(ItemSubtype::rental));
        QCOMPARE(TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::rental))
                     .size(),
                 std::size_t{1});

        // The stock page: drag the last tag to the top; only the stock tags move.
        const auto before = TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::stock));
        QVERIFY(before.size() >= 2);
        // Whole tags are kept here, so the comparison after the move notices a changed order or a
        // changed field among the rental tags.
        const auto rentalBefore =
            TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::rental));
        sheet->openSubtype(ItemSubtype::stock);
        ui::TagListPage* page = sheet->subtypePage();
        QVERIFY(page && page->isVisible());
        const int last = page->list()->count() - 1;
        // Moves the row through the list's model instead of imitating a mouse drag. Row 0 as the
        // destination means before the first row, so A, B, C becomes C, A, B: the old last tag
        // leads and the old first one is second.
        QVERIFY(page->list()->model()->moveRow(QModelIndex(), last, QModelIndex(), 0));
        testing::AppFixture::settle();
        const auto after = TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::stock));
        QCOMPARE(after.front().tagId, before.back().tagId);
        QCOMPARE(after[1].tagId, before.front().tagId);
        QCOMPARE(page->rowIds().front(), before.back().tagId);
        QCOMPARE(TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::rental)),
                 rentalBefore);

        // "Add Tag" opens the editor; an automatic "Oil & Gas" leaves it with its symbol.
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("addTag")), Qt::LeftButton);
        ui::TagDetailEditor* editor = sheet->editor();
        QVERIFY(editor && editor->isVisible());
        const std::string id = editor->tag().tagId;
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Oil & Gas"));
        // The icon stays automatic while the name is being typed. Choosing a symbol on each
        // keystroke would fix one from a half-typed name.
        QCOMPARE(tag(id)->icon, TagIcon::automatic());
        sheet->goBack();
        testing::AppFixture::settle();
        QCOMPARE(tag(id)->icon, TagIcon::symbol(SymbolSetting::powerplug));
        // A new tag goes to the end of its subtype's list.
        QCOMPARE(page->rowIds().back(), id);

        // "Done" with the editor open is leaving it too.
        sheet->openSubtype(ItemSubtype::expense);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("addTag")), Qt::LeftButton);
        // The id is read while the editor is open, because accept() closes the sheet and the check
        // afterwards goes to the store alone.
        const std::string expenseId = sheet->editor()->tag().tagId;
        sheet->editor()->nameField()->selectAll();
        QTest::keyClicks(sheet->editor()->nameField(), QStringLiteral("Car Insurance"));
        sheet->accept();
        testing::AppFixture::settle();
        QCOMPARE(tag(expenseId)->icon, TagIcon::symbol(SymbolSetting::car));
    }

    void aRenameOntoAnotherTagsNameInOtherCaseIsRefused() {
        ui::TagSheet* sheet = openTags();
        QVERIFY(sheet);
        sheet->openSubtype(ItemSubtype::expense);
        ui::TagListPage* page = sheet->subtypePage();
        QVERIFY(page);
        const auto expenses =
            TagLists::tagsOfKind(store().tags(), TagKind::category(ItemSubtype::expense));
        // The iterator points into the local copy of the tags, so it stays valid while the store
        // changes. Its name remains "Housing" even when the stored tag is renamed, which is why
        // later checks use its id.
        const auto housing = std::find_if(expenses.begin(), expenses.end(),
                                          [](const Tag& t) { return t.name == "Housing"; });
        QVERIFY(housing != expenses.end() &&
                std::any_of(expenses.begin(), expenses.end(),
                            [](const Tag& t) { return t.name == "Food"; }));
        const std::vector<std::string> rows = page->rowIds();
        // The row is found in the ids the page shows, so the click lands on the right line
        // whatever its position in the list.
        const auto row = std::find(rows.begin(), rows.end(), housing->tagId) - rows.begin();
        QTest::mouseClick(rowButton(page->list(), static_cast<int>(row), "edit"), Qt::LeftButton);
        ui::TagDetailEditor* editor = sheet->editor();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(!editor->nameError()->isVisible());
        const std::vector<Tag> before = store().tags();

        // Typed a letter at a time: "FOO" is free and stored, "FOOD" is Food's name.
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("FOOD"));
        testing::AppFixture::settle();
        QCOMPARE(tag(housing->tagId)->name, std::string("FOO"));
        // A refused name stays in the field for the user to correct, while the store keeps the
        // last accepted one. Field and store differ until a free name is entered or the editor is
        // left.
        QCOMPARE(editor->nameField()->text(), QStringLiteral("FOOD"));
        QVERIFY(editor->nameError()->isVisible());
        QCOMPARE(editor->nameError()->text(),
                 QStringLiteral("A tag named \u201cFood\u201d already exists."));
        // Its small red type reads on the sheet, with room for anti-aliasing.
        const QPalette errorPalette = editor->nameError()->palette();
        // Builds opaque colours from Qt's 0 to 1 channels for the contrast calculation; alpha is
        // fixed at 1.
        const auto rgba = [](const QColor& c) { return Rgba{c.redF(), c.greenF(), c.blueF(), 1}; };
        QVERIFY(contrastRatio(rgba(errorPalette.color(QPalette::WindowText)),
                              rgba(errorPalette.color(QPalette::Window))) >=
                kMinimumTextContrast + kAntialiasingMargin);

        // Pasted whole: a free name is stored and the line goes; with spaces around it the name is
        // still Food's. Other edits still go through meanwhile.
        const auto paste = [editor](const QString& text) {
            editor->nameField()->setText(text);
            Q_EMIT editor->nameField()->textEdited(text);
        };
        paste(QStringLiteral("Housing"));
        QCOMPARE(tag(housing->tagId)->name, std::string("Housing"));
        QVERIFY(!editor->nameError()->isVisible());
        paste(QStringLiteral(" food "));
        QVERIFY(editor->nameError()->isVisible());
        QVERIFY(editor->nameError()->isVisible());
        // The colour is changed while the name is refused. That edit must not carry the refused
        // name into the store, nor reset the field or hide the error.
        editor->colorField()->openGrid()->swatches().at(2)->click();
        testing::AppFixture::settle();
        QCOMPARE(editor->nameField()->text(), QStringLiteral(" food "));
        QVERIFY(editor->nameError()->isVisible());
        // Names alone are compared with the earlier snapshot, as the colour was changed on
        // purpose. They match because "Housing" was stored again after "FOO".
        std::vector<std::string> namesBefore;
        std::vector<std::string> namesAfter;
        for (const Tag& t : before) {
            namesBefore.push_back(t.name);
        }
        for (const Tag& t : store().tags()) {
            namesAfter.push_back(t.name);
        }
        QCOMPARE(namesAfter, namesBefore);

        // Leaving puts the stored name back in the field; the list shows it too.
        sheet->goBack();
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Housing"));
        // isHidden() asks whether the line itself was hidden. isVisible() would also be false just
        // because the editor's page is no longer shown, and so would prove nothing here.
        QVERIFY(editor->nameError()->isHidden());
        testing::AppFixture::settle();
        QCOMPARE(tag(housing->tagId)->name, std::string("Housing"));
        QVERIFY(page->isVisible());
    }
};

TALLYFERN_WIDGET_TEST(TagSheetTest)
#include "TagSheetTest.moc"
