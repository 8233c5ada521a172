#pragma once

// One day of the history in the window's inspector: the snapshot stored that day compared with
// the one before it (both dates, the written account of what changed and a grid of changes by
// section), or the day's totals when nothing was stored before it, or "No Data" when nothing was
// stored that day. A progress indicator stands in while the day loads.
//
// Each day shown gets a pane of its own; the day's figures come from HistoryDayLoader.

#include "Tallyfern/history/logic/HistoryDayLoader.h"

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace tallyfern::ui {

class DocumentContext;

class HistoryDayPane final : public QWidget {
    Q_OBJECT

public:
    HistoryDayPane(const Day& day, DocumentContext& context, QWidget* parent = nullptr);
    ~HistoryDayPane() override;

    enum class Showing { loading, noData, comparison, summary, nothing };
    [[nodiscard]] Showing showing() const { return m_showing; }
    [[nodiscard]] const HistoryDayLoader& loader() const { return *m_loader; }

private:
    void refresh();
    [[nodiscard]] QWidget* makeHeader(QWidget* parent, bool withPrior) const;
    [[nodiscard]] QWidget* makeComparison() const;
    [[nodiscard]] QWidget* makeSummary() const;
    void showBody(QWidget* body);

    Day m_day;
    std::unique_ptr<HistoryDayLoader> m_loader;
    QStackedWidget* m_stack;
    QWidget* m_loading;
    QWidget* m_noData;
    QScrollArea* m_scroll;
    Showing m_showing = Showing::nothing;
};

} // namespace tallyfern::ui
