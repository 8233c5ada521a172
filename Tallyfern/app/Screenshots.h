#pragma once

// Named screens that `tallyfern --screenshot NAME` renders offscreen into PNG files
// (scripts/screenshot). Each role adds its screens to the table in Screenshots.cpp: one entry
// with a name and a function that sets the screen up and returns the widget to capture, and the
// size of the screen it is taken on when that is not a desktop's.

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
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
    // Runs the background work the documents have queued and the answers it posts back, for a
    // caller whose work does not run on threads of its own (a test's executor); screens run it
    // while they wait for such work (settleScreenUntil). Empty: the work runs by itself.
    std::function<void()> runQueuedWork = {};
};

// Turns the event loop, and the environment's queued work, until `done` holds (a few seconds at
// most, in case it never does); false when it did not.
bool settleScreenUntil(ScreenshotEnvironment& environment, const std::function<bool()>& done);

// Puts text over a field's text as typing does, so that the field reads it as typed.
void typeInto(QLineEdit* field, const QString& text);

struct NamedScreen {
    QString name;
    // Builds the screen; the widget returned is captured once the event loop has settled.
    std::function<QWidget*(ScreenshotEnvironment&)> render;
    // The screen the program must run on to take it; a run renders only the screens of its own
    // screen's size (scripts/screenshot runs once per size).
    QSize screen = QSize(1920, 1200);
    // The interface's locale while it is taken ("de_DE"); empty: the program's own.
    QString locale = {};
};

[[nodiscard]] const std::vector<NamedScreen>& screenshotTable();

// Makes the screens built from now on hold still for their capture: a field's text cursor is
// drawn steadily instead of blinking, menus appear without a fade.
void holdScreensStill();

// Captures a built screen as scripts/screenshot takes it: the widget with the dialog it shows into
// `file` (PNG), and beside it the notes scripts/contrast reads (the part to read, the logos, the
// disabled controls). Animations still running are first taken to their end, so a picture shows
// where the screen comes to rest. False when the picture cannot be written.
bool captureScreen(QWidget* widget, const QString& file);

// Renders the named screen ("all" for every screen) of the primary screen's size into `folder`;
// returns the process's exit code: 2 for a name the table does not hold.
int renderScreenshots(const QString& name, const QString& folder, ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
