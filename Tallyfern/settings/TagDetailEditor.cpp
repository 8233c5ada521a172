/*
 * Builds an editor for one tag and keeps its fields in step with the stored tag. An edit becomes a
 * changed copy of m_tag and goes through write(), which keeps the copy, hands it to the caller's
 * callback and redraws with showTag(). The owner also calls showTag() when the store changes, so
 * that method leaves fields that already match alone. Names pass through rename() first, which can
 * refuse them. leave() settles the name field and makes one last write if the model asks for it.
 */
#include "Tallyfern/settings/TagDetailEditor.h"

#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/settings/SettingsForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

using Mode = TagDetailModel::IconMode;

QWidget* badgeRow(const Tag& tag, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Badge"), row));
    layout->addStretch(1);
    auto* badge = new TagIconBadge(tag, true, row);
    badge->setObjectName(QStringLiteral("previewBadge"));
    QFont font = badge->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    badge->setFont(font);
    layout->addWidget(badge);
    return row;
}

// Puts a fresh widget where the old one stood.
void replaceIn(QHBoxLayout* layout, QWidget*& slot, QWidget* fresh) {
    if (slot) {
        layout->replaceWidget(slot, fresh);
        // The old widget may be the sender of the signal being handled: symbolChosen leads through
        // write() and showTag() to here. Its deletion therefore waits until control is back in the
        // event loop.
        slot->deleteLater();
    } else {
        layout->addWidget(fresh);
    }
    slot = fresh;
}

} // namespace

TagDetailEditor::TagDetailEditor(const Tag& tag, Write writer, Tags tags, QWidget* parent)
    : QWidget(parent), m_tag(tag), m_write(std::move(writer)), m_tags(std::move(tags)),
      m_model(tag) {
    setObjectName(QStringLiteral("tagDetailEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 12);
    auto* nameForm = new QFormLayout;
    m_name = new QLineEdit(qs(tag.name), this);
    m_name->setObjectName(QStringLiteral("tagName"));
    nameForm->addRow(QStringLiteral("Name"), m_name);
    m_nameError = settingsErrorLine(this);
    m_nameError->setObjectName(QStringLiteral("tagNameError"));
    m_nameError->setWordWrap(true);
    nameForm->addRow(QString(), m_nameError);
    layout->addLayout(nameForm);
    layout->addSpacing(12);
    layout->addWidget(settingsHeading(QStringLiteral("Icon"), this));

    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("Style"), this));
    styleRow->addStretch(1);
    m_style = new SegmentedControl(this);
    m_style->setObjectName(QStringLiteral("iconStyle"));
    // Segments follow the order of m_model.modes(), which lets the handler below and showTag()
    // turn an index into a mode and back.
    for (const Mode mode : m_model.modes()) {
        m_style->addSegment(qs(TagDetailModel::caption(mode)));
    }
    styleRow->addWidget(m_style);
    layout->addLayout(styleRow);

    // Pages are found by position: 0 automatic, 1 letters, 2 symbol. refreshIconRow() uses these
    // numbers, so the addWidget order must match them. It also fills pages 0 and 2, whose rows
    // start empty.
    m_iconRows = new QStackedWidget(this);
    auto* automatic = new QWidget(m_iconRows);
    m_previewRow = new QHBoxLayout(automatic);
    m_previewRow->setContentsMargins(0, 0, 0, 0);
    m_iconRows->addWidget(automatic);

    auto* letters = new QWidget(m_iconRows);
    auto* letterLayout = new QHBoxLayout(letters);
    letterLayout->setContentsMargins(0, 0, 0, 0);
    letterLayout->addWidget(new QLabel(QStringLiteral("Character"), letters));
    letterLayout->addStretch(1);
    m_letters = new QLineEdit(letters);
    m_letters->setObjectName(QStringLiteral("tagLetters"));
    m_letters->setFixedWidth(50);
    m_letters->setAlignment(Qt::AlignCenter);
    letterLayout->addWidget(m_letters);
    m_iconRows->addWidget(letters);

    auto* symbol = new QWidget(m_iconRows);
    m_symbolRow = new QHBoxLayout(symbol);
    m_symbolRow->setContentsMargins(0, 0, 0, 0);
    m_iconRows->addWidget(symbol);
    layout->addWidget(m_iconRows);

    m_color = new ColorPickerField(tag.color, false, this);
    m_color->setObjectName(QStringLiteral("tagColor"));
    layout->addWidget(m_color);
    layout->addStretch(1);

    // textEdited fires for typing but not for setText(), so the fields that showTag() fills do not
    // start another write.
    connect(m_name, &QLineEdit::textEdited, this, &TagDetailEditor::rename);
    // The current segment, however it was chosen: a click, or the arrow keys on the control.
    connect(m_style, &SegmentedControl::currentChanged, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < m_model.modes().size()) {
            chooseMode(m_model.modes()[static_cast<std::size_t>(index)]);
        }
    });
    connect(m_letters, &QLineEdit::textEdited, this, [this](const QString& text) {
        write(TagDetailModel::typingLetters(m_tag, text.toStdString()));
    });
    connect(m_color, &ColorPickerField::colorChosen, this, [this](ColorSetting color) {
        Tag changed = m_tag;
        changed.color = color;
        write(changed);
    });
    // Runs last because it reaches the widgets made above; it also hides the empty error line.
    showTag(tag);
}

