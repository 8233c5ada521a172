#pragma once

// A symbol and a short text side by side on a rounded tint, like the item icons' badges; the
// dashboard's what-if indicator uses it.

#include <QColor>
#include <QWidget>

#include <string>

namespace tallyfern::ui {

class BadgeIconWithText final : public QWidget {
    Q_OBJECT

public:
    BadgeIconWithText(std::string symbol, QString text, QColor background, QColor foreground,
                      qreal cornerRadius, qreal fontSize, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;

    std::string m_symbol;
    QString m_text;
    QColor m_background;
    QColor m_foreground;
    qreal m_cornerRadius;
    qreal m_fontSize;
};

} // namespace tallyfern::ui
