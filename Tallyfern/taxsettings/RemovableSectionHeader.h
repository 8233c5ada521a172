#pragma once

// The header of an optional section of the custom tax form: its title with an information button
// and, at the trailing edge, a trash button that removes the section. A section holding data asks
// "Remove <title>?" first; an empty one goes at once.

#include <QWidget>

#include <functional>

class QToolButton;

namespace tallyfern::ui {

class DeleteConfirmPopover;

class RemovableSectionHeader final : public QWidget {
    Q_OBJECT
public:
    RemovableSectionHeader(const QString& title, const QString& hint, std::function<bool()> hasData,
                           std::function<void()> onRemove, QWidget* parent = nullptr);

    [[nodiscard]] QToolButton* removeButton() const { return m_remove; }
    [[nodiscard]] DeleteConfirmPopover* confirm() const { return m_confirm; }

private:
    std::function<bool()> m_hasData;
    std::function<void()> m_onRemove;
    QToolButton* m_remove;
    DeleteConfirmPopover* m_confirm;
};

} // namespace tallyfern::ui
