// A new user's flows through Tax Setup… on the sample household: a custom system typed in,
// saved, reopened and seen in the dashboard's projection; the United States editor's brackets
// stored in order; the validation alert; rows and sections that delete at once only while they
// hold nothing; unreadable numbers that keep "Done" disabled; the phase-out's reduction field.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/item/DetailWindowDriver.h"

#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/EditGuardPrompt.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/TaxStatusInfo.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"
#include "Tallyfern/taxsettings/DeductionRow.h"
#include "Tallyfern/taxsettings/EditableRowLabel.h"
#include "Tallyfern/taxsettings/InvestmentRuleRowView.h"
#include "Tallyfern/taxsettings/RemovableSectionHeader.h"
#include "Tallyfern/taxsettings/SocialContributionRowView.h"
#include "Tallyfern/taxsettings/StateBracketRow.h"
#include "Tallyfern/taxsettings/TaxCreditRowView.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"
#include "Tallyfern/taxsettings/TaxSheet.h"
#include "Tallyfern/taxsettings/USTaxSettingsView.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace tallyfern;
using custom_tax_form::OptionalPart;

// Drives the tax sheet through its own widgets in a window on a sample document, and compares what
// the fields show, the sheet's working model and the profile in the store. A test opens the sheet
// from the menu, picks a system, which brings up the matching editor, and then types and clicks
// through helpers that let pending events settle. The working model follows the typing at once,
// while the store changes only after "Done" has passed the form's checks and, if locked, the PIN.
// Widgets are looked up again after a sheet closes, because a closed sheet deletes itself and
// takes its editors with it.
class TaxSheetTest : public testing::WindowFlowTest {
    Q_OBJECT

private:
    // Returns null both when the menu entry cannot be run and when no visible sheet results, so a
    // test checks the pointer before using it. The visibility test also keeps a closed sheet that
    // still awaits deletion from passing as the new one.
    ui::TaxSheet* openTaxSetup() {
        if (!m_driver->runMenu(QStringLiteral("Tallyfern/Tax Setup…"))) {
            return nullptr;
        }
        auto* sheet = m_window->findChild<ui::TaxSheet*>(QStringLiteral("taxSheet"));
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    // Picks a system by its exact caption, such as "US" or "Off".
    static void choose(ui::TaxSheet* sheet, const QString& system) {
        const int index = sheet->systemPicker()->findText(system);
        QVERIFY(index >= 0);
        // Setting the index from code does not emit activated, which QComboBox keeps for a choice
        // by the user. Emitting it by hand makes the sheet react as it would to a person.
        sheet->systemPicker()->setCurrentIndex(index);
        emit sheet->systemPicker()->activated(index);
    }

    // Types into a number field as a person does: select what is there, type, leave with Tab.
    static void type(ui::AmountField* field, const QString& text) {
        QVERIFY(field);
        field->setFocus();
        // Without the selection the typed digits would join the text already there, such as the
        // "0" of a new bracket's threshold.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Dropping the focus ends the edit. No Tab key is sent, so the focus does not move on to
        // the next field.
        field->clearFocus();
        testing::AppFixture::settle();
    }

    // Done writes and closes the sheet, which deletes itself once closed: watched through a
    // guard, never touched after the click.
    static bool closesOnDone(ui::TaxSheet* sheet) {
        const QPointer<ui::TaxSheet> open(sheet);
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        testing::AppFixture::settle();
        // Either outcome counts as closed: the guard has become null because the sheet is deleted,
        // or the sheet is hidden and its deletion is still pending.
        return !open || !open->isVisible();
    }

    static void click(QAbstractButton* button) {
        QVERIFY(button);
        // A click on a disabled button does nothing, so the check reports the cause here and not
        // as a puzzling failure further on. Tests also lean on it to prove that a button is
        // enabled.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        testing::AppFixture::settle();
    }

    // The dashboard's yearly income figure and its projection summary, once the window has
    // brought today's items up to date.
    QStringList projectionSummaryRows() {
        m_window->windowState().setSidebarSelection(
            SidebarSelection::dashboard(store().nonFolderDashboards().front().dashboardId));
        // Each round fires due timers, then runs background work, then the main queue, so that
        // results handed back by the background are delivered in the same round. Several rounds
        // are run because delivering them may set off more work.
        for (int i = 0; i < 3; ++i) {
            testing::AppFixture::settle();
            m_app->timers().advance(1);
            m_app->executor().runBackground();
            m_app->executor().runMain();
        }
        testing::AppFixture::settle();
        // The cast gives null when the window is showing some other kind of page, and the result
        // is then an empty list.
        auto* page = qobject_cast<ui::DashboardPage*>(m_window->currentPage());
        if (!page) {
            return {};
        }
        QStringList labels;
        // Only the first projection view that opens a popover is read; views that return none are
        // passed over. The texts are copied out before the popover is closed.
        for (auto* view : page->findChildren<ui::ProjectionValueWidgetView*>()) {
            QWidget* popover = view->openPopover();
            if (!popover) {
                continue;
            }
            for (auto* label : popover->findChildren<QLabel*>()) {
                labels << label->text();
            }
            popover->close();
            break;
        }
        return labels;
    }

private slots:
    // Runs before each test, and before each data row of a data-driven one, so every case starts
    // from a newly opened sample. The tests count on that sample having no tax profile, at least
    // one dashboard and a stock holding.
    void init() { QVERIFY(openWindow(testing::TestDocument::sample)); }
    // Closes the window after each case, which is why some tests may end with the sheet still
    // open.
    void cleanup() { closeWindow(); }

    void aCustomSystemTypedInIsStoredReopensAndTaxesTheProjection() {
        // The starting point: no profile and no "Taxes" row. The row found at the end can then be
        // put down to the profile typed in here.
        QVERIFY(!store().scenario().taxProfile);
        QVERIFY(!projectionSummaryRows().contains(QStringLiteral("Taxes")));

        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Tax Setup"));
        QCOMPARE(sheet->titleRow()->titleLabel()->text(), QStringLiteral("US Dollar"));
        QCOMPARE(sheet->systemPicker()->currentText(), QStringLiteral("Off"));
        QVERIFY(!sheet->usView()->isVisible() && !sheet->customView()->isVisible());
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        QVERIFY(form->isVisible());

        type(form->allowanceField(), QStringLiteral("12570"));
        click(form->addBracketButton());
        click(form->addBracketButton()); // a row at 0 exists: the second is appended
        QCOMPARE(form->bracketRows().size(), std::size_t(2));
        type(form->bracketRows()[0]->rateField(), QStringLiteral("20"));
        // The second row also starts at 0 and has to move, since two brackets with the same
        // threshold are refused on "Done". The result is 20 % from 0 and 40 % from 50000.
        type(form->bracketRows()[1]->thresholdField(), QStringLiteral("50000"));
        type(form->bracketRows()[1]->rateField(), QStringLiteral("40"));

        // An optional part shows either its section or its add button, never both here. Adding the
        // part opens the section without rows, so the first contribution needs a click of its own.
        QVERIFY(!form->section(OptionalPart::socialContributions)->isVisible());
        click(form->addPartButton(OptionalPart::socialContributions));
        QVERIFY(form->section(OptionalPart::socialContributions)->isVisible());
        QVERIFY(!form->addPartButton(OptionalPart::socialContributions)->isVisible());
        click(form->addRowButton(OptionalPart::socialContributions));
        QCOMPARE(form->contributionRows().size(), std::size_t(1));
        type(form->contributionRows()[0]->rateField(), QStringLiteral("8"));

        QVERIFY(closesOnDone(sheet));
        QVERIFY(store().scenario().taxProfile);
        // The pointer is null-checked before use, since the stored profile may be of either kind.
        const CustomTaxProfile* stored = store().scenario().taxProfile->customProfile();
        QVERIFY(stored);
        QCOMPARE(stored->personalAllowance, Decimal(12570));
        QCOMPARE(stored->brackets.size(), std::size_t(2));
        QCOMPARE(stored->brackets[1].threshold, Decimal(50000));
        // Rates are held as percents: typing 40 stores Percent(40), not 0.4.
        QCOMPARE(stored->brackets[1].rate, Percent(40));
        QVERIFY(stored->socialContributions);
        QCOMPARE(stored->socialContributions->front().rate, Percent(8));
        // The write goes on the undo stack under this name, which also ends up in the Edit menu as
        // "Undo Tax Setup".
        QCOMPARE(m_window->undoStack().undoText(), QStringLiteral("Tax Setup"));

        // Gives the closed sheet time to go away before the next one is looked up by the same
        // object name. Both sheet and form are fetched anew, as the old pointers may dangle.
        testing::AppFixture::settle();
        sheet = openTaxSetup();
        QVERIFY(sheet);
        QCOMPARE(sheet->systemPicker()->currentText(), QStringLiteral("Custom"));
        form = sheet->customView();
        // The stored number comes back as plain digits, with no grouping mark and no added
        // decimals.
        QCOMPARE(form->allowanceField()->text(), QStringLiteral("12570"));
        QCOMPARE(form->bracketRows().size(), std::size_t(2));
        QCOMPARE(form->bracketRows()[1]->thresholdField()->text(), QStringLiteral("50000"));
        QCOMPARE(form->contributionRows()[0]->rateField()->text(), QStringLiteral("8"));
        click(sheet->cancelButton());

        QVERIFY(projectionSummaryRows().contains(QStringLiteral("Taxes")));
    }

    // "Tax Rate Details" opens again after it was closed, and opens with its top on the screen.
    void theRateDetailsOpenAgainOnScreen() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("US"));
        ui::USTaxSettingsView* us = sheet->usView();
        // The second pass is the real check: the first popover has deleted itself by then, so the
        // button has to produce another. The pointer is therefore fetched inside the loop.
        for (int opening = 0; opening < 2; ++opening) {
            click(us->rateDetailsButton());
            QFrame* popover = us->rateDetailsPopover();
            QVERIFY(popover && popover->isVisible());
            const QRect area = us->rateDetailsButton()->screen()->availableGeometry();
            // geometry() leaves out any window frame and frameGeometry() includes it, so the first
            // check is about the content's top edge and the second about the whole popover.
            QVERIFY(popover->geometry().top() >= area.top());
            QVERIFY(area.contains(popover->frameGeometry()));
            popover->close();
            testing::AppFixture::settle();
            QVERIFY(!us->rateDetailsPopover()); // it deletes itself on close
        }
        click(sheet->cancelButton());
    }

    // On a screen too short for all the rates the popover stays inside the screen's free area:
    // the title stays put, the rest scrolls down to the footnote, and nothing scrolls sideways.
    // Given room again, it shows everything at once.
    void theRateDetailsScrollOnAShortScreen() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("US"));
        ui::USTaxSettingsView* us = sheet->usView();
        QPushButton* button = us->rateDetailsButton();
        click(button);
        QFrame* popover = us->rateDetailsPopover();
        QVERIFY(popover && popover->isVisible());
        auto* scroller = popover->findChild<QScrollArea*>(QStringLiteral("rateDetailsScroller"));
        QVERIFY(scroller);
        // This policy only hides the bar; content that is too wide would still have a range to
        // scroll through. That is why the bar's maximum is checked as well further down.
        QCOMPARE(scroller->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Looking at direct children only skips the labels inside the scroller. A title found this
        // way sits outside the scrolled content, which is what keeps it in place.
        auto* title = popover->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(title && title->text().startsWith(QStringLiteral("Tax Rate Details (")));
        auto* footnote = popover->findChild<QLabel*>(QStringLiteral("rateDetailsFootnote"));
        QVERIFY(footnote);
        // True only when the whole widget lies inside the visible part of the scroller; a footnote
        // cut in half does not count. mapTo needs the viewport to be an ancestor, so this works
        // only for widgets inside the scroller.
        const auto inViewport = [&](QWidget* widget) {
            const QRect box(widget->mapTo(scroller->viewport(), QPoint(0, 0)), widget->size());
            return scroller->viewport()->rect().contains(box);
        };

        // A screen whose free area is 300 high, starting just below the sheet's button.
        const QRect screen = button->screen()->availableGeometry();
        // The top edge is 20 above the top of the button. With the button at 400, the area covers
        // 380 to 679.
        const QRect shortArea(screen.left(), button->mapToGlobal(QPoint(0, 0)).y() - 20,
                              screen.width(), 300);
        // Places the popover that is already open a second time, now within the made-up area, so
        // the test does not depend on the size of the real screen.
        ui::presentBelowWithin(*popover, *button, shortArea, scroller);
        testing::AppFixture::settle();
        QVERIFY2(shortArea.contains(popover->frameGeometry()),
                 qPrintable(QStringLiteral("popover at %1,%2 is %3 high")
                                .arg(popover->x())
                                .arg(popover->y())
                                .arg(popover->height())));
        // A maximum above 0 means the content is taller than the viewport, so there is something
        // to scroll.
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!inViewport(footnote));
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        testing::AppFixture::settle();
        QVERIFY(inViewport(footnote));
        QVERIFY(title->isVisible() && title->y() >= 0); // the title does not scroll away

        // With 4000 of height there is room for everything. The scroll range has to fall back to
        // 0, which shows that the earlier short layout leaves no height limit behind.
        const QRect tallArea(screen.left(), screen.top(), screen.width(), 4000);
        ui::presentBelowWithin(*popover, *button, tallArea, scroller);
        testing::AppFixture::settle();
        QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        QVERIFY(inViewport(footnote));
        popover->close();
        click(sheet->cancelButton());
    }

    void usBracketsTypedOutOfOrderAreStoredInOrder() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("US"));
        ui::USTaxSettingsView* us = sheet->usView();
        // Each new row is added at the end with threshold 0, so back() is the row to fill in. It
        // leaves 0 before the next is added, and the rows stay in typing order, 50000, 10000,
        // 20000, until "Done" stores them as 10000, 20000, 50000.
        for (const char* threshold : {"50000", "10000", "20000"}) {
            click(us->addBracketButton());
            ui::StateBracketRow* row = us->bracketRows().back();
            QCOMPARE(row->thresholdField()->text(), QStringLiteral("0")); // appended, not sorted
            type(row->thresholdField(), QString::fromLatin1(threshold));
            type(row->rateField(), QStringLiteral("5"));
        }
        // The row's context menu deletes a filled deduction without asking.
        click(us->addDeductionButton());
        type(us->deductionRows()[0]->amountField(), QStringLiteral("300"));
        auto* remove = us->deductionRows()[0]->findChild<QAction*>(QStringLiteral("deleteAction"));
        QVERIFY(remove);
        remove->trigger();
        testing::AppFixture::settle();
        QVERIFY(us->deductionRows().empty());
        // Deleting the last row also unsets the list in the working model, rather than leaving an
        // empty one there.
        QVERIFY(!sheet->model().usProfile().deductions);
        click(us->addDeductionButton()); // left blank: not stored
        QVERIFY(closesOnDone(sheet));
        const USTaxProfile* stored = store().scenario().taxProfile->usProfile();
        QVERIFY(stored && stored->stateBrackets);
        QCOMPARE(stored->stateBrackets->size(), std::size_t(3));
        QCOMPARE((*stored->stateBrackets)[0].threshold, Decimal(10000));
        QCOMPARE((*stored->stateBrackets)[1].threshold, Decimal(20000));
        QCOMPARE((*stored->stateBrackets)[2].threshold, Decimal(50000));
        // The blank row was dropped on the way to the store, and the list with it: deductions is
        // unset, not a list with a zero entry.
        QVERIFY(!stored->deductions);
    }

    void anInvalidProfileIsRefusedWithTheModelsMessagesAndKeptForCorrection() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        // "-5" reads as a number, so the field accepts it and "Done" stays enabled. It is the
        // check made on "Done" that refuses it, unlike text such as "12abc", which disables the
        // button.
        type(form->allowanceField(), QStringLiteral("-5"));
        click(form->addBracketButton());
        click(form->addBracketButton()); // two rows at 0
        click(sheet->doneButton());
        // The alert has to be shown without blocking: click() must return while it is still up, or
        // the test could not read it.
        QMessageBox* alert = sheet->validationAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Validation Issues"));
        // The issues are gathered and shown together, one per line, so a user sees both and not
        // just the first. The comparison fixes their order too.
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("Personal allowance must be non-negative\n"
                                "Brackets must have unique thresholds"));
        QVERIFY(!store().scenario().taxProfile);
        click(alert->button(QMessageBox::Ok));
        QVERIFY(sheet->isVisible());
        QCOMPARE(form->bracketRows().size(), std::size_t(2));

        // Mending the two reported issues is enough. Both rates are still 0, and that does not
        // stop the profile from being stored.
        type(form->allowanceField(), QStringLiteral("100"));
        type(form->bracketRows()[1]->thresholdField(), QStringLiteral("1000"));
        QVERIFY(closesOnDone(sheet));
        QCOMPARE(store().scenario().taxProfile->customProfile()->personalAllowance, Decimal(100));
    }

    void rowsAndSectionsAskBeforeDeletingOnlyWhenTheyHoldSomething() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        // A reference to the editor's own list, so size and indexes follow each row added or
        // deleted below. A copy would go stale after the first click.
        const auto& brackets = form->bracketRows();

        click(form->addBracketButton());
        click(brackets[0]->deleteButton()); // 0 and 0 %: gone at once
        testing::AppFixture::settle();
        QVERIFY(brackets.empty());
        QVERIFY(sheet->model().customProfile().brackets.empty()); // the section stays

        click(form->addBracketButton());
        // A rate of 5 is enough for the row to count as filled, although its threshold is still 0.
        type(brackets[0]->rateField(), QStringLiteral("5"));
        click(brackets[0]->deleteButton());
        ui::DeleteConfirmPopover* confirm = brackets[0]->deleteConfirm();
        QVERIFY(confirm->isVisible());
        QCOMPARE(confirm->message()->text(), QStringLiteral("Delete this bracket?"));
        QTest::keyClick(confirm, Qt::Key_Return); // no key deletes
        QTest::keyClick(confirm->cancelButton(), Qt::Key_Return);
        testing::AppFixture::settle();
        QCOMPARE(sheet->model().customProfile().brackets.size(), std::size_t(1));
        // The test does not settle whether Return on Cancel closes the popover; it only insists
        // that the bracket survives. If the popover is still open it is cancelled here, so that
        // the next delete starts afresh.
        if (confirm->isVisible()) {
            click(confirm->cancelButton());
        }
        QCOMPARE(brackets.size(), std::size_t(1));
        click(brackets[0]->deleteButton());
        click(brackets[0]->deleteConfirm()->deleteButton());
        testing::AppFixture::settle();
        QVERIFY(brackets.empty());

        // The last contribution deleted takes its section with it and brings its add row back.
        click(form->addPartButton(OptionalPart::socialContributions));
        // Fetched once and used again after the section has been removed and added back. This
        // relies on the header being hidden and shown rather than rebuilt.
        ui::RemovableSectionHeader* header = form->header(OptionalPart::socialContributions);
        click(form->addRowButton(OptionalPart::socialContributions));
        click(form->contributionRows()[0]->deleteButton());
        testing::AppFixture::settle();
        QVERIFY(!form->section(OptionalPart::socialContributions)->isVisible());
        QVERIFY(form->addPartButton(OptionalPart::socialContributions)->isVisible());

        // A section with rows asks "Remove …?"; an empty one goes at once.
        click(form->addPartButton(OptionalPart::socialContributions));
        click(form->addRowButton(OptionalPart::socialContributions));
        type(form->contributionRows()[0]->floorField(), QStringLiteral("0"));
        // A typed 0 is a floor of 0, which is not the same as an empty field, where the optional
        // has no value.
        QCOMPARE(sheet->model().customProfile().socialContributions->front().floor,
                 std::optional<Decimal>(0));
        click(header->removeButton());
        QVERIFY(header->confirm()->isVisible());
        QCOMPARE(header->confirm()->message()->text(),
                 QStringLiteral("Remove Social Contributions?"));
        click(header->confirm()->deleteButton());
        QVERIFY(!sheet->model().customProfile().socialContributions);
        click(form->addPartButton(OptionalPart::regionalBrackets));
        click(form->header(OptionalPart::regionalBrackets)->removeButton());
        QVERIFY(!form->header(OptionalPart::regionalBrackets)->confirm()->isVisible());
        QVERIFY(!sheet->model().customProfile().regionalBrackets);

        // A credit is blank whether or not it is refundable; a named deduction asks first.
        click(form->addPartButton(OptionalPart::credits));
        click(form->addRowButton(OptionalPart::credits));
        form->creditRows()[0]->refundableToggle()->click();
        QVERIFY(sheet->model().customProfile().credits->front().refundable);
        click(form->creditRows()[0]->deleteButton());
        // That was the only credit, so its part is unset as well, and no question came up even
        // though the refundable box was ticked.
        QVERIFY(!sheet->model().customProfile().credits);
        click(form->addPartButton(OptionalPart::deductions));
        click(form->addRowButton(OptionalPart::deductions));
        ui::DeductionRow* deduction = form->deductionRows()[0];
        // Opens the editor directly, without a click on the label. Return then saves, as the Save
        // button does.
        deduction->labelView()->beginEditing();
        ui::LabelEditPopover* editor = deduction->labelView()->editor();
        QCOMPARE(editor->field()->placeholderText(), QStringLiteral("e.g. Pension contributions"));
        QTest::keyClicks(editor->field(), QStringLiteral("  Pension  "));
        QTest::keyClick(editor->field(), Qt::Key_Return);
        // The two spaces on each side are kept: the label is stored as typed, not trimmed.
        QCOMPARE(sheet->model().customProfile().deductions->front().label,
                 std::string("  Pension  "));
        click(deduction->deleteButton());
        QVERIFY(deduction->deleteConfirm()->isVisible());
        QCOMPARE(deduction->deleteConfirm()->message()->text(),
                 QStringLiteral("Delete this deduction?"));
        deduction->deleteConfirm()->hide(); // a click outside: nothing deleted
        QVERIFY(sheet->model().customProfile().deductions);
    }

    void theLabelEditorSavesExactlyWhatWasTypedAndCancelKeepsTheName() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        click(form->addPartButton(OptionalPart::socialContributions));
        click(form->addRowButton(OptionalPart::socialContributions));
        ui::EditableRowLabel* label = form->contributionRows()[0]->labelView();
        QVERIFY(label->showsUntitled()); // US dollars give no default name
        QCOMPARE(label->text(), QStringLiteral("Untitled"));
        QVERIFY(label->font().italic());
        QTest::mouseClick(label, Qt::LeftButton);
        ui::LabelEditPopover* editor = label->editor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->field()->placeholderText(), QStringLiteral("e.g. National Insurance"));
        // "Untitled" is only what the label shows in place of a name, so the editor starts empty
        // instead of offering that word as text to edit.
        QCOMPARE(editor->field()->text(), QString());
        QTest::keyClicks(editor->field(), QStringLiteral("FICA"));
        click(editor->cancelButton());
        QVERIFY(label->showsUntitled());
        QTest::mouseClick(label, Qt::LeftButton);
        // The same editor is used again, and it must open empty. Had it kept the cancelled text,
        // typing would give "FICAFICA" and the checks below would fail.
        QTest::keyClicks(editor->field(), QStringLiteral("FICA"));
        click(editor->saveButton());
        QCOMPARE(label->text(), QStringLiteral("FICA"));
        QCOMPARE(sheet->model().customProfile().socialContributions->front().label,
                 std::string("FICA"));
    }

    // "12abc" is neither read as 0 nor cut to 12 in silence: the field shows it in red, keeps the
    // last number typed, and "Done" waits until it reads, the line under the form saying why.
    void unreadableTextKeepsTheLastNumberAndHoldsDone() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        auto* reason = sheet->findChild<QLabel*>(QStringLiteral("taxProblem"));
        QVERIFY(reason);
        // Asks for the line to be visible and its text to match exactly, so a leftover text in a
        // hidden label does not count.
        const auto says = [&](const QString& text) {
            return reason->isVisible() && reason->text() == text;
        };
        QVERIFY(!reason->isVisible());
        choose(sheet, QStringLiteral("Custom"));
        ui::AmountField* allowance = sheet->customView()->allowanceField();
        type(allowance, QStringLiteral("12abc"));
        QVERIFY(!allowance->isValid());
        QCOMPARE(allowance->text(), QStringLiteral("12abc"));
        // The keys are read as they arrive: "1" gives 1, "12" gives 12, and "12a" cannot be read,
        // so 12 stays in the model while the field goes on showing the full text.
        QCOMPARE(sheet->model().customProfile().personalAllowance, Decimal(12));
        QVERIFY(!sheet->doneButton()->isEnabled());
        // The line is put together from the field's name and the field's own problem text, so both
        // places give the same reason.
        QVERIFY(says(QStringLiteral("Personal Allowance: ") + allowance->problemText()));
        QVERIFY(allowance->problemText().startsWith(QStringLiteral("Not a number")));
        QCOMPARE(reason->palette().color(QPalette::WindowText), ui::problemTextColor(*reason));
        choose(sheet, QStringLiteral("Off")); // the custom editor's text does not hold "Off"
        QVERIFY(sheet->doneButton()->isEnabled());
        QVERIFY(!reason->isVisible());
        choose(sheet, QStringLiteral("Custom"));
        // Switching systems does not reset the editor. Its "12abc" is still there on return and
        // holds "Done" again.
        QVERIFY(!sheet->doneButton()->isEnabled());
        QVERIFY(says(QStringLiteral("Personal Allowance: ") + allowance->problemText()));
        type(allowance, QStringLiteral("12000"));
        QVERIFY(allowance->isValid());
        QVERIFY(sheet->doneButton()->isEnabled());
        QVERIFY(!reason->isVisible());

        // Removing a section takes its unreadable text with it.
        ui::CustomTaxSettingsView* form = sheet->customView();
        click(form->addPartButton(OptionalPart::allowancePhaseout));
        type(form->reductionField(), QStringLiteral("2x"));
        QVERIFY(!sheet->doneButton()->isEnabled());
        click(form->header(OptionalPart::allowancePhaseout)->removeButton());
        click(form->header(OptionalPart::allowancePhaseout)->confirm()->deleteButton());
        QVERIFY(sheet->doneButton()->isEnabled());
        // The editor must clear the field when its part is removed. Otherwise "2x" would come back
        // with the section and disable "Done" again.
        click(form->addPartButton(OptionalPart::allowancePhaseout));
        QVERIFY(form->reductionField()->isValid());
        QCOMPARE(form->reductionField()->text(), QString());
    }

    // With rows of one kind in several lists, the reason under the form names the list and the
    // row of the field it is about, and a rate's example is a percent.
    void aRowsReasonNamesItsListAndRow() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        auto* reason = sheet->findChild<QLabel*>(QStringLiteral("taxProblem"));
        QVERIFY(reason);
        // Percent and money fields differ only in the example they give, so each case below also
        // checks which kind of number its field expects.
        const QString percent = QStringLiteral("Not a number: type digits like 12.5");
        const QString money = QStringLiteral("Not a number: type digits like 1250.50");

        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        // Two brackets are added so that the cases can use index 1, which the message must call
        // "row 2": rows are counted from 1 for the user.
        click(form->addBracketButton());
        click(form->addBracketButton());
        click(form->addPartButton(OptionalPart::socialContributions));
        click(form->addRowButton(OptionalPart::socialContributions));
        click(form->addPartButton(OptionalPart::investmentRules));
        click(form->addRowButton(OptionalPart::investmentRules));
        QCOMPARE(form->investmentRows().size(), 1u);
        // The field pointers are taken once all rows exist, and they must stay good for the whole
        // loop. Typing into a field may therefore not rebuild the rows.
        const struct {
            const char* name;
            ui::AmountField* field;
            QString says;
        } cases[] = {
            {"a bracket's rate", form->bracketRows()[1]->rateField(),
             QStringLiteral("Income Tax Brackets, row 2, Rate: ") + percent},
            {"a bracket's threshold", form->bracketRows()[1]->thresholdField(),
             QStringLiteral("Income Tax Brackets, row 2, Threshold: ") + money},
            {"a contribution's rate", form->contributionRows()[0]->rateField(),
             QStringLiteral("Social Contributions, row 1, Rate: ") + percent},
            {"an investment rule's inclusion", form->investmentRows()[0]->inclusionField(),
             QStringLiteral("Investment Income Rules, row 1, Inclusion: ") + percent},
            {"an investment rule's floor", form->investmentRows()[0]->floorField(),
             QStringLiteral("Investment Income Rules, row 1, Floor: ") + money},
        };
        for (const auto& c : cases) {
            type(c.field, QStringLiteral("7..5"));
            QVERIFY2(reason->isVisible(), c.name);
            QCOMPARE(reason->text(), c.says);
            // A readable number clears the reason. Each case has to end this way, because the form
            // shows one reason at a time and the next case expects its own.
            type(c.field, QStringLiteral("7.5"));
            QVERIFY2(!reason->isVisible(), c.name);
        }

        choose(sheet, QStringLiteral("US"));
        ui::USTaxSettingsView* us = sheet->usView();
        click(us->addBracketButton());
        type(us->bracketRows()[0]->rateField(), QStringLiteral("7..5"));
        QCOMPARE(reason->text(),
                 QStringLiteral("State & Local Tax Brackets, row 1, Rate: ") + percent);
        click(sheet->cancelButton());
    }

    // One case per row: the text typed, the rate the model must then hold, and the text shown
    // after reopening. The rate is 1 divided by the typed number, so 2 gives 0.5 and 2.5 gives
    // 0.4.
    void theReductionFieldShowsWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shownAgain");
        QTest::newRow("2 loses a half") << "2"
                                        << "0.5"
                                        << "2";
        QTest::newRow("2.5 loses 0.4") << "2.5"
                                       << "0.4"
                                       << "2.5";
        // 1 / 7 has no finite decimal form, so the rate is left empty and not compared. What
        // counts is that turning the stored rate back gives 7 and not something like 6.999.
        QTest::newRow("7 shows 7, not the division's tail") << "7"
                                                            << ""
                                                            << "7";
        // Dividing by 0 is not possible, so 0 is kept as a rate of 0, and the field is blank on
        // reopening because there is no number to turn back.
        QTest::newRow("0 stores no reduction") << "0"
                                               << "0"
                                               << "";
    }
    void theReductionFieldShowsWhatWasTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QFETCH(QString, shownAgain);
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        click(form->addPartButton(OptionalPart::allowancePhaseout));
        QCOMPARE(form->reductionField()->text(), QString());
        // The 2 is only a greyed hint; the text itself is empty until something is typed.
        QCOMPARE(form->reductionField()->placeholderText(), QStringLiteral("2"));
        type(form->phaseoutThresholdField(), QStringLiteral("100000"));
        type(form->reductionField(), typed);
        // Refers into the sheet's own model, so it is good only while the sheet lives and must not
        // be used after "Done" below.
        const auto& phaseout = sheet->model().customProfile().allowancePhaseout;
        QVERIFY(phaseout);
        if (!rate.isEmpty()) {
            // The expected rate is parsed from text into a Decimal, so 0.4 is compared as a
            // decimal and not by way of a double.
            QCOMPARE(phaseout->reductionRate, *Decimal::parse(rate.toStdString()));
        }
        QVERIFY(closesOnDone(sheet));
        testing::AppFixture::settle();
        sheet = openTaxSetup();
        QVERIFY(sheet);
        QCOMPARE(sheet->customView()->reductionField()->text(), shownAgain);
        // The threshold must come back in every case, including a reduction of 0: the phase-out
        // itself is still stored then, only without a reduction.
        QCOMPARE(sheet->customView()->phaseoutThresholdField()->text(), QStringLiteral("100000"));
    }

    void investmentRulesOfferOnlyFreeCategoriesAndStopAtSix() {
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("Custom"));
        ui::CustomTaxSettingsView* form = sheet->customView();
        click(form->addPartButton(OptionalPart::investmentRules));
        QPushButton* add = form->addRowButton(OptionalPart::investmentRules);
        // Each new rule takes a category that is still free. As click() insists on an enabled
        // button, this also shows that adding stays possible up to the sixth rule.
        for (int i = 0; i < 6; ++i) {
            click(add);
        }
        QVERIFY(!add->isEnabled());
        QComboBox* first = form->investmentRows()[0]->categoryMenu();
        // With all categories taken, a row's menu offers nothing but its own, hence a count of 1.
        QCOMPARE(first->count(), 1);
        QCOMPARE(first->currentText(), QStringLiteral("Qualified Dividends"));
        click(form->investmentRows()[5]->deleteButton()); // the royalty rule, blank
        QVERIFY(add->isEnabled());
        // The menu now holds the row's own category and the one just freed. The pointer is the one
        // from before, so menus of the remaining rows must be refilled in place, not replaced.
        QCOMPARE(first->count(), 2);
        QCOMPARE(first->itemText(1), QStringLiteral("Royalties"));
        // As in choose(), the index is set first and the signal sent by hand, since setting it
        // does not count as a user's choice.
        first->setCurrentIndex(1);
        emit first->activated(1);
        QCOMPARE(sheet->model().customProfile().investmentRules->front().category,
                 IncomeTaxCategory::royalty);
        // The freed category is offered to the others now.
        QComboBox* second = form->investmentRows()[1]->categoryMenu();
        QVERIFY(second->findText(QStringLiteral("Qualified Dividends")) >= 0);
        QCOMPARE(second->findText(QStringLiteral("Royalties")), -1);
    }

    // Behind a PIN the write waits for the right PIN; a cancelled prompt keeps the sheet and its
    // edits, so nothing typed is lost to the lock.
    void aWriteBehindThePinWaitsForItAndKeepsTheSheetOpen() {
        // The current info is copied and only two fields are changed before it is written back, so
        // the rest of the scenario stays as it was.
        ScenarioInfo info = store().scenario();
        info.pinHash = ui::hashPin("1234");
        info.defaultEditRule = EditRule::readOnly;
        store().updateScenario(info);
        testing::AppFixture::settle();
        // Looks at the menu entry without running it, to show that the lock disables it.
        QAction* entry = testing::menuActionAt(m_app->controller().menuBarOf(m_window),
                                               QStringLiteral("Tallyfern/Tax Setup…"));
        QVERIFY(entry && !entry->isEnabled()); // locked: the header may not change
        m_window->editGuard().setEditorUnlocked(true);
        testing::AppFixture::settle();
        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("US"));
        m_window->editGuard().lock(); // locked again while the sheet is open

        // One prompt serves both rounds: the pointer is taken before it is first shown and used
        // again after the cancel.
        ui::EditGuardPrompt* prompt = m_window->pinPrompt();
        click(sheet->doneButton());
        // The prompt may come up only after the event loop has run, so this keeps checking for a
        // while instead of once.
        QTRY_VERIFY(prompt->isVisible());
        prompt->answerCancel();
        testing::AppFixture::settle();
        QVERIFY(sheet->isVisible());
        QVERIFY(!store().scenario().taxProfile);

        click(sheet->doneButton());
        QTRY_VERIFY(prompt->isVisible());
        prompt->field()->setText(QStringLiteral("1234"));
        // closesOnDone() does not fit here, because the click only brings up the prompt and the
        // sheet closes after the PIN is accepted. The guard makes it possible to ask about a sheet
        // that may be deleted by then.
        const QPointer<ui::TaxSheet> open(sheet);
        prompt->answerUnlock();
        testing::AppFixture::settle();
        QVERIFY(!open || !open->isVisible());
        // Nothing was typed into the editor: choosing "US" and pressing "Done" is enough to store
        // a profile of that kind.
        QVERIFY(store().scenario().taxProfile && store().scenario().taxProfile->usProfile());
    }

    void theTaxHintOfAHoldingGoesOnceAProfileIsStored() {
        std::string stockId;
        // Takes the first stock in the sample, whichever it is, so the test is not tied to a
        // certain holding. The id is copied and must not be empty.
        for (const Item& item : store().items()) {
            if (item.subtype == ItemSubtype::stock) {
                stockId = item.itemId;
                break;
            }
        }
        QVERIFY(!stockId.empty());
        ui::installInvestmentSections(); // as the application does at launch
        QVERIFY(m_driver->showInInspector(stockId));
        auto* tabs = m_driver->inInspector<ui::SegmentedControl>("investmentTabs");
        QVERIFY(tabs);
        // The tab is found by its caption, not its position, so the order of the tabs may change
        // without breaking the test.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->caption(i) == QStringLiteral("Tax")) {
                tabs->segment(i)->click();
            }
        }
        testing::AppFixture::settle();
        auto* hint = m_driver->inInspector<ui::TaxStatusInfo>("taxStatusInfo");
        QVERIFY(hint);
        QVERIFY(hint->isVisible());

        ui::TaxSheet* sheet = openTaxSetup();
        QVERIFY(sheet);
        choose(sheet, QStringLiteral("US"));
        // An untouched US profile is enough to make the hint go: it depends on a profile being
        // there, not on any rate being filled in.
        click(sheet->doneButton());
        hint = m_driver->inInspector<ui::TaxStatusInfo>("taxStatusInfo"); // the pane may redraw
        QVERIFY(hint && !hint->isVisible());
        // The menu path contains the command's name, so it is found only while the tax change is
        // the next one to undo. One step takes the scenario back to having no profile, and the
        // hint must follow.
        QVERIFY(m_driver->runMenu(QStringLiteral("Edit/Undo Tax Setup")));
        QVERIFY(!store().scenario().taxProfile);
        hint = m_driver->inInspector<ui::TaxStatusInfo>("taxStatusInfo"); // the pane may redraw
        QVERIFY(hint && hint->isVisible());
    }
};

// The include below has to stay after the class: Q_OBJECT is used in a .cpp here, and the build
// needs the matching .moc code in the same file for the slots to be found and run.
TALLYFERN_WIDGET_TEST(TaxSheetTest)
#include "TaxSheetTest.moc"
