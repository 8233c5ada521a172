/*
 * Shows and edits a split of a total into percentage rows. The calculator holds the split and the
 * widgets are a picture of it: a field's edit goes to the calculator, whose change callback runs
 * refresh(), which brings the fields, row views, menu and footer into line. Row views are kept by
 * row id and updated in place, so a field keeps its focus and cursor while the user types. Text
 * that a field refuses lives only in the field, so what depends on it is worked out by asking the
 * fields. Replacing a whole split goes through replaceSplit(), which makes the fields drop such
 * text.
 */
#include "Tallyfern/calculators/SplitCalculatorView.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// How long a copied amount keeps its check mark.
constexpr double kCopyFeedbackSeconds = 1.2;

// Blue, green, orange, purple, pink, teal, indigo, yellow, mint, cyan.
QColor rowColor(std::int64_t colorIndex) {
    // The row's index may be larger than the palette; paletteIndex() brings it to a palette place,
    // and the default case stands for the last colour.
    switch (SplitCalculator::paletteIndex(colorIndex)) {
    case 0:
        return qColorOf(ColorSetting::blue);
    case 1:
        return qColorOf(ColorSetting::green);
    case 2:
        return qColorOf(ColorSetting::orange);
    case 3:
        return qColorOf(ColorSetting::purple);
    case 4:
        return QColor(255, 45, 85); // the system pink, which the colour settings lack
    case 5:
        return qColorOf(ColorSetting::teal);
    case 6:
        return qColorOf(ColorSetting::indigo);
    case 7:
        return qColorOf(ColorSetting::yellow);
    case 8:
        return qColorOf(ColorSetting::mint);
    default:
        return qColorOf(ColorSetting::cyan);
    }
}

// Scales the widget's own font, so the text follows the size the host sets. The font must be sized
// in points: QFont reports -1 as the point size of one sized in pixels.
QFont scaledFont(const QWidget& widget, double factor, QFont::Weight weight = QFont::Normal) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

QToolButton* borderlessButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QIcon copyIcon(bool copied, const QWidget& widget) {
    if (copied) {
        return symbolIcon("checkmark.circle.fill", systemQColor(SystemColor::green));
    }
    QColor faint = secondaryTextColor(widget);
    faint.setAlphaF(0.4);
    return symbolIcon("doc.on.doc", faint);
}

} // namespace

// The allocation as coloured segments, one per row, then the unassigned part.
class SplitAllocationBar final : public QWidget {
public:
    // The bar keeps a reference to the calculator and reads it at each paint, so a change needs no
    // more than update(). The calculator must outlive the last paint.
    SplitAllocationBar(const SplitCalculator& calculator, bool compact, QWidget* parent)
        : QWidget(parent), m_calculator(calculator) {
        setFixedHeight(compact ? 10 : 16);
        setObjectName(QStringLiteral("splitAllocationBar"));
    }

    // Empty while a field refuses its text: the split of the last good figures is not the one
    // the fields show.
    void setFiguresShown(bool shown) {
        if (shown != m_figuresShown) {
            m_figuresShown = shown;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_figuresShown) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Over 100 percent the track gives up 18 pixels on the right for the warning sign: it is
        // 12 wide and starts 14 from the edge, which leaves 4 pixels before it and 2 after.
        const bool over = m_calculator.isOverAllocated();
        const double width = this->width() - (over ? 18.0 : 0.0);
        const QRectF track(0, (height() - 6) / 2.0, width, 6);
        // Minimum widths and gaps can push the segments past the track's end, and the clip cuts
        // them there. In a track of 200, two rows of 50 percent take 0 to 100 and 101 to 201, so
        // the last pixel is cut.
        QPainterPath clip;
        clip.addRoundedRect(track, 3, 3);
        painter.setClipPath(clip);
        double x = 0;
        // Clamped, so a row of 150 percent fills the track at most and a negative one takes no
        // width.
        const auto fraction = [](const Decimal& percent) {
            const Decimal share = percent / Decimal(100);
            return std::clamp(share.toDouble(), 0.0, 1.0);
        };
        for (const auto& row : m_calculator.rows()) {
            const Decimal percent = m_calculator.effectivePercent(row);
            // A small share stays visible: 1 percent of a 200-pixel track would be 2 wide and is
            // drawn 3 wide. A row of 0 percent gets no segment.
            const double minimum = percent > Decimal(0) ? 3.0 : 0.0;
            const double segment = std::max(minimum, width * fraction(percent));
            if (segment > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(rowColor(row.colorIndex));
                painter.drawRoundedRect(QRectF(x, track.top(), segment, 6), 2, 2);
            }
            // The gap of one pixel is added after a row without a segment too.
            x += segment + 1;
        }
        // With a remainder row nothing stays unassigned, as that row takes what is left.
        if (!m_calculator.hasRemainderRow()) {
            const double unassigned = width * fraction(m_calculator.unassignedPercent());
            if (unassigned > 0) {
                QColor separator = palette().color(QPalette::Mid);
                separator.setAlphaF(0.3);
                painter.setBrush(separator);
                painter.drawRoundedRect(QRectF(x, track.top(), unassigned, 6), 2, 2);
            }
        }
        // The warning sign lies outside the track, so it would be cut away under the clip.
        painter.setClipping(false);
        if (over) {
            drawSymbol(painter, QRectF(this->width() - 14, (height() - 12) / 2.0, 12, 12),
                       "exclamationmark.triangle.fill", systemQColor(SystemColor::red));
        }
    }

private:
    const SplitCalculator& m_calculator;
    bool m_figuresShown = true;
};

