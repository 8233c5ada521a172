#pragma once

// A choice of one among a few, shown as one segmented control: the segments joined into one
// rounded shape, the chosen one filled with the selection colour so the choice reads at a glance.
// Every screen that offers such a choice uses this control, so they all look and behave alike.
// A click chooses a segment; while the control has focus the arrow keys move the choice.
// `activated` tells of a choice the user made, `currentChanged` of any change of the choice.

#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace tallyfern::ui {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);
    // Segments with these captions, in order from the leading edge, and the first one chosen.
    explicit SegmentedControl(const QStringList& captions, QWidget* parent = nullptr);

    // Adds a segment at the trailing end and returns its button (to name it, or to click it in a
    // test). The first segment added becomes the choice.
    QAbstractButton* addSegment(const QString& caption);
    [[nodiscard]] int count() const { return static_cast<int>(m_segments.size()); }
    [[nodiscard]] QAbstractButton* segment(int index) const;
    [[nodiscard]] QString caption(int index) const;

    [[nodiscard]] int currentIndex() const { return m_current; }
    // Chooses a segment (none for an index outside the segments) without telling `activated`.
    void setCurrentIndex(int index);
    // The control has the focus and shows its ring, because the user came to it by keyboard.
    [[nodiscard]] bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

signals:
    void currentChanged(int index);
    void activated(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose(int index, bool byUser);
    void restyle();

    QHBoxLayout* m_layout;
    std::vector<QAbstractButton*> m_segments;
    int m_current = -1;
    bool m_keyboardFocus = false;
};

} // namespace tallyfern::ui
