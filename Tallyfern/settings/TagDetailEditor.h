#pragma once

// The editor of one tag: its name, its icon (automatic, letters or a symbol, as the tag's kind
// allows) with a preview badge, and its colour. Every change hands the whole changed tag to the
// caller at once; leaving gives an automatic expense or stock category tag the symbol its name
// suggests. The editor follows the stored tag in place without disturbing the field being typed
// in.

#include "Tallyfern/settings/logic/TagDetailModel.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace tallyfern::ui {

class ColorPickerField;
class SymbolPickerField;

class TagDetailEditor final : public QWidget {
    Q_OBJECT
public:
    using Write = std::function<void(const Tag&)>;

    TagDetailEditor(const Tag& tag, Write write, QWidget* parent = nullptr);

    // The stored tag changed (also by this editor's own writes).
    void showTag(const Tag& tag);
    // The editor goes off screen: the last write it makes.
    void leave();

    [[nodiscard]] const Tag& tag() const { return m_tag; }
    [[nodiscard]] const TagDetailModel& model() const { return m_model; }
    [[nodiscard]] QLineEdit* nameField() const { return m_name; }
    [[nodiscard]] QTabBar* styleSegments() const { return m_style; }
    [[nodiscard]] QLineEdit* letterField() const { return m_letters; }
    [[nodiscard]] SymbolPickerField* symbolField() const { return m_symbol; }
    [[nodiscard]] ColorPickerField* colorField() const { return m_color; }
    void chooseMode(TagDetailModel::IconMode mode);

private:
    void write(const Tag& tag);
    void refreshIconRow();

    Tag m_tag;
    Write m_write;
    TagDetailModel m_model;
    QLineEdit* m_name = nullptr;
    QTabBar* m_style = nullptr;
    QStackedWidget* m_iconRows = nullptr;
    QHBoxLayout* m_previewRow = nullptr;
    QWidget* m_preview = nullptr;
    QLineEdit* m_letters = nullptr;
    QHBoxLayout* m_symbolRow = nullptr;
    SymbolPickerField* m_symbol = nullptr;
    ColorPickerField* m_color = nullptr;
};

} // namespace tallyfern::ui
