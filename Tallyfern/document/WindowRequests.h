#pragma once

// What a page asks of its window that another role answers: a sheet to open, a command to run.
// A page reaches it through DocumentContext::requests() and never names the role that answers;
// the application's window implements it (app/SheetFactory), so a role's folder includes no
// page or sheet of a role above it.

#include <functional>
#include <string>

namespace tallyfern::ui {

class WindowRequests {
public:
    virtual ~WindowRequests() = default;

    // The dashboard editor on a dashboard (nothing for an id no dashboard has).
    virtual void openDashboardEditor(const std::string& dashboardId) = 0;
    // What the new item sheet's "Look at my bank transactions" runs: the window's review command.
    [[nodiscard]] virtual std::function<void()> statementReviewCommand() = 0;
};

} // namespace tallyfern::ui
