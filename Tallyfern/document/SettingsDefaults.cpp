/*
 * Reads and writes preferences through one QSettings object, converting between standard and Qt
 * strings. Each write or removal then emits changed() with its key.
 */
#include "Tallyfern/document/SettingsDefaults.h"

namespace tallyfern::ui {

SettingsDefaults::SettingsDefaults(std::unique_ptr<QSettings> settings)
    : m_settings(settings ? std::move(settings) : std::make_unique<QSettings>()) {}

SettingsDefaults::~SettingsDefaults() = default;

std::optional<std::string> SettingsDefaults::string(const std::string& key) const {
    const QVariant value = m_settings->value(QString::fromStdString(key));
    // A missing key yields an invalid QVariant and so nullopt, which keeps it distinct from a
    // stored empty text.
    if (!value.isValid() || !value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

void SettingsDefaults::setString(const std::string& key, const std::string& value) {
    const QString name = QString::fromStdString(key);
    m_settings->setValue(name, QString::fromStdString(value));
    // Emitted after the write, so a slot that reads the key back sees the new value. It also fires
    // when the value stays the same.
    emit changed(name);
}

void SettingsDefaults::remove(const std::string& key) {
    const QString name = QString::fromStdString(key);
    m_settings->remove(name);
    emit changed(name);
}

QStringList SettingsDefaults::stringList(const QString& key) const {
    return m_settings->value(key).toStringList();
}

void SettingsDefaults::setStringList(const QString& key, const QStringList& values) {
    m_settings->setValue(key, values);
    emit changed(key);
}

} // namespace tallyfern::ui
