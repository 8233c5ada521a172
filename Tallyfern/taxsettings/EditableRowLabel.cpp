/*
 * Shows a name that can be clicked to edit. setLabel and the hover events only change m_label or
 * m_hovered and then call restyle(), which derives text, font and colour from those two.
 */
#include "Tallyfern/taxsettings/EditableRowLabel.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"

#include <QMouseEvent>

namespace tallyfern::ui {

EditableRowLabel::EditableRowLabel(const QString& editorTitle, const QString& placeholder,
                                   std::function<void(const QString&)> onSave, QWidget* parent)
    : QLabel(parent),
      m_editor(new LabelEditPopover(editorTitle, placeholder, std::move(onSave), this)) {
    setObjectName(QStringLiteral("rowLabel"));
    // QLabel guesses the format by default; plain text makes a name such as "<b>Rent</b>" appear
    // literally.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to rename"));
    restyle();
}

void EditableRowLabel::setLabel(const QString& label) {
    if (label == m_label && !text().isEmpty()) {
        return;
    }
    m_label = label;
    restyle();
}

void EditableRowLabel::beginEditing() {
    // Passes m_label, not text(), so an unnamed row opens the editor empty instead of with
    // "Untitled".
    m_editor->present(this, m_label);
}

void EditableRowLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        beginEditing();
    }
}

void EditableRowLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    m_hovered = true;
    restyle();
}

void EditableRowLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    m_hovered = false;
    restyle();
}

void EditableRowLabel::restyle() {
    const bool untitled = m_label.isEmpty();
    setText(untitled ? QStringLiteral("Untitled") : m_label);
    QFont shown = font();
    shown.setItalic(untitled);
    shown.setUnderline(m_hovered);
    setFont(shown);
    // The normal colour comes from a default QPalette, because this label's own palette may still
    // hold the secondary colour from an unnamed state.
    QPalette colours = palette();
    // Secondary rather than a fainter grey, so the placeholder name still reads.
    colours.setColor(QPalette::WindowText,
                     untitled ? secondaryTextColor(*this) : QPalette().color(QPalette::WindowText));
    setPalette(colours);
}

} // namespace tallyfern::ui
