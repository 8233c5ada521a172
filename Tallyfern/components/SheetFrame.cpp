#include "Tallyfern/components/SheetFrame.h"

#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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
    m_buttonRow->insertWidget(0, m_destructive);
    m_buttonRow->insertSpacing(1, 24);
    return m_destructive;
}

void SheetFrame::fitToContent() {
    ensurePolished();
    if (layout()) {
        layout()->activate();
    }
    QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    // A scroll area offers only part of what it holds; the sheet grows to show it whole where
    // its window has room.
    for (const QScrollArea* area : findChildren<QScrollArea*>()) {
        if (!area->widget() || !area->isVisibleTo(this) ||
            area->parentWidget()->inherits("QAbstractScrollArea")) {
            continue;
        }
        const int whole = area->widget()->sizeHint().height() + 2 * area->frameWidth();
        wanted.rheight() += std::max(0, whole - area->sizeHint().height());
    }
    int tallest = wanted.height();
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        tallest = owner->height() - 40;
    } else if (const QScreen* shown = screen()) {
        tallest = shown->availableGeometry().height() - 80;
    }
    const int width = std::max(minimumWidth(), wanted.width());
    const int height =
        std::max(minimumHeight(), std::min(wanted.height(), std::max(tallest, minimumHeight())));
    resize(width, height);
    m_fitted = true;
}

void SheetFrame::setVisible(bool visible) {
    if (visible && !m_fitted) {
        fitToContent();
    }
    QDialog::setVisible(visible);
}

} // namespace tallyfern::ui
