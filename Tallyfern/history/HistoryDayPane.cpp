/*
 * Shows the loader's result for one day on a stack of pages: a busy bar, a "No Data" notice and a
 * scroll area for the figures. The constructor builds the pages, connects refresh to the loader's
 * changes and starts the load. From then on each change runs refresh, which picks the page and,
 * for a comparison or a summary, has a new body built from the result and swapped in by showBody.
 * Bodies are replaced whole rather than updated in place, so they keep no link to the result they
 * were built from.
 */
#include "Tallyfern/history/HistoryDayPane.h"

#include "Tallyfern/history/logic/HistoryYearLoader.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ItemNameWithBadges.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/UnavailablePage.h"
#include "Tallyfern/components/logic/DayText.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/folder/logic/FolderEditorState.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

constexpr int kMargin = 16;
// The least width of an item's name in the grid of changes: a few letters before the "…".
constexpr int kNameLeastWidth = 64;

QLabel* label(const QString& text, QWidget* parent, double scale = 1.0, bool semibold = false,
              bool secondary = false) {
    auto* shown = new QLabel(text, parent);
    // Without a fixed format QLabel guesses, and a name that looks like markup would be rendered
    // instead of shown as typed.
    shown->setTextFormat(Qt::PlainText);
    QFont font = shown->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    if (semibold) {
        font.setWeight(QFont::DemiBold);
    }
    shown->setFont(font);
    if (secondary) {
        shown->setForegroundRole(QPalette::PlaceholderText);
    }
    return shown;
}

// The narrative's runs as rich text: names are escaped, emphasised runs set in bold.
QString narrativeHtml(const std::vector<NarrativeRun>& runs) {
    QString html;
    for (const auto& run : runs) {
        const QString text = qs(run.text).toHtmlEscaped();
        html +=
            run.kind == NarrativeRun::Kind::emphasis ? QStringLiteral("<b>%1</b>").arg(text) : text;
    }
    // Done last: a break tag put in before the escaping would show up as text.
    return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The switch has no default, so a compiler can point out a tone added later. Neutral leaves it and
// takes the secondary text colour.
QColor toneColor(ChangeTone tone, const QWidget& widget) {
    switch (tone) {
    case ChangeTone::favourable:
        return readableTextColor(systemQColor(SystemColor::green), widget);
    case ChangeTone::unfavourable:
        return readableTextColor(systemQColor(SystemColor::red), widget);
    case ChangeTone::neutral:
        break;
    }
    return secondaryTextColor(widget);
}

QLabel* badgeLabel(DiffBadge badge, QWidget* parent) {
    const bool added = badge == DiffBadge::added;
    // U+2212 is the real minus sign, which matches the plus in width better than a hyphen does.
    auto* shown = new QLabel(added ? QStringLiteral("+") : QString(QChar(0x2212)), parent);
    shown->setObjectName(added ? QStringLiteral("badgeAdded") : QStringLiteral("badgeRemoved"));
    QFont font = shown->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setBold(true);
    shown->setFont(font);
    // The fill is the badge's colour at 22 percent opacity, so the background shows through. It is
    // written with HexArgb below because the default form of name() leaves out the alpha.
    QColor fill = systemQColor(added ? SystemColor::green : SystemColor::red);
    fill.setAlphaF(0.22);
    const QColor text =
        readableTextColor(systemQColor(added ? SystemColor::green : SystemColor::red), *parent);
    shown->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 3px;"
                                        " padding: 1px 4px; }")
                             .arg(fill.name(QColor::HexArgb), text.name()));
    return shown;
}

// The day and the day it is compared with, side by side while both fit the pane's width and
// one under the other in a narrow pane, so neither is ever cut.
class DayHeader final : public QWidget {
public:
    // prior may be null, and the day then stands alone. Adding the widgets to the row makes this
    // header their parent, whatever parent they were created with.
    DayHeader(QWidget* day, QWidget* prior, QWidget* parent)
        : QWidget(parent), m_day(day), m_prior(prior),
          m_row(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        // The least width is the stacked one (minimumSizeHint), not the row's.
        m_row->setSizeConstraint(QLayout::SetNoConstraint);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(kHeaderSpacing);
        // Each keeps its width at its own edge; no stretch between them, which would open a gap
        // when they are stacked.
        m_row->addWidget(day, 0, Qt::AlignLeft | Qt::AlignTop);
        if (prior) {
            m_row->addWidget(prior, 0, Qt::AlignRight | Qt::AlignTop);
        }
    }

