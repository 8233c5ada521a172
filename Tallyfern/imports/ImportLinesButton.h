#pragma once

// A small button of the import lists that opens a popup listing lines of the file: a title, a
// divider, then one "Line N:" label and its text per entry. The skipped-lines label ("2 lines
// skipped" in orange), a row's information button and a row's error mark all use it.

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

class QFrame;

namespace tallyfern::ui {

class ImportLinesButton final : public QToolButton {
    Q_OBJECT

public:
    using Lines = std::vector<std::pair<std::size_t, std::string>>; // line number, text

    // `symbol` and `color` draw the button's icon; `text` may be empty (an icon alone).
    ImportLinesButton(const std::string& symbol, const QColor& color, const QString& text,
                      QString title, Lines lines, QWidget* parent = nullptr);
    ~ImportLinesButton() override;

    // The popup while it is open (tests look into it).
    [[nodiscard]] QFrame* popup() const { return m_popup; }

    // The same popup opened by something other than a button (a table row's icon), with its top
    // left corner at `at` (global); it deletes itself when closed. At most kShownLines lines are
    // listed, then how many more there are. A `note` stands under the title with an orange
    // question mark; the divider and the lines follow only when there are lines.
    static constexpr std::size_t kShownLines = 200;
    static QFrame* showPopup(QWidget* owner, QPoint at, const QString& title, const Lines& lines,
                             const QString& note = {});

private:
    void present();

    QString m_title;
    Lines m_lines;
    QPointer<QFrame> m_popup;
};

} // namespace tallyfern::ui
