#pragma once

// The header bar above a group of rows or cards: what the group is on the left, and on the right
// the group's market value and its allocation (a pie symbol and a percentage), each left out when
// the caller has none. The bar grows taller when its left side wraps and draws on a faint rounded
// background; the list that holds it lets it reach 8 points beyond the list's inset on both sides.
//
// Callers format the texts (SmallViewTexts.h): the value as currency without fraction digits, the
// allocation as "%.1f%%". TagGroupSectionHeader and TypeGroupSectionHeader build the left side.

#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Tallyfern/components/logic/ItemCategory.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tallyfern::ui {

class GroupSectionHeader : public QWidget {
    Q_OBJECT
public:
    GroupSectionHeader(QWidget* content, std::optional<QString> marketValue,
                       std::optional<QString> allocation, QWidget* parent = nullptr);

    // Names what the value is ("market value", "monthly") in a small caption after it, so totals
    // of different kinds read apart; nothing without a value.
    void setValueCaption(const QString& caption);

    [[nodiscard]] QLabel* marketValueLabel() const { return m_value; }     // null when absent
    [[nodiscard]] QLabel* valueCaptionLabel() const { return m_caption; }  // null when absent
    [[nodiscard]] QLabel* allocationLabel() const { return m_allocation; } // null when absent

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_value = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_allocation = nullptr;
};

// The bar of a tag group: each tag's badge and name, in the group's tag order.
class TagGroupSectionHeader : public GroupSectionHeader {
    Q_OBJECT
public:
    TagGroupSectionHeader(const std::vector<Tag>& tags, std::optional<QString> marketValue,
                          std::optional<QString> allocation, QWidget* parent = nullptr);
};

// The bar of an item category: the category's badge and title, never a value.
class TypeGroupSectionHeader : public GroupSectionHeader {
    Q_OBJECT
public:
    explicit TypeGroupSectionHeader(ItemCategory category, QWidget* parent = nullptr);
};

} // namespace tallyfern::ui
