#pragma once

// The application's one cache of institution icons, by checked web host. It holds the icons in
// memory, keeps every downloaded icon as "<host>.png" in its folder (the "Favicons" folder under
// the user's caches folder in the program), reads that folder when it is made, and downloads a
// missing icon from the favicon service on the executor's background side.
//
// Policies:
// - A domain is used only in its checked form (faviconHost): a name that is no valid host name
//   fetches nothing and writes nothing.
// - At most one download per host at a time; a host whose download failed is not asked for again
//   while the program runs. Files in the folder are never refreshed or removed.
// - A body is kept only when it decodes as an image of at most the configured pixel count; the
//   file is written atomically before the icon is shown.
// - Main thread only; downloads wait on the executor's background side and come back through
//   postToMain. Destroying the cache drops downloads still under way.

#include "Tallyfern/components/logic/FaviconFetch.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {
class Defaults;
class Executor;
class HttpClient;
struct Item;
} // namespace tallyfern

namespace tallyfern::ui {

class FaviconCache final : public QObject {
    Q_OBJECT

public:
    FaviconCache(FaviconServiceConfig config, Executor& executor, std::filesystem::path folder,
                 QObject* parent = nullptr);
    ~FaviconCache() override;

    // The program's cache: the "Favicons" folder under the user's caches folder, https only, the
    // service address from the user defaults.
    [[nodiscard]] static std::unique_ptr<FaviconCache>
    makeForApplication(const Defaults& defaults, Executor& executor, QObject* parent = nullptr);

    // The icon of a domain when held; otherwise starts its download (unless one is under way or
    // failed) and answers nothing. Never waits.
    [[nodiscard]] std::optional<QImage> image(const std::string& domain);
    // Whether the icon of a checked host is held; starts nothing.
    [[nodiscard]] bool holds(const std::string& host) const;
    // Whether any of the items shows an icon in a folder row (never starts a download).
    [[nodiscard]] bool hasIcon(const std::vector<Item>& items) const;

    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }
    // The hosts whose download is under way or failed.
    [[nodiscard]] QSet<QString> inflight() const { return m_inflight; }

signals:
    // An icon arrived; views that asked draw again.
    void iconsChanged();

private:
    void loadFromDisk();
    void startDownload(const std::string& host);
    void finishDownload(const std::string& host, const std::optional<std::string>& body);
    [[nodiscard]] std::optional<QImage> decode(const QByteArray& bytes) const;
    [[nodiscard]] bool writeFile(const std::string& host, const std::string& body) const;

    FaviconServiceConfig m_config;
    Executor& m_executor;
    std::filesystem::path m_folder;
    std::shared_ptr<HttpClient> m_client;
    // Background work holds it weakly and drops its result once the cache is gone.
    std::shared_ptr<FaviconCache*> m_self;
    QHash<QString, QImage> m_images;
    QSet<QString> m_inflight;
};

} // namespace tallyfern::ui
