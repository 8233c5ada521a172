/*
 * One walk, arrange, serves both measuring and placing, so the height reported for a width and the
 * height the children take up cannot differ. Breaking into lines is left to flowLines, which gets
 * the preferred widths and answers with lines of indexes into the item list. The layout owns its
 * items from addItem until takeAt hands them out.
 */
#include "Tallyfern/item/FlowLayout.h"

#include "Tallyfern/item/logic/ItemTagEditor.h"

#include <QWidget>

#include <algorithm>

namespace tallyfern::ui {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // Preferred: every child on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        const QSize hint = item->sizeHint();
        // The gap goes only between children: widths 30 and 20 with spacing 4 give 30, then 54.
        width += hint.width() + (width > 0 ? m_spacing : 0);
        height = std::max(height, hint.height());
    }
    return {width, height};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    std::vector<int> widths;
    for (const QLayoutItem* item : m_items)
        widths.push_back(item->sizeHint().width());
    int y = rect.y();
    bool first = true;
    for (const auto& line : flowLines(widths, rect.width(), m_spacing)) {
        if (line.empty())
            continue;
        // Spacing goes above each line but the first one placed, so two lines of height 20 with
        // spacing 4 take 44.
        if (!first)
            y += m_spacing;
        first = false;
        int x = rect.x();
        int lineHeight = 0;
        for (const std::size_t index : line) {
            QLayoutItem* item = m_items.at(static_cast<qsizetype>(index));
            const QSize hint = item->sizeHint();
            if (place)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + m_spacing;
            lineHeight = std::max(lineHeight, hint.height());
        }
        y += lineHeight;
    }
    return y - rect.y();
}

} // namespace tallyfern::ui
