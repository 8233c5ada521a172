/*
 * Shows one statement review as a summary line, a bar of selection chips and action buttons, and
 * an outline tree, and turns clicks there into edits of the review. The selection is kept as
 * record ids and the tree's highlight mirrors it: user changes arrive through takeViewSelection(),
 * changes made by the code go through select(), and a flag keeps the second from echoing into the
 * first. After either one the chips and buttons are rebuilt from those ids and the review. The
 * owner calls setReview() to attach a review, refresh() once its data has changed, and
 * refreshRename() separately to bring the rename popup in line with the review's editing state.
 */
#include "Tallyfern/review/ReviewResultsView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/review/CandidateRowDelegate.h"
#include "Tallyfern/review/logic/ReviewNotes.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimeZone>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tallyfern::ui {

namespace {

using RowKind = ReviewOutlineModel::RowKind;

// Plain text matters because such labels also show text taken from the review, where Qt would
// otherwise detect markup and render it.
QLabel* captionLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
    return label;
}

// Starts hidden explicitly, so that showing the parent doesn't reveal it; refreshBars() shows it
// once its action is offered. Auto-default is off so that Enter in an enclosing dialog doesn't
// press it.
QPushButton* barButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 10px; font-size: 12px; }"));
    button->hide();
    return button;
}

// A selected row's chip: its kind, its name and a button that takes it out of the selection.
QWidget* chip(const CandidateRowChip& content, const std::function<void()>& remove,
              QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("selectionChip"));
    const QColor accent = parent->palette().color(QPalette::Highlight);
    // The id selector keeps the rounded fill on the box alone. QLabel derives from QFrame, so a
    // plain QFrame rule would paint the same pill behind both labels.
    box->setStyleSheet(
        QStringLiteral("QFrame#selectionChip { background: %1; border-radius: 10px; }"
                       " QLabel { color: white; font-size: 11px; }")
            .arg(accent.name()));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(4);
    auto* kind = new QLabel(qs(content.kind), box);
    kind->setTextFormat(Qt::PlainText);
    // The kind is the fainter of the two, as faint as still reads on the chip; the selection is
    // only as deep as its text needs, so the name is set apart by its weight too.
    const QColor selectedText = parent->palette().color(QPalette::HighlightedText);
    QColor faint = selectedText;
    faint.setAlphaF(0.7f);
    // HexArgb keeps the alpha channel. The default form of QColor::name() drops it, and the kind
    // would lose its 70 % opacity.
    kind->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(readableTextColorOn(faint, accent, selectedText, *parent).name(QColor::HexArgb)));
    layout->addWidget(kind);
    auto* name = new QLabel(qs(content.name), box);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(name);
    auto* close = new QToolButton(box);
    close->setObjectName(QStringLiteral("removeChip"));
    close->setAutoRaise(true);
    close->setIcon(symbolIcon("xmark", Qt::white));
    close->setIconSize({8, 8});
    close->setToolTip(QStringLiteral("Deselect"));
    // The box is the connection's context, so the callback goes away together with the chip.
    QObject::connect(close, &QToolButton::clicked, box, remove);
    layout->addWidget(close);
    return box;
}

} // namespace

