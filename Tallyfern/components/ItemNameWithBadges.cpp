/*
 * Shows an item's name with its tag badges on one row, where the name gives way and the badges
 * keep their width. The widget builds child widgets in a layout, choosing its tags with
 * visibleNameTags and noting their ids as it goes. The painting function takes tags the caller has
 * already chosen and does the layout's arithmetic itself.
 */
#include "Tallyfern/components/ItemNameWithBadges.h"

#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace tallyfern::ui {

// A one-line plain-text label that elides its end instead of growing.
class ElidedLabel final : public QWidget {
public:
    ElidedLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {
        // With the width policy Ignored the layout disregards the hint and hands over whatever the
        // badges leave, even less than the text needs.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(QString());
    }
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    // Elides afresh for the current width at each paint, so m_text stays whole and name() returns
    // the full name.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

ItemNameWithBadges::ItemNameWithBadges(std::string name, std::vector<Tag> tags,
                                       std::set<std::string> excludeTagIds, QWidget* parent)
    : QWidget(parent), m_name(new ElidedLabel(QString::fromStdString(name), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_name, 1);
    // Badges size themselves from the name's font (a chip's text is three quarters of it), so
    // they stay readable beside the name.
    const QFont badgeFont = font();
    for (const Tag& tag : visibleNameTags(tags, excludeTagIds)) {
        QWidget* badge = makeInlineTagBadge(tag, false, this);
        badge->setFont(badgeFont);
        layout->addWidget(badge, 0, Qt::AlignVCenter);
        m_shownTagIds.push_back(tag.tagId);
    }
}

QString ItemNameWithBadges::name() const {
    return m_name->text();
}

void paintItemNameWithBadges(QPainter& painter, const QRect& rect, const QString& name,
                             const QColor& nameColor, const std::vector<Tag>& shownTags,
                             const QFont& font, const QPalette& palette, bool emphasised) {
    const QFont& badgeFont = font;
    constexpr int kSpacing = 4;
    int badgesWidth = 0;
    for (const Tag& tag : shownTags) {
        badgesWidth += kSpacing + inlineTagBadgeWidth(tag, badgeFont);
    }
    // A very narrow row keeps a little of the name and drops the badges that do not fit.
    const QFontMetrics metrics(font);
    // At a width of 200 with 60 of badges the name gets 140; at 70 it gets 40 rather than 10, and
    // a rect only 30 wide gives 30, so the name stays inside it.
    const int nameRoom = std::max(std::min(40, rect.width()), rect.width() - badgesWidth);
    const QString elided = metrics.elidedText(name, Qt::ElideRight, nameRoom);
    painter.save();
    painter.setFont(font);
    painter.setPen(nameColor);
    painter.drawText(QRect(rect.left(), rect.top(), nameRoom, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, elided);
    qreal x = rect.left() + metrics.horizontalAdvance(elided);
    for (const Tag& tag : shownTags) {
        const int width = inlineTagBadgeWidth(tag, badgeFont);
        // QRect::right() is left + width - 1, so the 1 restores the true edge: in a rect 100 wide
        // from 0 a badge may end at exactly 100. Stopping at the first misfit keeps a later,
        // narrower badge from jumping ahead.
        if (x + kSpacing + width > rect.right() + 1) {
            break;
        }
        x += kSpacing;
        x += paintInlineTagBadge(painter, x, rect.center().y() + 0.5, tag, false, emphasised,
                                 palette, badgeFont);
    }
    painter.restore();
}

} // namespace tallyfern::ui
