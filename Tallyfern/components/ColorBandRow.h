#pragma once

// One row of a choice list: a coloured band with a symbol on the leading edge, a title with an
// optional orange badge, a detail line of at most two lines, and a chevron. The whole row is one
// button (clicked), empty space included. At least minRowHeight high, the band always full height.

#include <QAbstractButton>

#include <optional>
#include <string>

namespace tallyfern::ui {

class ColorBandRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Content {
        std::string icon; // symbol name drawn on the band
        QColor color;
        QString label;
        QString detail;
        QColor iconColor = Qt::white;
        int bandWidth = 48;
        int minRowHeight = 44;
        bool showDivider = false;
        std::optional<QString> badge;
    };
    explicit ColorBandRow(Content content, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // The detail as drawn at a width: cut at the end of its second line.
    [[nodiscard]] QString shownDetail(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int textWidth(int width) const;
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] QFont detailFont() const;
    [[nodiscard]] QFont badgeFont() const;

    Content m_content;
};

} // namespace tallyfern::ui