// Builds the widgets with an empty outline; nothing is shown of a review until setReview(). The
// clock is used to place the date range in local months.
ReviewResultsView::ReviewResultsView(const Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock) {
    setObjectName(QStringLiteral("reviewResults"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 16, 8);
    m_dateRange = captionLabel(this);
    m_dateRange->setObjectName(QStringLiteral("reviewDateRange"));
    header->addWidget(m_dateRange);
    header->addStretch();
    m_counts = captionLabel(this);
    m_counts->setObjectName(QStringLiteral("reviewCounts"));
    header->addWidget(m_counts);
    header->setSpacing(6);
    m_dot = captionLabel(this);
    m_dot->setText(QStringLiteral("·"));
    header->addWidget(m_dot);
    m_monthlyTotal = new QLabel(this);
    m_monthlyTotal->setObjectName(QStringLiteral("reviewMonthlyTotal"));
    m_monthlyTotal->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold;"));
    header->addWidget(m_monthlyTotal);
    layout->addLayout(header);
    m_unreadFiles = captionLabel(this);
    m_unreadFiles->setObjectName(QStringLiteral("reviewUnreadFiles"));
    m_unreadFiles->setTextFormat(Qt::PlainText);
    m_unreadFiles->setWordWrap(true);
    m_unreadFiles->setContentsMargins(16, 0, 16, 8);
    m_unreadFiles->hide();
    layout->addWidget(m_unreadFiles);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildBars());
    layout->addWidget(horizontalDivider(this));

    m_outline = new ReviewOutlineModel(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("reviewOutline"));
    // Has to come before the header and selection set-up below: the header gets its sections from
    // the model, and setModel() gives the view a new selection model, so an earlier
    // selectionChanged connection would be left on the old one.
    m_tree->setModel(m_outline);
    m_tree->setItemDelegate(new CandidateRowDelegate(m_tree));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAlternatingRowColors(true);
    m_tree->setUniformRowHeights(false);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Off because the last column is the monthly figure, whose width fitMonthlyColumn() sets;
    // stretching it would override that. The name column takes the spare width instead.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(ReviewOutlineModel::nameColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(ReviewOutlineModel::detailColumn, QHeaderView::Fixed);
    m_tree->header()->setSectionResizeMode(ReviewOutlineModel::monthlyColumn, QHeaderView::Fixed);
    m_tree->header()->resizeSection(ReviewOutlineModel::detailColumn, 260);
    fitMonthlyColumn();
    layout->addWidget(m_tree, 1);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReviewResultsView::takeViewSelection);
    connect(m_tree, &QTreeView::customContextMenuRequested, this,
            &ReviewResultsView::openContextMenu);
    connect(m_tree, &QTreeView::clicked, this, &ReviewResultsView::onTreeClicked);
    // Sections stay open; a row that gains a section shows it.
    connect(m_outline, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // A valid parent means that expenses, merchants or aliases were added inside
                // existing rows, which keep the expansion they have. Only top-level rows are
                // sections.
                if (parent.isValid()) {
                    return;
                }
                for (int row = first; row <= last; ++row) {
                    // A section's title runs across all three columns rather than being cut at the
                    // width of the name column.
                    m_tree->setFirstColumnSpanned(row, {}, true);
                    m_tree->expand(m_outline->index(row, 0));
                }
            });

    // As a Qt::Popup it closes by itself on a click outside. The review learns of that only
    // through the Hide event that eventFilter() watches for.
    m_renamePopup = new QFrame(this, Qt::Popup);
    m_renamePopup->setObjectName(QStringLiteral("renamePopup"));
    m_renamePopup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_renamePopup);
    popupLayout->setContentsMargins(12, 12, 12, 12);
    popupLayout->setSpacing(8);
    m_renameField = new QLineEdit(m_renamePopup);
    m_renameField->setObjectName(QStringLiteral("renameField"));
    m_renameField->setPlaceholderText(QStringLiteral("Name"));
    m_renameField->setMinimumWidth(200);
    popupLayout->addWidget(m_renameField);
    auto* popupButtons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_renamePopup);
    cancel->setObjectName(QStringLiteral("renameCancel"));
    cancel->setAutoDefault(false);
    popupButtons->addWidget(cancel);
    popupButtons->addStretch();
    auto* rename = new QPushButton(QStringLiteral("Rename"), m_renamePopup);
    rename->setObjectName(QStringLiteral("renameCommit"));
    rename->setDefault(true);
    popupButtons->addWidget(rename);
    popupLayout->addLayout(popupButtons);
    // textEdited fires for typing but not for setText(), so the text refreshRename() puts into the
    // field isn't written back to the review.
    connect(m_renameField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_review) {
            m_review->setEditingName(text.toStdString());
        }
    });
    connect(m_renameField, &QLineEdit::returnPressed, this, &ReviewResultsView::commitRename);
    connect(rename, &QPushButton::clicked, this, &ReviewResultsView::commitRename);
    connect(cancel, &QPushButton::clicked, this, &ReviewResultsView::cancelRename);
    m_renamePopup->installEventFilter(this);
    m_renamePopup->hide();
}

ReviewResultsView::~ReviewResultsView() = default;

