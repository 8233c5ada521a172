/*
 * Takes a statement review from staged files through reading, column mapping and analysis to
 * corrected results that are written into the document. The current screen is never stored: it is
 * worked out from whether a reading is under way, which files still need mapping and the phase of
 * the review, so code that changes one of these refreshes the screen afterwards. Reading ends in a
 * callback tagged with a run number, and later changes arrive through a listener on the review.
 * The results view points at the review without owning it, so it must let go before the review is
 * replaced or dropped.
 */
#include "Tallyfern/review/StatementReviewSheet.h"

#include "ExpenseFinder/FileParseResult.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentBridge.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/newitem/logic/NewItemSheetState.h"
#include "Tallyfern/review/AddToExpenseSheet.h"
#include "Tallyfern/review/ColumnMappingView.h"
#include "Tallyfern/review/ReviewResultsView.h"
#include "Tallyfern/review/StatementStagingView.h"
#include "Tallyfern/review/logic/CandidateRowAddToExpense.h"
#include "Tallyfern/review/logic/ReviewStore.h"
#include "Tallyfern/review/logic/StatementAnalyzer.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// Puts each name on its own bulleted line below the sentence: {"Rent", "Gym"} ends in "not
// saved:", then "• Rent", then "• Gym". Each name brings its own leading newline, so no separator
// has to be trimmed.
QString missingExpensesText(const std::vector<std::string>& names) {
    QString list;
    for (const auto& name : names) {
        list += QStringLiteral("\n• ") + qs(name);
    }
    return QStringLiteral("These expenses were deleted while you reviewed, so their merchants "
                          "were not saved:") +
           list;
}

} // namespace

// The buttons and all five pages must exist before refreshScreen() runs at the end, since it sets
// the visibility and text of the buttons and picks a page.
StatementReviewSheet::StatementReviewSheet(DocumentContext& context, QWidget* parent)
    : SheetFrame(QStringLiteral("Review Statements"), "doc.text.magnifyingglass",
                 ColorSetting::blue, QSize(900, 600), parent),
      m_context(context), m_reviewStore(reviewStore(context.store())),
      m_analyzer(expenseFinderAnalyzer(context.clock(), context.executor())) {
    setObjectName(QStringLiteral("statementReviewSheet"));
    setContentInset(false);
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(0);
    addFrameButtons();
    layout->addWidget(horizontalDivider(this));

    m_screens = new QStackedWidget(this);
    m_stagingView = new StatementStagingView(m_screens);
    m_progress = buildProgress();
    m_mappingView = new ColumnMappingView(m_screens);
    m_error = buildError();
    m_resultsView = new ReviewResultsView(context.clock(), m_screens);
    // The casts give the braced list one element type, which the loop needs to deduce it;
    // m_progress and m_error are already plain widgets. Pages are later chosen by pointer, so
    // their order here carries no meaning.
    for (QWidget* screen : {static_cast<QWidget*>(m_stagingView), m_progress,
                            static_cast<QWidget*>(m_mappingView), m_error,
                            static_cast<QWidget*>(m_resultsView)}) {
        m_screens->addWidget(screen);
    }
    layout->addWidget(m_screens, 1);

    connect(m_stagingView, &StatementStagingView::filesAdded, this,
            &StatementReviewSheet::addFiles);
    connect(m_stagingView, &StatementStagingView::fileRemoved, this,
            &StatementReviewSheet::removeFile);
    connect(m_mappingView, &ColumnMappingView::mapped, this,
            [this](const ColumnDetector::ColumnLayout& columns) {
                // The front of m_toMap is the index in m_parsed of the file on the mapping screen.
                // Its layout is applied before the index is erased, because afterwards the front
                // names the next file or nothing at all.
                if (!m_toMap.empty()) {
                    m_analyzer->applyChosenLayout(m_parsed[m_toMap.front()], columns);
                    m_toMap.erase(m_toMap.begin());
                    mapNextFile();
                }
            });
    connect(m_mappingView, &ColumnMappingView::skipped, this, [this] {
        // Skipping drops only the index. The file's result stays in m_parsed as it was read and is
        // handed to the review with the others.
        if (!m_toMap.empty()) {
            m_toMap.erase(m_toMap.begin());
            mapNextFile();
        }
    });
    connect(m_resultsView, &ReviewResultsView::addToExpenseRequested, this,
            &StatementReviewSheet::openAddToExpense);
    // The document can change while the sheet is open, and the results show its items, tags and
    // currency.
    connect(&context.bridge(), &DocumentBridge::storeChanged, this,
            &StatementReviewSheet::refreshDocument);
    refreshScreen();
}