// A row's label: while the user is not typing in it, a label wider than the field shows its
// start and ends in an ellipsis instead of being cut through a letter.
class SplitRowLabel final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QFontMetrics metrics(font());
        QStyleOptionFrame option;
        initStyleOption(&option);
        // The area the style leaves for text, less the inset on both sides, so that the shortened
        // text starts where the full text would.
        const QRect room = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .adjusted(kTextMargin, 0, -kTextMargin, 0);
        // The line edit paints itself while focused, for its cursor and selection, and when empty,
        // for its placeholder. A label that fits needs no shortening either.
        if (hasFocus() || text().isEmpty() || metrics.horizontalAdvance(text()) <= room.width()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text(), Qt::ElideRight, room.width()));
    }

private:
    static constexpr int kTextMargin = 2; // the line edit's own inset of its text
};

// One row: marker, label, percent and amount, remove button. Updated in place.
class SplitRowView final : public QFrame {
public:
    // The view keeps the row's id and not the row, since rows come and go in the calculator; each
    // handler passes the id back to it.
    SplitRowView(SplitCalculatorView& owner, SplitCalculator& calculator, std::string rowId,
                 bool compact)
        : QFrame(&owner), m_calculator(calculator), m_rowId(std::move(rowId)), m_compact(compact) {
        setObjectName(QStringLiteral("splitRow"));
        // A short host scrolls the rows rather than squeezing them.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* layout = new QHBoxLayout(this);
        // Compact rows fit a card of the dashboard's narrowest columns.
        layout->setContentsMargins(compact ? 6 : 8, compact ? 1 : 6, compact ? 6 : 8,
                                   compact ? 1 : 6);
        layout->setSpacing(compact ? 4 : 8);
        m_marker = new QLabel(this);
        m_marker->setFixedWidth(16);
        m_marker->setAlignment(Qt::AlignCenter);
        m_label = new SplitRowLabel(this);
        m_label->setObjectName(QStringLiteral("splitRowLabel"));
        m_label->setFrame(false);
        m_label->setPlaceholderText(QStringLiteral("What's this for?"));
        m_label->setStyleSheet(QStringLiteral("background: transparent;"));
        m_percent = new AmountField(this);
        m_percent->setObjectName(QStringLiteral("splitRowPercent"));
        // An emptied percent is 0, which the row's amount and the status then show; the field
        // has no prompt, which would show a figure the row does not use.
        m_percent->setEmptyAmount(EmptyAmount::zero);
        m_percent->setKind(AmountKind::percent);
        m_percent->setPlaceholderText(QString());
        m_percent->setFrame(false);
        m_percent->setAlignment(Qt::AlignRight);
        m_percent->setFixedWidth(40);
        m_percent->setStyleSheet(QStringLiteral("background: transparent;"));
        m_percentSign = new QLabel(QStringLiteral("%"), this);
        m_percentSign->setStyleSheet(secondaryTextStyle());
        m_rest = new QLabel(QStringLiteral("the rest"), this);
        m_rest->setFont(scaledFont(*this, 0.85));
        m_rest->setStyleSheet(secondaryTextStyle());
        m_rest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* percentBox = new QWidget(this);
        m_percentBox = percentBox;
        // A fixed width keeps the column in line from row to row, whether it holds a percent with
        // its sign or "the rest".
        percentBox->setFixedWidth(58);
        auto* percentLayout = new QHBoxLayout(percentBox);
        percentLayout->setContentsMargins(0, 0, 0, 0);
        percentLayout->setSpacing(1);
        percentLayout->addStretch();
        percentLayout->addWidget(m_rest);
        percentLayout->addWidget(m_percent);
        percentLayout->addWidget(m_percentSign);
        m_amount = borderlessButton(this);
        m_amount->setObjectName(QStringLiteral("splitRowAmount"));
        m_amount->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_amount->setLayoutDirection(Qt::RightToLeft); // the copy symbol after the figure
        if (compact) {
            m_amount->setIconSize(QSize(12, 12)); // the copy symbol at the caption's size
        }
        m_amount->setToolTip(QStringLiteral("Copy amount"));
        // Kept at full size as the base for fitAmount(), which would otherwise shrink a font it
        // had already shrunk and could not grow it back.
        m_amountFont = scaledFont(*this, 1.0, QFont::Medium);
        m_amount->setFont(m_amountFont);
        m_dash = new QLabel(QStringLiteral("—"), this);
        m_dash->setStyleSheet(secondaryTextStyle());
        m_dash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The row keeps its height when the dash stands in for the figure.
        m_dash->setMinimumHeight(m_amount->sizeHint().height());
        // As wide as its figure, up to 120: a narrow host leaves the label its room.
        auto* amountBox = new QWidget(this);
        amountBox->setMaximumWidth(120);
        if (compact) {
            // The row's least width leaves the figure out, so the row takes the width of its
            // host; the label takes what the figure leaves, and fitAmount() fits the figure.
            amountBox->setMinimumWidth(1);
            // With an ignored width hint a long label does not widen the row; the minimum set next
            // is the floor it can be squeezed to.
            m_label->setSizePolicy(QSizePolicy::Ignored, m_label->sizePolicy().verticalPolicy());
            m_label->setMinimumWidth(m_label->minimumSizeHint().width());
        }
        amountBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* amountLayout = new QHBoxLayout(amountBox);
        amountLayout->setContentsMargins(0, 0, 0, 0);
        amountLayout->setSpacing(compact ? 0 : amountLayout->spacing());
        amountLayout->addStretch();
        amountLayout->addWidget(m_amount);
        amountLayout->addWidget(m_dash);
        m_remove = borderlessButton(this);
        m_remove->setObjectName(QStringLiteral("splitRowRemove"));
        m_remove->setIcon(symbolIcon("xmark", tertiaryTextColor(*this)));
        m_remove->setIconSize(QSize(9, 9));
        m_remove->setFixedSize(16, 16);
        layout->addWidget(m_marker);
        layout->addWidget(m_label, 1);
        layout->addWidget(percentBox);
        layout->addWidget(amountBox);
        layout->addWidget(m_remove);

        // textEdited reports the user's typing only, so the setText() in update() is not sent back
        // to the calculator as an edit.
        connect(m_label, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_calculator.setRowLabel(m_rowId, text.toStdString());
        });
        // Back to the start, so a label wider than its field shows its first letters once editing
        // ends.
        connect(m_label, &QLineEdit::editingFinished, this,
                [this] { m_label->setCursorPosition(0); });
        // An emptied field reports no amount, which the row stores as 0.
        connect(m_percent, &AmountField::amountEdited, this,
                [this](const std::optional<Decimal>& percent) {
                    m_calculator.setRowPercent(m_rowId, percent.value_or(Decimal(0)));
                });
        // While the field refuses its text the template keeps the row as it was before the edit.
        connect(m_percent, &AmountField::validityChanged, this,
                [this](bool valid) { m_calculator.setPercentRefused(m_rowId, !valid); });
        connect(m_percent, &QLineEdit::editingFinished, this, [this] { m_calculator.endEdit(); });
        // Handled by the owner, because the clipboard feedback and its timer are shared by all
        // rows: one copied mark at a time.
        connect(m_amount, &QToolButton::clicked, &owner,
                [this, &owner] { owner.copyRowAmount(m_rowId); });
        connect(m_remove, &QToolButton::clicked, this, [this] { m_calculator.removeRow(m_rowId); });
    }

    // Only the field writes its row's percent: another percent, or `replacing` (a template, a new
    // split), replaced the rows, and the field shows the row's percent whatever was typed; else
    // text the field refuses stays for the user to correct.
    void update(const SplitRow& row, const QString& amountText, bool copied, bool replacing) {
        const QColor color = rowColor(row.colorIndex);
        // The selector names the row's own object, so the tint is not repeated on the widgets
        // inside it. Its rounded background is the row colour at 8 percent opacity.
        setStyleSheet(QStringLiteral("#splitRow { background: rgba(%1,%2,%3,0.08); "
                                     "border-radius: 6px; }")
                          .arg(color.red())
                          .arg(color.green())
                          .arg(color.blue()));
        const auto symbol = SplitCalculator::symbolForLabel(row.label);
        // The marker depends on the symbol and the colour only; the key joins both, so typing a
        // label that leads to the same symbol does not draw the pixmap again.
        const std::string markerKey = std::string(symbol.value_or("")) + color.name().toStdString();
        if (markerKey != m_markerKey) {
            m_markerKey = markerKey;
            QPixmap marker = symbol
                                 ? symbolPixmap(*symbol, QSize(14, 14), color, devicePixelRatioF())
                                 : dot(color);
            m_marker->setPixmap(marker);
        }
        const QString label = QString::fromStdString(row.label);
        // A label in focus is left alone, as setting its text would move the user's cursor while
        // typing.
        if (!m_label->hasFocus() && m_label->text() != label) {
            m_label->setText(label);
            m_label->setCursorPosition(0); // a label wider than its field shows its start
        }
        // A remainder row has no percent of its own to edit, so its field and sign make way for
        // the words.
        m_rest->setVisible(row.isRemainder);
        m_percent->setVisible(!row.isRemainder);
        m_percentSign->setVisible(!row.isRemainder);
        if (replacing || m_percent->amount() != row.percent) {
            m_percent->replaceAmount(row.percent);
        } else {
            m_percent->setAmount(row.percent);
        }
        m_amount->setText(amountText);
        m_amount->setIcon(copyIcon(copied, *this));
        // After the text and icon, since both count towards the width that is fitted.
        fitAmount();
        // The last row cannot be removed. Its button loses the icon but keeps its fixed size, so
        // the amount does not shift when a second row comes.
        const bool removable = m_calculator.rows().size() >= 2;
        m_remove->setEnabled(removable);
        m_remove->setIcon(removable ? symbolIcon("xmark", tertiaryTextColor(*this)) : QIcon());
    }

    // The amount and its copy button, or a dash where there is no figure to show.
    void showAmount(bool shown) {
        m_dash->setVisible(!shown);
        m_amount->setVisible(shown);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        // The room for the figure changes with the row's width, so the font is fitted again.
        fitAmount();
    }

