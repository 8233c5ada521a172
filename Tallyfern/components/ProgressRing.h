#pragma once

// A fraction drawn as a circular arc on a faint track: a gradient along the arc, a second lap for
// fractions above 1 and a shadowed dot at the tip once the fraction passes the threshold. The ring
// takes the largest centred square; changes of the fraction animate over 0.25 s.

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tallyfern::ui {

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    ProgressRing(double fraction, QColor color, std::optional<double> lineWidth = std::nullopt,
                 double shadowThreshold = 0.96, QWidget* parent = nullptr);

    void setFraction(double fraction);
    [[nodiscard]] double fraction() const { return m_target; }

    [[nodiscard]] QSize sizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_target;
    double m_shown;
    QColor m_color;
    std::optional<double> m_lineWidth;
    double m_shadowThreshold;
    QVariantAnimation* m_animation;
};

} // namespace tallyfern::ui
