#pragma once

// One page that shows every shared component in its main states, for the screenshot of the
// components and for looking at them while they are built.

#include <QWidget>

#include <memory>

namespace tallyfern {
class FakeClock;
class ManualTimerScheduler;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class ComponentGallery : public QWidget {
    Q_OBJECT
public:
    explicit ComponentGallery(QWidget* parent = nullptr);
    ~ComponentGallery() override;

private:
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualTimerScheduler> m_scheduler;
    std::shared_ptr<ScenarioStore> m_store;
};

} // namespace tallyfern::ui
