#pragma once

// The user's defaults in QSettings, under the keys the program uses everywhere. Tells of every
// change so that open windows redraw what depends on a preference.

#include "Platform/Defaults.h"

#include <QObject>
#include <QSettings>

#include <memory>

namespace tallyfern::ui {

class SettingsDefaults final : public QObject, public Defaults {
    Q_OBJECT
public:
    // The application's settings; tests pass a settings file of their own.
    explicit SettingsDefaults(std::unique_ptr<QSettings> settings = nullptr);
    ~SettingsDefaults() override;

    [[nodiscard]] std::optional<std::string> string(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

    // A list kept as one value (the recent documents).
    [[nodiscard]] QStringList stringList(const QString& key) const;
    void setStringList(const QString& key, const QStringList& values);

signals:
    void changed(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tallyfern::ui
