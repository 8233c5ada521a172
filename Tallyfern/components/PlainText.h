#pragma once

// Texts from documents, files and the quote service (names, symbols, tags, notes, company names)
// on their way into widgets that read markup or mnemonics.
//
// - A tooltip is drawn as rich text whenever Qt guesses it might be (Qt::mightBeRichText), so a
//   name such as "<img src=…>" would be drawn as an image, loaded from a local file. A tooltip
//   that shows such a text is built with plainToolTip(), which escapes it and marks it as rich
//   text on purpose, so it shows exactly as written.
// - The text of a button, menu entry or action reads "&" as the mark of its Alt shortcut:
//   "Smith & Sons" would show as "Smith  Sons" and take a stray shortcut. actionText() doubles
//   every "&" so that it shows as written.

#include <QString>

#include <string_view>

namespace tallyfern::ui {

[[nodiscard]] QString plainToolTip(const QString& text);
[[nodiscard]] QString plainToolTip(std::string_view text);

[[nodiscard]] QString actionText(const QString& text);
[[nodiscard]] QString actionText(std::string_view text);

} // namespace tallyfern::ui
