#pragma once

// A ticker symbol as a label: upper case, semibold, monospaced, slightly spaced. Size and colour
// come from the surrounding widget. Rows and cards that paint themselves draw their ticker in
// stockSymbolFont.

#include <QLabel>

namespace tallyfern::ui {

// The ticker's font at the size of `base`.
[[nodiscard]] QFont stockSymbolFont(const QFont& base);

class StockSymbol : public QLabel {
    Q_OBJECT
public:
    explicit StockSymbol(const QString& symbol, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
};

} // namespace tallyfern::ui
