#pragma once

// The frame every sheet shares: a title row in the heading style, the sheet's content, and its
// buttons in a QDialogButtonBox, so that their order and the default button follow the platform.
// A destructive button ("Delete Folder") stands apart on the leading side. The sheet opens as
// high as its content needs, never below its own minimum size nor above its window.
//
// A sheet derives from SheetFrame, fills contentLayout() and adds its buttons:
//
//     SheetFrame(QStringLiteral("Folder Settings"), "folder", ColorSetting::blue, {400, 450}, parent)
//     contentLayout()->addWidget(form);
//     QPushButton* save = addConfirmButton(QStringLiteral("Save"));
//     addCancelButton();

#include "Model/Records/ColorSetting.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QSize>

#include <string>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tallyfern::ui {

class SheetTitle;

class SheetFrame : public QDialog {
    Q_OBJECT

public:
    // The room between the sheet's edges and its title, content and buttons.
    static constexpr int kSideInset = 20;
    static constexpr int kBottomInset = 14;
    // Where a sheet hangs in its window: below the window's toolbar, clear of its bottom edge
    // and of its sides. A sheet is never larger than the room these leave.
    static constexpr int kWindowTopMargin = 60;
    static constexpr int kWindowBottomMargin = 20;
    static constexpr int kWindowSideMargin = 20;

    SheetFrame(const QString& title, const std::string& symbol, ColorSetting color,
               QSize minimumSize, QWidget* parent = nullptr);

    // The title row; it follows the sheet's window title.
    [[nodiscard]] SheetTitle* titleRow() const { return m_title; }
    // The layout the content goes in, inset to line up with the title and the buttons. Content
    // that should reach the sheet's edges (a list, a tab bar) asks for no inset.
    [[nodiscard]] QVBoxLayout* contentLayout() const { return m_content; }
    void setContentInset(bool inset);
    [[nodiscard]] QDialogButtonBox* buttonBox() const { return m_buttons; }

    // The button that confirms the sheet: the default button, pressed by Return.
    QPushButton* addConfirmButton(const QString& text);
    // "Cancel" (or another text), closing the sheet without effect unless connected otherwise.
    QPushButton* addCancelButton(const QString& text = {});
    // A button that closes the sheet having done its work already ("Done").
    QPushButton* addDoneButton(const QString& text = {});
    // The way back to a sheet's previous step, at the leading end of the title row; hidden
    // until the sheet shows it.
    QPushButton* addBackButton();
    // A destructive button, set apart from the others on the leading side.
    QPushButton* addDestructiveButton(const QString& text);

    // Sizes the sheet to what its content asks for now (a scroll area counting all it holds),
    // never below its minimum size and never beyond the room its window leaves it, where the
    // content scrolls instead. A sheet calls it after it changes its content (a new step).
    void fitToContent();
    // The largest size the sheet may take in its window (or on its screen without one).
    [[nodiscard]] QSize roomInWindow() const;

    // A sheet first shows sized to its content.
    void setVisible(bool visible) override;

private:
    SheetTitle* m_title;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttonRow;
    QDialogButtonBox* m_buttons;
    QPushButton* m_destructive = nullptr;
    bool m_fitted = false;
};

} // namespace tallyfern::ui