// Builds the chip row above the button row. Both have fixed heights, 28 and 30 pixels, so the tree
// below doesn't jump as chips and buttons come and go.
QWidget* ReviewResultsView::buildBars() {
    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("reviewBars"));
    bars->setAutoFillBackground(true);
    QPalette palette = bars->palette();
    // Window is the role that autoFillBackground paints with, so the fill needs no style sheet
    // that would spread to the children.
    palette.setColor(QPalette::Window, quinaryFill(*this));
    bars->setPalette(palette);
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* selectionRow = new QHBoxLayout;
    selectionRow->setContentsMargins(0, 0, 0, 0);
    selectionRow->setSpacing(0);
    m_chipScroll = new QScrollArea(bars);
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With few chips the strip widens to the viewport and the trailing stretch holds them to the
    // left; with many it keeps the width they need and runs past the edge.
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->setFixedHeight(28);
    // The child selectors stop at the strip. The chips sit one level deeper and keep their accent
    // fill.
    m_chipScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                               "{ background: transparent; }"));
    m_chipStrip = new QWidget(m_chipScroll);
    m_chipLayout = new QHBoxLayout(m_chipStrip);
    m_chipLayout->setContentsMargins(16, 2, 16, 2);
    m_chipLayout->setSpacing(6);
    m_emptySelection = captionLabel(m_chipStrip);
    m_emptySelection->setText(QStringLiteral("Select items or merchants to take action"));
    m_hint = captionLabel(m_chipStrip);
    m_hint->setText(QStringLiteral("Ctrl-click to select more"));
    // These two labels and the stretch after them are permanent, and refreshBars() counts on
    // exactly three trailing items. Adding another here means changing the number there, or chips
    // will be left behind or a label deleted.
    m_chipLayout->addWidget(m_emptySelection);
    m_chipLayout->addWidget(m_hint);
    m_chipLayout->addStretch();
    m_chipScroll->setWidget(m_chipStrip);
    selectionRow->addWidget(m_chipScroll, 1);
    m_clearBox = new QWidget(bars);
    auto* clearLayout = new QHBoxLayout(m_clearBox);
    clearLayout->setContentsMargins(4, 0, 16, 0);
    auto* clearDivider = new QFrame(m_clearBox);
    clearDivider->setFrameShape(QFrame::VLine);
    clearDivider->setFrameShadow(QFrame::Plain);
    QPalette dividerPalette = clearDivider->palette();
    // A plain VLine frame is drawn in the WindowText colour, so this is what tints the divider.
    dividerPalette.setColor(QPalette::WindowText, quaternaryColor(*this));
    clearDivider->setPalette(dividerPalette);
    clearDivider->setFixedHeight(16);
    clearLayout->addWidget(clearDivider);
    m_clear = new QPushButton(QStringLiteral("Clear"), m_clearBox);
    m_clear->setObjectName(QStringLiteral("clearSelection"));
    m_clear->setFlat(true);
    m_clear->setAutoDefault(false);
    m_clear->setStyleSheet(secondaryTextStyle() + QStringLiteral(" font-size: 11px;"));
    connect(m_clear, &QPushButton::clicked, this, &ReviewResultsView::clearSelection);
    clearLayout->addWidget(m_clear);
    selectionRow->addWidget(m_clearBox);
    layout->addLayout(selectionRow);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 0, 16, 4);
    actions->setSpacing(8);
    m_assign = barButton("assignButton", bars);
    m_merge = barButton("mergeButton", bars);
    m_addToExpense = barButton("addToExpenseButton", bars);
    m_promote = barButton("promoteButton", bars);
    // Ties each button to its action. A new action needs an entry here and also in actionButton(),
    // runAction() and the list in refreshBars().
    const std::pair<QPushButton*, CandidateRowAction> buttons[] = {
        {m_assign, CandidateRowAction::assign},
        {m_merge, CandidateRowAction::merge},
        {m_addToExpense, CandidateRowAction::addToExpense},
        {m_promote, CandidateRowAction::promote},
    };
    for (const auto& [button, action] : buttons) {
        actions->addWidget(button);
        // The init-capture gives the lambda its own copy; before C++20 a structured binding can't
        // be captured by name.
        connect(button, &QPushButton::clicked, this,
                [this, action = action] { runAction(action); });
    }
    actions->addStretch();
    auto* actionsBox = new QWidget(bars);
    actionsBox->setFixedHeight(30);
    actionsBox->setLayout(actions);
    layout->addWidget(actionsBox);
    return bars;
}

