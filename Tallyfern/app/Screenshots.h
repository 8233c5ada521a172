#pragma once

// Named screens that `tallyfern --screenshot NAME` renders offscreen into PNG files
// (scripts/screenshot). Each role adds its screens to the table in Screenshots.cpp: one entry
// with a name and a function that sets the screen up and returns the widget to capture.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tallyfern::ui {

class DocumentController;
struct AppServices;

struct ScreenshotEnvironment {
    DocumentController& controller;
    AppServices& services;
    // The folder the pictures go to; screens that write files of their own put them there.
    QString folder = {};
    // Whether a screen waits for what its document does in the background (quotes fetched, live
    // rows rebuilt after an edit) before it is captured, as renderScreenshots does; a caller that
    // runs the background work itself leaves it off.
    bool awaitBackgroundWork = false;
};

struct NamedScreen {
    QString name;
    // Builds the screen; the widget returned is captured once the event loop has settled.
    std::function<QWidget*(ScreenshotEnvironment&)> render;
};

[[nodiscard]] const std::vector<NamedScreen>& screenshotTable();

// Renders the named screen ("all" for every screen) into `folder`; returns the process's exit
// code.
int renderScreenshots(const QString& name, const QString& folder, ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