    // As narrow as the wider of the two, stacked; as high as they stand now.
    [[nodiscard]] QSize minimumSizeHint() const override {
        const int height = m_row->minimumSize().height();
        if (!m_prior) {
            return {m_day->minimumSizeHint().width(), height};
        }
        return {std::max(m_day->minimumSizeHint().width(), m_prior->minimumSizeHint().width()),
                height};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!m_prior) {
            return;
        }
        // A day 140 wide and a prior 160 wide need 140 + 12 + 160 = 312: at 312 they stand side by
        // side, at 311 they are stacked.
        const bool sideBySide =
            m_day->sizeHint().width() + kHeaderSpacing + m_prior->sizeHint().width() <= width();
        const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Setting the direction invalidates the layout, so it is done only when the direction
        // really changes, not on each resize.
        if (m_row->direction() != direction) {
            m_row->setDirection(direction);
            m_row->setAlignment(m_prior, sideBySide ? Qt::AlignRight | Qt::AlignTop
                                                    : Qt::AlignLeft | Qt::AlignTop);
            // The layout's alignment moves the prior day's block as a whole; the text inside its
            // labels has to be turned to the same edge separately.
            for (auto* line : m_prior->findChildren<QLabel*>()) {
                line->setAlignment(sideBySide ? Qt::AlignRight : Qt::AlignLeft);
            }
        }
    }

private:
    static constexpr int kHeaderSpacing = 12;
    QWidget* m_day;
    QWidget* m_prior;
    QBoxLayout* m_row;
};

// Fills up to four columns: name, value, change, and a last one shared by the badge and the
// percentage. The badge wins, so a row with both shows no percentage. A missing change leaves its
// cell empty and the other columns in place.
void addRow(QGridLayout& grid, int row, const DiffRow& diffRow, QWidget* parent) {
    // Long item names give up room at their end rather than pushing the figures out of a narrow
    // pane.
    auto* name = new ItemNameWithBadges(diffRow.name, {}, {}, parent);
    name->setMinimumWidth(kNameLeastWidth);
    name->setToolTip(plainToolTip(diffRow.name));
    grid.addWidget(name, row, 0);
    auto* value = label(qs(diffRow.value), parent);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.addWidget(value, row, 1);
    const QColor color = toneColor(diffRow.tone(), *parent);
    const auto colored = [&](const std::string& text) {
        auto* shown = label(qs(text), parent);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette palette = shown->palette();
        palette.setColor(QPalette::WindowText, color);
        shown->setPalette(palette);
        return shown;
    };
    if (diffRow.delta) {
        grid.addWidget(colored(*diffRow.delta), row, 2);
    }
    if (diffRow.badge) {
        grid.addWidget(badgeLabel(*diffRow.badge, parent), row, 3, Qt::AlignRight);
    } else if (diffRow.deltaPercent) {
        grid.addWidget(colored(*diffRow.deltaPercent), row, 3);
    }
}

} // namespace

// The loader's callback holds context by reference, so the context has to outlive this pane.
HistoryDayPane::HistoryDayPane(const Day& day, DocumentContext& context, QWidget* parent)
    : QWidget(parent), m_day(day),
      m_loader(std::make_unique<HistoryDayLoader>(
          context.snapshots(), context.executor(), context.clock(), interfaceFormatter(),
          [&context] {
              return liveTodaySnapshot(context.snapshots(), context.store(), context.clock());
          })),
      m_stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("historyDayPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_loading = new QWidget(m_stack);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* bar = new QProgressBar(m_loading);
    // A range from 0 to 0 turns the bar into a busy indicator, which suits a load whose length is
    // unknown.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(120);
    loadingLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);
    m_noData =
        makeUnavailablePage(QStringLiteral("No Data"), {}, m_stack, "clock.arrow.circlepath");
    m_noData->setObjectName(QStringLiteral("historyDayNoData"));
    m_stack->addWidget(m_noData);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("historyDayScroll"));
    // Lets the scroll area fit the body to its viewport. Otherwise the body would keep its own
    // size, and the narrative's wrapping and the stretching name column would not follow the pane.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content narrows to the pane down to its figures' width; a pane narrower still
    // scrolls sideways rather than cutting them off.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_scroll);

    // Set before the load starts, so that no change is missed. The refresh after it shows the
    // state load left behind, whether the day is still loading or already there.
    m_loader->setChangeHandler([this] { refresh(); });
    m_loader->load(day, context.store().currency());
    refresh();
}

// The loader is a member, so it goes before the QWidget base deletes the child pages that its
// change handler would refresh.
HistoryDayPane::~HistoryDayPane() = default;

void HistoryDayPane::refresh() {
    const auto& result = m_loader->result();
    // The order of these checks decides what shows. A running load hides any earlier result, and a
    // comparison is preferred to the summary. A snapshot with neither ends on the "No Data" page
    // too, but showing() then answers nothing instead of noData, which tells the two cases apart.
    if (m_loader->isLoading()) {
        m_showing = Showing::loading;
        m_stack->setCurrentWidget(m_loading);
    } else if (!result.snapshot) {
        m_showing = Showing::noData;
        m_stack->setCurrentWidget(m_noData);
    } else if (result.diff) {
        m_showing = Showing::comparison;
        showBody(makeComparison());
    } else if (result.summary) {
        m_showing = Showing::summary;
        showBody(makeSummary());
    } else {
        m_showing = Showing::nothing;
        m_stack->setCurrentWidget(m_noData);
    }
}

