#pragma once

// A chart without axes: a series of values, one per slot, as a smoothed line over a soft area
// fill that fades downwards. Slot k sits at k / totalSlots of the width; the lowest value touches
// the bottom and the highest the top. The caller sets the height.

#include "Tallyfern/components/logic/SparklineGeometry.h"

#include <QWidget>

#include <vector>

namespace tallyfern::ui {

class SparklineView : public QWidget {
    Q_OBJECT
public:
    SparklineView(std::vector<SparklinePoint> data, QColor color, int totalSlots,
                  QWidget* parent = nullptr);

    void setData(std::vector<SparklinePoint> data, int totalSlots);

    [[nodiscard]] QSize sizeHint() const override { return {160, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SparklinePoint> m_data;
    QColor m_color;
    int m_totalSlots;
};

} // namespace tallyfern::ui
