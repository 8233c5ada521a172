#pragma once

// The rows of one list section, kept in step with the list by row id: a row whose id stays keeps
// its widget (and with it focus, typed text and open popovers) and only shows its new value; new
// ids get a widget, gone ids lose theirs, and the order follows the list. A row widget offers
// `id()` and `setValue(row)`. Each row carries its name in the list ("Income Tax Brackets, row 2",
// the `kRowNameProperty` property), by which a reason names the row a field is in.

#include "Model/Taxes/Uuid.h"

#include <QBoxLayout>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tallyfern::ui {

inline constexpr const char* kRowNameProperty = "taxRowName";

template <class RowWidget> class RowStack {
public:
    RowStack() = default;
    // The layout that holds the rows and nothing else, and the list's name as its title reads.
    void attach(QBoxLayout* layout, const QString& listName) {
        m_layout = layout;
        m_listName = listName;
    }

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
            next[index]->setProperty(kRowNameProperty, m_listName + QStringLiteral(", row ") +
                                                           QString::number(at + 1));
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
    QString m_listName;
    std::vector<RowWidget*> m_rows;
};

} // namespace tallyfern::ui