StatementReviewSheet::~StatementReviewSheet() {
    // The results view outlives the review by a moment (children go with the dialog): it lets go
    // of the review first.
    m_resultsView->setReview(nullptr, {});
    // The listener holds a bare pointer to this sheet, so it goes before the members are
    // destroyed. m_listener has meaning only while m_review exists; it keeps its old number after
    // startOver().
    if (m_review) {
        m_review->removeListener(m_listener);
    }
}

void StatementReviewSheet::addFrameButtons() {
    m_back = addBackButton();
    m_back->setObjectName(QStringLiteral("reviewBack"));
    m_back->setText(QStringLiteral("Choose Files"));
    m_back->setToolTip(QStringLiteral("Start over with different files"));
    connect(m_back, &QPushButton::clicked, this, &StatementReviewSheet::startOver);
    m_confirm = addConfirmButton(QString());
    m_confirm->setObjectName(QStringLiteral("reviewConfirm"));
    // refreshButtons() decides when Enter triggers this button. With auto-default off, merely
    // receiving the focus does not make it the default.
    m_confirm->setDefault(false);
    m_confirm->setAutoDefault(false);
    // One button serves two screens, so the action is chosen from the screen at the moment of the
    // click; on the others a click does nothing.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (screen() == Screen::results) {
            save();
        } else if (screen() == Screen::staging) {
            analyze();
        }
    });
    m_cancel = addCancelButton();
    m_cancel->setObjectName(QStringLiteral("reviewCancel"));
}

