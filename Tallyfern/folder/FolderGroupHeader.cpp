/*
 * Turns one set of texts into a header widget, choosing by what the set holds: a category comes
 * first, then tags, and the plain title is left for a group with neither. Only the last two kinds
 * take the value, its caption and the share.
 */
#include "Tallyfern/folder/FolderGroupHeader.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GroupSectionHeader.h"

#include <QLabel>

namespace tallyfern::ui {
namespace {

// An empty text becomes nullopt, so the header receives no value instead of a blank one.
std::optional<QString> optionalText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<QString>(qs(text));
}

// The left side of the bar over the items in no group: the section's title, in the weight of a
// tag group's names.
QWidget* titleLabel(const std::string& title) {
    auto* label = new QLabel(qs(title));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setContentsMargins(8, 0, 8, 0);
    return label;
}

} // namespace

QWidget* makeFolderGroupHeader(const FolderGroupHeaderTexts& texts, QWidget* parent) {
    // A category wins even when tags are set too, and this branch returns before the value texts
    // are read.
    if (texts.category) {
        return new TypeGroupSectionHeader(*texts.category, parent);
    }
    GroupSectionHeader* header =
        texts.tags.empty()
            ? new GroupSectionHeader(titleLabel(texts.title), optionalText(texts.valueText),
                                     optionalText(texts.shareText), parent)
            : new TagGroupSectionHeader(texts.tags, optionalText(texts.valueText),
                                        optionalText(texts.shareText), parent);
    if (!texts.valueLabel.empty()) {
        header->setValueCaption(qs(texts.valueLabel));
    }
    return header;
}

} // namespace tallyfern::ui
