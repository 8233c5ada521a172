#include "Tallyfern/components/SheetFrame.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tallyfern::ui {

SheetFrame::SheetFrame(const QString& title, const std::string& symbol, ColorSetting color,
                       QSize minimumSize, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSize);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, kBottomInset);
    frame->setSpacing(10);
    m_title = new SheetTitle(title, symbol, color, nullptr, this);
    connect(this, &QWidget::windowTitleChanged, m_title, &SheetTitle::setTitle);
    frame->addWidget(m_title);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    frame->addLayout(m_content, 1);
    setContentInset(true);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(kSideInset, 4, kSideInset, 0);
    m_buttons = new QDialogButtonBox(this);
    m_buttons->setObjectName(QStringLiteral("sheetButtons"));
    m_buttonRow->addWidget(m_buttons, 1);
    frame->addLayout(m_buttonRow);
}

void SheetFrame::setContentInset(bool inset) {
    const int side = inset ? kSideInset : 0;
    m_content->setContentsMargins(side, 0, side, 0);
}

QPushButton* SheetFrame::addConfirmButton(const QString& text) {
    QPushButton* button = m_buttons->addButton(text, QDialogButtonBox::AcceptRole);
    button->setObjectName(QStringLiteral("sheetConfirmButton"));
    button->setDefault(true);
    return button;
}

QPushButton* SheetFrame::addCancelButton(const QString& text) {
    QPushButton* button = m_buttons->addButton(QDialogButtonBox::Cancel);
    if (!text.isEmpty()) {
        button->setText(text);
    }
    button->setObjectName(QStringLiteral("sheetCancelButton"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QPushButton* SheetFrame::addDoneButton(const QString& text) {
    QPushButton* button =
        m_buttons->addButton(text.isEmpty() ? tr("Done") : text, QDialogButtonBox::AcceptRole);
    button->setObjectName(QStringLiteral("sheetDoneButton"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QPushButton* SheetFrame::addBackButton() {
    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("sheetBackButton"));
    back->setIcon(symbolIcon("chevron.left", palette().color(QPalette::ButtonText)));
    back->setFlat(true);
    back->setAutoDefault(false);
    back->hide();
    m_title->setLeadingControl(back);
    return back;
}

QPushButton* SheetFrame::addDestructiveButton(const QString& text) {
    // Outside the box, so that no platform order puts it between the others.
    m_destructive = new QPushButton(text, this);
    m_destructive->setObjectName(QStringLiteral("sheetDestructiveButton"));
    m_destructive->setAutoDefault(false);
    // Destructive actions read in red in every sheet.
    m_destructive->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; }")
            .arg(readableTextColor(systemQColor(SystemColor::red), *this).name()));
    m_buttonRow->insertWidget(0, m_destructive);
    m_buttonRow->insertSpacing(1, 24);
    return m_destructive;
}

namespace {

// The height a scroll area's content needs to show whole at the width it is given.
int wholeHeight(const QScrollArea& area, int width) {
    const QWidget* content = area.widget();
    const int forWidth = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    return std::max(forWidth >= 0 ? forWidth : content->sizeHint().height(),
                    content->minimumSizeHint().height());
}

// The scroll areas that decide the sheet's height: those shown, not nested in another.
std::vector<QScrollArea*> sheetScrollAreas(const QWidget& sheet) {
    std::vector<QScrollArea*> areas;
    for (QScrollArea* area : sheet.findChildren<QScrollArea*>()) {
        if (area->widget() && area->isVisibleTo(&sheet) &&
            !area->parentWidget()->inherits("QAbstractScrollArea")) {
            areas.push_back(area);
        }
    }
    return areas;
}

// A line shown or hidden deep in the content changes what the layouts above it ask for only once
// each is laid out again, which Qt leaves for later: they are, from the innermost out, so that the
// sheet measures what its content asks for now, smaller as well as larger.
void layOutNestedContent(const QWidget& sheet) {
    const auto widgets = sheet.findChildren<QWidget*>();
    for (auto each = widgets.rbegin(); each != widgets.rend(); ++each) {
        if (QLayout* layout = (*each)->layout(); layout && (*each)->isVisibleTo(&sheet)) {
            layout->activate();
        }
    }
}

} // namespace

QSize SheetFrame::roomInWindow() const {
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        return owner->size() - QSize(2 * kWindowSideMargin, kWindowTopMargin + kWindowBottomMargin);
    }
    if (const QScreen* shown = screen()) {
        return shown->availableGeometry().size() - QSize(80, 80);
    }
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void SheetFrame::fitToContent() {
    ensurePolished();
    QLayout* frame = layout();
    if (!frame) {
        return;
    }
    layOutNestedContent(*this);
    frame->activate();
    const QSize room = roomInWindow();
    const QSize hint = sizeHint().expandedTo(minimumSizeHint());
    int width = std::max(minimumWidth(), std::min(hint.width(), room.width()));

    // Lay the sheet out at its width, so that wrapped text in a scroll area is measured at the
    // width it will have rather than by its rough size hint.
    resize(width, std::max(height(), minimumHeight()));
    frame->setGeometry(rect());
    const std::vector<QScrollArea*> areas = sheetScrollAreas(*this);
    const auto viewportWidth = [](const QScrollArea& area) {
        return area.width() - 2 * area.frameWidth();
    };
    int extra = 0;
    for (const QScrollArea* area : areas) {
        const int whole = wholeHeight(*area, viewportWidth(*area)) + 2 * area->frameWidth();
        extra += whole - area->sizeHint().height();
    }
    // Wrapped text outside the scroll areas is measured at the sheet's width too.
    const int ownHeight =
        frame->hasHeightForWidth()
            ? std::max(frame->totalHeightForWidth(width), minimumSizeHint().height())
            : hint.height();
    const int wanted = ownHeight + extra;
    const int tallest = std::max(room.height(), minimumHeight());
    if (wanted > tallest && !areas.empty()) {
        // The content scrolls: its vertical scroll bar takes room beside the content, never
        // from it, so that no horizontal scroll bar appears.
        int barWidth = 0;
        for (const QScrollArea* area : areas) {
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                barWidth = std::max(barWidth, area->verticalScrollBar()->sizeHint().width());
            }
        }
        width = std::max(minimumWidth(), std::min(width + barWidth, room.width()));
    }
    const int height = std::max(minimumHeight(), std::min(wanted, tallest));
    resize(width, height);
    frame->setGeometry(rect());
    m_fitted = true;
}

void SheetFrame::setVisible(bool visible) {
    if (visible && !m_fitted) {
        fitToContent();
    }
    QDialog::setVisible(visible);
}

} // namespace tallyfern::ui
