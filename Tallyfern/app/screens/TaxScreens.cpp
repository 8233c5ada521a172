/*
 * Puts the tax sheet over the priced sample in the state a screen name asks for. The profile is
 * first stored in the scenario, then the sheet is opened over it and driven through its own fields
 * and buttons, so the picture shows what a user would get. The widget returned is the one to draw:
 * the window for most parts, the sheet itself under an alert, or the rate popover alone. Part
 * names that match no branch leave the sample's profile and the sheet as they are.
 */
#include "Tallyfern/app/screens/TaxScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/taxsettings/CustomTaxSettingsView.h"
#include "Tallyfern/taxsettings/StateBracketRow.h"
#include "Tallyfern/taxsettings/TaxSheet.h"
#include "Tallyfern/taxsettings/USTaxSettingsView.h"

#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tallyfern::ui {

namespace {

// The rate comes as text and goes through Decimal::precise, so "4.5" does not pass through a
// binary floating-point value. Each call gives the row a new random id.
TaxBracketRow bracket(int threshold, const char* rate) {
    return {Uuid::random(), Decimal(threshold), Percent(Decimal::precise(rate))};
}

// State brackets run upward from 0. The second deduction has no label and a zero amount, which
// shows a row that is still blank beside a filled one.
TaxProfile usProfile() {
    USTaxProfile profile;
    profile.filingStatus = FilingStatus::marriedJoint;
    profile.dependents = 2;
    profile.stateBrackets =
        std::vector<TaxBracketRow>{bracket(0, "2"), bracket(10000, "4.5"), bracket(40000, "6")};
    profile.deductions = std::vector<Deduction>{
        {Uuid::random(), "Student loan interest", Decimal(2500)}, {Uuid::random(), "", Decimal(0)}};
    return TaxProfile::us(profile);
}

// The figures fit together: 50270 - 12570 = 37700, the second bracket's threshold, and an
// allowance of 12570 withdrawn at 0.5 above 100000 is used up at 100000 + 12570 / 0.5 = 125140,
// where the 45 bracket starts. Change one and the others need another look.
TaxProfile customProfile() {
    CustomTaxProfile profile;
    profile.personalAllowance = 12570;
    profile.brackets = {bracket(0, "20"), bracket(37700, "40"), bracket(125140, "45")};
    SocialContributionRule insurance;
    insurance.id = Uuid::random();
    insurance.label = "National Insurance";
    insurance.rate = Percent(8);
    insurance.floor = Decimal(12570);
    insurance.cap = Decimal(50270);
    profile.socialContributions = std::vector<SocialContributionRule>{insurance};
    InvestmentTaxRule dividends;
    dividends.id = Uuid::random();
    dividends.label = "Dividend Tax";
    dividends.rate = Percent(Decimal::precise("8.75"));
    dividends.floor = Decimal(500);
    profile.investmentRules = std::vector<InvestmentTaxRule>{dividends};
    profile.credits = std::vector<TaxCredit>{{Uuid::random(), "", Decimal(250), true}};
    profile.allowancePhaseout = PhaseoutRule{Decimal(100000), Decimal::precise("0.5")};
    return TaxProfile::custom(profile);
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> taxSheetScreen(std::string part) {
    return [part](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = openPricedSample(environment);
        if (!window) {
            return nullptr;
        }
        ScenarioStore& store = window->session().store();
        // This is a copy; the changes below reach the document only through updateScenario().
        ScenarioInfo info = store.scenario();
        if (part == "us" || part == "us-rates") {
            info.taxProfile = usProfile();
        } else if (part == "custom" || part == "custom-lower" || part == "custom-refused" ||
                   part == "custom-bracket-refused") {
            // A British household: the pound's symbol and the United Kingdom's hints and names.
            info.currency = Currency::GBP;
            info.taxProfile = customProfile();
        }
        // Stored before the sheet is built, so the sheet opens on the new profile.
        store.updateScenario(info);
        auto* sheet = new TaxSheet(window->context(), window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        if (part == "custom-empty" || part == "validation") {
            sheet->select(TaxSelection::custom);
        }
        if (part == "validation") {
            // Two rows are added and left untouched, and save() is then asked to take them.
            sheet->customView()->addBracketButton()->click();
            sheet->customView()->addBracketButton()->click();
            sheet->save();
            return sheet; // the alert is drawn over the sheet it belongs to
        }
        // The typed text ends in the letter O, not a zero, so it is no number.
        if (part == "custom-refused") {
            // Read as if typed: the field turns red, Done waits and the line under the form
            // says why.
            sheet->customView()->allowanceField()->restoreTypedText(QStringLiteral("12,57O"));
        }
        if (part == "custom-bracket-refused") {
            // A rate among several rows: the line under the form names the row.
            const auto& rows = sheet->customView()->bracketRows();
            // The custom profile has three brackets, so index 1 is the one from 37700 at 40; the
            // check keeps the index valid if that profile shrinks. Two decimal points make the
            // text unreadable as a rate.
            if (rows.size() >= 2) {
                rows[1]->rateField()->restoreTypedText(QStringLiteral("40..5"));
            }
        }
        if (part == "us-rates") {
            sheet->usView()->rateDetailsButton()->click();
            QFrame* popover = sheet->usView()->rateDetailsPopover();
            // Activating the layout first makes adjustSize() work from the popover's present
            // contents.
            popover->layout()->activate();
            popover->adjustSize();
            // The picture is the popover alone, not the sheet drawn over it.
            sheet->setWindowModality(Qt::NonModal);
            return popover;
        }
        // A zero timer runs once control is back in the event loop; until the form is laid out the
        // scroll bar has no true maximum. With the sheet as its context, the call is dropped if
        // the sheet is deleted first.
        if (part == "custom-lower") {
            // Once laid out, the sheet shows the end of its form.
            QTimer::singleShot(0, sheet, [sheet] {
                if (auto* scroll = sheet->findChild<QScrollArea*>()) {
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                }
            });
        }
        return window;
    };
}

} // namespace tallyfern::ui
