#pragma once

// The history page of a document window: for one year, chosen from a menu of the years the
// document holds history for, one row per stored snapshot and currency with that day's net
// worth, investment, income and expenses. Selecting a row shows its day in the window's
// inspector. A row's context menu deletes that day's history after a confirmation; a deletion
// whose year cannot be written changes nothing and says why.
//
// The rows come from HistoryYearLoader; the page follows it and applies its rows in place.

#include "Tallyfern/history/logic/HistoryYearLoader.h"
#include "Tallyfern/history/logic/HistoryYearRows.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QMessageBox;
class QStackedWidget;
class QTableView;

namespace tallyfern {
struct UnwrittenYear;
}

namespace tallyfern::ui {

class DocumentContext;
class HistoryYearSortModel;
class HistoryYearTableModel;

class HistoryPage final : public QWidget {
    Q_OBJECT

public:
    HistoryPage(DocumentContext& context, QWidget* parent = nullptr);
    ~HistoryPage() override;

    [[nodiscard]] HistoryYearContent content() const { return m_content; }
    [[nodiscard]] QComboBox* yearMenu() const { return m_yearMenu; }
    [[nodiscard]] QTableView* table() const { return m_table; }
    [[nodiscard]] HistoryYearTableModel& tableModel() const { return *m_model; }
    [[nodiscard]] const HistoryYearLoader& loader() const { return *m_loader; }
    // The confirmation of a deletion while it is open.
    [[nodiscard]] QMessageBox* deleteConfirmation() const { return m_confirmation; }
    // Asks to delete the history of the selected row's day.
    void confirmDeleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildContent();
    // Shares the table's width out among its columns.
    void fitColumns();
    void refresh();
    void refreshYearMenu();
    void showContent(HistoryYearContent content);
    void rowSelectionChanged();
    void restoreSelection();
    void showRowMenu(const QPoint& position);
    void deleteDay(const Day& day);
    void removeDay(const Day& day);
    void showDeleteFailure(const Day& day, const UnwrittenYear& unwritten);
    [[nodiscard]] const HistoryYearRow* selectedRow() const;

    DocumentContext& m_context;
    std::unique_ptr<HistoryYearLoader> m_loader;
    HistoryYearTableModel* m_model;
    HistoryYearSortModel* m_sorted;
    QWidget* m_header = nullptr;
    QComboBox* m_yearMenu = nullptr;
    QLabel* m_yearLabel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_noHistory = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_noData = nullptr;
    QLabel* m_unreadableTitle = nullptr;
    QLabel* m_unreadableText = nullptr;
    QWidget* m_unreadable = nullptr;
    QTableView* m_table = nullptr;
    QMessageBox* m_confirmation = nullptr;
    HistoryYearContent m_content = HistoryYearContent::noHistory;
    std::optional<std::string> m_selectedId;
    bool m_applying = false; // rows are being applied: selection changes are not the user's
};

} // namespace tallyfern::ui
