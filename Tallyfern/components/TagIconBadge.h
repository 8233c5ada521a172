#pragma once

// A tag's icon badge: one or two letters or a symbol in the tag's colour, in a rounded square
// (a circle for owner tags), filled when prominent and outlined otherwise. The badge is as tall
// as a line of its font, so callers size it by setting the font. On an emphasised background
// (a selected row) it gives up its colour for the text colour.

#include "Model/Records/Tag.h"

#include <QWidget>

namespace tallyfern::ui {

struct TagIconBadgeLook {
    std::string name;
    TagIcon icon = TagIcon::automatic();
    ColorSetting color = ColorSetting::primary;
    bool prominent = true;
    bool circle = false;
};

// The look of a badge built from a tag (automatic icons become the tag's letters).
[[nodiscard]] TagIconBadgeLook tagIconBadgeLook(const Tag& tag, bool prominent);

void paintTagIconBadge(QPainter& painter, const QRectF& rect, const TagIconBadgeLook& look,
                       bool emphasised, const QPalette& palette, const QFont& font);

class TagIconBadge final : public QWidget {
    Q_OBJECT

public:
    explicit TagIconBadge(TagIconBadgeLook look, QWidget* parent = nullptr);
    TagIconBadge(const Tag& tag, bool prominent, QWidget* parent = nullptr);

    void setEmphasised(bool emphasised);
    [[nodiscard]] const TagIconBadgeLook& look() const { return m_look; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TagIconBadgeLook m_look;
    bool m_emphasised = false;
};

// A tag's name beside its prominent icon badge, the name on one line as plain text.
[[nodiscard]] QWidget* makeTagBadgeWithLabel(const Tag& tag, QWidget* parent = nullptr);

} // namespace tallyfern::ui
