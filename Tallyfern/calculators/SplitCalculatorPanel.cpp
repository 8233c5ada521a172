/*
 * Keeps one floating split calculator per document window and toggles it. The window itself serves
 * as the registry: the panel is its direct child under a fixed object name, found again by that
 * name or built when missing. The first showing places the panel beside the window, and later ones
 * leave it where the user moved it.
 */
#include "Tallyfern/calculators/SplitCalculatorPanel.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/document/DocumentContext.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tallyfern::ui {

SplitCalculatorPanel::SplitCalculatorPanel(DocumentContext& context)
    : QWidget(context.window(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // The same name is searched for in of(); if the two differed, each toggle would build another
    // panel.
    setObjectName(QStringLiteral("splitCalculatorPanel"));
    setWindowTitle(QStringLiteral("Split"));
    setMinimumSize(320, 300);
    resize(360, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Currency and scenario id are read once, here; the panel does not follow later changes by
    // itself.
    const ScenarioInfo& scenario = context.store().scenario();
    m_view = new SplitCalculatorView(scenario.currency, scenario.id(), context.defaults(),
                                     context.timers(), this);
    layout->addWidget(m_view);
}

SplitCalculatorPanel& SplitCalculatorPanel::of(DocumentContext& context) {
    QWidget* window = context.window();
    // Direct children only, so a panel of a window nested below this one is not taken for its own.
    if (auto* panel = window->findChild<SplitCalculatorPanel*>(
            QStringLiteral("splitCalculatorPanel"), Qt::FindDirectChildrenOnly)) {
        return *panel;
    }
    return *new SplitCalculatorPanel(context);
}

void SplitCalculatorPanel::toggle(DocumentContext& context) {
    SplitCalculatorPanel& panel = of(context);
    if (panel.isVisible()) {
        panel.hide();
        return;
    }
    // Set after the first placing, so a panel the user has dragged is not moved back.
    if (!panel.m_placed) {
        panel.placeBesideWindow(context.window());
        panel.m_placed = true;
    }
    panel.show();
}

// The panel's right edge 20 points inside the window's, its content 40 below the window's top;
// centred on the screen when the window is not on screen yet.
void SplitCalculatorPanel::placeBesideWindow(const QWidget* window) {
    if (window && window->isVisible()) {
        const QRect frame = window->frameGeometry();
        // 380 is the panel's starting width of 360 plus the gap of 20. QRect::right() is one less
        // than the true edge: a frame from 100 that is 1000 wide gives 1099, so the panel starts
        // at 1099 + 1 - 380 = 720 and ends at 1080.
        move(frame.right() + 1 - 380, frame.top() + 40);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // rect() has the panel's size at the origin; moving its centre gives the top left corner
        // to move to.
        QRect area = rect();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

} // namespace tallyfern::ui
