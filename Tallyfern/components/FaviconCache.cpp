/*
 * Keeps decoded icons in memory by host, filled from a folder at construction and from the network
 * on demand. image() answers at once: it returns a known icon, or starts a background download for
 * an unknown host and gives nothing. The body comes back to the main thread, where finishDownload
 * decodes it, writes it to disk, stores it and emits iconsChanged, so that a view can ask again.
 * No lock guards m_images and m_inflight, so image() belongs on the main thread as well.
 */
#include "Tallyfern/components/FaviconCache.h"

#include "Model/Records/Item.h"
#include "Platform/Executor.h"
#include "Quotes/HttpClient.h"
#include "Tallyfern/components/logic/FaviconDomain.h"
#include "Tallyfern/components/logic/ItemIconModel.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace tallyfern::ui {
namespace {

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FaviconCache::FaviconCache(FaviconServiceConfig config, Executor& executor,
                           std::filesystem::path folder, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_executor(executor),
      m_folder(std::move(folder)), m_client(std::make_shared<HttpClient>(m_config.limits)),
      m_self(std::make_shared<FaviconCache*>(this)) {
    loadFromDisk();
}

FaviconCache::~FaviconCache() = default;

std::unique_ptr<FaviconCache>
FaviconCache::makeForApplication(const Defaults& defaults, Executor& executor, QObject* parent) {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const std::filesystem::path folder = std::filesystem::path(caches.toStdString()) / "Favicons";
    return std::make_unique<FaviconCache>(faviconServiceConfig(defaults), executor, folder, parent);
}

std::optional<QImage> FaviconCache::image(const std::string& domain) {
    const auto host = faviconHost(domain);
    if (!host) {
        return std::nullopt;
    }
    const QString key = qText(*host);
    if (const auto found = m_images.find(key); found != m_images.end()) {
        return found.value();
    }
    // The host is marked before its download starts, so repeated calls from repainting views do
    // not start another.
    if (!m_inflight.contains(key)) {
        m_inflight.insert(key);
        startDownload(*host);
    }
    return std::nullopt;
}

// Looks the host up exactly as given and, unlike image(), never starts a download.
bool FaviconCache::holds(const std::string& host) const {
    return m_images.contains(qText(host));
}

bool FaviconCache::hasIcon(const std::vector<Item>& items) const {
    return anyItemHasIcon(items, [this](const std::string& host) { return holds(host); });
}

void FaviconCache::loadFromDisk() {
    std::error_code error;
    // With the error code a folder that does not exist yet is reported instead of thrown, and the
    // cache starts empty.
    std::filesystem::directory_iterator entries(m_folder, error);
    if (error) {
        return;
    }
    for (const auto& entry : entries) {
        // Symlinks and anything but plain files are passed over.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) {
            continue;
        }
        QFile file(qText(entry.path().string()));
        // The size is checked before anything is read. When it cannot be found, file_size returns
        // the largest value of its type, so the file is passed over too.
        if (entry.file_size(error) > m_config.limits.maxBodyBytes ||
            !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        if (const auto decoded = decode(file.readAll())) {
            // stem() cuts off the last extension only: example.com.png is filed under example.com.
            // Names from faviconFileName must keep to this, or a stored icon is not found again
            // after a restart.
            m_images.insert(qText(entry.path().stem().string()), *decoded);
        }
    }
}

void FaviconCache::startDownload(const std::string& host) {
    // The task holds a weak pointer, which expires with the cache, so a download that ends later
    // is dropped. It shares the client and copies the settings, and so reads no member in the
    // background. The executor is held by reference and must outlive the task.
    std::weak_ptr<FaviconCache*> self = m_self;
    m_executor.runInBackground(
        [self, host, client = m_client, config = m_config, &executor = m_executor] {
            auto body = fetchFaviconBody(*client, config, host);
            executor.postToMain([self, host, body = std::move(body)] {
                if (const auto cache = self.lock()) {
                    (*cache)->finishDownload(host, body);
                }
            });
        });
}

void FaviconCache::finishDownload(const std::string& host, const std::optional<std::string>& body) {
    if (!body) {
        return; // stays in flight: not asked for again in this run
    }
    const auto decoded = decode(QByteArray::fromStdString(*body));
    // Decoding comes first, so that only readable images reach the disk. A failure in either step
    // leaves the host in m_inflight, and this cache does not ask for it again.
    if (!decoded || !writeFile(host, *body)) {
        return;
    }
    const QString key = qText(host);
    // Stored before the signal, so that a slot calling image() finds the icon.
    m_images.insert(key, *decoded);
    m_inflight.remove(key);
    emit iconsChanged();
}

std::optional<QImage> FaviconCache::decode(const QByteArray& bytes) const {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // size() takes the dimensions from the image's header, so a small file that declares a huge
    // picture is turned away before its pixels are allocated. The product is taken in long long:
    // 70000 by 70000 is 4,900,000,000, more than a 32-bit int holds.
    const QSize size = reader.size();
    // A format that cannot tell its size before decoding is refused rather than decoded blind.
    if (!size.isValid() || size.isEmpty() ||
        static_cast<long long>(size.width()) * size.height() > m_config.maxPixels) {
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

bool FaviconCache::writeFile(const std::string& host, const std::string& body) const {
    const QString folder = qText(m_folder.string());
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // QSaveFile writes to a temporary file that replaces the target only on commit, so a short or
    // failed write leaves no half-written icon for loadFromDisk to find.
    QSaveFile file(QDir(folder).filePath(qText(faviconFileName(host))));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto written = file.write(body.data(), static_cast<qint64>(body.size()));
    return written == static_cast<qint64>(body.size()) && file.commit();
}

} // namespace tallyfern::ui
