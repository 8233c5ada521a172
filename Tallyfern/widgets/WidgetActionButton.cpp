#include "Tallyfern/widgets/WidgetActionButton.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

constexpr int kSymbolSize = 22;
constexpr int kSmallestSymbol = 12;
constexpr int kSpacing = 4;
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 4;

// A bordered button whose label is the symbol above the text, laid out in whatever room the card
// leaves: the text wraps when there is height for it, otherwise it stays on one line, a little
// smaller (never below the small font) and elided if need be; the symbol shrinks before it would be
// cut. The button never asks for more room than a small card has, so its content is fitted rather
// than clipped.
class StackedLabelButton final : public QPushButton {
public:
    StackedLabelButton(QString symbolName, QString label, QWidget* parent)
        : QPushButton(parent), m_symbolName(std::move(symbolName)), m_label(std::move(label)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAccessibleName(m_label);
    }

    [[nodiscard]] QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        return {std::max(metrics.horizontalAdvance(m_label), kSymbolSize) + 2 * kPaddingX,
                kSymbolSize + kSpacing + metrics.height() + 2 * kPaddingY};
    }
    [[nodiscard]] QSize minimumSizeHint() const override {
        return {kSmallestSymbol + 2 * kPaddingX, kSmallestSymbol + 2 * kPaddingY};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event); // the bezel; the button itself has no text or icon
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRect room = rect().adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
        if (room.width() <= 0 || room.height() <= 0) {
            return;
        }
        const Label label = fitLabel(room);
        const int symbol = std::min({kSymbolSize, room.width(),
                                     room.height() - label.height - (label.height ? kSpacing : 0)});
        const int used = (symbol >= kSmallestSymbol ? symbol + kSpacing : 0) + label.height;
        int top = room.top() + (room.height() - used) / 2;
        const QColor color = secondaryTextColor(*this);
        if (symbol >= kSmallestSymbol) {
            drawSymbol(painter,
                       QRectF(QRectF(room).center().x() - symbol / 2.0, top, symbol, symbol),
                       m_symbolName.toStdString(), color);
            top += symbol + kSpacing;
        }
        painter.setFont(label.font);
        painter.setPen(color);
        painter.drawText(QRect(room.left(), top, room.width(), label.height),
                         static_cast<int>(Qt::AlignHCenter | Qt::AlignTop | label.flags),
                         label.text);
    }

private:
    struct Label {
        QFont font;
        QString text;
        int flags = 0;
        int height = 0;
    };

    [[nodiscard]] QFont labelFont() const {
        QFont font = this->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    }

    // One line at full size when it fits; else wrapped lines when they leave room for a whole
    // symbol; else one line shrunk a little and, if still too long, elided.
    [[nodiscard]] Label fitLabel(const QRect& room) const {
        const QFont font = labelFont();
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(m_label) <= room.width()) {
            return {font, m_label, Qt::TextSingleLine, metrics.height()};
        }
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, m_label);
        if (wrapped.width() <= room.width() &&
            wrapped.height() + kSpacing + kSymbolSize <= room.height()) {
            return {font, m_label, Qt::TextWordWrap, wrapped.height()};
        }
        const QFont shrunk = fittedCardFont(*this, font, m_label, room.width());
        const QFontMetrics shrunkMetrics(shrunk);
        return {shrunk, shrunkMetrics.elidedText(m_label, Qt::ElideRight, room.width()),
                Qt::TextSingleLine, shrunkMetrics.height()};
    }

    QString m_symbolName;
    QString m_label;
};

} // namespace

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
    auto* button = new StackedLabelButton(QString::fromStdString(iconName),
                                          QString::fromStdString(label), this);
    button->setObjectName(QStringLiteral("widgetActionButton"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] { m_action(m_preferredType); });
}

} // namespace tallyfern::ui
