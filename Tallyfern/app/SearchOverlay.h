#pragma once

// The window's item search, laid over the whole window on a dimmed backdrop: a field near the
// top and, from two characters on, the matching items or "No results". Arrow keys move the
// selection, Return or a click chooses, Escape or a click on the backdrop closes.

#include "Tallyfern/app/logic/SearchOverlayModel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QFrame;

namespace tallyfern::ui {

class SearchOverlay final : public QWidget {
    Q_OBJECT
public:
    using SelectHandler = std::function<void(const Item&)>;

    SearchOverlay(const ScenarioStore& store, QWidget* host);

    // Shows the overlay with an empty field that has the focus.
    void present();
    void dismiss();
    void setSelectHandler(SelectHandler handler) { m_onSelect = std::move(handler); }

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QListView* list() const { return m_list; }
    [[nodiscard]] QLabel* noResultsLabel() const { return m_noResults; }
    [[nodiscard]] const SearchOverlayModel& model() const { return m_model; }

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void queryChanged(const QString& text);
    void showResults();
    void showSelection();
    void choose(const Item& item);
    void place();

    const ScenarioStore& m_store;
    SearchOverlayModel m_model;
    SelectHandler m_onSelect;
    QFrame* m_panel = nullptr;
    QLineEdit* m_field = nullptr;
    QFrame* m_divider = nullptr;
    QListView* m_list = nullptr;
    class ResultRows;
    ResultRows* m_rows = nullptr;
    QLabel* m_noResults = nullptr;
};

} // namespace tallyfern::ui
