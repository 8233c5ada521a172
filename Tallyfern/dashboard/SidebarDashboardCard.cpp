/*
 * Builds a small header row and keeps a WidgetContentView below it. update() is the one place that
 * fills both: it finds the pinned widget, sets the header from the dashboard and its shown
 * settings, then either feeds the existing content view or replaces it. Snapshot changes and
 * selection changes both come back to update() by looking up the remembered dashboard id in the
 * store, so a first update() must have succeeded before either can redraw anything. A shared flag,
 * cleared on destruction, travels with every scope handed to the content.
 */
#include "Tallyfern/dashboard/SidebarDashboardCard.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/DashboardSettingsStore.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

QLabel* smallLabel(QWidget* parent, double scale) {
    auto* label = new QLabel(parent);
    // Dashboard names reach this label, so plain text keeps any markup in them from being
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*parent));
    label->setPalette(palette);
    return label;
}

} // namespace

SidebarDashboardCard::SidebarDashboardCard(DocumentContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("sidebarDashboardCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_symbol = new QLabel(this);
    header->addWidget(m_symbol);
    m_name = smallLabel(this, 0.85);
    // The stretch gives the name all spare width, which keeps the what-if mark and the currency at
    // the right edge.
    header->addWidget(m_name, 1);
    m_whatIf = new QLabel(this);
    m_whatIf->setPixmap(symbolPixmap("wand.and.stars", QSize(9, 9), secondaryTextColor(*this),
                                     devicePixelRatioF()));
    header->addWidget(m_whatIf);
    m_currency = smallLabel(this, 0.7);
    header->addWidget(m_currency);
    layout->addLayout(header);

    // Stored years and today's rows arrive in the background after the card is first drawn; a
    // widget that answered "loading" then draws its figures, once per turn however many arrive.
    QPointer<SidebarDashboardCard> self(this);
    m_providerListener = m_context.snapshots().addListener([self](SnapshotProvider::Change) {
        if (!self || self->m_refreshQueued) {
            return;
        }
        self->m_refreshQueued = true;
        // The card is the timer's context object, so destroying the card before the timer fires
        // cancels the call.
        QTimer::singleShot(0, self, [self] {
            if (!self) {
                return;
            }
            // Cleared before the redraw, so a change reported while update() runs queues another
            // turn instead of being dropped.
            self->m_refreshQueued = false;
            for (const Dashboard& dashboard : self->m_context.store().dashboards()) {
                if (dashboard.dashboardId == self->m_dashboardId) {
                    self->update(dashboard);
                }
            }
        });
    });
}

// The flag goes false first, so holders of a scope can tell that the card is gone; the listener is
// then removed because the provider belongs to the context, not to the card.
SidebarDashboardCard::~SidebarDashboardCard() {
    *m_alive = false;
    m_context.snapshots().removeListener(m_providerListener);
}

void SidebarDashboardCard::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    // The early return means this branch runs just when going from unselected to selected. The
    // palette is saved then and is the starting point both ways, so deselecting brings back the
    // exact colours instead of undoing the highlight role by role.
    if (!m_selected) {
        m_unselectedPalette = palette();
    }
    m_selected = selected;
    QPalette shown = m_unselectedPalette;
    if (selected) {
        const QColor text = shown.color(QPalette::HighlightedText);
        shown.setColor(QPalette::WindowText, text);
        shown.setColor(QPalette::Text, text);
        shown.setColor(QPalette::PlaceholderText, text);
    }
    setPalette(shown);
    // Must come before the secondaryTextColor() calls below, which read their colour from this
    // widget.
    setOnProminentBackground(*this, selected);
    // These labels carry a WindowText colour of their own from smallLabel(), which a palette set
    // on the card does not override, so each is recoloured by hand.
    for (QLabel* label : {m_name, m_currency}) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, secondaryTextColor(*this));
        label->setPalette(labelPalette);
    }
    m_whatIf->setPixmap(symbolPixmap("wand.and.stars", QSize(9, 9), secondaryTextColor(*this),
                                     devicePixelRatioF()));
    // The symbol's tint depends on m_selected and is set in update(), so the card is redrawn once
    // the flag and the palette are both in place.
    for (const Dashboard& dashboard : m_context.store().dashboards()) {
        if (dashboard.dashboardId == m_dashboardId) {
            update(dashboard);
        }
    }
}

QString SidebarDashboardCard::title() const {
    return m_name->text();
}

bool SidebarDashboardCard::update(const Dashboard& dashboard) {
    const DashboardWidget* pinned = nullptr;
    for (const DashboardWidget& widget : dashboard.widgets) {
        if (dashboard.pinnedWidgetId == widget.widgetId) {
            pinned = &widget;
            break;
        }
    }
    // Leaves before touching any member: on false the card still shows, and still remembers, what
    // it last drew.
    if (!pinned) {
        return false;
    }
    m_dashboardId = dashboard.dashboardId;
    const auto settings = m_context.dashboardSettings().shown(dashboard.dashboardId, m_context.store());
    // A dashboard colour would not suit the highlight, so a selected card uses the text colour, as
    // a dashboard with the primary colour does at any time.
    m_symbol->setPixmap(symbolPixmap(sf(dashboard.symbol), QSize(12, 12),
                                     dashboard.color == ColorSetting::primary || m_selected
                                         ? palette().color(QPalette::WindowText)
                                         : qColorOf(dashboard.color),
                                     devicePixelRatioF()));
    m_name->setText(QString::fromStdString(dashboard.name));
    m_whatIf->setVisible(!settings.assumptions.isZero());
    // Takes exactly three bytes of the code, so the data needs no terminator.
    m_currency->setText(QString::fromUtf8(code(settings.activeCurrency).data(), 3));
    m_currency->setVisible(m_context.store().activeCurrencies().size() >= 2);

    const WidgetScopeData scope = dashboardScope(m_context, dashboard.dashboardId, m_alive);
    // Same pinned widget: the view is kept and given new data. A different pin falls through, and
    // the old view is deleted, which also takes it out of the layout.
    if (m_content && m_widgetId == pinned->widgetId) {
        m_content->setContent(*pinned, WidgetSize::sidebar, scope);
        return true;
    }
    delete m_content;
    m_widgetId = pinned->widgetId;
    WidgetHostServices services;
    services.context = &m_context;
    services.store = &m_context.store();
    services.quotes = &m_context.quotes();
    services.editGuard = &m_context.editGuard();
    m_content = new WidgetContentView(*pinned, WidgetSize::sidebar, scope, services, this);
    m_content->setFixedHeight(32);
    // The cast relies on the constructor having installed a QVBoxLayout; appending puts the
    // content under the header.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content);
    return true;
}

} // namespace tallyfern::ui
