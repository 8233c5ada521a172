/*
 * Builds the start screen in code: a fixed-size window split into a tinted panel with the name and
 * version, and a panel with recent documents or an empty state above the action buttons. The
 * constructor stores the cards first, since the right panel chooses its content from them. The
 * window opens no document itself: clicks on buttons and cards come out as signals, and closing it
 * emits closed. The gradient and the card frames are painted from the palette, while the leaf mark
 * has fixed colours.
 */
#include "Tallyfern/app/WelcomeWindow.h"

#include "Tallyfern/components/ComponentStyle.h"

#include "Tallyfern/components/SymbolIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {
namespace {

// Read from the palette on every call, so a repaint after a theme change picks up the new
// highlight colour.
QColor accent() {
    return QApplication::palette().color(QPalette::Highlight);
}

// The gradient behind the application's name.
class GradientPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        QColor start = accent();
        // The alphas 0.25 and 0.08 are repeated in makeLeftPanel, which works out a readable text
        // colour for this gradient; change them in both places.
        start.setAlphaF(0.25);
        QColor end = accent();
        end.setAlphaF(0.08);
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillRect(rect(), gradient);
    }
};

// The application's mark: a rounded tile with a leaf.
QPixmap appIcon(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap starts with undefined content, so without this the corners outside the rounded
    // tile could show anything.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All measures are fractions of size, so the mark scales: at size 100 the tile starts at 6, is
    // 88 wide and has corners of radius 20.
    const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(76, 175, 110));
    fill.setColorAt(1, QColor(32, 120, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
    painter.setPen(QPen(Qt::white, size * 0.035, Qt::SolidLine, Qt::RoundCap));
    const QPointF base(size * 0.5, size * 0.78);
    const QPointF tip(size * 0.5, size * 0.22);
    painter.drawLine(base, tip);
    for (int i = 1; i <= 4; ++i) {
        // Four pairs of veins climb the stem and get shorter. At size 100 the first pair leaves
        // the stem at y 67 and ends 22.5 to each side at y 61; the fourth leaves at y 34 and ends
        // 12 to each side at y 28.
        const double y = size * (0.72 - 0.11 * i);
        const double reach = size * (0.26 - 0.035 * i);
        painter.drawLine(QPointF(size * 0.5, y + size * 0.06), QPointF(size * 0.5 - reach, y));
        painter.drawLine(QPointF(size * 0.5, y + size * 0.06), QPointF(size * 0.5 + reach, y));
    }
    return pixmap;
}

// An outlined page with lines of text.
QPixmap documentGlyph(int size, QColor color) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is taken by value, so halving its opacity does not reach the caller.
    color.setAlphaF(0.5);
    painter.setPen(QPen(color, 1.5));
    const double left = size * 0.2;
    const double right = size * 0.8;
    painter.drawRoundedRect(QRectF(left, size * 0.06, right - left, size * 0.88), 3, 3);
    for (int i = 0; i < 3; ++i) {
        // At size 32 the lines lie at about y 12.2, 17.3 and 22.4, from x 11.4 to 20.6. The
        // 5-pixel margin does not scale: below a size of 17 the two ends of a line would cross
        // over.
        const double y = size * (0.38 + 0.16 * i);
        painter.drawLine(QPointF(left + 5, y), QPointF(right - 5, y));
    }
    return pixmap;
}

// One recent document; the whole card takes the click.
class DocumentCard final : public QFrame {
public:
    DocumentCard(const RecentDocuments::Card& card, std::function<void()> onOpen, QWidget* parent)
        : QFrame(parent), m_onOpen(std::move(onOpen)) {
        setObjectName(QStringLiteral("documentCard"));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent needs to
        // switch between its plain and its hovered tint.
        setAttribute(Qt::WA_Hover);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(14);
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("appLogo"));
        icon->setPixmap(appIcon(48));
        layout->addWidget(icon);
        auto* lines = new QVBoxLayout();
        lines->setSpacing(4);
        auto* title = new QLabel(QString::fromStdString(card.title), this);
        // The title is data from the card, so it is shown literally; with automatic detection a
        // name that looks like markup would be rendered as rich text.
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        lines->addWidget(title);
        auto* subtitle = new QLabel(QString::fromStdString(card.subtitle), this);
        subtitle->setTextFormat(Qt::PlainText);
        QFont caption = subtitle->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        subtitle->setFont(caption);
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        lines->addWidget(subtitle);
        // The stretch gives the text column all the spare width, which keeps the chevron at the
        // right edge.
        layout->addLayout(lines, 1);
        auto* chevron = new QLabel(QStringLiteral("›"), this);
        chevron->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool hovered = underMouse();
        QColor fill = palette().color(QPalette::WindowText);
        // Fill and outline are the text colour at a low opacity, so the card darkens a light theme
        // and lightens a dark one.
        fill.setAlphaF(hovered ? 0.08 : 0.03);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(hovered ? 0.15 : 0.06);
        painter.setPen(QPen(line, 1));
        painter.setBrush(fill);
        // Drawn half a pixel inside the widget, so that the one-pixel outline falls on whole
        // pixels and is not cut off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Opens on release and only while the pointer is still over the card, so pressing and then
        // dragging away cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onOpen();
        }
    }

