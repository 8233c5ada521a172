#include "Tallyfern/components/ItemNameWithBadges.h"

#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tallyfern::ui {

// A one-line plain-text label that elides its end instead of growing.
class ElidedLabel final : public QWidget {
public:
    ElidedLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(QString());
    }
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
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
    QFont badgeFont = font();
    badgeFont.setPointSizeF(font().pointSizeF() * 0.85);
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

} // namespace tallyfern::ui
