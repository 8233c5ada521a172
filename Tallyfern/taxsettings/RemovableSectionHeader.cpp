/*
 * Builds a section title row whose trash button either removes the section directly or opens a
 * confirmation first. Both routes end in m_onRemove, and m_hasData decides between them.
 */
#include "Tallyfern/taxsettings/RemovableSectionHeader.h"

#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/taxsettings/TaxFormKit.h"
#include "Tallyfern/taxsettings/TaxRowPopovers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tallyfern::ui {

// Both callbacks are called without a check for an empty std::function, which would throw, so the
// caller must supply both.
RemovableSectionHeader::RemovableSectionHeader(const QString& title, const QString& hint,
                                               std::function<bool()> hasData,
                                               std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_hasData(std::move(hasData)), m_onRemove(std::move(onRemove)) {
    setObjectName(QStringLiteral("removableSectionHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    row->addWidget(label);
    row->addWidget(new InfoPopover(hint, 240, this));
    row->addStretch(1);
    m_remove = trashButton(QStringLiteral("Remove ") + title, this);
    row->addWidget(m_remove);
    // A title of "Credits" gives the question "Remove Credits?".
    m_confirm = new DeleteConfirmPopover(
        QStringLiteral("Remove ") + title + QLatin1Char('?'), [this] { m_onRemove(); }, this);
    // The data check runs on each click, so the section's content at that moment counts, not its
    // content when the header was built.
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (!m_hasData()) {
            m_onRemove();
        } else {
            m_confirm->present(m_remove);
        }
    });
}

} // namespace tallyfern::ui
