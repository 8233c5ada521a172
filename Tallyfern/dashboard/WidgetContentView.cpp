/*
 * Shows one widget's body, which is one of three things: the kind's own view, an empty state when
 * the factory makes no view, or a notice for an unknown kind. rebuild() chooses among them and
 * records the choice in m_shows. setContent() and setServices() avoid rebuild() where they can,
 * passing changes to a live kind view and replacing an empty state just when what it depends on
 * has changed. m_body is the widget in the layout, and m_kindView is the same object when a kind
 * view is shown and null otherwise.
 */
#include "Tallyfern/dashboard/WidgetContentView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/SymbolTable.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

constexpr std::string_view kTaxes = "taxes";

// Falls back to a document symbol for a type without a definition, which can happen here for the
// taxes type.
std::string emptyStateIcon(std::string_view type) {
    if (const WidgetDefinition* kind = WidgetRegistry::definition(type)) {
        return kind->iconName;
    }
    return std::string(symbolName("doc.text"));
}

// The registry's display name wins; "taxes" without a definition gives "Taxes", and another
// unregistered type gives its raw text.
std::string kindName(std::string_view type) {
    if (const WidgetDefinition* kind = WidgetRegistry::definition(type)) {
        return kind->displayName;
    }
    return type == kTaxes ? "Taxes" : std::string(type);
}

// The sidebar's one-line card: the symbol, faint, and the kind's name in secondary text.
QWidget* compactEmptyState(std::string_view type, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("compactEmptyState"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* symbol = new QLabel(row);
    symbol->setPixmap(symbolPixmap(emptyStateIcon(type), QSize(14, 14), tertiaryTextColor(*row),
                                   row->devicePixelRatioF()));
    layout->addWidget(symbol);
    auto* name = new QLabel(QString::fromStdString(kindName(type)), row);
    name->setTextFormat(Qt::PlainText);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*row));
    name->setPalette(palette);
    layout->addWidget(name, 1);
    return row;
}

} // namespace

WidgetContentView::WidgetContentView(const DashboardWidget& widget, WidgetSize size,
                                     const WidgetScopeData& scope, WidgetHostServices services,
                                     QWidget* parent)
    : QWidget(parent), m_widget(widget), m_size(size), m_scope(scope),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("widgetContentView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Comes last because rebuild() adds the body to m_layout and reads the stored widget, size,
    // scope and services.
    rebuild();
}

// The taxes type counts as known even without a registry entry, so it gets a view or an empty
// state and not the unknown notice.
bool WidgetContentView::knowsKind(std::string_view type) {
    return type == kTaxes || WidgetRegistry::definition(type) != nullptr;
}

void WidgetContentView::setContent(const DashboardWidget& widget, WidgetSize size,
                                   const WidgetScopeData& scope) {
    // Compared before the members are overwritten; afterwards the test would always be true.
    const bool sameBody = widget.type == m_widget.type && size == m_size;
    m_widget = widget;
    m_size = size;
    m_scope = scope;
    if (sameBody && m_kindView) {
        m_kindView->updateContent(m_widget, m_scope);
        return;
    }
    // With the same type and size but no kind view, the body is remade just when its title
    // differs. A card renamed from "A" to "B" is rebuilt; an unchanged one keeps its widgets.
    if (!sameBody || emptyStateTitle() != m_emptyTitle) {
        rebuild();
    }
}

void WidgetContentView::setServices(WidgetHostServices services) {
    // Must be read before the move below replaces m_services. What counts is whether a newItem
    // action exists, so swapping one action for another leaves an empty state as it is.
    const bool actionChanged = static_cast<bool>(services.newItem) !=
                               static_cast<bool>(m_services.newItem);
    m_services = std::move(services);
    // A kind's view takes the change in place, so an edit under way in it (a note being typed)
    // survives the edit lock opening or closing; only the empty states are made again.
    if (m_kindView) {
        m_kindView->setServices(m_services);
    } else if (actionChanged) {
        rebuild();
    }
}

// The title the current empty state would have if built now. Cases whose empty state has no header
// title return m_emptyTitle itself, so the comparison in setContent() sees no change. The
// conditions here must match the branches in rebuild() that set m_emptyTitle.
std::string WidgetContentView::emptyStateTitle() const {
    const WidgetDefinition* kind = WidgetRegistry::definition(m_widget.type);
    if (m_shows != Shows::emptyState || !kind || !kind->ownsCardLayout ||
        m_size == WidgetSize::sidebar) {
        return m_emptyTitle;
    }
    return kind->header(m_widget, m_scope).title;
}

void WidgetContentView::setHeaderTrailingRoom(int room) {
    // Stored as well as passed on, because rebuild() makes new kind views that need the same room.
    m_headerTrailingRoom = room;
    if (m_kindView) {
        m_kindView->setHeaderTrailingRoom(room);
    }
}

void WidgetContentView::rebuild() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        delete m_body;
        m_body = nullptr;
    }
    // When a kind view was shown, it was the body just deleted, so this pointer would dangle; the
    // unknown-kind branch also relies on it being null.
    m_kindView = nullptr;
    if (!knowsKind(m_widget.type)) {
        m_shows = Shows::unknownKind;
        m_body = new NoDataView(std::string(symbolName("questionmark.square.dashed")),
                                std::string("Unknown widget"), this);
        m_body->setObjectName(QStringLiteral("unknownWidget"));
    } else if ((m_kindView = makeWidgetKindView(m_widget, m_size, m_scope, m_services, this))) {
        m_shows = Shows::kindView;
        m_body = m_kindView;
        m_kindView->setHeaderTrailingRoom(m_headerTrailingRoom);
    } else {
        m_shows = Shows::emptyState;
        const WidgetDefinition* kind = WidgetRegistry::definition(m_widget.type);
        // Tested before ownsCardLayout, so the sidebar gets its one-line row whatever the kind's
        // card layout is.
        if (m_size == WidgetSize::sidebar) {
            m_body = compactEmptyState(m_widget.type, this);
        } else if (kind && kind->ownsCardLayout) {
            // These cards draw no header, so the empty state names what the card is.
            const WidgetHeader header = kind->header(m_widget, m_scope);
            // Kept for setContent(), which compares it with the title the new widget and scope
            // would give.
            m_emptyTitle = header.title;
            m_body = new NoDataView(header.iconName, header.title, this);
        } else {
            m_body = new NoDataView(emptyStateIcon(m_widget.type), std::nullopt, this);
        }
    }
    m_layout->addWidget(m_body);
}

} // namespace tallyfern::ui
