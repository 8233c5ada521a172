#include "Tallyfern/widgets/WidgetActionButton.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/widgets/NoDataView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

WidgetActionButton::WidgetActionButton(const std::string& iconName, const std::string& label,
                                       std::optional<ItemType> preferredType,
                                       NewItemAction action, QWidget* parent)
    : QWidget(parent), m_preferredType(preferredType), m_action(std::move(action)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_action) {
        layout->addWidget(new NoDataView(iconName, label, this));
        return;
    }
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("widgetActionButton"));
    button->setAccessibleName(QString::fromStdString(label));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(button);
    inner->setSpacing(4);
    inner->addStretch(1);
    auto* symbol = new QLabel(button);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(symbolPixmap(iconName, QSize(22, 22), secondaryTextColor(*this),
                                   devicePixelRatioF()));
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(symbol);
    auto* text = new QLabel(QString::fromStdString(label), button);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(*this));
    text->setPalette(palette);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(text);
    inner->addStretch(1);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] { m_action(m_preferredType); });
}

} // namespace tallyfern::ui