private:
    // A compact row keeps to the width it is given: the label gives way first, then the amount's
    // figure shrinks, down to 0.7 of its size, before it is cut.
    void fitAmount() {
        if (!m_compact) {
            return;
        }
        const QMargins margins = layout()->contentsMargins();
        const int spacing = layout()->spacing();
        // Marker, label, percent, amount and remove button stand in a line with four gaps between
        // them. The label counts with its least width, as it gives way first. In a compact row the
        // fixed parts take 16 + 58 + 16 + 4 * 4 = 106 and the margins 12, so a row 200 wide leaves
        // 82 for the label's minimum and the amount.
        const int others = m_marker->width() + m_label->minimumSizeHint().width() +
                           m_percentBox->width() + m_remove->width() + 4 * spacing;
        // Never below zero, even when the row is narrower than its fixed parts.
        const int room = std::max(0, width() - margins.left() - margins.right() - others);
        // The button's width beside its text: the symbol and its margins, and a space either
        // side of the text, which scales with the font.
        const QString spaced = QStringLiteral(" %1 ").arg(m_amount->text());
        // Hint and text are measured with the same current font, so the difference is what the
        // button needs beside its text, even when an earlier call has shrunk the font.
        const int chrome = m_amount->parentWidget()->sizeHint().width() -
                           QFontMetrics(m_amount->font()).horizontalAdvance(spaced);
        // Starts from the full-size font, so a figure grows back when the row gets wider or the
        // amount shorter.
        m_amount->setFont(fittedFont(m_amountFont, spaced, room - chrome, 0.7));
    }

    // The pixmap is made in device pixels but painted in logical ones: at a ratio of 2 it has 28
    // by 28 pixels, and the circle of 8 stays centred in the 14-wide square with 3 on either side.
    QPixmap dot(const QColor& color) const {
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap(QSize(14, 14) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(3, 3, 8, 8));
        return pixmap;
    }

    SplitCalculator& m_calculator;
    // The key under which the calculator knows this row; it stays the same for the view's life.
    std::string m_rowId;
    // Symbol and colour of the marker drawn last; empty until the first update, which therefore
    // draws it.
    std::string m_markerKey;
    QLabel* m_marker;
    QLineEdit* m_label;
    AmountField* m_percent;
    QLabel* m_percentSign;
    QLabel* m_rest;
    QToolButton* m_amount;
    QLabel* m_dash;
    QToolButton* m_remove;
    // Kept for its width, which fitAmount() subtracts.
    QWidget* m_percentBox;
    bool m_compact;
    QFont m_amountFont;
};

