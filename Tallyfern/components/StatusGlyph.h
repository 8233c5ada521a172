#pragma once

// The small status marks the components draw beside their texts (search, information, warning,
// no connection, success): the symbol images of those names, or simple shapes where the images
// lack one, so they never depend on the fonts installed.

#include <QColor>
#include <QWidget>

namespace tallyfern::ui {

class StatusGlyph : public QWidget {
    Q_OBJECT
public:
    enum class Kind { search, info, warning, offline, success };
    StatusGlyph(Kind kind, QColor color, int size = 14, QWidget* parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_color;
    int m_size;
};

} // namespace tallyfern::ui
