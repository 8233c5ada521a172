#pragma once

// A label tag as a capsule chip: its name (after its symbol, when it has one) at three quarters
// of the font's size on a faint tint of the tag's colour; on an emphasised background the chip
// is clear with an outline in the text colour.

#include "Model/Records/Tag.h"

#include <QWidget>

class QPainter;

namespace tallyfern::ui {

class TagChipBadge final : public QWidget {
    Q_OBJECT

public:
    TagChipBadge(std::string name, TagIcon icon, ColorSetting color, QWidget* parent = nullptr);

    void setEmphasised(bool emphasised);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont chipFont() const;

    std::string m_name;
    TagIcon m_icon;
    ColorSetting m_color;
    bool m_emphasised = false;
};

// One tag shown inline: label tags as chips, category and owner tags as icon badges.
[[nodiscard]] QWidget* makeInlineTagBadge(const Tag& tag, bool prominent,
                                          QWidget* parent = nullptr);

// The chip's size and drawing for a chip font (three quarters of the text it stands beside), so
// that table cells and cards draw the very chip the widget draws.
[[nodiscard]] QSize tagChipSize(const std::string& name, const TagIcon& icon, const QFont& chipFont);
void paintTagChip(QPainter& painter, const QRectF& rect, const std::string& name,
                  const TagIcon& icon, ColorSetting color, bool emphasised,
                  const QPalette& palette, const QFont& chipFont, qreal devicePixelRatio);

// Draws a tag's inline badge, as makeInlineTagBadge shows it, beside text in `font`: its left
// edge at `left`, centred on `centreY`. Answers the width drawn.
[[nodiscard]] int inlineTagBadgeWidth(const Tag& tag, const QFont& font);
int paintInlineTagBadge(QPainter& painter, qreal left, qreal centreY, const Tag& tag,
                        bool prominent, bool emphasised, const QPalette& palette,
                        const QFont& font);

} // namespace tallyfern::ui
