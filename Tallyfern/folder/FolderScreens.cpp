/*
 * Prepares a screenshot of a sample folder in two stages: the outer function only packs folder
 * name and layout into a callable, and the work starts when that callable receives its
 * environment. It then opens a sample document, stores the layout for the first folder of that
 * name and selects the folder in the sidebar.
 */
#include "Tallyfern/folder/FolderScreens.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Defaults.h"
#include "Tallyfern/app/DocumentController.h"
#include "Tallyfern/app/DocumentWindow.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/app/logic/DocumentSession.h"
#include "Tallyfern/app/logic/WindowState.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"

namespace tallyfern::ui {

namespace {

QWidget* showSampleFolder(ScreenshotEnvironment& environment, const std::string& folderName,
                          FolderDisplayMode mode) {
    DocumentWindow* window = environment.controller.newSampleDocument();
    if (!window) {
        return nullptr;
    }
    ScenarioStore& store = window->session().store();
    for (const Folder& folder : store.folders()) {
        if (folder.name != folderName) {
            continue;
        }
        // The layout is the user's choice stored per folder, as View Options stores it.
        Defaults& defaults = window->context().defaults();
        // Loading first and changing one field keeps the folder's other settings on save. The save
        // comes before the selection below, so the layout is already stored when the folder is
        // selected.
        FolderCustomization settings =
            FolderCustomization::load(defaults, folder.folderId, {}, std::nullopt);
        settings.displayMode = mode;
        settings.save(defaults, folder.folderId);
        window->windowState().setSidebarSelection(SidebarSelection::folder(folder.folderId));
        return window;
    }
    return nullptr;
}

} // namespace

std::function<QWidget*(ScreenshotEnvironment&)> sampleFolderScreen(std::string folderName,
                                                                   FolderDisplayMode mode) {
    return [folderName = std::move(folderName), mode](ScreenshotEnvironment& environment) {
        return showSampleFolder(environment, folderName, mode);
    };
}

} // namespace tallyfern::ui