void HistoryDayPane::showBody(QWidget* body) {
    // A result computed again (after a save) replaces the content where the reader left it.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    body->setAutoFillBackground(false);
    // takeWidget gives up ownership of the old body, so it is deleted here together with its
    // labels. The first time there is none, and deleting null does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(body);
    // setWidget moves the scroll bars back to the start, so the position has to be put back after
    // it. The bar limits the value to its range if the new content is shorter.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    m_stack->setCurrentWidget(m_scroll);
}

// The prior column needs both the diff, which gives its date, and the prior snapshot, which gives
// its item count. If either is missing, or withPrior is false, DayHeader gets null and shows the
// day alone.
QWidget* HistoryDayPane::makeHeader(QWidget* parent, bool withPrior) const {
    const auto& result = m_loader->result();
    auto* day = new QWidget(parent);
    auto* left = new QVBoxLayout(day);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    auto* date = label(qs(dayText(m_day, interfaceLocaleId())), day, 1.5, true);
    date->setObjectName(QStringLiteral("historyDayDate"));
    left->addWidget(date);
    left->addWidget(label(qs(itemCountText(result.snapshot ? result.snapshot->items.size() : 0)),
                          day, 0.92, false, true));
    QWidget* prior = nullptr;
    if (withPrior && result.diff && result.prior) {
        prior = new QWidget(parent);
        auto* right = new QVBoxLayout(prior);
        right->setContentsMargins(0, 0, 0, 0);
        right->setSpacing(4);
        auto* priorDay =
            label(QStringLiteral("vs ") + qs(dayText(result.diff->prior(), interfaceLocaleId())),
                  prior, 1.5, true, true);
        priorDay->setObjectName(QStringLiteral("historyDayPrior"));
        // Right-aligned from the start because DayHeader begins side by side and touches these
        // labels only when its direction changes.
        priorDay->setAlignment(Qt::AlignRight);
        right->addWidget(priorDay);
        auto* count =
            label(qs(itemCountText(result.prior->items.size())), prior, 0.85, false, true);
        count->setAlignment(Qt::AlignRight);
        right->addWidget(count);
    }
    auto* header = new DayHeader(day, prior, parent);
    header->setObjectName(QStringLiteral("historyDayHeader"));
    return header;
}

QWidget* HistoryDayPane::makeComparison() const {
    const auto& result = m_loader->result();
    // Created without a parent: showBody hands it to the scroll area, which then owns it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(12);
    column->addWidget(makeHeader(body, true));

    auto* story = new QLabel(body);
    story->setObjectName(QStringLiteral("historyNarrative"));
    // Rich text is needed for the bold runs, and names can't break it because narrativeHtml has
    // escaped them.
    story->setTextFormat(Qt::RichText);
    story->setWordWrap(true);
    story->setText(narrativeHtml(result.narrative));
    column->addWidget(story);

    // The figure columns are as wide as their widest figure, so the grid fits a narrow pane;
    // the names take the rest.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    // One running index serves titles and rows, so the sections share their column widths. A first
    // section with three rows takes grid rows 0 to 3, and the next title lands on row 4.
    int row = 0;
    for (const auto& [section, rows] : result.diffRows) {
        // A section without rows gets no title and uses no grid row, so the first title shown is
        // at row 0 even when sections before it were empty, and it alone has no gap above.
        if (rows.empty()) {
            continue;
        }
        auto* title = label(qs(diffSectionTitle(section)), body, 1.2, true);
        title->setObjectName(
            QStringLiteral("historySection-") +
            QString::fromUtf8(code(section).data(), static_cast<qsizetype>(code(section).size())));
        title->setContentsMargins(0, row == 0 ? 0 : 12, 0, 4);
        grid->addWidget(title, row++, 0, 1, 4);
        for (const auto& diffRow : rows) {
            addRow(*grid, row++, diffRow, body);
        }
    }
    // The grid has no parent until now, which is why the widgets put in it were given body as
    // their parent directly.
    column->addLayout(grid);
    // Takes up spare height, so that a short list stays at the top instead of spreading over the
    // pane.
    column->addStretch(1);
    return body;
}

// Used when there is no comparison, so the header is made without a prior day. The heading spans
// both columns of row 0 and the lines follow from row 1.
QWidget* HistoryDayPane::makeSummary() const {
    const auto& result = m_loader->result();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(20);
    column->addWidget(makeHeader(body, false));
    auto* lines = new QGridLayout;
    lines->setVerticalSpacing(8);
    lines->setColumnStretch(0, 1);
    auto* heading = label(QStringLiteral("Summary"), body, 1.1, true);
    lines->addWidget(heading, 0, 0, 1, 2);
    int row = 1;
    for (const auto& line : result.summaryLines) {
        lines->addWidget(label(qs(line.label), body, 1.0, false, true), row, 0);
        auto* amount = label(qs(line.amount), body);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The row moves on here, once the label and the amount have both used it.
        lines->addWidget(amount, row++, 1);
    }
    column->addLayout(lines);
    column->addStretch(1);
    return body;
}

} // namespace tallyfern::ui