// The calculator is made in the initialiser list because the bar and the row views take references
// to it. The body builds the fixed widgets and their connections; rows come later, from
// reconcileRows().
SplitCalculatorView::SplitCalculatorView(Currency currency, const std::string& scenarioId,
                                         Defaults& defaults, TimerScheduler& timers,
                                         QWidget* parent, Density density)
    : QWidget(parent),
      m_calculator(std::make_unique<SplitCalculator>(currency, scenarioId, defaults)),
      m_timers(timers), m_density(density) {
    const bool compact = density == Density::compact;
    setObjectName(QStringLiteral("splitCalculatorView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(compact ? 6 : 16, compact ? 0 : 10, compact ? 0 : 16, 0);
    m_templates = borderlessButton(this);
    m_templates->setObjectName(QStringLiteral("splitTemplates"));
    m_templates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_templates->setPopupMode(QToolButton::InstantPopup);
    m_templates->setFont(scaledFont(*this, 0.85));
    m_templates->setIcon(symbolIcon("tray", secondaryTextColor(*this)));
    m_menu = new QMenu(m_templates);
    m_templates->setMenu(m_menu);
    reserveMenuArrow(*m_templates);
    header->addWidget(m_templates);
    header->addStretch();
    layout->addLayout(header);

    // "Save As": a prompt inside the view, so it works alike in the panel, a popover and a card,
    // and leaves the rest of the window usable while it is open.
    m_savePrompt = new QFrame(this);
    m_savePrompt->setObjectName(QStringLiteral("splitSaveAsPrompt"));
    m_savePrompt->setFrameShape(QFrame::StyledPanel);
    auto* prompt = new QVBoxLayout(m_savePrompt);
    prompt->setContentsMargins(10, 8, 10, 8);
    prompt->setSpacing(6);
    auto* promptTitle = new QLabel(QStringLiteral("Save As"), m_savePrompt);
    promptTitle->setFont(scaledFont(*this, 1.0, QFont::DemiBold));
    prompt->addWidget(promptTitle);
    auto* nameLine = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), m_savePrompt);
    m_saveName = new QLineEdit(m_savePrompt);
    m_saveName->setObjectName(QStringLiteral("splitSaveAsName"));
    nameLabel->setBuddy(m_saveName);
    nameLine->addWidget(nameLabel);
    nameLine->addWidget(m_saveName, 1);
    prompt->addLayout(nameLine);
    // The buttons in the platform's order, like a sheet's.
    auto* promptButtons = new QDialogButtonBox(m_savePrompt);
    QPushButton* cancel = promptButtons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("splitSaveAsCancel"));
    // Neither button may become a surrounding dialog's default. Return in the name field is
    // connected to Save explicitly below.
    cancel->setAutoDefault(false);
    m_saveButton = promptButtons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName(QStringLiteral("splitSaveAsSave"));
    m_saveButton->setAutoDefault(false);
    prompt->addWidget(promptButtons);
    auto* escape = new QAction(m_savePrompt);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape closes the prompt only while the focus is inside it; elsewhere in the window the key
    // keeps its own meaning.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_savePrompt->addAction(escape);
    auto* promptBox = new QHBoxLayout;
    promptBox->setContentsMargins(16, 6, 16, 0);
    promptBox->addWidget(m_savePrompt);
    layout->addLayout(promptBox);
    m_savePrompt->hide();
    connect(m_saveName, &QLineEdit::textChanged, this,
            [this] { m_saveButton->setEnabled(canSave()); });
    // Goes through the button, whose click() does nothing while it is disabled, so Return cannot
    // save an empty name.
    connect(m_saveName, &QLineEdit::returnPressed, m_saveButton, &QPushButton::click);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { closeSavePrompt(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeSavePrompt(false); });
    connect(escape, &QAction::triggered, this, [this] { closeSavePrompt(false); });

    m_total = new AmountField(this);
    m_total->setObjectName(QStringLiteral("splitTotal"));
    m_total->setAccessibleName(QStringLiteral("Enter amount"));
    m_total->setFrame(false);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setFont(scaledFont(*this, compact ? 1.6 : 2.4, QFont::Light));
    m_total->setStyleSheet(QStringLiteral("background: transparent;"));
    // A compact view saves a line by putting the total beside the templates button; otherwise it
    // gets a line of its own.
    if (compact) {
        m_total->setContentsMargins(8, 0, 6, 2);
        header->addWidget(m_total, 1);
    } else {
        m_total->setContentsMargins(16, 4, 16, 8);
        layout->addWidget(m_total);
    }

    m_bar = new SplitAllocationBar(*m_calculator, compact, this);
    auto* barBox = new QHBoxLayout;
    barBox->setContentsMargins(compact ? 6 : 16, 0, compact ? 6 : 16, compact ? 4 : 10);
    barBox->addWidget(m_bar);
    layout->addLayout(barBox);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(compact ? 0 : 8, 0, compact ? 0 : 8, 0);
    m_rowsLayout->setSpacing(2);
    layout->addLayout(m_rowsLayout);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(compact ? 6 : 16, compact ? 2 : 10, compact ? 6 : 16,
                               compact ? 0 : 10);
    footer->setSpacing(8);
    m_addRow = borderlessButton(this);
    m_addRow->setObjectName(QStringLiteral("splitAddRow"));
    m_addRow->setIcon(symbolIcon("plus.circle.fill", secondaryTextColor(*this)));
    m_addRow->setIconSize(QSize(18, 18));
    m_addRow->setToolTip(QStringLiteral("Add row"));
    m_addRest = borderlessButton(this);
    m_addRest->setObjectName(QStringLiteral("splitAddRest"));
    m_addRest->setText(QStringLiteral("+ rest"));
    m_addRest->setFont(scaledFont(*this, 0.85));
    m_addRest->setStyleSheet(secondaryTextStyle());
    m_addRest->setToolTip(QStringLiteral("Add a row that gets whatever's left"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("splitStatus"));
    m_status->setFont(scaledFont(*this, 0.85));
    m_problem = amountProblemLabel(this);
    m_problem->setObjectName(QStringLiteral("splitProblem"));
    m_problem->setWordWrap(true);
    m_leftover = borderlessButton(this);
    m_leftover->setObjectName(QStringLiteral("splitLeftover"));
    m_leftover->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_leftover->setLayoutDirection(Qt::RightToLeft);
    m_leftover->setToolTip(QStringLiteral("Copy amount"));
    m_leftover->setFont(scaledFont(*this, 0.85));
    footer->addWidget(m_addRow);
    footer->addWidget(m_addRest);
    footer->addStretch();
    footer->addWidget(m_status);
    footer->addWidget(m_leftover);
    layout->addLayout(footer);
    auto* problemBox = new QHBoxLayout;
    problemBox->setContentsMargins(compact ? 6 : 16, 0, compact ? 6 : 16, compact ? 0 : 10);
    problemBox->addWidget(m_problem);
    layout->addLayout(problemBox);
    // Takes the spare height, so the contents stay together at the top of a tall host.
    layout->addStretch();

    connect(m_total, &AmountField::amountEdited, this,
            [this](const std::optional<Decimal>& total) { m_calculator->setTotal(total); });
    // While the field refuses its text the last split keeps the total as it was before the edit.
    connect(m_total, &AmountField::validityChanged, this, [this](bool valid) {
        // The figures are refreshed here directly, because whether they may be shown depends on
        // the field's refusal and not on a change to the split.
        m_calculator->setTotalRefused(!valid);
        refreshFigures();
    });
    connect(m_total, &QLineEdit::editingFinished, this, [this] { m_calculator->endEdit(); });
    connect(m_addRow, &QToolButton::clicked, this, [this] { m_calculator->addRow("", false); });
    connect(m_addRest, &QToolButton::clicked, this,
            [this] { m_calculator->addRow("The rest", true); });
    // The leftover has no row, so it is copied under a reserved id that copyRowAmount() and the
    // footer both use.
    connect(m_leftover, &QToolButton::clicked, this,
            [this] { copyRowAmount(std::string(SplitCalculator::kLeftoverId)); });
    // Connected last: refresh() touches the menu, bar, rows and footer, so all of them must exist
    // by then. The direct call fills the view the first time.
    m_calculator->setOnChanged([this] { refresh(); });
    refresh();
}

