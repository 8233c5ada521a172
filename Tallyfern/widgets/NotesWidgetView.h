#pragma once

// The notes widget: a sticky note written in place on its card. Reading shows the note with its
// inline formatting and its web and mail addresses as links (only http, https and mailto open);
// the pencil turns the card into a plain editor, and leaving the editor stores the note through
// the host.

#include "Tallyfern/widgets/WidgetViewKit.h"

#include <cstdint>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;

namespace tallyfern::ui {

class NotesWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    NotesWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    ~NotesWidgetView() override;
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;
    void setHeaderTrailingRoom(int room) override;

    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] QToolButton* editButton() const { return m_editButton; }
    [[nodiscard]] QPlainTextEdit* editor() const { return m_editor; }
    [[nodiscard]] QLabel* reading() const { return m_reading; }
    [[nodiscard]] QLabel* title() const { return m_title; }
    // The pencil or the check mark, as a click on it.
    void toggleEditing();
    // Opens a link of the note, as a click on it does; only web and mail links open.
    bool openLink(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void render();
    void refreshEditButton();

    DashboardWidget m_widget;
    WidgetScopeData::UpdateWidgetNotes m_updateNotes;
    QString m_text;
    bool m_editing = false;
    bool m_loaded = false;
    QHBoxLayout* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_editButton = nullptr;
    QStackedLayout* m_modes = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_reading = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    std::uint64_t m_guardListener = 0;
};

} // namespace tallyfern::ui
