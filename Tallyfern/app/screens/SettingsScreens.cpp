#include "Tallyfern/app/screens/SettingsScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/screens/ScreenshotQuotes.h"
#include "Tallyfern/components/EditGuardHashing.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/logic/DocumentSession.h"
#include "Tallyfern/settings/SettingsSheet.h"
#include "Tallyfern/settings/TagDetailEditor.h"
#include "Tallyfern/settings/TagSheet.h"

#include <QComboBox>
#include <QLineEdit>

namespace tallyfern::ui {

std::function<QWidget*(ScreenshotEnvironment&)> settingsSheetScreen(std::string part) {
    return [part](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = openPricedSample(environment);
        if (!window) {
            return nullptr;
        }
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
            sheet->currencyPicker()->setCurrentIndex(1);
            emit sheet->currencyPicker()->activated(1);
            return sheet; // the alert is drawn over the sheet it belongs to
        }
        return window;
    };
}

std::function<QWidget*(ScreenshotEnvironment&)> tagSheetScreen(std::string part) {
    return [part](ScreenshotEnvironment& environment) -> QWidget* {
        DocumentWindow* window = openPricedSample(environment);
        if (!window) {
            return nullptr;
        }
        ScenarioStore& store = window->session().store();
        auto* sheet = new TagSheet(window->context(), window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        if (part == "owners") {
            const std::string alex = store.createTag(TagKind::people());
            const std::string sam = store.createTag(TagKind::people());
            for (auto [id, name] : {std::pair{alex, "Alex"}, std::pair{sam, "Sam"}}) {
                for (Tag tag : store.tags()) {
                    if (tag.tagId == id) {
                        tag.name = name;
                        store.updateTag(tag);
                    }
                }
            }
            // The first two items; their ids are taken first, as each change may move the list.
            std::vector<std::string> owned;
            for (std::size_t i = 0; i < std::min<std::size_t>(2, store.items().size()); ++i) {
                owned.push_back(store.items()[i].itemId);
            }
            for (const std::string& itemId : owned) {
                store.setTags(itemId, {alex});
            }
            sheet->selectTab(TagSheet::Tab::owners);
        } else if (part == "subtype") {
            sheet->openSubtype(ItemSubtype::stock);
        } else if (part == "editor") {
            const std::string id = store.createTag(TagKind::category(ItemSubtype::expense));
            for (Tag tag : store.tags()) {
                if (tag.tagId == id) {
                    tag.name = "Car Insurance";
                    store.updateTag(tag);
                }
            }
            sheet->openSubtype(ItemSubtype::expense);
            sheet->editTag(id);
        } else if (part == "editor-clash") {
            // Housing being renamed to another tag's name in other letter case.
            for (const Tag& tag : store.tags()) {
                if (tag.name == "Housing" && tag.kind == TagKind::category(ItemSubtype::expense)) {
                    sheet->openSubtype(ItemSubtype::expense);
                    sheet->editTag(tag.tagId);
                    sheet->editor()->nameField()->setText(QStringLiteral("food"));
                    Q_EMIT sheet->editor()->nameField()->textEdited(QStringLiteral("food"));
                    break;
                }
            }
        }
        return window;
    };
}

} // namespace tallyfern::ui