// The change callback and the copy timer both capture this view, so both are taken back before it
// goes.
SplitCalculatorView::~SplitCalculatorView() {
    m_calculator->setOnChanged({});
    m_timers.cancel(m_copyToken);
}

void SplitCalculatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the view was not hidden by the application, so there is nothing to load again.
    if (event->spontaneous()) {
        return;
    }
    // The split this view stored comes back as the user left it, refused text with its reason; a
    // split another view stored since replaces every field, as a template chosen does.
    if (m_calculator->showsStoredSplit()) {
        m_calculator->show();
    } else {
        replaceSplit([this] { m_calculator->show(); });
    }
}

// Takes an amount as decimal text and gives it in the split's currency; text that does not parse
// counts as 0.
QString SplitCalculatorView::money(const std::string& decimalText) const {
    const auto amount = Decimal::parse(decimalText).value_or(Decimal(0));
    return QString::fromStdString(
        interfaceFormatter().format(m_calculator->currency(), amount, true));
}

// Returns early for the same currency, so a host may call this freely without causing a refresh.
void SplitCalculatorView::setCurrency(Currency currency) {
    if (currency == m_calculator->currency()) {
        return;
    }
    m_calculator->setCurrency(currency);
    refresh();
}

// The flag has to be set while the calculator's change callback runs refresh(), so `change` must
// do its work before it returns. It tells the fields to show the new figures even where the amount
// is equal but refused text still stands.
void SplitCalculatorView::replaceSplit(const std::function<void()>& change) {
    m_replacing = true;
    change();
    m_replacing = false;
}

