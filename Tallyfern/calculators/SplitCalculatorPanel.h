#pragma once

// The floating "Split" panel of a document window: a tool window above its document window that
// holds one split calculator. Built on the first toggle with the document's scenario id and
// currency at that moment; hiding it (the toggle or its close button) keeps it and the
// calculator's state for the next showing. It lives as long as its window.

#include <QWidget>

namespace tallyfern::ui {

class DocumentContext;
class SplitCalculatorView;

class SplitCalculatorPanel final : public QWidget {
    Q_OBJECT

public:
    // The window's panel, built on first use.
    [[nodiscard]] static SplitCalculatorPanel& of(DocumentContext& context);
    // Hides a visible panel, otherwise shows it where it was left.
    static void toggle(DocumentContext& context);

    [[nodiscard]] SplitCalculatorView& calculatorView() const { return *m_view; }

private:
    explicit SplitCalculatorPanel(DocumentContext& context);
    void placeBesideWindow(const QWidget* window);

    SplitCalculatorView* m_view;
    bool m_placed = false;
};

} // namespace tallyfern::ui
