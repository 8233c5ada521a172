/*
 * Lays out a group's bar as one horizontal row on a rounded fill: the description takes the spare
 * width and pushes the value and allocation to the right edge. The derived classes build the
 * description first, without a parent, and hand it to the base constructor, which takes it over. A
 * caption can be added later and is placed by looking up the value label in the row, so the base
 * class relies on its layout staying the QHBoxLayout made in the constructor.
 */
#include "Tallyfern/components/GroupSectionHeader.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/components/logic/ToolbarChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

namespace {

QLabel* mediumLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names are shown literally, even when they contain something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    // Wrapping is what lets a long name make the bar taller instead of forcing it wider.
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    // The row has no spacing of its own, so these side margins are the gap between a badge and its
    // name.
    label->setContentsMargins(8, 0, 8, 0);
    return label;
}

QWidget* row(QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return content;
}

} // namespace

GroupSectionHeader::GroupSectionHeader(QWidget* content, std::optional<QString> marketValue,
                                       std::optional<QString> allocation, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);
    // The content arrives without a parent; from here on the bar owns and deletes it.
    content->setParent(this);
    // Only the content has a stretch factor, so it gets the spare width and the labels after it
    // keep their preferred width.
    layout->addWidget(content, 1);
    if (marketValue) {
        m_value = new QLabel(*marketValue, this);
        m_value->setTextFormat(Qt::PlainText);
        QFont font = m_value->font();
        font.setWeight(QFont::Medium);
        m_value->setFont(font);
        layout->addWidget(m_value, 0, Qt::AlignVCenter);
    }
    if (allocation) {
        auto* pie = new QLabel(QString::fromUtf8("\u25D4"), this);
        pie->setAccessibleName("Allocation");
        QPalette faint = pie->palette();
        faint.setColor(QPalette::WindowText, secondaryTextColor(*this));
        pie->setPalette(faint);
        pie->setContentsMargins(6, 0, 4, 0);
        m_allocation = new QLabel(*allocation, this);
        m_allocation->setTextFormat(Qt::PlainText);
        QFont font = m_allocation->font();
        font.setWeight(QFont::Medium);
        m_allocation->setFont(font);
        layout->addWidget(pie, 0, Qt::AlignVCenter);
        layout->addWidget(m_allocation, 0, Qt::AlignVCenter);
    }
    // With Minimum the preferred height is also the lowest allowed, so a layout cannot squeeze
    // wrapped names.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void GroupSectionHeader::setValueCaption(const QString& caption) {
    if (!m_value) {
        return;
    }
    // A second call reuses the label; inserting another would leave two captions in the row.
    if (m_caption) {
        m_caption->setText(qs(valueColumnLabelText(caption.toStdString())));
        return;
    }
    auto* row = static_cast<QHBoxLayout*>(layout());
    m_caption = new QLabel(caption, this);
    m_caption->setContentsMargins(4, 0, 0, 0);
    styleValueColumnLabel(*m_caption);
    // The caption tells two kinds of total apart, so it reads at the secondary level.
    QPalette readable = m_caption->palette();
    // Set after the styling call, so that this text colour is the one that stays.
    readable.setColor(QPalette::WindowText, secondaryTextColor(*this));
    m_caption->setPalette(readable);
    // The position is looked up, not appended, because the allocation may already follow: with
    // content 0, value 1, pie 2 and allocation 3, the caption goes in at 2 and the pie moves to 3.
    row->insertWidget(row->indexOf(m_value) + 1, m_caption, 0, Qt::AlignVCenter);
}

void GroupSectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, quinaryFill(*this));
}

namespace {

QWidget* tagsContent(const std::vector<Tag>& tags) {
    QWidget* content = row(nullptr);
    auto* layout = static_cast<QHBoxLayout*>(content->layout());
    std::vector<std::string> seen;
    for (const auto& tag : tags) {
        // A tag is shown once, at its first place: ids a, b, a give the badges a and b. The linear
        // search suits the short lists of a header.
        if (std::find(seen.begin(), seen.end(), tag.tagId) != seen.end())
            continue;
        seen.push_back(tag.tagId);
        layout->addWidget(makeInlineTagBadge(tag, /*prominent=*/true, content), 0,
                          Qt::AlignVCenter);
        layout->addWidget(mediumLabel(qs(tag.name), content));
    }
    // The stretch takes up the width left over, which keeps badges and names together at the left;
    // with no tags it is all the row holds.
    layout->addStretch(1);
    return content;
}

QWidget* categoryContent(ItemCategory category) {
    QWidget* content = row(nullptr);
    auto* layout = static_cast<QHBoxLayout*>(content->layout());
    layout->addWidget(new TagIconBadge({.name = std::string(title(category)),
                                        .icon = TagIcon::symbol(categoryIcon(category)),
                                        .color = color(category),
                                        .prominent = true,
                                        .circle = false},
                                       content),
                      0, Qt::AlignVCenter);
    layout->addWidget(mediumLabel(qs(title(category)), content));
    layout->addStretch(1);
    return content;
}

} // namespace

// The content is built before the base class exists, so it cannot be given this widget as its
// parent yet.
TagGroupSectionHeader::TagGroupSectionHeader(const std::vector<Tag>& tags,
                                             std::optional<QString> marketValue,
                                             std::optional<QString> allocation, QWidget* parent)
    : GroupSectionHeader(tagsContent(tags), std::move(marketValue), std::move(allocation), parent) {
}

// Without a value the base keeps no value label, so setValueCaption() does nothing on this bar.
TypeGroupSectionHeader::TypeGroupSectionHeader(ItemCategory category, QWidget* parent)
    : GroupSectionHeader(categoryContent(category), std::nullopt, std::nullopt, parent) {}

} // namespace tallyfern::ui
