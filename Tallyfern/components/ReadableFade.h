#pragma once

// A fade that leaves text readable: the widget is drawn at an opacity over what lies beneath it,
// as an opacity effect draws it, except that a colour which reads as text on the widget's base
// fades only as far as it still reads there afterwards (readableFadeOpacity). A dashboard card in
// edit mode and a sample chart fade this way, so their captions and labels stay readable while
// their fills and lines fade.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>

namespace tallyfern::ui {

class ReadableFade final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ReadableFade(QObject* parent = nullptr);

    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return m_opacity; }
    // The colour the widget draws its text on (a widget that leaves its background to its parent
    // draws it on this colour too), and the colour that lies beneath the widget.
    void setBackgrounds(const QColor& base, const QColor& under);
    [[nodiscard]] QColor base() const { return m_base; }
    [[nodiscard]] QColor under() const { return m_under; }
    // The widget's picture, faded so: what draw() lays over the widget's parent, in device pixels.
    [[nodiscard]] QImage faded(const QImage& picture) const;

protected:
    void draw(QPainter* painter) override;

private:
    double m_opacity = 1;
    QColor m_base = Qt::white;
    QColor m_under = Qt::white;
    qint64 m_sourceKey = 0;
    QImage m_faded;
};

} // namespace tallyfern::ui
