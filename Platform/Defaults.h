#pragma once

// The user's defaults: small named values kept outside documents (view preferences, the last
// document, caches' settings). The application stores them in QSettings under the same keys;
// tests use MemoryDefaults. Values are text; readers treat unreadable text as absent.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tallyfern {

class Defaults {
public:
    virtual ~Defaults() = default;
    [[nodiscard]] virtual std::optional<std::string> string(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;

    [[nodiscard]] std::optional<bool> boolean(const std::string& key) const {
        const auto text = string(key);
        if (text == "true" || text == "1") {
            return true;
        }
        if (text == "false" || text == "0") {
            return false;
        }
        return std::nullopt;
    }
    void setBoolean(const std::string& key, bool value) { setString(key, value ? "true" : "false"); }
};

class MemoryDefaults final : public Defaults {
public:
    [[nodiscard]] std::optional<std::string> string(const std::string& key) const override {
        std::lock_guard lock(m_mutex);
        const auto found = m_values.find(key);
        return found == m_values.end() ? std::nullopt : std::optional(found->second);
    }
    void setString(const std::string& key, const std::string& value) override {
        std::lock_guard lock(m_mutex);
        m_values[key] = value;
    }
    void remove(const std::string& key) override {
        std::lock_guard lock(m_mutex);
        m_values.erase(key);
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

} // namespace tallyfern