// Switches to another review, or to none with a null pointer. The pointer is kept and used by
// later clicks and refreshes, so the review must stay alive until it is replaced here.
void ReviewResultsView::setReview(StatementReviewModel* review,
                                  ReviewOutlineModel::Document document) {
    m_review = review;
    // Copied before the move below, because refreshSummary() still needs the currency after the
    // outline has taken the document.
    m_document = document;
    // Emptied by hand, since a QItemSelectionModel drops its selection on a model reset without
    // emitting selectionChanged, and takeViewSelection() would not hear of it.
    m_selection.clear();
    m_outline->setReview(review, std::move(document));
    // The rowsInserted handler serves sections that appear later; this loop sets up the ones
    // present right after the switch.
    for (int row = 0; row < m_outline->rowCount(); ++row) {
        m_tree->setFirstColumnSpanned(row, {}, true);
        m_tree->expand(m_outline->index(row, 0));
    }
    m_renamePopup->hide();
    fitMonthlyColumn();
    refreshSummary();
    refreshBars();
}

// Call after the review's data has changed. The outline goes first because the column width is
// measured from its rows. Selected rows that are removed are reported by Qt's selection model as
// deselected, so takeViewSelection() drops their ids.
void ReviewResultsView::refresh(ReviewOutlineModel::Document document) {
    m_document = document;
    m_outline->refresh(std::move(document));
    fitMonthlyColumn();
    refreshSummary();
    refreshBars();
}

// Sizes the last column to its widest figure, walking the whole tree depth first. Collapsed rows
// count too, so expanding one doesn't cut off its figure. The width for an empty text is the
// starting value and therefore the minimum, also for an empty outline.
void ReviewResultsView::fitMonthlyColumn() {
    int width = CandidateRowDelegate::monthlyWidth(m_tree->font(), QString());
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_outline->rowCount(parent); ++row) {
            const QModelIndex figure =
                m_outline->index(row, ReviewOutlineModel::monthlyColumn, parent);
            width = std::max(width, CandidateRowDelegate::monthlyWidth(m_tree->font(),
                                                                       figure.data().toString()));
            // Children hang from the first column's index, so the recursion goes on from column 0
            // and not from the figure's cell.
            visit(m_outline->index(row, 0, parent));
        }
    };
    visit({});
    m_tree->header()->resizeSection(ReviewOutlineModel::monthlyColumn, width);
}

// Gives "from – to" in months, or a single month when both ends fall in the same one: 3 March to
// 28 March reads "Mar" with its year once, not twice.
QString ReviewResultsView::dateRangeText(const DateRange& range, const Clock& clock) {
    const auto monthText = [&](const Instant& at) {
        // Adds the clock's offset to the instant and reads the sum as UTC, so the month follows
        // the given clock and not the system's time zone. With an offset of +7200 seconds, 31
        // March 23:30 UTC becomes 1 April 01:30 and counts as April. The offset is asked for each
        // instant, as daylight saving may differ between the two ends.
        const auto local = QDateTime::fromSecsSinceEpoch(
            static_cast<qint64>(at.unixSeconds()) + clock.utcOffsetSeconds(at), QTimeZone::utc());
        return QLocale().toString(local.date(), QStringLiteral("MMM yyyy"));
    };
    const QString from = monthText(range.lowerBound);
    const QString to = monthText(range.upperBound);
    return from == to ? from : from + QStringLiteral(" – ") + to;
}

// Reads the figures anew from the review; the currency comes from m_document, which therefore has
// to be set before this runs.
void ReviewResultsView::refreshSummary() {
    if (!m_review) {
        return;
    }
    const auto& range = m_review->dateRange();
    m_dateRange->setText(range ? dateRangeText(*range, m_clock) : QString());
    // A review without a date range hides the label instead of leaving an empty one in the header.
    m_dateRange->setVisible(range.has_value());
    m_counts->setText(
        qs(review_notes::countsText(m_review->fileCount(), m_review->transactionCount())));
    // The files left out, then the rows left out of the files analysed.
    QStringList notes;
    if (const std::string unread = m_review->unreadFilesText(); !unread.empty()) {
        notes << QStringLiteral("Not analyzed:\n") + qs(unread);
    }
    if (const std::string headers = m_review->keptHeaderLinesText(); !headers.empty()) {
        notes << qs(headers);
    }
    if (const std::string rows = m_review->leftOutRowsText(); !rows.empty()) {
        notes << qs(rows);
    }
    // Each note that has text starts on a new line; with none the label is hidden and takes no
    // room.
    m_unreadFiles->setText(notes.join(QLatin1Char('\n')));
    m_unreadFiles->setVisible(!notes.isEmpty());
    m_monthlyTotal->setText(
        qs(interfaceFormatter().format(m_document.currency, m_review->monthlyTotal(), true)) +
        QStringLiteral("/mo"));
}

