#pragma once

// Where the dashboard meets the widget kinds: one function that makes a kind's view for a placed
// widget, one that makes a kind's settings editor for the add- and edit-widget sheets. The
// dashboard's content view calls the first and shows the kind's empty state while it answers
// nothing; the sheets show no settings while the second answers nothing.
//
// A kind's view is made once per card and then kept: when the widget record or the scope
// changes, the host calls updateContent() and the view sets its figures in place. A change of
// the widget's size makes a new view.

#include "Model/Records/DashboardWidget.h"
#include "Model/Records/ItemType.h"
#include "Tallyfern/widgets/logic/WidgetScopeData.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tallyfern {
class EditGuard;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class DocumentContext;

// What the host of a widget offers besides the scope. Any pointer may be null where a host has
// no such object (a test, the screenshots); a view then leaves out what needs it.
struct WidgetHostServices {
    DocumentContext* context = nullptr; // the window: clock, toast, undo stack, bridge...
    ScenarioStore* store = nullptr;
    QuoteService* quotes = nullptr;
    EditGuard* editGuard = nullptr;
    // Asks the page to open the new item sheet with the type chosen (none: no preselection).
    // Empty where the user may not edit (a locked document, the sidebar): the empty states then
    // show a plain hint instead of a button.
    std::function<void(std::optional<ItemType>)> newItem;
};

// The view of one placed widget of a kind.
class WidgetKindView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The widget record or the scope changed: update the figures in place.
    virtual void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) = 0;
    // The host's services changed (the edit lock opened or closed): the view takes them in place,
    // keeping what the user is doing in it. A view that uses none of them has nothing to take.
    virtual void setServices(const WidgetHostServices& services) { (void)services; }
    // The card lays a control this wide over its top trailing corner (in edit mode): a view that
    // draws its own header keeps its title clear of it.
    virtual void setHeaderTrailingRoom(int room) { (void)room; }
};

// The settings of a kind inside the add- and edit-widget sheets, editing a draft of the widget.
class WidgetConfigEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Writes the editor's settings into the draft that the sheet then stores.
    virtual void applyTo(DashboardWidget& draft) const = 0;
};

// The view of the widget's kind (by exact kind text, "taxes" included), or nullptr while the
// kind has none.
WidgetKindView* makeWidgetKindView(const DashboardWidget& widget, WidgetSize size,
                                   const WidgetScopeData& scope, const WidgetHostServices& services,
                                   QWidget* parent);

// The settings editor of the draft's kind, or nullptr when the kind has no settings.
WidgetConfigEditor* makeWidgetConfigEditor(const DashboardWidget& draft,
                                           const WidgetHostServices& services, QWidget* parent);

} // namespace tallyfern::ui