void TagDetailEditor::chooseMode(TagDetailModel::IconMode mode) {
    if (mode == m_model.iconMode()) {
        return;
    }
    write(m_model.choosingMode(m_tag, mode));
}

// m_tag is set before the callback because the callback may lead back into showTag(). That nested
// call then finds the new name already in m_tag and does not take it for a rename from elsewhere.
void TagDetailEditor::write(const Tag& tag) {
    m_tag = tag;
    m_write(tag);
    showTag(m_tag);
}

void TagDetailEditor::rename(const QString& text) {
    const Tag renamed = TagDetailModel::renaming(m_tag, text.toStdString());
    // The check runs on each edit against the list m_tags() returns at that moment. On refusal
    // m_tag keeps the stored name, so a later colour or icon change cannot carry the refused name
    // to the caller.
    if (const auto refusal = TagDetailModel::renameRefusal(m_tags(), renamed)) {
        m_nameRefused = true;
        m_nameError->setText(qs(*refusal));
        m_nameError->show();
        return;
    }
    // The flag has to be down before write(): with m_tag already renamed, showTag() would see no
    // outside rename and, still finding a refusal, leave the error line up.
    clearNameError();
    write(renamed);
}

void TagDetailEditor::clearNameError() {
    m_nameRefused = false;
    m_nameError->clear();
    m_nameError->hide();
}

void TagDetailEditor::showTag(const Tag& tag) {
    // Compared before m_tag is overwritten, or the difference would be lost.
    const bool renamedElsewhere = tag.name != m_tag.name;
    m_tag = tag;
    // A refused name stays in the field while the stored name is the one it was refused against.
    if (renamedElsewhere || !m_nameRefused) {
        clearNameError();
        // Setting equal text would still move the cursor to the end while someone types.
        if (m_name->text().toStdString() != tag.name) {
            m_name->setText(qs(tag.name));
        }
    }
    const auto& modes = m_model.modes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i] == m_model.iconMode() && m_style->currentIndex() != static_cast<int>(i)) {
            const QSignalBlocker blocker(m_style);
            m_style->setCurrentIndex(static_cast<int>(i));
        }
    }
    if (m_color->selection() != tag.color) {
        m_color->setSelection(tag.color);
    }
    refreshIconRow();
}

void TagDetailEditor::refreshIconRow() {
    switch (m_model.iconMode()) {
    case Mode::automatic: {
        m_iconRows->setCurrentIndex(0);
        QWidget* slot = m_preview;
        replaceIn(m_previewRow, slot, badgeRow(TagDetailModel::previewTag(m_tag), this));
        m_preview = slot;
        break;
    }
    case Mode::letter: {
        m_iconRows->setCurrentIndex(1);
        const QString letters = qs(TagDetailModel::letterField(m_tag));
        if (m_letters->text() != letters) {
            m_letters->setText(letters);
        }
        break;
    }
    case Mode::symbol: {
        m_iconRows->setCurrentIndex(2);
        // A tag without a symbol of its own is shown with bookmark; nothing is written until a
        // symbol is chosen.
        const SymbolSetting chosen = m_tag.icon.symbolSetting().value_or(SymbolSetting::bookmark);
        auto* field = new SymbolPickerField(chosen, qColorOf(m_tag.color), badgeRow(m_tag, nullptr),
                                            this);
        field->setObjectName(QStringLiteral("tagSymbol"));
        connect(field, &SymbolPickerField::symbolChosen, this, [this](SymbolSetting symbol) {
            write(TagDetailModel::choosingSymbol(m_tag, symbol));
        });
        QWidget* slot = m_symbol;
        replaceIn(m_symbolRow, slot, field);
        m_symbol = field;
        break;
    }
    }
}

void TagDetailEditor::leave() {
    if (m_nameRefused) {
        clearNameError();
        m_name->setText(qs(m_tag.name));
    }
    // An empty result means there is nothing more to store. The write goes straight to m_write,
    // without the redraw that write() does.
    if (const auto changed = TagDetailModel::onDisappear(m_tag)) {
        m_tag = *changed;
        m_write(m_tag);
    }
}

} // namespace tallyfern::ui
