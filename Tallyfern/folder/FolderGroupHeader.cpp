#include "Tallyfern/folder/FolderGroupHeader.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/GroupSectionHeader.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QLabel>

namespace tallyfern::ui {
namespace {

std::optional<QString> optionalText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<QString>(qs(text));
}

// The left side of the bar over the items in no group.
QWidget* ellipsis() {
    auto* label = new QLabel;
    label->setAccessibleName(QStringLiteral("Other items"));
    const int side = label->fontMetrics().height();
    if (hasSymbolIcon("ellipsis")) {
        label->setPixmap(symbolPixmap("ellipsis", QSize(side, side),
                                      label->palette().color(QPalette::WindowText),
                                      label->devicePixelRatioF()));
    } else {
        label->setText(QStringLiteral("\u2026"));
    }
    return label;
}

} // namespace

QWidget* makeFolderGroupHeader(const FolderGroupHeaderTexts& texts, QWidget* parent) {
    if (texts.category) {
        return new TypeGroupSectionHeader(*texts.category, parent);
    }
    GroupSectionHeader* header =
        texts.tags.empty()
            ? new GroupSectionHeader(ellipsis(), optionalText(texts.valueText),
                                     optionalText(texts.shareText), parent)
            : new TagGroupSectionHeader(texts.tags, optionalText(texts.valueText),
                                        optionalText(texts.shareText), parent);
    if (!texts.valueLabel.empty()) {
        header->setValueCaption(qs(texts.valueLabel));
    }
    return header;
}

} // namespace tallyfern::ui