QWidget* StatementReviewSheet::buildProgress() {
    auto* page = new QWidget(m_screens);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addStretch();
    auto* spinner = new QProgressBar(page);
    // An empty range turns the bar into a busy indicator, as no share of the work done is known.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    m_progressText = new QLabel(QStringLiteral("Analyzing statements…"), page);
    m_progressText->setStyleSheet(secondaryTextStyle());
    layout->addWidget(m_progressText, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* StatementReviewSheet::buildError() {
    auto* page = new QWidget(m_screens);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(16);
    layout->addStretch();
    auto* symbol = new QLabel(page);
    symbol->setPixmap(symbolPixmap("exclamationmark.triangle.fill", {48, 48},
                                   qColorOf(ColorSetting::orange), devicePixelRatioF()));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Analysis Error"), page);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    m_errorMessage = new QLabel(page);
    m_errorMessage->setObjectName(QStringLiteral("reviewErrorMessage"));
    // Plain text keeps a message that contains markup characters from being rendered as rich text.
    m_errorMessage->setTextFormat(Qt::PlainText);
    m_errorMessage->setWordWrap(true);
    m_errorMessage->setAlignment(Qt::AlignCenter);
    m_errorMessage->setFixedWidth(400);
    m_errorMessage->setStyleSheet(secondaryTextStyle());
    layout->addWidget(m_errorMessage, 0, Qt::AlignHCenter);
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), page);
    m_tryAgain->setObjectName(QStringLiteral("reviewTryAgain"));
    connect(m_tryAgain, &QPushButton::clicked, this, &StatementReviewSheet::tryAgain);
    layout->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// The order of the tests matters. Reading comes first, then files waiting for a mapping, and only
// then the review, whose phase can be asked once it exists. With three files of which the second
// needs mapping, the answers run progress, mapping, and then whatever the new review's phase says.
StatementReviewSheet::Screen StatementReviewSheet::screen() const {
    if (m_reading) {
        return Screen::progress;
    }
    if (!m_toMap.empty()) {
        return Screen::mapping;
    }
    if (!m_review) {
        return Screen::staging;
    }
    switch (m_review->phase().kind()) {
    case StatementReviewModel::Phase::Kind::empty: return Screen::staging;
    case StatementReviewModel::Phase::Kind::analyzing: return Screen::progress;
    case StatementReviewModel::Phase::Kind::ready: return Screen::results;
    case StatementReviewModel::Phase::Kind::error: return Screen::error;
    }
    // Reached only by a value outside the listed kinds; it gives every path a return value.
    return Screen::staging;
}

void StatementReviewSheet::refreshScreen() {
    const Screen shown = screen();
    switch (shown) {
    case Screen::staging: m_screens->setCurrentWidget(m_stagingView); break;
    case Screen::progress: m_screens->setCurrentWidget(m_progress); break;
    case Screen::mapping: m_screens->setCurrentWidget(m_mappingView); break;
    case Screen::error:
        // m_review is set here, because screen() answers error only from the phase of an existing
        // review.
        m_errorMessage->setText(qs(m_review->phase().message()));
        // The label wraps at a fixed width of 400, so the height its text needs is known only
        // after the new text is set. Reserving it keeps the layout from squeezing a long message.
        m_errorMessage->setMinimumHeight(m_errorMessage->heightForWidth(400));
        m_screens->setCurrentWidget(m_error);
        break;
    case Screen::results: m_screens->setCurrentWidget(m_resultsView); break;
    }
    refreshButtons();
}

void StatementReviewSheet::refreshButtons() {
    const Screen shown = screen();
    // The back button also shows during reading and mapping, before any review exists, which makes
    // it the way to abandon a running analysis.
    m_back->setVisible(shown != Screen::staging);
    if (shown == Screen::results) {
        m_confirm->setText(QStringLiteral("Save"));
        m_confirm->setEnabled(m_review->hasChanges());
        m_confirm->setVisible(true);
    } else if (shown == Screen::staging) {
        m_confirm->setText(QStringLiteral("Analyze"));
        m_confirm->setEnabled(!m_staging.empty());
        m_confirm->setVisible(true);
    } else {
        m_confirm->setVisible(false);
    }
    // Runs after the visibility and enabled state are settled, as it depends on both. isVisible()
    // is also false while the sheet itself is not shown, so the call from the constructor leaves
    // the button without the default.
    m_confirm->setDefault(m_confirm->isVisible() && m_confirm->isEnabled());
}

// Staging changes do not affect which screen applies, so refreshing the buttons is enough:
// "Analyze" depends on whether a file is staged. The notice is replaced on each call, so it speaks
// of the latest addition.
void StatementReviewSheet::addFiles(const std::vector<std::filesystem::path>& paths) {
    const StagingOutcome outcome = m_staging.addFiles(paths);
    m_stagingView->showStaging(m_staging);
    m_stagingView->showNotice(qs(outcome.refusalText()));
    refreshButtons();
}

void StatementReviewSheet::removeFile(const Uuid& id) {
    if (m_staging.remove(id)) {
        m_stagingView->showStaging(m_staging);
        m_stagingView->showNotice({});
        refreshButtons();
    }
}

void StatementReviewSheet::analyze() {
    if (screen() != Screen::staging || m_staging.empty()) {
        return;
    }
    // The callback carries this number and is ignored once m_run has moved on. If run 1 is still
    // reading when the user goes back, startOver() makes it 2 and the next analysis is run 3, so
    // the results of run 1 match nothing.
    const std::uint64_t run = ++m_run;
    m_reading = true;
    m_toMap.clear();
    m_parsed.clear();
    refreshScreen();
    // The reading may finish after the sheet has been closed and deleted; the pointer is null then
    // and the results are dropped.
    QPointer<StatementReviewSheet> self(this);
    m_analyzer->parseFiles(m_staging.paths(), [self, run](std::vector<FileParseResult> results) {
        if (self && self->m_run == run) {
            self->takeParsed(std::move(results));
        }
    });
}

// Collects the indices of the files that need mapping, in file order. They stay valid only while
// m_parsed keeps its size and order, so nothing may be inserted or removed there until m_toMap is
// empty.
void StatementReviewSheet::takeParsed(std::vector<FileParseResult> results) {
    m_reading = false;
    m_parsed = std::move(results);
    for (std::size_t index = 0; index < m_parsed.size(); ++index) {
        if (m_parsed[index].status.kind == FileParseResult::Status::Kind::needsMapping) {
            m_toMap.push_back(index);
        }
    }
    mapNextFile();
}

// Shows the next file to map, or starts the review when none is left, which is at once if every
// file was recognised. The number passed along counts the files after this one: with m_toMap {1,
// 2} the view gets file 1 and 1, then file 2 and 0.
void StatementReviewSheet::mapNextFile() {
    if (m_toMap.empty()) {
        startReview();
        return;
    }
    m_mappingView->showFile(m_parsed[m_toMap.front()], static_cast<int>(m_toMap.size()) - 1);
    refreshScreen();
}

void StatementReviewSheet::startReview() {
    // Must precede the assignment to m_review below, which destroys the previous review the view
    // may still point at.
    m_resultsView->setReview(nullptr, {});
    if (m_review) {
        m_review->removeListener(m_listener);
    }
    m_review = std::make_unique<StatementReviewModel>(*m_reviewStore, *m_analyzer);
    // Registered before analyze(), so that no change of phase is missed.
    m_listener =
        m_review->addListener([this](ReviewChanges changes) { onReviewChanged(changes); });
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before the review
    // takes the results.
    auto parsed = std::move(m_parsed);
    m_parsed.clear();
    m_review->analyze(std::move(parsed));
    refreshScreen();
}

// Arriving at the ready phase hands the review to the view afresh, with an empty selection; later
// changes to the proposal or figures go through refresh(), which keeps selection and expansion.
// The screen is refreshed after any change, because "Save" depends on hasChanges().
void StatementReviewSheet::onReviewChanged(const ReviewChanges& changes) {
    const bool ready = m_review->phase().kind() == StatementReviewModel::Phase::Kind::ready;
    if (changes.has(ReviewChange::phase) && ready) {
        m_resultsView->setReview(m_review.get(), document());
    } else if (ready && (changes.has(ReviewChange::proposal) || changes.has(ReviewChange::figures))) {
        m_resultsView->refresh(document());
    }
    if (changes.has(ReviewChange::rename)) {
        m_resultsView->refreshRename();
    }
    refreshScreen();
}

// Gathers what the outline needs from the store as it is now. It is built again for each refresh,
// so the view does not work from an outdated picture.
ReviewOutlineModel::Document StatementReviewSheet::document() const {
    const ScenarioStore& store = m_context.store();
    ReviewOutlineModel::Document document;
    document.currency = store.currency();
    document.expenseTags = NewItemSheetState::expenseCategoryTags(store.tags());
    document.items = store.items();
    document.today = Day::today(m_context.clock());
    return document;
}

void StatementReviewSheet::refreshDocument() {
    // The results view is given its review only in the ready phase; before that there is nothing
    // to refresh.
    if (m_review && m_review->phase().kind() == StatementReviewModel::Phase::Kind::ready) {
        m_resultsView->refresh(document());
    }
}

void StatementReviewSheet::startOver() {
    if (m_review) {
        m_review->removeListener(m_listener);
    }
    // Makes the callback of a reading still in progress stale, so it cannot bring up mapping or
    // results after the return to staging.
    ++m_run;
    m_reading = false;
    m_toMap.clear();
    m_parsed.clear();
    // The view lets go before reset() destroys the review. m_staging is left alone, which is why
    // the same files are still listed.
    m_resultsView->setReview(nullptr, {});
    m_review.reset();
    m_stagingView->showStaging(m_staging);
    refreshScreen();
}

// Does not repeat the analysis itself: the user lands on the staging screen and presses "Analyze"
// again.
void StatementReviewSheet::tryAgain() {
    startOver();
}

// A locked document, or a locked folder that is to receive a new expense, asks for the PIN first.
bool StatementReviewSheet::saveIsGuarded() const {
    const ScenarioStore& store = m_context.store();
    const EditGuard& guard = m_context.editGuard();
    // An unlocked editor settles the matter for the document and all folders, so it is tested
    // first.
    if (guard.isEditorUnlocked()) {
        return false;
    }
    // With this rule set the whole document is protected, whatever the review contains.
    if (store.scenario().defaultEditRule) {
        return true;
    }
    for (const CandidateItem& item : m_review->items()) {
        // Only a new expense that has a folder and counts as changed can ask for a folder's PIN.
        // Changes to existing expenses do not count here.
        if (item.status != CandidateStatus::newProposal || !item.folderId ||
            !m_review->dirtyItemIds().contains(item.id)) {
            continue;
        }
        // The folder may no longer be in the store; it then asks for nothing.
        if (const auto folder = store.folder(*item.folderId);
            folder && guard.isFolderLocked(*folder, store)) {
            return true;
        }
    }
    return false;
}

void StatementReviewSheet::save() {
    if (screen() != Screen::results || !m_review->hasChanges()) {
        return;
    }
    // Behind a PIN the write waits for it; a cancelled prompt leaves the sheet and its edits.
    QPointer<StatementReviewSheet> self(this);
    // The action may run much later, so it checks again that the sheet and its review still exist.
    m_context.editGuard().performGuarded(saveIsGuarded(), [self] {
        if (self && self->m_review) {
            self->applyAndClose();
        }
    });
}

void StatementReviewSheet::applyAndClose() {
    const ReviewApplyOutcome outcome = m_review->applyItems();
    // Read before accept(), since closing may be the end of this sheet. From there on only local
    // values are used, and the message box belongs to the parent window so that it can stay open
    // after the sheet is gone.
    QWidget* window = parentWidget();
    accept();
    if (!outcome.missingExpenses.empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Some Merchants Were Not Saved"),
                                    QStringLiteral("Some Merchants Were Not Saved"), QMessageBox::Ok,
                                    window);
        box->setObjectName(QStringLiteral("reviewMissingExpenses"));
        box->setInformativeText(missingExpensesText(outcome.missingExpenses));
        box->setTextFormat(Qt::PlainText);
        // open() returns at once, so the box has to delete itself when it is dismissed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    }
}

// Null before the first opening and again once the sheet has been deleted, because the guarded
// pointer clears itself.
AddToExpenseSheet* StatementReviewSheet::addToExpenseSheet() const {
    return m_addToExpense.data();
}

// Opens the sheet for choosing or creating the expense that receives these merchants. The choice
// comes back through one of two callbacks, which change the review and then select the resulting
// expense.
void StatementReviewSheet::openAddToExpense(const ReviewIdSet& merchantIds) {
    if (!m_review || merchantIds.empty()) {
        return;
    }
    const ScenarioStore& store = m_context.store();
    AddToExpenseSheet::Inputs inputs;
    inputs.start = CandidateRowAddToExpense::start(*m_review, merchantIds, store.folders());
    inputs.expenseTags = NewItemSheetState::expenseCategoryTags(store.tags());
    inputs.folders = store.folders();
    inputs.storeExpenses = storeExpenses(store.items());
    inputs.proposedItemIds = proposedItemIds(*m_review);
    StatementReviewModel* review = m_review.get();
    QPointer<ReviewResultsView> results(m_resultsView);
    // Runs after this function has returned, so the merchant ids are captured by copy. Without an
    // id from the review nothing was made to select, and the current selection stays.
    inputs.onCreateNew = [review, results, merchantIds](const AddToExpenseSheet::NewExpense& made) {
        const auto id = review->createItem(merchantIds, made.name, made.amount, made.frequency,
                                           made.tagId, made.folderId);
        if (id && results) {
            results->select({*id});
        }
    };
    // The same path for an expense already in the document: the review returns the id to select,
    // or none, in which case the selection is left as it is.
    inputs.onChooseExisting = [review, results, merchantIds](const Item& item) {
        const auto id = review->addMerchants(merchantIds, item);
        if (id && results) {
            results->select({*id});
        }
    };
    auto* sheet = new AddToExpenseSheet(std::move(inputs), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_addToExpense = sheet;
    sheet->open();
}

} // namespace tallyfern::ui
