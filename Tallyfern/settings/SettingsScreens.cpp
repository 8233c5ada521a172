/*
 * Produces functions that open a sample document with its settings sheet in a chosen state for a
 * screenshot. `part` selects the tab, a stored PIN or an open currency question; any other value
 * leaves the sheet as it first opens.
 */
#include "Tallyfern/settings/SettingsScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/logic/DocumentSession.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/settings/SettingsSheet.h"

#include <QComboBox>

namespace tallyfern::ui {

std::function<QWidget*(ScreenshotEnvironment&)> settingsSheetScreen(std::string part) {
    return [part](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = environment.controller.newSampleDocument();
        if (!window) {
            return nullptr;
        }
        // Stored before the sheet is constructed, so that the sheet's first refresh already finds
        // the PIN and the rule.
        if (part == "edit-rules-pin") {
            ScenarioStore& store = window->session().store();
            ScenarioInfo info = store.scenario();
            info.pinHash = hashPin("1234");
            info.defaultEditRule = EditRule::readOnly;
            store.updateScenario(info);
        }
        auto* sheet = new SettingsSheet(window->context(), window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        if (part == "display") {
            sheet->selectTab(SettingsTab::display);
        } else if (part == "edit-rules") {
            sheet->selectTab(SettingsTab::pinLock);
        }
        sheet->open();
        if (part == "currency-alert") {
            // Setting the index from code doesn't emit activated, so the signal is sent by hand to
            // reach the sheet's currency question.
            sheet->currencyPicker()->setCurrentIndex(1);
            emit sheet->currencyPicker()->activated(1);
        }
        return window;
    };
}

} // namespace tallyfern::ui
