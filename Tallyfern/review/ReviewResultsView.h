#pragma once

// The results of a statement review: a summary line (the months covered, the file and
// transaction counts, the spend per month), the selection bar (a chip per selected row, "Clear"),
// the action bar ("Assign to …", "Merge Merchants", "Add to Expense", "Promote to Merchant") and
// the outline of expenses, merchants and their raw descriptions, with extended selection.
// Rows offer "Rename…" (a small popup with the name field), "Move to Uncategorized" inside an
// expense, "Promote to Merchant" on a description, and on a new expense a tag menu.
//
// The view changes the review only through its edits, and follows it through refresh(): the
// outline is reconciled in place, so selection, expansion and scrolling survive every edit.

#include "ExpenseFinder/SpendingSummary.h"
#include "Tallyfern/review/ReviewOutlineModel.h"
#include "Tallyfern/review/logic/CandidateRowSelection.h"

#include <QItemSelection>
#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTreeView;

namespace tallyfern {
class Clock;
class StatementReviewModel;
} // namespace tallyfern

namespace tallyfern::ui {

class ReviewResultsView final : public QWidget {
    Q_OBJECT
public:
    ReviewResultsView(const Clock& clock, QWidget* parent = nullptr);
    ~ReviewResultsView() override;

    // A new review (none while there is no result); the selection starts empty.
    void setReview(StatementReviewModel* review, ReviewOutlineModel::Document document);
    // Follows a change of the review or of the document.
    void refresh(ReviewOutlineModel::Document document);
    void refreshRename();

    [[nodiscard]] const ReviewIdSet& selection() const { return m_selection; }
    // Selects these rows alone (ids without a row stay in the selection, counting for nothing).
    void select(const ReviewIdSet& ids);
    void clearSelection() { select({}); }
    void deselect(const Uuid& id);

    // The buttons of the action bar, hidden when they do not apply.
    [[nodiscard]] QPushButton* actionButton(CandidateRowAction action) const;
    void runAction(CandidateRowAction action);
    // The menu of a row, as a right click opens it (made anew; the caller may exec or trigger).
    [[nodiscard]] QMenu* rowMenu(const Uuid& id);
    // The tag menu of a new expense's row; null for any other row.
    [[nodiscard]] QMenu* tagMenu(const Uuid& itemId);

    [[nodiscard]] QTreeView* tree() const { return m_tree; }
    [[nodiscard]] ReviewOutlineModel* outline() const { return m_outline; }
    [[nodiscard]] QFrame* renamePopup() const { return m_renamePopup; }
    [[nodiscard]] QLineEdit* renameField() const { return m_renameField; }
    [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
    [[nodiscard]] QLabel* selectionHint() const { return m_hint; }
    [[nodiscard]] QLabel* dateRangeLabel() const { return m_dateRange; }
    [[nodiscard]] QLabel* countsLabel() const { return m_counts; }
    [[nodiscard]] QLabel* monthlyTotalLabel() const { return m_monthlyTotal; }
    // The chips shown, as "kind name" texts.
    [[nodiscard]] QStringList chipTexts() const;

    // "Jan 2025 – Jun 2025", or one month when both ends fall in it.
    [[nodiscard]] static QString dateRangeText(const DateRange& range, const Clock& clock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // "Add to Expense" for these uncategorized merchants.
    void addToExpenseRequested(const tallyfern::ReviewIdSet& merchantIds);

private:
    QWidget* buildBars();
    void refreshSummary();
    void refreshBars();
    // The figure column as wide as its widest figure.
    void fitMonthlyColumn();
    void takeViewSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void openContextMenu(const QPoint& position);
    void onTreeClicked(const QModelIndex& index);
    void cancelRename();
    void commitRename();

    const Clock& m_clock;
    StatementReviewModel* m_review = nullptr;
    ReviewOutlineModel::Document m_document;
    ReviewIdSet m_selection;
    bool m_selecting = false;

    QLabel* m_dateRange = nullptr;
    QLabel* m_unreadFiles = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_dot = nullptr;
    QLabel* m_monthlyTotal = nullptr;
    QScrollArea* m_chipScroll = nullptr;
    QWidget* m_chipStrip = nullptr;
    QHBoxLayout* m_chipLayout = nullptr;
    QLabel* m_emptySelection = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_clearBox = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_assign = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_addToExpense = nullptr;
    QPushButton* m_promote = nullptr;
    QTreeView* m_tree = nullptr;
    ReviewOutlineModel* m_outline = nullptr;
    QFrame* m_renamePopup = nullptr;
    QLineEdit* m_renameField = nullptr;
    bool m_closingRename = false;
};

} // namespace tallyfern::ui