private:
    std::function<void()> m_onOpen;
};

// Push buttons of the welcome window get room around their text and a comfortable height.
void roomyButton(QPushButton& button) {
    // The hint depends on the button's text, so the text must be set first. A hint of 90 by 24
    // gives a minimum of 110 by 28, while a hint 32 high keeps its 32.
    const QSize hint = button.sizeHint();
    button.setMinimumSize(hint.width() + 20, std::max(hint.height(), 28));
}

} // namespace

QString WelcomeWindow::versionString() {
    // An application that has set no version gets "1.0", so the version label is not left without
    // a number.
    const QString version = QApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

WelcomeWindow::WelcomeWindow(std::vector<RecentDocuments::Card> cards, bool sampleAvailable,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_cards(std::move(cards)) {
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(QStringLiteral("Welcome to Tallyfern"));
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* left = makeLeftPanel();
    row->addWidget(left);
    // The left panel has a fixed width of 280, so the stretch hands the remaining 520 of the 800
    // pixels to this one.
    row->addWidget(makeRightPanel(sampleAvailable), 1);

    // In the corner of the picture panel, below the menu bar.
    auto* close = new QToolButton(left);
    close->setObjectName(QStringLiteral("welcomeClose"));
    close->setIcon(symbolIcon("xmark", palette().color(QPalette::PlaceholderText)));
    close->setIconSize(QSize(12, 12));
    close->setFixedSize(24, 24);
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    // The button is a child of the left panel but belongs to no layout, so it is placed by hand;
    // raise keeps it above the labels that share the panel.
    close->move(12, 12);
    close->raise();
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

// Emits closed after the base handler has run, whether the close came from the corner button, the
// window frame or a call to close().
void WelcomeWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

QWidget* WelcomeWindow::makeLeftPanel() {
    auto* panel = new GradientPanel(this);
    panel->setFixedWidth(280);
    {
        // The secondary texts read on the gradient, from its deepest end to its faintest.
        QPalette palette = panel->palette();
        const QColor window = palette.color(QPalette::Window);
        const auto over = [&window](double alpha) {
            const QColor tint = accent();
            // Mixes the accent over the window colour as painting at that opacity does: a channel
            // of 1.0 over 0.6 at alpha 0.25 gives 0.25 + 0.45 = 0.7.
            return QColor::fromRgbF(
                static_cast<float>(tint.redF() * alpha + window.redF() * (1 - alpha)),
                static_cast<float>(tint.greenF() * alpha + window.greenF() * (1 - alpha)),
                static_cast<float>(tint.blueF() * alpha + window.blueF() * (1 - alpha)));
        };
        // A palette used only for the calculation: its background roles hold the tinted colours
        // that the text will stand on. The panel itself keeps its own background roles and gets a
        // new PlaceholderText colour.
        QPalette surface = palette;
        surface.setColor(QPalette::Window, over(0.25));
        surface.setColor(QPalette::Base, over(0.08));
        surface.setColor(QPalette::AlternateBase, over(0.25));
        palette.setColor(QPalette::PlaceholderText,
                         readableTextColor(palette.color(QPalette::PlaceholderText), surface));
        // The labels made below inherit this palette, so those with the PlaceholderText role are
        // drawn in the adjusted colour.
        panel->setPalette(palette);
    }
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(12);
    // This stretch and the equal one at the end centre the column vertically.
    column->addStretch(1);
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("appLogo"));
    icon->setPixmap(appIcon(148));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("Tallyfern"), panel);
    QFont big = name->font();
    // Set in pixels, so the name keeps its height whatever the default font size is; the version
    // caption below scales with that default instead.
    big.setPixelSize(30);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto* tagline = new QLabel(QStringLiteral("Personal Finance Planning"), panel);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(tagline);
    auto* version = new QLabel(QStringLiteral("Version ") + versionString(), panel);
    version->setObjectName(QStringLiteral("welcomeVersion"));
    QFont caption = version->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    version->setFont(caption);
    version->setAlignment(Qt::AlignCenter);
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setContentsMargins(0, 4, 0, 0);
    column->addWidget(version);
    column->addStretch(1);
    return panel;
}

QWidget* WelcomeWindow::makeRightPanel(bool sampleAvailable) {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    // Only this branch makes the sample button. When cards are listed m_sample stays null, and
    // both the loop over the buttons below and callers of sampleButton() have to allow for that.
    if (m_cards.empty()) {
        auto* empty = new QVBoxLayout();
        empty->setSpacing(12);
        auto* symbol = new QLabel(panel);
        symbol->setPixmap(documentGlyph(32, palette().color(QPalette::PlaceholderText)));
        symbol->setAlignment(Qt::AlignCenter);
        empty->addWidget(symbol);
        auto* text = new QLabel(QStringLiteral("No Recent Documents"), panel);
        text->setAlignment(Qt::AlignCenter);
        text->setForegroundRole(QPalette::PlaceholderText);
        empty->addWidget(text);
        m_sample = new QPushButton(QStringLiteral("Try a Sample Document"), panel);
        m_sample->setObjectName(QStringLiteral("sampleButton"));
        // Without a sample the button is still shown, but disabled.
        m_sample->setEnabled(sampleAvailable);
        connect(m_sample, &QPushButton::clicked, this, &WelcomeWindow::sampleDocumentRequested);
        auto* centred = new QHBoxLayout();
        centred->addStretch(1);
        centred->addWidget(m_sample);
        centred->addStretch(1);
        empty->addSpacing(4);
        empty->addLayout(centred);
        column->addLayout(empty);
    } else {
        auto* list = new QVBoxLayout();
        list->setContentsMargins(24, 0, 24, 0);
        list->setSpacing(10);
        // Cards keep the order of m_cards, so the widget at an index in m_cardWidgets shows the
        // card at the same index. No limit is applied here, and the window's height is fixed, so
        // the caller must pass a list short enough to fit.
        for (const auto& card : m_cards) {
            // The lambda takes its own copy of the path, so a later click does not depend on the
            // loop's variables.
            const QString path = QString::fromStdString(card.path);
            auto* widget = new DocumentCard(
                card, [this, path] { emit openRequested(path); }, panel);
            m_cardWidgets << widget;
            list->addWidget(widget);
        }
        column->addLayout(list);
    }
    // Together with the stretch at the top this centres the list or the empty state in the space
    // left over and holds the divider and the buttons at the bottom.
    column->addStretch(1);
    auto* divider = new QFrame(panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* dividerRow = new QHBoxLayout();
    dividerRow->setContentsMargins(16, 0, 16, 0);
    dividerRow->addWidget(divider);
    column->addLayout(dividerRow);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(24, 14, 24, 14);
    buttons->setSpacing(10);
    m_newDocument = new QPushButton(QStringLiteral("+  New Document"), panel);
    m_newDocument->setObjectName(QStringLiteral("newDocumentButton"));
    m_newDocument->setDefault(true);
    m_open = new QPushButton(QStringLiteral("Open..."), panel);
    m_open->setObjectName(QStringLiteral("openButton"));
    connect(m_newDocument, &QPushButton::clicked, this, &WelcomeWindow::newDocumentRequested);
    connect(m_open, &QPushButton::clicked, this, &WelcomeWindow::openPanelRequested);
    buttons->addWidget(m_newDocument);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    // Runs after all texts are set, because roomyButton measures them.
    for (QPushButton* button : {m_newDocument, m_open, m_sample}) {
        if (button) {
            roomyButton(*button);
        }
    }
    column->addLayout(buttons);
    return panel;
}

} // namespace tallyfern::ui