// Rebuilds the chips and updates the buttons from m_selection. Call it after each change to the
// selection or the review, as neither updates the bar by itself.
void ReviewResultsView::refreshBars() {
    // Chips stand in front of the three permanent items, so taking from position 0 until three are
    // left removes only chips: with two chips the count is 5 and the loop runs twice. This
    // precedes the null check, so detaching the review clears them too.
    while (m_chipLayout->count() > 3) {
        QLayoutItem* item = m_chipLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (!m_review) {
        return;
    }
    const CandidateRowSelection derived(m_selection, *m_review);
    int at = 0;
    for (const auto& content : selectionChips(m_selection, *m_review)) {
        const Uuid id = content.id;
        // Counting up from 0 keeps the chips in the order of selectionChips() and ahead of the
        // labels. The id is captured by value because content ends with the loop.
        m_chipLayout->insertWidget(at++, chip(
                                             content, [this, id] { deselect(id); }, m_chipStrip));
    }
    m_emptySelection->setVisible(m_selection.empty());
    m_hint->setVisible(derived.showsMoreHint());
    m_clearBox->setVisible(!m_selection.empty());

    const auto actions = derived.actions();
    for (const auto action : {CandidateRowAction::assign, CandidateRowAction::merge,
                              CandidateRowAction::addToExpense, CandidateRowAction::promote}) {
        QPushButton* button = actionButton(action);
        const bool shown = std::find(actions.begin(), actions.end(), action) != actions.end();
        if (shown) {
            // The title depends on the current selection, so it is set again each time the button
            // is shown; a hidden button keeps its old text.
            button->setText(actionText(derived.title(action)));
        }
        button->setVisible(shown);
    }
}

// Reads from the same selectionChips() call as refreshBars(), so the texts match the chips in
// content and order. Trimming covers an empty kind: "" and "Rent" give "Rent", without a leading
// space.
QStringList ReviewResultsView::chipTexts() const {
    QStringList texts;
    if (!m_review) {
        return texts;
    }
    for (const auto& content : selectionChips(m_selection, *m_review)) {
        texts << qs(content.kind + " " + content.name).trimmed();
    }
    return texts;
}

QPushButton* ReviewResultsView::actionButton(CandidateRowAction action) const {
    switch (action) {
    case CandidateRowAction::assign:
        return m_assign;
    case CandidateRowAction::merge:
        return m_merge;
    case CandidateRowAction::addToExpense:
        return m_addToExpense;
    case CandidateRowAction::promote:
        return m_promote;
    }
    return nullptr;
}

// Edits the review through the selection and then selects the ids that the edit returns, so the
// user can go on with the result.
void ReviewResultsView::runAction(CandidateRowAction action) {
    if (!m_review) {
        return;
    }
    const CandidateRowSelection derived(m_selection, *m_review);
    // Worked out again because the buttons reflect the last refreshBars(); an action that the
    // selection no longer offers is ignored.
    const auto offered = derived.actions();
    if (std::find(offered.begin(), offered.end(), action) == offered.end()) {
        return;
    }
    switch (action) {
    case CandidateRowAction::assign:
        select(derived.assign(*m_review));
        break;
    case CandidateRowAction::merge:
        select(derived.merge(*m_review));
        break;
    case CandidateRowAction::promote:
        select(derived.promote(*m_review));
        break;
    case CandidateRowAction::addToExpense:
        // Nothing is edited here: the receiver of the signal has to pick the expense. The
        // selection stays as it is.
        emit addToExpenseRequested(derived.unassignedIds());
        break;
    }
}

// Replaces the selection as a whole. Ids without a row in the outline stay in m_selection but
// highlight nothing.
void ReviewResultsView::select(const ReviewIdSet& ids) {
    // The selection model emits selectionChanged during the calls below. The flag makes
    // takeViewSelection() ignore it, since m_selection already holds the final set, and the bar is
    // refreshed once at the end.
    m_selecting = true;
    m_selection = ids;
    QItemSelection rows;
    for (const Uuid& id : ids) {
        const QModelIndex first = m_outline->indexOf(id, ReviewOutlineModel::nameColumn);
        if (first.isValid()) {
            // The range runs from the first to the last column of one row, as a click would select
            // it.
            rows.select(first, m_outline->indexOf(id, ReviewOutlineModel::monthlyColumn));
            m_tree->expand(first.parent());
        }
    }
    m_tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    if (!ids.empty()) {
        const QModelIndex first = m_outline->indexOf(*ids.begin());
        if (first.isValid()) {
            // NoUpdate moves the current row, from which keyboard navigation starts, without
            // touching the selection just made.
            m_tree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            m_tree->scrollTo(first);
        }
    }
    m_selecting = false;
    refreshBars();
}

void ReviewResultsView::deselect(const Uuid& id) {
    ReviewIdSet remaining = m_selection;
    remaining.erase(id);
    select(remaining);
}

// Applies the user's change as a difference to m_selection: the rows that left, then the rows that
// came. For removed rows Qt emits this before they go, so their ids can still be read.
void ReviewResultsView::takeViewSelection(const QItemSelection& selected,
                                          const QItemSelection& deselected) {
    if (m_selecting) {
        return;
    }
    for (const QModelIndex& index : deselected.indexes()) {
        // Whole rows are selected, so one row appears once per column, three times in all; the
        // first column stands for the row.
        if (index.column() == 0) {
            if (const auto id = m_outline->idAt(index)) {
                m_selection.erase(*id);
            }
        }
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0) {
            if (const auto id = m_outline->idAt(index)) {
                m_selection.insert(*id);
            }
        }
    }
    refreshBars();
}

