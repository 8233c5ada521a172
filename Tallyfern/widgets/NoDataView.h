#pragma once

// The quiet empty state of a widget: a faint symbol above a short hint ("No data" without one).
// It sets no frame of its own; the widget that shows it places it.

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tallyfern::ui {

class NoDataView : public QWidget {
    Q_OBJECT
public:
    NoDataView(const std::string& iconName, const std::optional<std::string>& hint,
               QWidget* parent = nullptr);

    [[nodiscard]] QString hintText() const;
    [[nodiscard]] const std::string& iconName() const { return m_iconName; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    std::string m_iconName;
    QLabel* m_symbol = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace tallyfern::ui
