#pragma once

// The pieces every widget kind's view is built from: the fonts of the dashboard cards, a one-line
// figure that shrinks to fit, a coloured dot, the popover that opens under a figure, and the base
// of the kind views, which switches between the kind's content, its empty state and a progress
// indicator without rebuilding what stays.

#include "Model/Records/ItemType.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/widgets/WidgetKindViews.h"
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"

#include <QFrame>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QStackedLayout;
class QVBoxLayout;
class QGridLayout;
class QLabel;

namespace tallyfern {
class CurrencyFormatter;
}

namespace tallyfern::ui {

enum class TextStyle { figure, headline, body, callout, caption, caption2 };
[[nodiscard]] QFont widgetFont(const QWidget& widget, TextStyle style, bool semibold = false);
// The app's small font: the caption-2 style, the smallest size any card text takes. Text that
// does not fit at its own size shrinks no further than this; past it, it elides.
[[nodiscard]] QFont smallFont(const QWidget& widget);
// `font` made smaller until `text` fits `width`, but never below the small font.
[[nodiscard]] QFont fittedCardFont(const QWidget& widget, const QFont& font, const QString& text,
                                   int width);
// A plain-text label in a style and colour (none: the palette's text colour). On one line it
// elides its end in the room it is given, never cut at its edges; a wrapping label wraps.
[[nodiscard]] QLabel* styledLabel(const QString& text, TextStyle style, const QColor& color,
                                  QWidget* parent, bool semibold = false);

// A selected sidebar row raises the prominence of what is drawn on it: figures there take the
// row's text colour. Told by the row's state, never guessed from a colour, so that a dark palette
// with light text keeps every figure's own colour on an unselected row.
void setOnProminentBackground(QWidget& widget, bool prominent);
[[nodiscard]] bool isOnProminentBackground(const QWidget& widget);

// One line of text that shrinks to fit, down to half its size and never below the small font,
// then elides: the headline figures and the captions under them. A figure may bring a shorter
// form of itself (an amount in thousands, "$6.5K"), shown where the whole one does not fit even at
// its smallest size, so that an amount is read whole rather than elided.
class FitText final : public QWidget {
    Q_OBJECT
public:
    explicit FitText(TextStyle style, QWidget* parent = nullptr);
    void setText(const QString& text, const QString& shorter = {});
    // The whole text, which is also the accessible name.
    [[nodiscard]] const QString& text() const { return m_text; }
    // The text as drawn at the current width: whole, its shorter form, or elided.
    [[nodiscard]] QString shownText() const;
    // Whether the text, whole or in its shorter form, fits `width` without eliding.
    [[nodiscard]] bool fitsWidth(int width) const;
    // None: the palette's text colour.
    void setColor(std::optional<QColor> color);
    [[nodiscard]] std::optional<QColor> color() const { return m_color; }
    // The colour the text is drawn in: the chosen one made readable on the palette's backgrounds.
    [[nodiscard]] QColor shownColor() const;
    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment alignment() const { return m_alignment; }
    // On a selected sidebar row (isOnProminentBackground) the figure takes the row's text colour
    // instead of its own, so it stays legible on the selection.
    void setPlainWhenProminent(bool plain) { m_plainWhenProminent = plain; }
    // The font the text is drawn in at the current width.
    [[nodiscard]] QFont shownFont() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The whole text where it fits at its smallest size, else the shorter form when there is one.
    [[nodiscard]] const QString& chosenText(int width) const;

    QString m_text;
    QString m_shorter;
    std::optional<QColor> m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_plainWhenProminent = false;
};

// A filled circle in a colour.
class Dot final : public QWidget {
    Q_OBJECT
public:
    Dot(const QColor& color, int diameter, QWidget* parent = nullptr);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// A transient panel of a fixed width that opens under its anchor and closes on a click outside.
class WidgetPopover final : public QFrame {
    Q_OBJECT
public:
    WidgetPopover(QWidget* anchor, int width);
    [[nodiscard]] QVBoxLayout* body() const { return m_body; }
    void addDivider();
    // A row of a label, flexible space and a value (trailing).
    QLabel* addRow(QGridLayout* grid, const QString& label, const QString& value,
                   const QColor& labelColor, bool emphasised = false);
    // Dot, range text, flexible space and band name per row.
    void addBandLegend(const std::vector<BandLegendRow>& rows);
    void present();

private:
    QWidget* m_anchor;
    QVBoxLayout* m_body;
};

// What a kind view shows while it has no content: a quiet hint, or a button asking for a new item.
struct PlaceholderSpec {
    std::string icon;
    std::string hint;
    std::optional<ItemType> newItemType; // with a type: the button (where the host offers it)
    bool offersButton = false;
    friend bool operator==(const PlaceholderSpec&, const PlaceholderSpec&) = default;
};

class KindViewBase : public WidgetKindView {
    Q_OBJECT
public:
    KindViewBase(WidgetSize size, WidgetHostServices services, QWidget* parent);

    [[nodiscard]] WidgetSize size() const { return m_size; }
    // What the view shows now: its content, a placeholder or the progress indicator.
    enum class Showing { content, placeholder, loading };
    [[nodiscard]] Showing showing() const { return m_showing; }
    [[nodiscard]] const std::optional<PlaceholderSpec>& placeholder() const { return m_spec; }
    void setServices(const WidgetHostServices& services) override;

protected:
    void setContent(QWidget* content);
    void showContent();
    void showPlaceholder(const PlaceholderSpec& spec);
    void showLoading();
    [[nodiscard]] Day today(const WidgetScopeData& scope) const;
    [[nodiscard]] const WidgetHostServices& services() const { return m_services; }
    [[nodiscard]] static const CurrencyFormatter& formatter();
    [[nodiscard]] static std::string localeId();

private:
    WidgetSize m_size;
    WidgetHostServices m_services;
    QStackedLayout* m_stack;
    QWidget* m_content = nullptr;
    QWidget* m_placeholderView = nullptr;
    QWidget* m_loading = nullptr;
    std::optional<PlaceholderSpec> m_spec;
    Showing m_showing = Showing::placeholder;
};

[[nodiscard]] QString qtext(const std::string& text);

} // namespace tallyfern::ui
