/*
 * Builds the page's widgets once in the constructor and afterwards updates them in place. Data
 * comes in through refresh, which the orchestrator's listener and a midnight timer call: it splits
 * the entries by kind, fills the four pages and the tab counts, corrects the selection and ends in
 * showSelected, which sets the highlighted tab, the page and the batch bar together. Actions go
 * the other way, from the rows, the table and the batch buttons through callbacks into the
 * orchestrator. Since refresh uses all of these widgets, it may run only once they exist.
 */
#include "Tallyfern/notices/NoticesView.h"

#include "Model/Scheduling/Day.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/logic/TimerScheduler.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/document/logic/NoticeOrchestrator.h"
#include "Tallyfern/notices/DividendNoticesTable.h"
#include "Tallyfern/notices/NoticePopover.h"
#include "Tallyfern/notices/NoticeRows.h"
#include "Tallyfern/notices/logic/NoticesScreenModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// The tabs in the order the strip shows them; the content pages follow the same order.
constexpr std::array kTabOrder = {NoticeType::dividendChange, NoticeType::billDue,
                                  NoticeType::transferDue, NoticeType::balanceUpdate};

// Turns a kind into its page number in the content stack, so it holds only while the pages are
// added in the order of kTabOrder: transferDue, for example, is page 2. A kind that is not listed
// falls back to page 0, the dividend table.
int tabIndex(NoticeType type) {
    for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
        if (kTabOrder[i] == type) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Copies the bare notices out of the entries, in the same order. A batch therefore works on its
// own vector and is not disturbed if the entries are replaced while it runs.
std::vector<Notice> noticesOf(const std::vector<NoticeEntryData>& entries) {
    std::vector<Notice> result;
    result.reserve(entries.size());
    for (const NoticeEntryData& entry : entries) {
        result.push_back(entry.notice);
    }
    return result;
}

constexpr int kTabPaddingX = 10;
constexpr int kTabPaddingY = 5;
constexpr int kTabSpacing = 4;
constexpr int kSymbolSize = 12;

} // namespace

// ---- Tab button ----

NoticeTabButton::NoticeTabButton(NoticeType type, QWidget* parent)
    : QAbstractButton(parent), m_type(type) {
    setObjectName(QStringLiteral("noticeTab"));
    setText(qs(notices::tabTitle(type)));
    setCursor(Qt::PointingHandCursor);
    // Focus comes from the keyboard only, so a mouse click on a tab does not bring up the focus
    // frame drawn in paintEvent.
    setFocusPolicy(Qt::TabFocus);
}

// The capsule grows with the digits of the count, so the layout has to ask for sizeHint again; a
// repaint alone would leave "10" in the width measured for "9". An unchanged count costs neither.
void NoticeTabButton::setCount(std::int64_t count) {
    if (count != m_count) {
        m_count = count;
        updateGeometry();
        update();
    }
}

// Selection changes colours but no widths, so a repaint is enough here.
void NoticeTabButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

// Shared by sizeHint and paintEvent so that both measure the count in the same font: a 10 point
// title gets an 8 point count.
QFont NoticeTabButton::countFont() const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    small.setWeight(QFont::DemiBold);
    return small;
}

// Adds up the same pieces that paintEvent walks through from left to right: 10 padding, 12 symbol,
// 4 gap, title, 4 gap, capsule, 10 padding. A title of 60 and a count 7 wide give 20 + 12 + 4 + 60
// + 4 + 17 = 117. Change a width in one of the two methods and the other must follow, or the
// capsule is cut off or sits off balance.
QSize NoticeTabButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QFontMetrics countMetrics(countFont());
    const int countWidth = countMetrics.horizontalAdvance(QString::number(m_count)) + 10;
    const int width = kTabPaddingX * 2 + kSymbolSize + kTabSpacing +
                      metrics.horizontalAdvance(text()) + kTabSpacing + countWidth;
    // The capsule is 2 pixels taller than its text, so the taller of title and capsule decides the
    // height.
    const int height = std::max(metrics.height(), countMetrics.height() + 2) + kTabPaddingY * 2;
    return {width, height};
}

void NoticeTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_selected) {
        QColor fill = accent;
        fill.setAlphaF(0.1F);
        QPainterPath shape;
        // The half pixel inset keeps the smoothed edge of the shape inside the widget, where it is
        // not clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, fill);
    }
    const QColor ink =
        m_selected ? palette().color(QPalette::WindowText) : secondaryTextColor(*this);
    const QFontMetrics metrics(font());
    int x = kTabPaddingX;
    const int middle = height() / 2;
    // The pixmap is made for the screen's pixel ratio and in the current ink, so it stays sharp on
    // dense displays and changes colour with the selection.
    painter.drawPixmap(x, middle - kSymbolSize / 2,
                       symbolPixmap(notices::tabSymbol(m_type), QSize(kSymbolSize, kSymbolSize),
                                    ink, devicePixelRatioF()));
    x += kSymbolSize + kTabSpacing;
    painter.setPen(ink);
    painter.setFont(font());
    const int titleWidth = metrics.horizontalAdvance(text());
    painter.drawText(QRect(x, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += titleWidth + kTabSpacing;

    const QFont small = countFont();
    const QFontMetrics countMetrics(small);
    const QString count = QString::number(m_count);
    // The extra 10 and 2 are the same as in sizeHint. Floating point coordinates let the capsule
    // stay centred when its height is odd.
    const QRectF capsule(x, middle - (countMetrics.height() + 2) / 2.0,
                         countMetrics.horizontalAdvance(count) + 10, countMetrics.height() + 2);
    QColor capsuleFill = m_selected ? accent : secondaryTextColor(*this);
    capsuleFill.setAlphaF(m_selected ? 0.2F : 0.15F);
    // Without a pen the capsule gets no outline; the pen is set back to the ink before the count
    // is drawn, since text needs one.
    painter.setPen(Qt::NoPen);
    painter.setBrush(capsuleFill);
    // A radius of half the height makes both ends full half circles.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(ink);
    painter.setFont(small);
    painter.drawText(capsule, Qt::AlignCenter, count);
    if (hasFocus()) {
        QPen focus(accent);
        painter.setPen(focus);
        // The brush still holds the capsule's colour at this point and would fill the whole tab,
        // covering the title, if it were not cleared.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// ---- Screen ----

NoticesView::NoticesView(DocumentContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_orchestrator(context.notices()),
      m_selected(notices::kInitialTab) {
    setObjectName(QStringLiteral("noticesPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    // The index ties each button to its kind, and m_tabs has exactly four places, so a longer
    // kTabOrder needs a longer array as well. The lambda stores the kind by value because the loop
    // variable is gone when a click arrives.
    for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
        auto* tab = new NoticeTabButton(kTabOrder[i], this);
        connect(tab, &QAbstractButton::clicked, this,
                [this, type = kTabOrder[i]] { selectTab(type); });
        strip->addWidget(tab);
        m_tabs[i] = tab;
    }
    header->addLayout(strip);
    header->addStretch(1);
    header->addWidget(buildBatchBar());
    layout->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    // The callbacks hold the orchestrator directly and not the view, since the notice and the
    // chosen value are all they pass on. The orchestrator has to outlive the widgets that keep
    // them.
    NoticeOrchestrator* orchestrator = &m_orchestrator;
    m_content = new QStackedWidget(this);
    m_dividends = new DividendNoticesTable(
        {[orchestrator](const Notice& notice) { orchestrator->approve(notice); },
         [orchestrator](const Notice& notice) { orchestrator->reject(notice); },
         [orchestrator](const Notice& notice, std::int64_t days) {
             orchestrator->snooze(notice, days);
         }},
        m_content);
    NoticeRowHandlers handlers;
    handlers.approve = [orchestrator](const Notice& notice) { orchestrator->approve(notice); };
    handlers.dismiss = [orchestrator](const Notice& notice) { orchestrator->dismiss(notice); };
    handlers.snooze = [orchestrator](const Notice& notice, std::int64_t days) {
        orchestrator->snooze(notice, days);
    };
    handlers.updateBalance = [orchestrator](const Notice& notice, const Decimal& amount) {
        orchestrator->updateBalance(notice, amount);
    };
    // Only the addresses are handed on, so the context's store and clock must live as long as the
    // three lists.
    const NoticeRowList::Services services{&context.store(), &context.clock()};
    m_bills = new NoticeRowList(NoticeType::billDue, services, handlers, m_content);
    m_transfers = new NoticeRowList(NoticeType::transferDue, services, handlers, m_content);
    m_balances = new NoticeRowList(NoticeType::balanceUpdate, services, handlers, m_content);
    // The order of these four calls is the page numbering that tabIndex relies on; swapping two of
    // them would show the wrong list under a tab.
    m_content->addWidget(m_dividends);
    m_content->addWidget(m_bills);
    m_content->addWidget(m_transfers);
    m_content->addWidget(m_balances);
    // The stretch gives the content all the height that the header and the divider leave.
    layout->addWidget(m_content, 1);

    // Registered after the pages are built, because the callback runs refresh, which uses them.
    // The returned id is kept for the destructor.
    m_listener = m_orchestrator.addListener([this] { refresh(); });
    // The dividend rates are written in the document's currency, which the settings may change.
    connect(&context.bridge(), &DocumentBridge::storeChanged, this, [this] {
        m_dividends->model().setCurrency(m_context.store().currency());
    });
    // The timer must exist before refreshAtNextDay starts it. The direct call to refresh shows the
    // entries that are already there, without waiting for the next publication.
    m_nextDay = std::make_unique<SingleShot>(context.timers());
    refresh();
    refreshAtNextDay();
}

// Waits for the coming midnight, refreshes and then starts itself again, so one single-shot timer
// serves for as long as the view is open. At 23:59:50 the wait is 10 + 1 = 11 seconds. The wait is
// worked out anew from the clock each time and so does not add up small delays, and the lower
// bound of one second stops a clock that jumps from causing a rapid loop.
void NoticesView::refreshAtNextDay() {
    const Clock& clock = m_context.clock();
    const Instant midnight = Day::today(clock).addingDays(1).localDate(clock);
    // A second past midnight, so that the day has surely turned when the rows ask for it.
    const double seconds =
        std::max(1.0, midnight.secondsSinceReferenceDate - clock.now().secondsSinceReferenceDate + 1);
    m_nextDay->start(seconds, [this] {
        refresh();
        refreshAtNextDay();
    });
}

NoticesView::~NoticesView() {
    // The listener holds a pointer to this view, so it has to go before the view does; otherwise
    // the next publication would call into a destroyed object.
    m_orchestrator.removeListener(m_listener);
}

// Runs while the header is laid out, before the content exists, so it only creates the buttons and
// their connections. Whether the bar is seen is left to showSelected.
QWidget* NoticesView::buildBatchBar() {
    m_batchBar = new QWidget(this);
    m_batchBar->setObjectName(QStringLiteral("batchBar"));
    auto* layout = new QHBoxLayout(m_batchBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Gives the three buttons the same look and puts them into the bar in the order of the calls.
    // The tint is applied twice, to the icon and to the palette's button text, so that both match.
    const auto button = [this, layout](const QString& title, std::string_view symbol,
                                       const QColor& tint, const QString& help) {
        auto* made = new QToolButton(m_batchBar);
        made->setText(title);
        made->setIcon(symbolIcon(symbol, tint));
        made->setToolTip(help);
        made->setAutoRaise(true);
        made->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QFont small = made->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        made->setFont(small);
        QPalette palette = made->palette();
        palette.setColor(QPalette::ButtonText, tint);
        made->setPalette(palette);
        layout->addWidget(made);
        return made;
    };
    m_snoozeAll = button(QStringLiteral("Snooze All"), "clock", secondaryTextColor(*this),
                         QStringLiteral("Snooze all dividend changes"));
    m_rejectAll = button(QStringLiteral("Reject All"), "xmark.circle",
                         readableTextColor(systemQColor(SystemColor::red), *this),
                         QStringLiteral("Reject all dividend changes"));
    m_approveAll = button(QStringLiteral("Approve All"), "checkmark.circle",
                          readableTextColor(systemQColor(SystemColor::green), *this),
                          QStringLiteral("Approve all dividend changes"));
    // Choosing a number of days is the confirmation here, so no further question follows.
    connect(m_snoozeAll, &QToolButton::clicked, this, [this] {
        NoticePopover::presentSnoozeChoices(m_snoozeAll, QStringLiteral("Snooze all for\u2026"),
                                            notices::snoozeChoices(NoticeType::dividendChange),
                                            [this](std::int64_t days) { snoozeAll(days); });
    });
    connect(m_rejectAll, &QToolButton::clicked, this, [this] {
        // This count only words the question. rejectAll collects the dividend changes again when
        // the answer comes, so the popup does not have to keep any entries.
        const auto count = static_cast<std::int64_t>(
            notices::entriesOfType(m_orchestrator.entries(), NoticeType::dividendChange).size());
        NoticePopover::presentConfirmation(m_rejectAll,
                                           {qs(notices::batchRejectQuestion(count)),
                                            {},
                                            QStringLiteral("Reject"),
                                            true,
                                            true,
                                            true,
                                            0},
                                           [this] { rejectAll(); });
    });
    connect(m_approveAll, &QToolButton::clicked, this, [this] {
        const auto count = static_cast<std::int64_t>(
            notices::entriesOfType(m_orchestrator.entries(), NoticeType::dividendChange).size());
        NoticePopover::presentConfirmation(m_approveAll,
                                           {qs(notices::batchApproveQuestion(count)),
                                            QString::fromLatin1(notices::kConfirmRatesHint),
                                            QStringLiteral("Approve"), true, true, false, 320},
                                           [this] { approveAll(); });
    });
    return m_batchBar;
}

// The batch actions always take every dividend change, whatever order the table shows.
void NoticesView::snoozeAll(std::int64_t days) {
    const auto entries =
        notices::entriesOfType(m_orchestrator.entries(), NoticeType::dividendChange);
    // The batch call takes the day on which the notices return, not a number of days: 3 days
    // chosen on 10 March give 13 March. All notices of the batch share that day.
    m_orchestrator.snoozeAll(noticesOf(entries), Day::today(m_context.clock()).addingDays(days));
}

void NoticesView::rejectAll() {
    m_orchestrator.rejectDividendChanges(
        noticesOf(notices::entriesOfType(m_orchestrator.entries(), NoticeType::dividendChange)));
}

void NoticesView::approveAll() {
    m_orchestrator.approveAll(
        noticesOf(notices::entriesOfType(m_orchestrator.entries(), NoticeType::dividendChange)));
}

// Fills every page, not just the visible one, so switching tabs later needs no new data. The
// selection is corrected after the counts are known and before showSelected uses it. If the last
// dividend change is approved while two bills wait, the dividend tab disappears and the bills page
// comes up. With no entries at all every tab is hidden and the selected page stays, now empty.
void NoticesView::refresh() {
    const auto& entries = m_orchestrator.entries();
    const auto tabs = notices::availableTabs(entries);
    for (NoticeTabButton* tab : m_tabs) {
        const auto offered = std::find_if(tabs.begin(), tabs.end(), [tab](const auto& shown) {
            return shown.type == tab->type();
        });
        tab->setVisible(offered != tabs.end());
        tab->setCount(offered != tabs.end() ? offered->count : 0);
    }
    m_dividends->setEntries(notices::entriesOfType(entries, NoticeType::dividendChange),
                            m_context.store().currency());
    m_bills->setEntries(notices::entriesOfType(entries, NoticeType::billDue));
    m_transfers->setEntries(notices::entriesOfType(entries, NoticeType::transferDue));
    m_balances->setEntries(notices::entriesOfType(entries, NoticeType::balanceUpdate));
    m_selected = notices::correctedTab(m_selected, tabs);
    showSelected();
}

// Takes the kind as given, without checking that its tab is offered; the next refresh corrects it
// if other kinds have entries.
void NoticesView::selectTab(NoticeType type) {
    m_selected = type;
    showSelected();
}

void NoticesView::showSelected() {
    for (NoticeTabButton* tab : m_tabs) {
        tab->setSelected(tab->type() == m_selected);
    }
    m_content->setCurrentIndex(tabIndex(m_selected));
    // The tabs are worked out again because selectTab also gets here, without a refresh before it.
    m_batchBar->setVisible(
        notices::showsBatchBar(m_selected, notices::availableTabs(m_orchestrator.entries())));
}

QList<NoticeTabButton*> NoticesView::visibleTabs() const {
    QList<NoticeTabButton*> shown;
    for (NoticeTabButton* tab : m_tabs) {
        // Asks for isHidden, which reflects the setVisible calls in refresh. isVisible would also
        // be false for every tab while the window itself is not shown.
        if (!tab->isHidden()) {
            shown.append(tab);
        }
    }
    return shown;
}

NoticeRowList* NoticesView::list(NoticeType type) const {
    switch (type) {
    case NoticeType::billDue:
        return m_bills;
    case NoticeType::transferDue:
        return m_transfers;
    case NoticeType::balanceUpdate:
        return m_balances;
    // Dividend changes are shown in a table and not in a row list, so callers get null for them
    // and must check.
    case NoticeType::dividendChange:
        break;
    }
    return nullptr;
}

QWidget* NoticesView::currentContent() const {
    return m_content->currentWidget();
}

} // namespace tallyfern::ui
