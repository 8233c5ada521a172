#pragma once

// An item's name followed by the badges of its owner and label tags. The badges keep their size
// and the name gives up room, eliding at its end, when the row is narrow.

#include "Model/Records/Tag.h"

#include <QWidget>

#include <set>
#include <string>
#include <vector>

class QPainter;

namespace tallyfern::ui {

class ElidedLabel;

class ItemNameWithBadges final : public QWidget {
    Q_OBJECT

public:
    ItemNameWithBadges(std::string name, std::vector<Tag> tags, std::set<std::string> excludeTagIds,
                       QWidget* parent = nullptr);

    // The ids of the tags shown, in order.
    [[nodiscard]] std::vector<std::string> shownTagIds() const { return m_shownTagIds; }
    [[nodiscard]] QString name() const;

private:
    ElidedLabel* m_name;
    std::vector<std::string> m_shownTagIds;
};

// The same name and badges drawn into `rect` (the rows of item tables): the badges keep their
// size and the name elides. `shownTags` are the tags the widget
// would show (visibleNameTags). On an emphasised background the badges give up their colour.
void paintItemNameWithBadges(QPainter& painter, const QRect& rect, const QString& name,
                             const QColor& nameColor, const std::vector<Tag>& shownTags,
                             const QFont& font, const QPalette& palette, bool emphasised);

} // namespace tallyfern::ui
