#pragma once

// The editor of one tag: its name, its icon (automatic, letters or a symbol, as the tag's kind
// allows) with a preview badge, and its colour. Every change hands the whole changed tag to the
// caller at once; leaving gives an automatic expense or stock category tag the symbol its name
// suggests. The editor follows the stored tag in place without disturbing the field being typed
// in. A name another tag of the kind already has (ignoring letter case) is not handed on: the field
// keeps the typed text with a line saying why until the name is free or the editor is left, which
// puts the stored name back.

#include "Tallyfern/settings/logic/TagDetailModel.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace tallyfern::ui {

class ColorPickerField;
class SegmentedControl;
class SymbolPickerField;

class TagDetailEditor final : public QWidget {
    Q_OBJECT
public:
    using Write = std::function<void(const Tag&)>;
    // The stored tags, which a new name is checked against.
    using Tags = std::function<const std::vector<Tag>&()>;

    TagDetailEditor(const Tag& tag, Write write, Tags tags, QWidget* parent = nullptr);

    // The stored tag changed (also by this editor's own writes).
    void showTag(const Tag& tag);
    // The editor goes off screen: the last write it makes.
    void leave();

    [[nodiscard]] const Tag& tag() const { return m_tag; }
    [[nodiscard]] const TagDetailModel& model() const { return m_model; }
    [[nodiscard]] QLineEdit* nameField() const { return m_name; }
    // Why the typed name is not stored; hidden while it is.
    [[nodiscard]] QLabel* nameError() const { return m_nameError; }
    [[nodiscard]] SegmentedControl* styleSegments() const { return m_style; }
    [[nodiscard]] QLineEdit* letterField() const { return m_letters; }
    [[nodiscard]] SymbolPickerField* symbolField() const { return m_symbol; }
    [[nodiscard]] ColorPickerField* colorField() const { return m_color; }
    void chooseMode(TagDetailModel::IconMode mode);

private:
    void write(const Tag& tag);
    void rename(const QString& text);
    void clearNameError();
    void refreshIconRow();

    Tag m_tag;
    Write m_write;
    Tags m_tags;
    TagDetailModel m_model;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    bool m_nameRefused = false; // the field holds a name that was not stored
    SegmentedControl* m_style = nullptr;
    QStackedWidget* m_iconRows = nullptr;
    QHBoxLayout* m_previewRow = nullptr;
    QWidget* m_preview = nullptr;
    QLineEdit* m_letters = nullptr;
    QHBoxLayout* m_symbolRow = nullptr;
    SymbolPickerField* m_symbol = nullptr;
    ColorPickerField* m_color = nullptr;
};

} // namespace tallyfern::ui
