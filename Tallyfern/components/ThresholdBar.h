#pragma once

// A value placed against a minimum and a target: a red-yellow-green bar (at half saturation and
// opacity), tick marks at the minimum and the target, and a dot at the value coloured from red
// through yellow and green to blue. The bar takes the full width; the view is dotSize high.

#include "Tallyfern/components/logic/ThresholdBarGeometry.h"

#include <QWidget>

namespace tallyfern::ui {

class ThresholdBar : public QWidget {
    Q_OBJECT
public:
    ThresholdBar(ThresholdBarGeometry geometry, double barHeight, double dotSize,
                 QWidget* parent = nullptr);

    void setGeometryValues(ThresholdBarGeometry geometry);
    [[nodiscard]] const ThresholdBarGeometry& values() const { return m_values; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThresholdBarGeometry m_values;
    double m_barHeight;
    double m_dotSize;
};

} // namespace tallyfern::ui