// The order matters: rows are reconciled first, because refreshFigures() walks their views and
// looks for a refusing field among them, and the menu comes before it too, since it makes the save
// action that refreshFigures() enables or disables.
void SplitCalculatorView::refresh() {
    const auto& total = m_calculator->total();
    // Only the field writes the total; another total is one that replaced it.
    if (m_replacing || m_total->amount() != total) {
        m_total->replaceAmount(total);
    }
    reconcileRows();
    refreshMenu();
    refreshFigures();
    m_bar->update();
}

void SplitCalculatorView::reconcileRows() {
    const auto& rows = m_calculator->rows();
    // First pass: views whose row is gone are dropped. erase() returns the next entry, so the
    // iterator moves on only for views that are kept.
    for (auto it = m_rowViews.begin(); it != m_rowViews.end();) {
        const bool kept = std::any_of(rows.begin(), rows.end(),
                                      [&](const SplitRow& row) { return row.id == it->first; });
        if (kept) {
            ++it;
        } else {
            // Removed now, deleted later: the click that removed it may still be on its stack.
            m_rowsLayout->removeWidget(it->second);
            it->second->hide();
            it->second->setParent(nullptr);
            it->second->deleteLater();
            it = m_rowViews.erase(it);
        }
    }
    int position = 0;
    for (const auto& row : rows) {
        // Looking up an unknown id inserts a null entry, which marks the row as new and is filled
        // at once.
        auto& view = m_rowViews[row.id];
        if (!view) {
            view = new SplitRowView(*this, *m_calculator, row.id,
                                    m_density == Density::compact);
            // A refused percent affects the whole view, since all amounts are hidden then and
            // saving is blocked, so the view listens to the fields inside each row.
            onAmountValidityChange(*view, this, [this] { refreshFigures(); });
        }
        // Only a view out of place is moved, which leaves the others and their focus alone. A new
        // view is not in the layout yet: indexOf() gives -1, so it is always inserted.
        if (m_rowsLayout->indexOf(view) != position) {
            m_rowsLayout->removeWidget(view);
            m_rowsLayout->insertWidget(position, view);
        }
        view->show();
        view->update(row, money(m_calculator->amount(row).toString()), m_copiedRowId == row.id,
                     m_replacing);
        ++position;
    }
}

