#pragma once

// The notices screen of a document window: a tab per kind of notice that has entries, each with
// its count, the list of the selected kind below, and on the dividend tab three buttons that
// snooze, reject or approve every dividend change at once after a confirmation. It starts on
// the dividend changes and moves to the first tab offered whenever the selected kind has no
// entries left.
//
// The screen holds no notices of its own: it shows the window's NoticeOrchestrator and hands
// every action to it (which writes through the edit lock and the undo) and redraws, in place,
// when the orchestrator publishes new entries.

#include "Model/Notices/NoticeType.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QStackedWidget;
class QToolButton;

namespace tallyfern {
class NoticeOrchestrator;
class SingleShot;
}

namespace tallyfern::ui {

class DocumentContext;
class DividendNoticesTable;
class NoticeRowList;

// One tab: symbol, title and a count in a capsule.
class NoticeTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    NoticeTabButton(NoticeType type, QWidget* parent);
    [[nodiscard]] NoticeType type() const { return m_type; }
    void setCount(std::int64_t count);
    [[nodiscard]] std::int64_t count() const { return m_count; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont countFont() const;

    NoticeType m_type;
    std::int64_t m_count = 0;
    bool m_selected = false;
};

class NoticesView final : public QWidget {
    Q_OBJECT
public:
    NoticesView(DocumentContext& context, QWidget* parent = nullptr);
    ~NoticesView() override;

    [[nodiscard]] NoticeType selectedTab() const { return m_selected; }
    void selectTab(NoticeType type);
    // The tab buttons shown, in order.
    [[nodiscard]] QList<NoticeTabButton*> visibleTabs() const;
    [[nodiscard]] QWidget* batchBar() const { return m_batchBar; }
    [[nodiscard]] QToolButton* snoozeAllButton() const { return m_snoozeAll; }
    [[nodiscard]] QToolButton* rejectAllButton() const { return m_rejectAll; }
    [[nodiscard]] QToolButton* approveAllButton() const { return m_approveAll; }
    [[nodiscard]] DividendNoticesTable* dividendTable() const { return m_dividends; }
    [[nodiscard]] NoticeRowList* list(NoticeType type) const;
    // The list or table of the selected tab.
    [[nodiscard]] QWidget* currentContent() const;

private:
    void refresh();
    // The rows' day-bound texts ("Overdue", "Updated …") change at midnight, whatever the list.
    void refreshAtNextDay();
    void showSelected();
    QWidget* buildBatchBar();
    void snoozeAll(std::int64_t days);
    void rejectAll();
    void approveAll();

    DocumentContext& m_context;
    NoticeOrchestrator& m_orchestrator;
    NoticeType m_selected;
    std::array<NoticeTabButton*, 4> m_tabs{};
    QWidget* m_batchBar = nullptr;
    QToolButton* m_snoozeAll = nullptr;
    QToolButton* m_rejectAll = nullptr;
    QToolButton* m_approveAll = nullptr;
    QStackedWidget* m_content = nullptr;
    DividendNoticesTable* m_dividends = nullptr;
    NoticeRowList* m_bills = nullptr;
    NoticeRowList* m_transfers = nullptr;
    NoticeRowList* m_balances = nullptr;
    std::uint64_t m_listener = 0;
    std::unique_ptr<SingleShot> m_nextDay;
};

} // namespace tallyfern::ui
