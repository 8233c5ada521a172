/*
 * Drives the split calculator through real widgets: in a document window's panel, an item window's
 * popover, a dashboard card and a view standing alone. The tests type into fields found by object
 * name, then read the result from the labels, from the calculator behind the view and from the
 * stored defaults. Views given the same scenario id and defaults share one stored last split, and
 * that is how an edit in one reaches another. Windows are settled after they are shown, hidden or
 * toggled, before their state is read.
 */
#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/app/MenuDriver.h"

#include "Platform/Coding/Json.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/calculators/SplitCalculatorPanel.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/item/ItemDetailPane.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tallyfern;

namespace {

// Selecting everything first makes the typed text replace the old total. Clearing the focus ends
// the edit, so a later refused text falls back to this total.
void typeTotal(ui::SplitCalculatorView& view, const QString& text) {
    ui::AmountField* field = view.totalField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    field->clearFocus();
}

// The percent field of the row at `index`, in the order the rows show.
ui::AmountField* percentField(const ui::SplitCalculatorView& view, int index) {
    QList<ui::AmountField*> shown;
    for (auto* field : view.findChildren<ui::AmountField*>(QStringLiteral("splitRowPercent"))) {
        // Visibility is asked relative to the view, so the answer does not depend on whether the
        // window around it is showing.
        if (field->isVisibleTo(&view)) {
            shown << field;
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [&](const QWidget* a, const QWidget* b) {
        // A widget's own y counts from its parent, so fields in different rows can only be
        // compared once mapped to the view.
        return a->mapTo(&view, QPoint()).y() < b->mapTo(&view, QPoint()).y();
    });
    // An index past the rows shown gives null, and the callers use the result directly, so they
    // must ask for a row that exists.
    return index < shown.size() ? shown[index] : nullptr;
}

// Unlike typeTotal, this leaves the focus in the field, so the edit is still open when the test
// goes on. It works for the total's field too, where a test needs that same open edit.
void typePercent(ui::AmountField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// A template of the menu, by its whole title: the menu driver's paths take the slashes of
// "50/30/20" apart.
bool chooseTemplate(const ui::SplitCalculatorView& view, const QString& name) {
    for (QAction* action : view.templatesMenu()->actions()) {
        if (action->text() == name) {
            return testing::triggerEnabled(action);
        }
    }
    return false;
}

// Hidden buttons are skipped, so the list is empty, not a list of blanks, when the rows show a
// dash in place of their amounts.
QStringList rowAmounts(const ui::SplitCalculatorView& view) {
    QStringList amounts;
    for (auto* button : view.findChildren<QToolButton*>(QStringLiteral("splitRowAmount"))) {
        if (button->isVisibleTo(&view)) {
            amounts << button->text();
        }
    }
    return amounts;
}

// The sample document's window, shown, with its split calculator panel open; closing it
// discards the sample.
ui::DocumentWindow* sampleWindowWithPanel(testing::AppFixture& app) {
    // The answer is set before the window exists, so closing a changed sample never waits on a
    // dialog.
    app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
        return ui::DocumentController::SaveChoice::discard;
    };
    ui::DocumentWindow* window = app.controller().newSampleDocument();
    window->show();
    testing::AppFixture::settle();
    ui::SplitCalculatorPanel::toggle(window->context());
    testing::AppFixture::settle();
    return window;
}

// Hides the panel, shows what a view opened meanwhile reads of the last split (checked by
// `check`, which may edit it), and shows the panel again.
template <typename Check>
void hideAndShowAgain(testing::AppFixture& app, ui::DocumentWindow& window, Check check) {
    // A failed QVERIFY in here returns from this helper only; the calling test carries on with its
    // next line.
    ui::SplitCalculatorPanel& panel = ui::SplitCalculatorPanel::of(window.context());
    panel.close();
    testing::AppFixture::settle();
    QVERIFY(!panel.isVisible());
    {
        // The inner block destroys the second view before the panel is shown again. Built with the
        // window's own scenario id and defaults, that view reads what the panel stored, and what
        // it stores in turn is what the panel finds on its return.
        ui::SplitCalculatorView other(Currency::USD, window.session().store().scenario().id(),
                                      app.defaults(), app.timers());
        other.show();
        testing::AppFixture::settle();
        check(other);
    }
    ui::SplitCalculatorPanel::toggle(window.context());
    testing::AppFixture::settle();
    QVERIFY(panel.isVisible());
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test it is named after. Each test builds its own AppFixture, so nothing typed or stored is
// carried from one to the next.
class SplitCalculatorPanelTest : public QObject {
    Q_OBJECT

private slots:
    void controlShiftKShowsHidesAndShowsTheSamePanelWithItsState() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        window->show();
        // Shortcuts go by the active window, so the document window is made active before the key
        // is sent, and again later once the panel has been closed.
        QApplication::setActiveWindow(window);
        testing::AppFixture::settle();
        // The panel is built on first use, so before the first shortcut the window has none.
        QVERIFY(!window->findChild<ui::SplitCalculatorPanel*>());

        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        testing::AppFixture::settle();
        // A QPointer turns null when its object is deleted, so the later checks that it is still
        // set prove that hiding and closing keep the panel alive.
        QPointer<ui::SplitCalculatorPanel> panel = window->findChild<ui::SplitCalculatorPanel*>();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), QStringLiteral("Split"));
        QVERIFY(panel->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(panel->size(), QSize(360, 400));
        QCOMPARE(panel->minimumSize(), QSize(320, 300));

        ui::SplitCalculatorView& view = panel->calculatorView();
        typeTotal(view, QStringLiteral("1000"));
        // The default rows are 30, 50 and 20 percent, so 1000 splits into 300, 500 and 200.
        QCOMPARE(rowAmounts(view),
                 QStringList({QStringLiteral("$300.00"), QStringLiteral("$500.00"),
                              QStringLiteral("$200.00")}));
        const QPoint place = panel->pos();

        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        testing::AppFixture::settle();
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());

        // From the menu this time: the same panel comes back where it was, as it was left.
        QCOMPARE(testing::runMenuPath(app.controller().menuBarOf(window),
                                      QStringLiteral("View/Split Calculator")),
                 QString());
        testing::AppFixture::settle();
        QVERIFY(panel->isVisible());
        // A count of one shows that the menu and the shortcut lead to the same panel, and that
        // neither built a second.
        QCOMPARE(window->findChildren<ui::SplitCalculatorPanel*>().size(), 1);
        QCOMPARE(panel->pos(), place);
        QCOMPARE(view.calculator().total(), Decimal(1000));

        // Closing it only hides it.
        panel->close();
        testing::AppFixture::settle();
        QVERIFY(panel);
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        testing::AppFixture::settle();
        QVERIFY(panel->isVisible());
    }

