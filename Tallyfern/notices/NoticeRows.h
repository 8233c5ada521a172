#pragma once

// The lists of the notices screen's bills, transfers and stale balances: one row per notice
// with its figures and buttons. A list keeps its rows by notice id and updates them in place
// when new entries arrive, so a row being edited or a popup being shown survives a
// re-evaluation that keeps its notice; rows whose notice is gone are removed with their state.
// Without entries a list shows its empty state instead.
//
// The rows change nothing themselves: every action ends in one of the list's handlers, with the
// row's notice.

#include "Model/Notices/NoticeEntryData.h"
#include "Model/Notices/NoticeType.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tallyfern {
class Clock;
class ScenarioStore;
struct Item;
} // namespace tallyfern

namespace tallyfern::ui {

class EditableAmountField;

struct NoticeRowHandlers {
    std::function<void(const Notice&)> approve;
    std::function<void(const Notice&)> dismiss;
    std::function<void(const Notice&, std::int64_t days)> snooze;
    std::function<void(const Notice&, const Decimal& amount)> updateBalance;
};

// What the rows read besides their entry: the document's records and today.
struct NoticeRowServices {
    const ScenarioStore* store = nullptr;
    const Clock* clock = nullptr;
};

// One row: the part every kind shares (the entry, the snooze button) and a hook for its figures.
class NoticeRow : public QWidget {
    Q_OBJECT
public:
    NoticeRow(NoticeType type, const NoticeRowHandlers& handlers, const NoticeRowServices& services,
              QWidget* parent);

    [[nodiscard]] const NoticeEntryData& entry() const { return *m_entry; }
    [[nodiscard]] QToolButton* snoozeButton() const { return m_snooze; }
    // The button that approves, marks paid or marks done.
    [[nodiscard]] QToolButton* actionButton() const { return m_action; }
    virtual void setEntry(const NoticeEntryData& entry) = 0;

protected:
    [[nodiscard]] QLabel* addLabel(QLayout* line, bool strong = false, bool secondary = false);
    // Left: the lines; right: the extra widgets and the buttons.
    QVBoxLayout* m_lines;
    QHBoxLayout* m_trailing;
    QToolButton* m_snooze;
    QToolButton* m_action = nullptr;
    const NoticeRowHandlers& m_handlers;
    NoticeRowServices m_services;
    std::optional<NoticeEntryData> m_entry;
};

class NoticeRowList final : public QWidget {
    Q_OBJECT
public:
    using Services = NoticeRowServices;
    NoticeRowList(NoticeType type, Services services, NoticeRowHandlers handlers,
                  QWidget* parent = nullptr);

    void setEntries(const std::vector<NoticeEntryData>& entries);
    // The rows in the order shown.
    [[nodiscard]] std::vector<NoticeRow*> rows() const;
    [[nodiscard]] bool showsEmptyState() const;

private:
    NoticeRow* makeRow();
    void paintStripes();
    void alignActionButtons();

    NoticeType m_type;
    Services m_services;
    NoticeRowHandlers m_handlers;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rowsLayout;
    std::map<std::string, NoticeRow*> m_rows;
    std::vector<std::string> m_order;
};

} // namespace tallyfern::ui
