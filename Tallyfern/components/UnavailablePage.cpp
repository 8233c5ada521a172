/*
 * Builds a placeholder page from labels in a vertical layout, leaving out the symbol or the
 * description when it is empty. The page belongs to the given parent; with a null parent the
 * caller must take care of it.
 */
#include "Tallyfern/components/UnavailablePage.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallyfern::ui {

QWidget* makeUnavailablePage(const QString& title, const QString& description, QWidget* parent,
                             std::string_view symbol) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    // This stretch and the equal one at the end share the spare height and keep the block
    // vertically centred.
    layout->addStretch(1);
    if (!symbol.empty()) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("unavailableSymbol"));
        image->setAlignment(Qt::AlignCenter);
        // The device pixel ratio keeps the symbol sharp on high-density screens. Its colour is
        // fixed in the pixmap, whereas the labels below take theirs from a palette role.
        image->setPixmap(symbolPixmap(symbol, QSize(36, 36), secondaryTextColor(*page),
                                      page->devicePixelRatioF()));
        layout->addWidget(image);
        layout->addSpacing(6);
    }
    auto* heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("unavailableTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    // The title is bold only when it has a description to stand out from.
    font.setBold(!description.isEmpty());
    heading->setFont(font);
    heading->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(heading);
    if (!description.isEmpty()) {
        auto* text = new QLabel(description, page);
        text->setObjectName(QStringLiteral("unavailableDescription"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    return page;
}

} // namespace tallyfern::ui
