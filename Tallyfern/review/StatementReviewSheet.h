#pragma once

// The statement review sheet: the user stages bank and card statements, has them read and
// analysed, maps the columns of any file that was not recognised, reviews what the analysis
// proposes (expenses, merchants, their raw descriptions), corrects it, and "Save" writes the
// result into the document as one undoable change. "Cancel" closes without writing anything.
//
// Screens, one at a time: staging (no review yet), progress (reading and analysing), column
// mapping, error (with "Try Again") and results. A bar on top holds the back button ("Choose
// Files", while a review exists), the title, "Cancel" and "Analyze" (enabled with a staged file)
// or "Save" (enabled once the review has a change).
//
// Each "Analyze" makes a new review; one that was replaced or left is dropped, and its late
// results fall. Staged files survive every return to the staging screen. Main thread only.

#include "Tallyfern/review/ReviewOutlineModel.h"
#include "Tallyfern/review/logic/ReviewIdSet.h"
#include "Tallyfern/review/logic/StatementStaging.h"

#include "Tallyfern/components/SheetFrame.h"
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tallyfern {
class ReviewChanges;
class ReviewStore;
class StatementAnalyzer;
class StatementReviewModel;
struct FileParseResult;
} // namespace tallyfern

namespace tallyfern::ui {

class AddToExpenseSheet;
class ColumnMappingView;
class DocumentContext;
class ReviewResultsView;
class StatementStagingView;

class StatementReviewSheet final : public SheetFrame {
    Q_OBJECT
public:
    enum class Screen { staging, progress, mapping, error, results };

    explicit StatementReviewSheet(DocumentContext& context, QWidget* parent = nullptr);
    ~StatementReviewSheet() override;

    [[nodiscard]] Screen screen() const;
    [[nodiscard]] const StatementStaging& staging() const { return m_staging; }
    // The review of the latest analysis; none on the staging screen.
    [[nodiscard]] StatementReviewModel* review() const { return m_review.get(); }

    void addFiles(const std::vector<std::filesystem::path>& paths);
    void removeFile(const Uuid& id);
    // "Analyze": reads the staged files, then maps or analyses them.
    void analyze();
    // The back button: to the staging screen with the same files and no selection.
    void startOver();
    // "Try Again" on the error screen.
    void tryAgain();
    // "Save": writes the review into the document and closes.
    void save();

    [[nodiscard]] StatementStagingView* stagingView() const { return m_stagingView; }
    [[nodiscard]] ColumnMappingView* mappingView() const { return m_mappingView; }
    [[nodiscard]] ReviewResultsView* resultsView() const { return m_resultsView; }
    [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] QPushButton* backButton() const { return m_back; }
    [[nodiscard]] QPushButton* tryAgainButton() const { return m_tryAgain; }
    [[nodiscard]] QLabel* errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QLabel* progressText() const { return m_progressText; }
    // The add-to-expense sheet while it is open.
    [[nodiscard]] AddToExpenseSheet* addToExpenseSheet() const;

private:
    void addFrameButtons();
    QWidget* buildProgress();
    QWidget* buildError();
    void refreshScreen();
    void refreshButtons();
    void onReviewChanged(const ReviewChanges& changes);
    [[nodiscard]] ReviewOutlineModel::Document document() const;
    void takeParsed(std::vector<FileParseResult> results);
    void mapNextFile();
    void startReview();
    void openAddToExpense(const ReviewIdSet& merchantIds);
    [[nodiscard]] bool saveIsGuarded() const;
    void applyAndClose();
    void refreshDocument();

    DocumentContext& m_context;
    std::unique_ptr<ReviewStore> m_reviewStore;
    std::unique_ptr<StatementAnalyzer> m_analyzer;
    StatementStaging m_staging;
    std::unique_ptr<StatementReviewModel> m_review;
    std::uint64_t m_listener = 0;
    // Counts the analyses started, so a reading that finishes after another began is dropped.
    std::uint64_t m_run = 0;
    bool m_reading = false;
    std::vector<FileParseResult> m_parsed;
    std::vector<std::size_t> m_toMap;

    QPushButton* m_back = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QStackedWidget* m_screens = nullptr;
    StatementStagingView* m_stagingView = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    ColumnMappingView* m_mappingView = nullptr;
    QWidget* m_error = nullptr;
    QLabel* m_errorMessage = nullptr;
    QPushButton* m_tryAgain = nullptr;
    ReviewResultsView* m_resultsView = nullptr;
    QPointer<AddToExpenseSheet> m_addToExpense;
};

} // namespace tallyfern::ui
