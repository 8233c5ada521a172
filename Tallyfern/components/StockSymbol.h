#pragma once

// A ticker symbol as a label: upper case, semibold, monospaced, slightly spaced. Size and colour
// come from the surrounding widget.

#include <QLabel>

namespace tallyfern::ui {

class StockSymbol : public QLabel {
    Q_OBJECT
public:
    explicit StockSymbol(const QString& symbol, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
};

} // namespace tallyfern::ui