void SplitCalculatorView::refreshMenu() {
    // Empty when no template is active; the button then shows the general word.
    const auto active = m_calculator->activePreset();
    m_templates->setText(active ? actionText(active->name) : QStringLiteral("Templates"));
    m_menu->clear();
    m_menu->addAction(symbolIcon("plus", palette().color(QPalette::Text)),
                      QStringLiteral("New Split"), this,
                      [this] { replaceSplit([this] { m_calculator->newSplit(); }); });
    m_menu->addSeparator();
    // Clearing the menu deletes the actions it owns, so the old pointer must go as well. It stays
    // null while a template is active, and refreshFigures() checks for that.
    m_saveAsAction = nullptr;
    if (!m_calculator->activePresetId()) {
        m_saveAsAction = m_menu->addAction(
            symbolIcon("square.and.arrow.down", palette().color(QPalette::Text)),
            QStringLiteral("Save as Template…"), this, [this] { promptSaveAs(); });
    }
    // Deleting is offered only for an active template that is stored as a saved one.
    if (active && m_calculator->isActivePresetSaved()) {
        m_menu->addAction(symbolIcon("trash", systemQColor(SystemColor::red)),
                          QStringLiteral("Delete \"%1\"").arg(actionText(active->name)), this,
                          [this] { m_calculator->deleteActivePreset(); });
    }
    m_menu->addSeparator();
    for (const auto& preset : m_calculator->allPresets()) {
        // The menu outlives this loop, so the outer lambda keeps its own copy of the template. The
        // inner one may refer to that copy, because replaceSplit() runs it at once.
        QAction* action = m_menu->addAction(actionText(preset.name), this, [this, preset] {
            replaceSplit([this, &preset] { m_calculator->applyPreset(preset); });
        });
        action->setCheckable(true);
        action->setChecked(m_calculator->activePresetId() == preset.id);
    }
}

// What depends on the figures the fields read: while one refuses its text, the amounts it would
// give are the last good ones, not what it shows, so none is shown, copied or saved; the reason
// stands under the footer instead.
void SplitCalculatorView::refreshFigures() {
    // Asks the fields below this view, the total and the row percents alike; null when all of them
    // accept their text.
    const AmountField* refused = refusingAmountField(*this);
    const bool over = m_calculator->isOverAllocated();
    for (const auto& [id, view] : m_rowViews) {
        // Above 100 percent the amounts would add up to more than the total, so dashes stand in
        // for them then too.
        view->showAmount(!over && !refused);
    }
    m_bar->setFiguresShown(!refused);
    // Reads as the field's name, a colon and the field's own reason.
    m_problem->setText(refused ? refusedFieldName(*refused) + QStringLiteral(": ") +
                                     refused->problemText()
                               : QString());
    m_problem->setVisible(refused != nullptr);
    if (m_saveAsAction) {
        m_saveAsAction->setEnabled(!refused);
    }
    m_saveButton->setEnabled(canSave());
    refreshFooter(refused != nullptr);
}

// The row whose percent the field is, or the total: with several rows the reason alone does not
// say which field to correct.
QString SplitCalculatorView::refusedFieldName(const AmountField& field) const {
    // A percent field sits inside its row's view, so the row is found by ancestry and named
    // through the calculator.
    for (const auto& [id, view] : m_rowViews) {
        if (view->isAncestorOf(&field)) {
            if (const auto name = m_calculator->rowName(id)) {
                return QString::fromStdString(*name);
            }
        }
    }
    return QStringLiteral("Total");
}

// A name of spaces alone does not count, and a refused field blocks saving because the template
// would hold other figures than those on screen. The button's state and closeSavePrompt() both
// rely on this check.
bool SplitCalculatorView::canSave() const {
    return !m_saveName->text().trimmed().isEmpty() && !refusesTypedAmount(*this);
}

