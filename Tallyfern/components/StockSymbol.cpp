#include "Tallyfern/components/StockSymbol.h"

namespace tallyfern::ui {

StockSymbol::StockSymbol(const QString& symbol, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    QFont mono = font();
    mono.setFamily("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    mono.setWeight(QFont::DemiBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    mono.setCapitalization(QFont::AllUppercase);
    setFont(mono);
    setSymbol(symbol);
}

void StockSymbol::setSymbol(const QString& symbol) {
    setText(symbol);
}

} // namespace tallyfern::ui
