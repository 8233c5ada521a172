#pragma once

// The hint, shown while the scenario has no tax profile, that tax options need one; once a
// profile exists it is hidden and takes no space. The owner calls refresh when the store changes.

#include <QFrame>

namespace tallyfern {
class ScenarioStore;
}

namespace tallyfern::ui {

class TaxStatusInfo : public QFrame {
    Q_OBJECT
public:
    explicit TaxStatusInfo(const ScenarioStore& store, QWidget* parent = nullptr);

    // Reads the scenario header again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ScenarioStore& m_store;
};

} // namespace tallyfern::ui