void SplitCalculatorView::refreshFooter(bool refused) {
    // Ten rows at most: with nine the buttons still show and add the tenth, and then they hide.
    const bool canAdd = m_calculator->rows().size() <= 9;
    m_addRow->setVisible(canAdd);
    // One remainder row is enough, as two could not both take all that is left.
    m_addRest->setVisible(canAdd && !m_calculator->hasRemainderRow());
    const QColor green = systemQColor(SystemColor::green);
    const auto showCheck = [&] {
        m_status->setPixmap(
            symbolPixmap("checkmark.circle.fill", QSize(14, 14), green, devicePixelRatioF()));
        // The check mark is a picture without text, so the accessible name carries its meaning;
        // statusText() falls back on it too.
        m_status->setAccessibleName(QStringLiteral("Fully allocated"));
        m_leftover->hide();
    };
    // Clears the red that an earlier "Over by" may have left on the label.
    m_status->setStyleSheet(QString());
    // Refusal is tested first, since the calculator's figures do not match the fields then. After
    // that, rows of 60 and 50 give "Over by 10%", 60 and 40 or a remainder row give the check
    // mark, and 60 and 30 give "10% left" with the amount to copy.
    if (refused) {
        m_status->clear();
        m_status->setAccessibleName(QString());
        m_leftover->hide();
    } else if (m_calculator->isOverAllocated()) {
        const Decimal over = m_calculator->allocatedPercent() - Decimal(100);
        m_status->setText(
            QStringLiteral("Over by %1%").arg(QString::fromStdString(over.toString())));
        m_status->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(readableTextColor(systemQColor(SystemColor::red), *this).name()));
        m_leftover->hide();
    } else if (m_calculator->hasRemainderRow() ||
               !(m_calculator->unassignedPercent() > Decimal(0))) {
        showCheck();
    } else {
        m_status->setText(
            QStringLiteral("%1% left")
                .arg(QString::fromStdString(m_calculator->unassignedPercent().toString())));
        m_leftover->setText(money(m_calculator->unassignedAmount().toString()));
        m_leftover->setIcon(copyIcon(m_copiedRowId == SplitCalculator::kLeftoverId, *this));
        m_leftover->show();
    }
}

// The footer's state as one line of text: the problem if there is one, else the status with the
// leftover amount, else the name of the check mark. isHidden() tells whether the label itself was
// hidden, even while the view is not on screen.
QString SplitCalculatorView::statusText() const {
    if (!m_problem->isHidden()) {
        return m_problem->text();
    }
    if (!m_status->text().isEmpty()) {
        return m_status->text() +
               (m_leftover->isVisible() ? QStringLiteral(" ") + m_leftover->text() : QString());
    }
    return m_status->accessibleName();
}

void SplitCalculatorView::copyRowAmount(const std::string& rowId) {
    // With a refused field the amounts are not those the fields show, so nothing is copied.
    if (refusesTypedAmount(*this)) {
        return;
    }
    // Starts from the unassigned amount, which stays for the leftover id because no row matches
    // it.
    Decimal amount = m_calculator->unassignedAmount();
    for (const auto& row : m_calculator->rows()) {
        if (row.id == rowId) {
            amount = m_calculator->amount(row);
        }
    }
    QApplication::clipboard()->setText(money(amount.toString()));
    setCopied(rowId);
    // The earlier timer is cancelled so that a second copy gets its full time: copied at 0 and
    // again at 1.0 seconds, the mark goes at 2.2 and not at 1.2.
    m_timers.cancel(m_copyToken);
    m_copyToken = m_timers.schedule(kCopyFeedbackSeconds, [this, rowId] {
        // Clears the mark only if it still belongs to the amount this timer was started for.
        if (m_copiedRowId == rowId) {
            setCopied({});
        }
    });
}

// An empty id means no mark. The refresh redraws the copy symbols of the rows and the footer, so
// the old mark goes as the new one appears.
void SplitCalculatorView::setCopied(const std::string& id) {
    m_copiedRowId = id;
    refresh();
}

// The save button is disabled explicitly, because clearing a field that is already empty sends no
// textChanged. The templates button stays off while the prompt is open, so the split cannot be
// replaced from the menu in the meantime.
void SplitCalculatorView::promptSaveAs() {
    m_saveName->clear();
    m_saveButton->setEnabled(false);
    m_templates->setEnabled(false);
    m_savePrompt->show();
    m_saveName->setFocus(Qt::OtherFocusReason);
}

void SplitCalculatorView::closeSavePrompt(bool save) {
    // Ignores a call when the prompt is already closed. A save that is not allowed leaves the
    // prompt open with its name, so the user can correct it.
    if (!m_savePrompt->isVisible() || (save && !canSave())) {
        return;
    }
    // Read before the field is cleared below. The template is saved last, when the prompt is
    // closed and the templates button works again.
    const std::string name = m_saveName->text().toStdString();
    m_savePrompt->hide();
    m_templates->setEnabled(true);
    m_saveName->clear();
    if (save) {
        m_calculator->saveAsPreset(name);
    }
}

} // namespace tallyfern::ui
