/*
 * Lays out sample dashboard cards on a board of fixed size. everyWidgetKind() makes the records,
 * WidgetPreviewBoard packs them into a grid, and each PreviewCard draws the frame and, where the
 * kind does not draw its own, the header around the view from makeWidgetKindView(). The sample
 * records point at items found in the scope, so the board should be given a scope that holds the
 * same items.
 */
#include "Tallyfern/widgets/WidgetPreview.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <set>

namespace tallyfern::ui {

namespace {

constexpr int kColumns = 6;
constexpr int kCellWidth = 168;
constexpr int kSpacing = 10;
// Row height as a share of the cell width: 168 * 0.8 is 134.4, which the casts below cut to 134
// pixels.
constexpr double kRowAspect = 0.8;

// The id is put together before the type is moved from, since the string's content cannot be
// relied on afterwards. Kind and size together keep the ids of different samples apart, and
// displaySize holds the code that the board later turns back into a size.
DashboardWidget widgetOf(std::string type, WidgetSize size) {
    DashboardWidget widget;
    widget.widgetId = "preview-" + type + "-" + std::string(code(size));
    widget.type = std::move(type);
    widget.displaySize = std::string(code(size));
    (void)WidgetRegistry::applyKindDefaults(widget);
    return widget;
}

// Takes the first match in the scope's own order. With no such item the result is empty, and the
// sample widget is then linked to nothing.
std::optional<std::string> firstItemOf(const WidgetScopeData& scope, ItemSubtype subtype) {
    for (const auto& row : scope.allItems) {
        if (row->subtype() == subtype)
            return row->itemId();
    }
    return std::nullopt;
}

} // namespace

// The pointers are borrowed, so the context must outlive the views that receive them. newItem
// stays empty, which makes empty states show a plain hint instead of a button.
WidgetHostServices documentServices(DocumentContext& context) {
    WidgetHostServices services;
    services.context = &context;
    services.store = &context.store();
    services.quotes = &context.quotes();
    services.editGuard = &context.editGuard();
    return services;
}

PreviewCard::PreviewCard(const DashboardWidget& widget, WidgetSize size,
                         const WidgetScopeData& scope, const WidgetHostServices& services,
                         QWidget* parent)
    : QFrame(parent), m_widget(widget) {
    // The style rule below selects by this name; without the name in the selector, the border and
    // background would also reach the child widgets.
    setObjectName(QStringLiteral("previewCard"));
    setStyleSheet(QStringLiteral("#previewCard { border: 1px solid rgba(128,128,128,0.35);"
                                 " border-radius: 14px; background: palette(base); }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    const WidgetDefinition* definition = WidgetRegistry::definition(widget.type);
    // A kind without a definition, such as "taxes", still gets a header: its raw kind text and a
    // placeholder symbol. Only a defined kind that owns its card layout goes without one.
    if (!definition || !definition->ownsCardLayout) {
        const WidgetHeader header = definition ? definition->header(widget, scope)
                                               : WidgetHeader{widget.type, "square.dashed"};
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* icon = new QLabel(this);
        icon->setPixmap(symbolPixmap(header.iconName, QSize(12, 12), secondaryTextColor(*this),
                                     devicePixelRatioF()));
        row->addWidget(icon);
        auto* title = new QLabel(QString::fromStdString(header.title), this);
        // Otherwise QLabel guesses the format and would render a title that looks like HTML as
        // markup.
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 0.88);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
        title->setPalette(palette);
        row->addWidget(title, 1);
        column->addLayout(row);
    }
    // May be null for a kind without a view; the card then shows at most its header, and refresh()
    // passes it over.
    m_view = makeWidgetKindView(widget, size, scope, services, this);
    if (m_view)
        column->addWidget(m_view, 1);
}

// Places each widget in the first gap that holds it, searching again from the top row, so list
// order matters and later cards can fill earlier holes. One-row widgets 4, 4 and 2 columns wide
// land at row 0 column 0, row 1 column 0 and row 0 column 4.
WidgetPreviewBoard::WidgetPreviewBoard(std::vector<DashboardWidget> widgets,
                                       const WidgetScopeData& scope,
                                       const WidgetHostServices& services, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("widgetPreviewBoard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(kSpacing);
    std::set<std::pair<int, int>> taken;
    int rows = 0;
    for (const auto& widget : widgets) {
        // An unknown size code is shown as small.
        const WidgetSize size = widgetSizeFromCode(widget.displaySize).value_or(WidgetSize::small);
        const WidgetSpan spanned = span(size, kColumns);
        const WidgetSpan widgetSpan{spanned.columns, spanned.rows};
        const int spanColumns = static_cast<int>(widgetSpan.columns);
        const int spanRows = static_cast<int>(widgetSpan.rows);
        // The first free cell that holds the span, row by row.
        for (int row = 0;; ++row) {
            int found = -1;
            // The bound keeps the card inside the grid's columns. The row loop has no limit of its
            // own: it ends because rows below the last card are free, which holds only while a
            // span is at most kColumns wide.
            for (int col = 0; col + spanColumns <= kColumns && found < 0; ++col) {
                bool free = true;
                for (int r = row; r < row + spanRows && free; ++r)
                    for (int c = col; c < col + spanColumns && free; ++c)
                        free = !taken.contains({r, c});
                if (free)
                    found = col;
            }
            if (found < 0)
                continue;
            // Marks the card's whole span, not just its corner, so that later searches cannot
            // overlap it.
            for (int r = row; r < row + spanRows; ++r)
                for (int c = found; c < found + spanColumns; ++c)
                    taken.insert({r, c});
            auto* card = new PreviewCard(widget, size, scope, services, this);
            grid->addWidget(card, row, found, spanRows, spanColumns);
            m_cards.push_back(card);
            // Needs the maximum because a later card may fill a gap higher up than the lowest card
            // so far.
            rows = std::max(rows, row + spanRows);
            break;
        }
    }
    // Set for empty columns too, so that a sparsely filled board keeps the same cell positions.
    for (int col = 0; col < kColumns; ++col)
        grid->setColumnMinimumWidth(col, kCellWidth);
    for (int row = 0; row < rows; ++row)
        grid->setRowMinimumHeight(row, static_cast<int>(kCellWidth * kRowAspect));
    // The 32 is the two 16-pixel margins. The width is 32 + 6 * 168 + 5 * 10 = 1090; three rows
    // give a height of 32 + 3 * 134 + 2 * 10 = 454. Changing the margins or the row rounding above
    // means changing this too.
    setFixedSize(32 + kColumns * kCellWidth + (kColumns - 1) * kSpacing,
                 32 + rows * static_cast<int>(kCellWidth * kRowAspect) + (rows - 1) * kSpacing);
}

// Updates only the views in place; headers, sizes and positions stay as they were built.
void WidgetPreviewBoard::refresh(const WidgetScopeData& scope) {
    for (PreviewCard* card : m_cards) {
        if (card->view())
            card->view()->updateContent(card->widget(), scope);
    }
}

// Gives one record for each supported size of each defined kind, except "item", which gives four
// for each size.
std::vector<DashboardWidget> everyWidgetKind(const WidgetScopeData& scope) {
    std::vector<DashboardWidget> widgets;
    for (const WidgetDefinition& definition : WidgetRegistry::allDefinitions()) {
        for (const WidgetSize size : definition.supportedSizes) {
            DashboardWidget widget = widgetOf(definition.typeId, size);
            if (definition.typeId == "savingsGoal") {
                widget.itemId = firstItemOf(scope, ItemSubtype::allocated);
                widget.target = 7500;
            }
            if (definition.typeId == "expenseLog")
                widget.itemId = firstItemOf(scope, ItemSubtype::expenseLog);
            // The small size keeps its defaults; the larger ones get text with bold marks, bare
            // addresses, line breaks and a leading "#".
            if (definition.typeId == "notes" && size != WidgetSize::small) {
                widget.notes = "**Rent** goes out on the 1st.\nCheck the card at "
                               "bank.example.com or write to help@example.com.\n# not a heading";
            }
            if (definition.typeId == "item") {
                for (const ItemSubtype subtype : {ItemSubtype::checking, ItemSubtype::allocated,
                                                  ItemSubtype::stock, ItemSubtype::expense}) {
                    DashboardWidget item = widget;
                    // The four copies start with the same id, so the subtype's code is added to
                    // tell them apart.
                    item.widgetId += std::string(code(subtype));
                    item.itemId = firstItemOf(scope, subtype);
                    widgets.push_back(item);
                }
                // Skips the push below, which would add a fifth card with no item chosen.
                continue;
            }
            widgets.push_back(widget);
        }
    }
    // Added by hand because "taxes" has a view but no definition, so the loop never reaches it.
    widgets.push_back(widgetOf("taxes", WidgetSize::small));
    return widgets;
}

} // namespace tallyfern::ui
