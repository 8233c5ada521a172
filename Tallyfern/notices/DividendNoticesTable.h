#pragma once

// The dividend changes of the notices screen as a table: symbol, item, folder, the current and
// proposed yearly rates per share, the change in percent, and buttons that snooze, reject or
// approve each change after a confirmation. Symbol, item and folder sort (in natural text
// order; a missing symbol or folder sorts as "~~~"); the table starts sorted by item. Rates are
// shown in the document currency with up to four fraction digits.
//
// The model keeps its rows by notice id: new entries insert, remove and update rows through the
// model's signals, so the sort order and the buttons of rows that stay survive a re-evaluation.

#include "Model/Notices/NoticeEntryData.h"
#include "Model/Records/Currency.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QSortFilterProxyModel;
class QTableView;

namespace tallyfern::ui {

class DividendNoticesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { symbol, item, folder, currentRate, proposedRate, change, actions, kColumnCount };
    // The text a sortable column sorts by.
    static constexpr int kSortKeyRole = Qt::UserRole + 1;
    static constexpr int kNoticeIdRole = Qt::UserRole + 2;

    explicit DividendNoticesModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setCurrency(Currency currency);
    [[nodiscard]] Currency currency() const { return m_currency; }
    void setEntries(const std::vector<NoticeEntryData>& entries);
    [[nodiscard]] const std::vector<NoticeEntryData>& entries() const { return m_entries; }
    [[nodiscard]] const NoticeEntryData* entry(const std::string& id) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    [[nodiscard]] QVariant display(const NoticeEntryData& entry, int column) const;
    [[nodiscard]] QVariant foreground(const NoticeEntryData& entry, int column) const;

    std::vector<NoticeEntryData> m_entries;
    Currency m_currency = Currency::USD;
};

class DividendNoticesTable final : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const Notice&)> approve;
        std::function<void(const Notice&)> reject;
        std::function<void(const Notice&, std::int64_t days)> snooze;
    };
    DividendNoticesTable(Handlers handlers, QWidget* parent = nullptr);

    void setEntries(const std::vector<NoticeEntryData>& entries, Currency currency);

    [[nodiscard]] QTableView* view() const { return m_view; }
    [[nodiscard]] DividendNoticesModel& model() const { return *m_model; }
    // The action buttons of the row shown at a position: snooze, reject, approve.
    [[nodiscard]] QWidget* actionsOfRow(int row) const;

private:
    void addActionWidgets();
    QWidget* makeActions(const std::string& noticeId);

    Handlers m_handlers;
    DividendNoticesModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    int m_sortColumn = DividendNoticesModel::item;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tallyfern::ui
