#include "Tallyfern/components/PlainText.h"

#include <QTextDocument>

namespace tallyfern::ui {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return text; // an empty tooltip hides the tooltip; markup around it would show a blank one
    }
    // Escaped, with its line breaks kept, and marked as rich text so no guess is made.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString plainToolTip(std::string_view text) {
    return plainToolTip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString actionText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

QString actionText(std::string_view text) {
    return actionText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace tallyfern::ui