    void rowsShowTheirShareStatusAndCopyFeedback() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::SplitCalculatorView view(Currency::USD, "scenario", app.defaults(), app.timers());
        view.show();
        testing::AppFixture::settle();
        typeTotal(view, QStringLiteral("1000"));
        QCOMPARE(view.statusText(), QStringLiteral("Fully allocated"));

        // The calculator is changed directly from here on, and the view's text is read straight
        // after each change, so the view must follow without waiting for the event loop.
        SplitCalculator& calculator = view.calculator();
        calculator.removeRow(calculator.rows().back().id); // 30 + 50 left
        QCOMPARE(view.statusText(), QStringLiteral("20% left $200.00"));
        // With 70 + 50 = 120 percent allocated, the status gives the excess of 20 and the amounts
        // are withheld.
        calculator.setRowPercent(calculator.rows()[0].id, Decimal(70));
        QCOMPARE(view.statusText(), QStringLiteral("Over by 20%"));
        QVERIFY(rowAmounts(view).isEmpty()); // amounts give way to a dash

        // Going back to 30 + 50 leaves 20 percent of 1000 over, which the leftover copy below
        // needs to give $200.00.
        calculator.setRowPercent(calculator.rows()[0].id, Decimal(30));
        view.copyRowAmount(calculator.rows()[1].id);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("$500.00"));
        QCOMPARE(view.copiedRowId(), calculator.rows()[1].id);
        // The leftover is not one of the calculator's rows but has a reserved id, so it is copied
        // and marked through the same call as a row.
        view.copyRowAmount(std::string(SplitCalculator::kLeftoverId));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("$200.00"));
        // The fixture's timers move only when advanced, so no real time passes. The mark is still
        // there after 1.0 second and gone after 1.3.
        app.timers().advance(1.0);
        QCOMPARE(view.copiedRowId(), std::string(SplitCalculator::kLeftoverId));
        app.timers().advance(0.3);
        QCOMPARE(view.copiedRowId(), std::string());

        // Add controls stop at ten rows.
        auto* addRow = view.findChild<QToolButton*>(QStringLiteral("splitAddRow"));
        // Two rows are left at this point, so eight clicks reach ten. The button has to be on
        // offer before each click and hidden once the tenth row exists.
        while (calculator.rows().size() < 10) {
            QVERIFY(addRow->isVisibleTo(&view));
            addRow->click();
        }
        QVERIFY(!addRow->isVisibleTo(&view));
    }

    void aBalanceOpensTheCalculatorInAPopoverAndKeepsItsValue() {
        testing::AppFixture app;
        app.controller().dialogs().askSaveChanges = [](QWidget*, const QString&) {
            return ui::DocumentController::SaveChoice::discard;
        };
        ui::DocumentWindow* window = app.controller().newSampleDocument();
        testing::AppFixture::settle();
        ScenarioStore& store = window->session().store();
        std::optional<Item> account;
        // The loop does not stop at the first match, so with several checking accounts the last
        // one is used.
        for (const Item& item : store.items()) {
            if (item.subtype == ItemSubtype::checking) {
                account = item;
            }
        }
        QVERIFY(account);
        QPointer<QWidget> itemWindow = ui::openItemWindow(window->context(), *account);
        QVERIFY(itemWindow);
        testing::AppFixture::settle();
        auto* button = itemWindow->findChild<QToolButton*>(QStringLiteral("splitCalculatorButton"));
        QVERIFY(button);
        button->click();
        testing::AppFixture::settle();
        auto* popover = itemWindow->findChild<QFrame*>(QStringLiteral("splitCalculatorPopover"));
        QVERIFY(popover && popover->isVisible());
        auto* view = popover->findChild<ui::SplitCalculatorView*>();
        QVERIFY(view);
        // The calculator opens without a total: the account's balance is not filled in for the
        // user.
        QCOMPARE(view->calculator().total(), std::nullopt);
        typeTotal(*view, QStringLiteral("80"));
        // A total typed in the popover stays there. The stored item's summary is compared with the
        // copy taken before the window opened, so a write to the account would show.
        QCOMPARE(store.item(account->itemId)->summary, account->summary);
        button->click();
        testing::AppFixture::settle();
        QVERIFY(!popover->isVisible());
        itemWindow->close();
    }

    void theDashboardCardHostsTheCalculatorInTheDisplayCurrency() {
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        const DashboardWidget widget = DashboardWidget::make(
            "d", "splitCalc", "large", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0);
        WidgetScopeData scope;
        scope.currency = Currency::EUR;
        ui::WidgetHostServices services;
        services.context = &document->context();
        ui::WidgetContentView card(widget, WidgetSize::large, scope, services);
        auto* view = card.findChild<ui::SplitCalculatorView*>();
        QVERIFY(view);
        QCOMPARE(view->calculator().currency(), Currency::EUR);
        // The card keeps its templates under the document's own scenario, so it shares them with
        // the other calculators of that document.
        QCOMPARE(view->calculator().presetStore().scenarioId(),
                 document->store().scenario().id());

        // The dashboard's currency changes: the same calculator, with what was typed, follows.
        typeTotal(*view, QStringLiteral("80"));
        scope.currency = Currency::GBP;
        card.setContent(widget, WidgetSize::large, scope);
        // Comparing the pointers shows that new content updates the existing view. A rebuilt view
        // would lose the total typed just before.
        QCOMPARE(card.findChild<ui::SplitCalculatorView*>(), view);
        QCOMPARE(view->calculator().currency(), Currency::GBP);
        QCOMPARE(view->calculator().total(), std::optional<Decimal>(Decimal(80)));
        QStringList amounts;
        for (const QToolButton* button : view->findChildren<QToolButton*>()) {
            amounts << button->text();
        }
        // The first default row is 30 percent, and 30 percent of 80 is 24, now shown in pounds. On
        // failure the message lists the buttons' texts.
        QVERIFY2(amounts.contains(QStringLiteral("£24.00")), qPrintable(amounts.join(u'|')));
    }

    void templatesMenuOffersSaveOnlyWithoutAnActiveTemplate() {
        testing::AppFixture app;
        ui::SplitCalculatorView view(Currency::USD, "scenario", app.defaults(), app.timers());
        view.show();
        testing::AppFixture::settle();
        // The titles are read from the menu again on each call, because choosing a template
        // changes which actions it offers.
        const auto titles = [&] {
            QStringList list;
            for (QAction* action : view.templatesMenu()->actions()) {
                if (!action->isSeparator()) {
                    list << action->text();
                }
            }
            return list;
        };
        QVERIFY(titles().contains(QStringLiteral("Save as Template…")));
        QVERIFY(testing::findMenuAction(view.templatesMenu()->actions(),
                                        QStringLiteral("Paycheck Split"))
                    .problem.isEmpty());
        testing::findMenuAction(view.templatesMenu()->actions(), QStringLiteral("Paycheck Split"))
            .action->trigger();
        QVERIFY(!titles().contains(QStringLiteral("Save as Template…")));
        // Delete is not offered either: a built-in chosen but not edited has no saved copy that
        // could be removed.
        QVERIFY(!titles().contains(QStringLiteral("Delete \"Paycheck Split\"")));
        QCOMPARE(view.findChild<QToolButton*>(QStringLiteral("splitTemplates"))->text(),
                 QStringLiteral("Paycheck Split"));
        // Choosing a built-in stored no copy of it.
        QVERIFY(!app.defaults().string("splitPresets-scenario"));
    }

    // The prompt opens inside the view and returns at once; the window keeps working while it is
    // open, and only Save with a name keeps a template.
    void saveAsPromptKeepsATemplateOnlyWhenSavedWithAName() {
        testing::AppFixture app;
        ui::SplitCalculatorView view(Currency::USD, "scenario", app.defaults(), app.timers());
        view.show();
        // A field can hold the keyboard focus only in the active window, and the focus check on
        // the name field below depends on it.
        QApplication::setActiveWindow(&view);
        testing::AppFixture::settle();
        typeTotal(view, QStringLiteral("1200"));
        QWidget* prompt = view.saveAsPrompt();
        auto* name = prompt->findChild<QLineEdit*>(QStringLiteral("splitSaveAsName"));
        auto* save = prompt->findChild<QPushButton*>(QStringLiteral("splitSaveAsSave"));
        auto* cancel = prompt->findChild<QPushButton*>(QStringLiteral("splitSaveAsCancel"));
        QVERIFY(name && save && cancel);
        const auto openPrompt = [&] {
            return testing::triggerEnabled(
                testing::menuActionAt(view.templatesMenu()->actions(),
                                      QStringLiteral("Save as Template…")));
        };
        // The saving case has to come last. Once a template is saved it becomes the active one and
        // the menu no longer offers to save, so the prompt could not be opened for another case.
        const struct {
            const char* name;
            const char* typed;
            int closeKey; // 0: the Cancel button
            bool saved;
        } cases[] = {
            {"Escape", "Rent", Qt::Key_Escape, false},
            {"Cancel", "Rent", 0, false},
            {"Return on a name", "  Rent & bills ", Qt::Key_Return, true},
        };
        for (const auto& c : cases) {
            QVERIFY2(openPrompt(), c.name);
            QVERIFY(prompt->isVisible());
            QVERIFY(name->hasFocus());
            // The same prompt serves all the cases, so this also shows that the name typed in the
            // case before was cleared when it opened again.
            QVERIFY(!save->isEnabled()); // nothing typed yet
            // Templates cannot be switched while the prompt is open, so the split being named
            // stays the one on screen.
            QVERIFY(!view.findChild<QToolButton*>(QStringLiteral("splitTemplates"))->isEnabled());
            // The calculator stays live under the open prompt.
            view.calculator().setTotal(Decimal(1000));
            QTest::keyClicks(name, QStringLiteral("   "));
            QVERIFY(!save->isEnabled()); // a name of spaces saves nothing
            name->clear();
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            QVERIFY(save->isEnabled());
            if (c.closeKey == 0) {
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else {
                QTest::keyClick(name, Qt::Key(c.closeKey));
            }
            QVERIFY2(!prompt->isVisible(), c.name);
            QCOMPARE(view.calculator().activePresetId().has_value(), c.saved);
        }
        const auto preset = view.calculator().activePreset();
        QVERIFY(preset);
        // The name is kept exactly as typed, outer spaces included; spaces only matter for
        // deciding whether there is a name at all.
        QCOMPARE(preset->name, std::string("  Rent & bills "));
        // The total was 1200 when the prompt first opened and was set to 1000 under it, so the
        // template takes the total at the moment of saving.
        QCOMPARE(preset->lastTotal, std::optional<Decimal>(Decimal(1000)));
        QVERIFY(app.defaults().string("splitPresets-scenario"));
        QVERIFY(!testing::menuActionAt(view.templatesMenu()->actions(),
                                       QStringLiteral("Save as Template…")));
    }

    // Simple (50/30/20) chosen in the window's panel, "7..5" typed into Needs and refused, the
    // panel closed and shown again, then Wants typed: the template and the last split keep Needs
    // as it was before the refused edit. Left alone meanwhile, the panel comes back as it was
    // left, the refused text with its reason; once another view stored a split, it shows that.
    void aPanelShownAgainNeverGivesATemplateARefusedPrefix_data() {
        QTest::addColumn<bool>("changedElsewhere");
        QTest::newRow("left alone") << false;
        QTest::newRow("another view edits meanwhile") << true;
    }
    void aPanelShownAgainNeverGivesATemplateARefusedPrefix() {
        QFETCH(bool, changedElsewhere);
        testing::AppFixture app;
        ui::DocumentWindow* window = sampleWindowWithPanel(app);
        ui::SplitCalculatorPanel& panel = ui::SplitCalculatorPanel::of(window->context());
        ui::SplitCalculatorView& view = panel.calculatorView();
        QVERIFY(chooseTemplate(view, QStringLiteral("Simple (50/30/20)")));
        testing::AppFixture::settle();
        // The keys arrive one at a time: "7" reads as a number and is written, then the second dot
        // makes the text unreadable. The calculator has therefore held 7 by the time the field
        // refuses.
        typePercent(percentField(view, 0), QStringLiteral("7..5"));
        QVERIFY(!percentField(view, 0)->isValid());

        const std::string scenario = window->session().store().scenario().id();
        // The last split holds Needs as the template does: another view opened now shows 50.
        hideAndShowAgain(app, *window, [&](ui::SplitCalculatorView& other) {
            QCOMPARE(percentField(other, 0)->text(), QStringLiteral("50"));
            QCOMPARE(other.statusText(), QStringLiteral("Fully allocated"));
            if (changedElsewhere) {
                // This makes the rows 50, 30 and 15, so the panel later reports 5% left. No total
                // was typed, which is why the amount beside it is $0.00.
                typePercent(percentField(other, 2), QStringLiteral("15"));
            }
        });
        // The row's field is looked up again instead of being kept from before, since loading
        // another split may replace the rows and their fields.
        ui::AmountField* needs = percentField(view, 0);
        if (changedElsewhere) {
            QCOMPARE(needs->text(), QStringLiteral("50"));
            QVERIFY(needs->isValid());
            QCOMPARE(percentField(view, 2)->text(), QStringLiteral("15"));
            QCOMPARE(view.statusText(), QStringLiteral("5% left $0.00"));
        } else {
            QCOMPARE(needs->text(), QStringLiteral("7..5"));
            QVERIFY(!needs->isValid());
            QCOMPARE(view.statusText(),
                     QStringLiteral("Row 1, Needs: Not a number: type digits like 12.5"));
        }

        // Editing Wants is what writes the template. The built-in then gets a saved copy under its
        // own id, and Needs must go into it as 50, not as the 7 written before the refusal.
        typePercent(percentField(view, 1), QStringLiteral("35"));
        const SplitPreset* saved = view.calculator().presetStore().savedPreset("builtin-simple");
        QVERIFY(saved);
        QCOMPARE(saved->rows[0].percent, Decimal(50));
        QCOMPARE(saved->rows[1].percent, Decimal(35));
        // The stored text is decoded directly, so the check does not rest on what any open view
        // shows. The key is built from the document's scenario id.
        const auto stored =
            json::decode<SplitSession>(*app.defaults().string("splitSession-" + scenario));
        QCOMPARE(stored.rows.size(), std::size_t(3));
        QCOMPARE(stored.rows[0].percent, Decimal(50));
        QCOMPARE(stored.rows[1].percent, Decimal(35));
        panel.close();
    }

    // The window panel's total typed as 5000 and left, "1200..5" typed over it and refused, the
    // panel closed and shown again, then a percent typed: the last split keeps the total of 5000
    // the user confirmed, never a prefix of the refused text. Left alone meanwhile, the panel
    // comes back as it was left, the refused text with its reason; once another view stored a
    // split, it shows that.
    void aPanelShownAgainNeverStoresARefusedTotalsPrefix_data() {
        QTest::addColumn<bool>("changedElsewhere");
        QTest::newRow("left alone") << false;
        QTest::newRow("another view edits meanwhile") << true;
    }
    void aPanelShownAgainNeverStoresARefusedTotalsPrefix() {
        QFETCH(bool, changedElsewhere);
        testing::AppFixture app;
        ui::DocumentWindow* window = sampleWindowWithPanel(app);
        ui::SplitCalculatorPanel& panel = ui::SplitCalculatorPanel::of(window->context());
        ui::SplitCalculatorView& view = panel.calculatorView();
        typeTotal(view, QStringLiteral("5000"));
        ui::AmountField* total = view.totalField();
        // The field is typed into without being left, so the refusal belongs to an edit still
        // open. Its last readable figure is 1200, the prefix that must not be stored.
        typePercent(total, QStringLiteral("1200..5"));
        QVERIFY(!total->isValid());

        const std::string scenario = window->session().store().scenario().id();
        // The defaults are read and decoded anew on each call, so the same check can be made
        // before the panel is hidden and after the later edit.
        const auto storedTotal = [&] {
            return json::decode<SplitSession>(*app.defaults().string("splitSession-" + scenario))
                .total;
        };
        QCOMPARE(storedTotal(), std::optional<Decimal>(Decimal(5000)));
        hideAndShowAgain(app, *window, [&](ui::SplitCalculatorView& other) {
            QCOMPARE(other.totalField()->text(), QStringLiteral("5000"));
            QCOMPARE(other.statusText(), QStringLiteral("Fully allocated"));
            if (changedElsewhere) {
                // The rows become 30, 50 and 10, so 10 percent of the 5000 is left, the $500.00
                // the panel shows on its return.
                typePercent(percentField(other, 2), QStringLiteral("10"));
            }
        });
        if (changedElsewhere) {
            QCOMPARE(total->text(), QStringLiteral("5000"));
            QVERIFY(total->isValid());
            QCOMPARE(view.statusText(), QStringLiteral("10% left $500.00"));
        } else {
            QCOMPARE(total->text(), QStringLiteral("1200..5"));
            QVERIFY(!total->isValid());
            QCOMPARE(view.statusText(),
                     QStringLiteral("Total: Not a number: type digits like 1250.50"));
        }

        // A change to another row stores the whole split again. That is the moment when a total
        // still being refused could slip in, so the stored total is checked right after it.
        typePercent(percentField(view, 1), QStringLiteral("45"));
        QCOMPARE(storedTotal(), std::optional<Decimal>(Decimal(5000)));
        panel.close();
    }

    // Templates ▸ Simple (50/30/20), "7..5" typed into Needs (refused after "7" was written),
    // another template and back: the template's rows are as they were, Needs 50 and reading.
    void aTemplateChosenAgainNeverTakesARefusedPrefix() {
        testing::AppFixture app;
        ui::SplitCalculatorView view(Currency::USD, "scenario", app.defaults(), app.timers());
        view.show();
        testing::AppFixture::settle();
        // By its whole title: the menu driver's paths take the slashes of "50/30/20" apart.
        const auto choose = [&](const char* name) {
            QAction* chosen = nullptr;
            for (QAction* action : view.templatesMenu()->actions())
                if (action->text() == QString::fromUtf8(name))
                    chosen = action;
            QVERIFY2(testing::triggerEnabled(chosen), name);
            testing::AppFixture::settle();
        };
        // The field is found anew on each call, because choosing a template replaces the rows and
        // a kept pointer could be out of date.
        const auto needs = [&] {
            for (auto* field :
                 view.findChildren<ui::AmountField*>(QStringLiteral("splitRowPercent")))
                if (field->isVisibleTo(&view))
                    return field; // the first row's
            // The cast gives both returns the same type, which a lambda with a deduced return type
            // requires.
            return static_cast<ui::AmountField*>(nullptr);
        };
        choose("Simple (50/30/20)");
        QCOMPARE(needs()->text(), QStringLiteral("50"));
        needs()->setFocus();
        needs()->selectAll();
        QTest::keyClicks(needs(), QStringLiteral("7..5"));
        QVERIFY(!needs()->isValid());
        // The other template is chosen while Needs still refuses its text. Leaving this way has to
        // take back the written 7, and coming back then shows the built-in's own 50.
        choose("Paycheck Split");
        choose("Simple (50/30/20)");
        QCOMPARE(needs()->text(), QStringLiteral("50"));
        QVERIFY(needs()->isValid());
        QCOMPARE(view.calculator().rows().front().percent, Decimal(50));
        // As before the edit: a built-in shown as it is keeps no copy.
        QVERIFY(!view.calculator().isActivePresetSaved());

        // Corrected instead, the written figure is the template's.
        needs()->setFocus();
        needs()->selectAll();
        QTest::keyClicks(needs(), QStringLiteral("7..5"));
        // Two backspaces turn "7..5" into "7.", and the 5 typed next makes "7.5". The field reads
        // its text again, so this time the edit is kept when the template is left.
        QTest::keyClick(needs(), Qt::Key_Backspace);
        QTest::keyClick(needs(), Qt::Key_Backspace);
        QTest::keyClicks(needs(), QStringLiteral("5"));
        QCOMPARE(needs()->text(), QStringLiteral("7.5"));
        choose("Paycheck Split");
        choose("Simple (50/30/20)");
        QCOMPARE(needs()->text(), QStringLiteral("7.5"));
    }
};

TALLYFERN_WIDGET_TEST(SplitCalculatorPanelTest)
#include "SplitCalculatorPanelTest.moc"
