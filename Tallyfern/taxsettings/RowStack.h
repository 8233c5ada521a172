#pragma once

// The rows of one list section, kept in step with the list by row id: a row whose id stays keeps
// its widget (and with it focus, typed text and open popovers) and only shows its new value; new
// ids get a widget, gone ids lose theirs, and the order follows the list. A row widget offers
// `id()` and `setValue(row)`.

#include "Model/Taxes/Uuid.h"

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tallyfern::ui {

template <class RowWidget> class RowStack {
public:
    RowStack() = default;
    // The layout that holds the rows and nothing else.
    void attach(QBoxLayout* layout) { m_layout = layout; }

    template <class Row, class Make> void show(const std::vector<Row>& rows, Make make) {
        std::vector<RowWidget*> next;
        next.reserve(rows.size());
        for (const Row& row : rows) {
            RowWidget* widget = take(row.id);
            if (widget) {
                widget->setValue(row);
            } else {
                widget = make(row);
            }
            next.push_back(widget);
        }
        for (RowWidget* gone : m_rows) {
            m_layout->removeWidget(gone);
            gone->hide();
            gone->deleteLater(); // a row may be the one asking for its own deletion
        }
        for (std::size_t index = 0; index < next.size(); ++index) {
            const int at = static_cast<int>(index);
            if (m_layout->indexOf(next[index]) != at) {
                m_layout->removeWidget(next[index]);
                m_layout->insertWidget(at, next[index]);
            }
        }
        m_rows = std::move(next);
    }

    [[nodiscard]] const std::vector<RowWidget*>& rows() const { return m_rows; }

private:
    RowWidget* take(const Uuid& id) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [&id](RowWidget* row) { return row->id() == id; });
        if (found == m_rows.end()) {
            return nullptr;
        }
        RowWidget* widget = *found;
        m_rows.erase(found);
        return widget;
    }

    QBoxLayout* m_layout = nullptr;
    std::vector<RowWidget*> m_rows;
};

} // namespace tallyfern::ui
