#pragma once

// The market movers widget: the day's biggest gainers and losers among the holdings that have a
// cached quote, as many rows a side as the card holds; a click on a row opens its details.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/MarketMovers.h"

class QVBoxLayout;

namespace tallyfern::ui {

// The green or red of a mover's change, readable on the palette's backgrounds.
[[nodiscard]] QColor moverChangeColor(const Mover& mover, const QPalette& palette);

class MoverRow final : public QWidget {
    Q_OBJECT
public:
    MoverRow(const Mover& mover, QWidget* parent);
    [[nodiscard]] const Mover& mover() const { return m_mover; }
    // Whether the row is wide enough to show the price.
    [[nodiscard]] bool showsPrice() const;
    QWidget* openDetail();
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] int wideWidth() const;

    Mover m_mover;
};

class MarketMoversWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    MarketMoversWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] const MoverLists& lists() const { return m_lists; }
    [[nodiscard]] std::vector<MoverRow*> rows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutRows();
    [[nodiscard]] int candidateHeight(int k) const;

    MoverLists m_lists;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    int m_shownK = -1;
    std::vector<std::string> m_shownKey;
};

} // namespace tallyfern::ui
