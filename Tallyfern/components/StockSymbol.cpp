/*
 * Gives a label the ticker font, which is derived from the label's own font so that the size
 * carries over.
 */
#include "Tallyfern/components/StockSymbol.h"

namespace tallyfern::ui {

QFont stockSymbolFont(const QFont& base) {
    QFont mono = base;
    mono.setFamily("DejaVu Sans Mono");
    // Lets Qt choose another monospaced font where the named family is not installed.
    mono.setStyleHint(QFont::Monospace);
    mono.setWeight(QFont::DemiBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    // Changes only how the text is drawn; text() still returns the letters as they were given.
    mono.setCapitalization(QFont::AllUppercase);
    return mono;
}

StockSymbol::StockSymbol(const QString& symbol, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(stockSymbolFont(font()));
    setSymbol(symbol);
}

void StockSymbol::setSymbol(const QString& symbol) {
    setText(symbol);
}

} // namespace tallyfern::ui