// Builds the context menu for a row, or returns null when there is no review or the id has no row.
// The menu deletes itself on closing, so the caller only shows it.
QMenu* ReviewResultsView::rowMenu(const Uuid& id) {
    if (!m_review) {
        return nullptr;
    }
    const QModelIndex index = m_outline->indexOf(id);
    if (!index.isValid()) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reviewRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions hold this pointer and a copy of the id, not m_review, so they apply to the
    // review for which the menu was opened.
    StatementReviewModel* review = m_review;
    switch (m_outline->kindAt(index)) {
    case RowKind::item:
    case RowKind::unassignedMerchant:
        menu->addAction(QStringLiteral("Rename…"), this, [review, id] { review->beginRename(id); });
        break;
    case RowKind::merchant:
        menu->addAction(QStringLiteral("Rename…"), this, [review, id] { review->beginRename(id); });
        menu->addAction(QStringLiteral("Move to Uncategorized"), this,
                        [review, id] { review->moveToUncategorized(id); });
        break;
    case RowKind::alias:
        menu->addAction(QStringLiteral("Promote to Merchant"), this,
                        [review, id] { (void)review->promoteAlias(id); });
        break;
    case RowKind::section:
        break;
    }
    return menu;
}

// Returns a menu only for rows whose tag control is of the menu kind, and null otherwise, so
// callers can try it on any row. Like rowMenu(), the result deletes itself on closing.
QMenu* ReviewResultsView::tagMenu(const Uuid& itemId) {
    const QModelIndex index = m_outline->indexOf(itemId, ReviewOutlineModel::detailColumn);
    // Validity is tested before the role is read: data() of an invalid index gives an empty
    // QVariant, whose toInt() is 0 and could pass for an enumerator.
    if (!m_review || !index.isValid() ||
        static_cast<CandidateTagControl>(index.data(ReviewOutlineModel::tagControlRole).toInt()) !=
            CandidateTagControl::menu) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reviewTagMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    StatementReviewModel* review = m_review;
    menu->addAction(QStringLiteral("None"), this,
                    [review, itemId] { review->setTag(itemId, std::nullopt); });
    menu->addSeparator();
    for (const Tag& tag : m_outline->expenseTags()) {
        auto* action =
            menu->addAction(actionText(tag.name), this,
                            [review, itemId, tagId = tag.tagId] { review->setTag(itemId, tagId); });
        action->setCheckable(true);
        // The outline exposes the shown tag by name, not by id, so the mark is found by comparing
        // names. It uses the raw name and not the action's text, which went through actionText().
        action->setChecked(index.data(ReviewOutlineModel::tagNameRole).toString() == qs(tag.name));
    }
    return menu;
}

