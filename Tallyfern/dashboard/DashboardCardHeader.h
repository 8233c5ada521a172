#pragma once

// The header line of a dashboard card: a symbol and a one-line title (elided when the card is
// narrow) in the caption size and the secondary colour, and an optional accessory at the trailing
// end. The grid's cards use it, and so do widgets that lay out their own card.

#include <QWidget>

#include <string>

class QLabel;

namespace tallyfern::ui {

class DashboardCardHeader final : public QWidget {
    Q_OBJECT
public:
    // `accessory` (may be null) is taken over by the header.
    DashboardCardHeader(const QString& title, const std::string& iconName,
                        QWidget* accessory = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title, const std::string& iconName);
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] QLabel* titleLabel() const { return m_label; }
    // Room kept free at the trailing end, for a control laid over the card there.
    void setTrailingRoom(int room);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QString m_title;
    std::string m_iconName;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_accessory = nullptr;
};

} // namespace tallyfern::ui