// The position is relative to the tree's viewport, as Qt reports it for scroll areas, hence the
// viewport's mapToGlobal(). Empty space below the rows has no id and opens nothing.
void ReviewResultsView::openContextMenu(const QPoint& position) {
    const QModelIndex index = m_tree->indexAt(position);
    const auto id = m_outline->idAt(index);
    if (!id) {
        return;
    }
    if (QMenu* menu = rowMenu(*id)) {
        menu->popup(m_tree->viewport()->mapToGlobal(position));
    }
}

// A click in the middle column opens the tag menu beneath the cell; elsewhere a click only
// selects.
void ReviewResultsView::onTreeClicked(const QModelIndex& index) {
    if (index.column() != ReviewOutlineModel::detailColumn) {
        return;
    }
    const auto id = m_outline->idAt(index);
    if (!id) {
        return;
    }
    if (QMenu* menu = tagMenu(*id)) {
        const QRect cell = m_tree->visualRect(index);
        menu->popup(m_tree->viewport()->mapToGlobal(cell.bottomLeft()));
    }
}

// Makes the popup follow the review's editing state: shown while a record is being renamed, hidden
// otherwise. It has to be called after that state changes, because beginRename() and
// commitRename() don't touch the popup and refresh() doesn't call this.
void ReviewResultsView::refreshRename() {
    if (!m_review || !m_review->editingId()) {
        if (m_renamePopup->isVisible()) {
            // Marks the hide as the view's own, so eventFilter() doesn't take it for a click
            // outside.
            m_closingRename = true;
            m_renamePopup->hide();
            m_closingRename = false;
        }
        return;
    }
    const QModelIndex index = m_outline->indexOf(*m_review->editingId());
    // While the user types, the review already holds the field's text. Setting it again would
    // throw the cursor to the end, so only a real difference is written.
    if (m_renameField->text().toStdString() != m_review->editingName()) {
        m_renameField->setText(qs(m_review->editingName()));
    }
    if (!m_renamePopup->isVisible()) {
        // Placed just under the row and indented by 24 pixels: a row with left 20, top 60 and
        // height 40 has its bottom at 99, which gives (44, 101). Without a row it goes near the
        // viewport's top left corner.
        QRect row = index.isValid() ? m_tree->visualRect(index) : QRect();
        QPoint anchor = m_tree->viewport()->mapToGlobal(
            index.isValid() ? QPoint(row.left() + 24, row.bottom() + 2) : QPoint(24, 24));
        m_renamePopup->adjustSize();
        m_renamePopup->move(anchor);
        m_renamePopup->show();
        // Done only when the popup opens, so later calls don't reselect the text under the user's
        // typing. With all of it selected, the first key replaces the old name.
        m_renameField->selectAll();
        m_renameField->setFocus();
    }
}

// Reached from Enter and from the Rename button. The field's text is handed over once more so that
// the review commits exactly what is shown; the popup closes with the next refreshRename() that
// finds no record being edited.
void ReviewResultsView::commitRename() {
    if (m_review) {
        m_review->setEditingName(m_renameField->text().toStdString());
        m_review->commitRename();
    }
}

// Does nothing when no rename is running, so a late Hide event after a commit is harmless.
void ReviewResultsView::cancelRename() {
    if (m_review && m_review->editingId()) {
        m_review->cancelRename();
    }
}

// Only observes the popup: the event is passed on to the base class, so the hide itself goes ahead
// as usual.
bool ReviewResultsView::eventFilter(QObject* watched, QEvent* event) {
    // A click outside closes the popup: that ends the rename without a new name.
    if (watched == m_renamePopup && event->type() == QEvent::Hide && !m_closingRename) {
        cancelRename();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tallyfern::ui
