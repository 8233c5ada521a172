/*
 * Runs the favicon cache against a small HTTP server on loopback that counts requests per domain,
 * so a test can check how often the network was asked as well as what came back. A lookup queues
 * its download on a ManualExecutor, and nothing is fetched until runAll(), which lets a test look
 * at the state before and after the answer. Each cache gets a Favicons folder inside a temporary
 * directory, where a later cache finds the saved icons again. The service, folder and executor are
 * declared before the cache that uses them, so they outlive it.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/Item.h"
#include "Platform/Executor.h"
#include "Quotes/HttpClient.h"
#include "Tallyfern/components/FaviconCache.h"
#include "Tallyfern/components/ItemIcon.h"
#include "Tallyfern/components/logic/FaviconDomain.h"

#include <httplib.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace tallyfern;
using namespace tallyfern::ui;

namespace {

// Encodes a square of one colour as PNG in memory. One colour compresses well, so even 2000 by
// 2000 pixels, four million in all, make a small file; that lets a test exceed the pixel limit
// without a large body.
std::string pngBytes(int side, QColor color) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A favicon service on loopback: answers a PNG for known domains, counts the requests per domain.
class FakeFaviconService {
public:
    // The order matters: the handler is registered and the port bound before the thread starts to
    // listen. Binding to any free port avoids clashes with other programs, and address() can use
    // m_port as soon as the constructor returns.
    FakeFaviconService() {
        m_server.Get("/s2/favicons",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         const std::string domain = request.get_param_value("domain");
                         {
                             // Handlers run on the server's threads while the test reads the
                             // counts, so the map is touched only under the lock. Counting comes
                             // before the answer is chosen, so requests that end in a failure
                             // count too.
                             std::lock_guard lock(m_mutex);
                             ++m_requests[domain];
                         }
                         if (domain == "huge.example") {
                             // 300 * 1024 is 307,200 bytes, above the 256 KiB (262,144 bytes)
                             // named in the test row.
                             response.set_content(std::string(300 * 1024, 'x'), "image/png");
                         } else if (domain == "notimage.example") {
                             response.set_content("<html>nope</html>", "text/html");
                         } else if (domain == "vast.example") {
                             response.set_content(pngBytes(2000, Qt::red), "image/png");
                         } else if (domain == "missing.example") {
                             response.status = 404;
                         } else {
                             response.set_content(pngBytes(16, Qt::blue), "image/png");
                         }
                     });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server that has begun listening.
        while (!m_server.is_running()) {
            std::this_thread::yield();
        }
    }
    // stop() makes listen_after_bind return, so that join() can finish. Destroying a thread that
    // is still joinable would end the program.
    ~FakeFaviconService() {
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] std::string address() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/s2/favicons";
    }
    [[nodiscard]] int requests(const std::string& domain) const {
        std::lock_guard lock(m_mutex);
        // A domain that was never requested counts as 0. operator[] would insert it, and cannot be
        // used in a const method.
        const auto found = m_requests.find(domain);
        return found == m_requests.end() ? 0 : found->second;
    }
    [[nodiscard]] int totalRequests() const {
        std::lock_guard lock(m_mutex);
        int total = 0;
        for (const auto& [domain, count] : m_requests) {
            total += count;
        }
        return total;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Mutable because the const counting methods must lock it too.
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_requests;
};

// The fake service speaks plain HTTP, so the loopback exception has to be switched on. The
// five-second limits keep a stuck request from hanging the test.
FaviconServiceConfig loopbackConfig(const FakeFaviconService& service) {
    FaviconServiceConfig config;
    config.serviceAddress = service.address();
    config.allowLoopbackHttp = true;
    config.limits.connectTimeout = std::chrono::seconds(5);
    config.limits.totalTimeout = std::chrono::seconds(5);
    return config;
}

} // namespace

class FaviconCacheTest : public QObject {
    Q_OBJECT

private slots:
    void oneDownloadPerDomainThenFromDisk();
    void failedDomainIsNotAskedAgain_data();
    void failedDomainIsNotAskedAgain();
    void unsafeNamesFetchAndWriteNothing_data();
    void unsafeNamesFetchAndWriteNothing();
    void programRefusesPlainHttp();
    void itemIconTurnsIntoTheFavicon();
    void nonImageFilesInTheFolderAreSkipped();
};

void FaviconCacheTest::oneDownloadPerDomainThenFromDisk() {
    FakeFaviconService service;
    QTemporaryDir folder;
    ManualExecutor executor;
    {
        // This cache lives in its own scope, so it is gone before the second one opens the same
        // folder.
        FaviconCache cache(loopbackConfig(service), executor,
                           folder.filePath("Favicons").toStdString());
        QSignalSpy changed(&cache, &FaviconCache::iconsChanged);
        // A first lookup returns nothing and queues the download; the image is there only after
        // runAll().
        QVERIFY(!cache.image("netflix.com"));
        QVERIFY(!cache.image("NETFLIX.com")); // the same host, already in flight
        QVERIFY(!cache.image("spotify.com"));
        executor.runAll();
        QCOMPARE(service.requests("netflix.com"), 1);
        QCOMPARE(service.requests("spotify.com"), 1);
        // Three lookups led to two downloads, and the signal came once for each icon that arrived.
        QCOMPARE(changed.count(), 2);
        const auto icon = cache.image("netflix.com");
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(16, 16));
        QVERIFY(QFile::exists(folder.filePath("Favicons/netflix.com.png")));
        executor.runAll();
        QCOMPARE(service.requests("netflix.com"), 1);
    }
    // A restart reads the folder and asks the service for nothing.
    FaviconCache restarted(loopbackConfig(service), executor,
                           folder.filePath("Favicons").toStdString());
    QVERIFY(restarted.holds("netflix.com"));
    QVERIFY(restarted.image("netflix.com"));
    // An empty queue right after the lookup shows that the image came from the folder. The total
    // of 2 is the first cache's downloads, one for each domain.
    QCOMPARE(executor.pendingBackground(), 0u);
    QCOMPARE(service.totalRequests(), 2);
}

void FaviconCacheTest::failedDomainIsNotAskedAgain_data() {
    QTest::addColumn<QString>("domain");
    QTest::newRow("not found") << "missing.example";
    QTest::newRow("body over 256 KiB") << "huge.example";
    QTest::newRow("body is no image") << "notimage.example";
    QTest::newRow("image over the pixel limit") << "vast.example";
}

void FaviconCacheTest::failedDomainIsNotAskedAgain() {
    QFETCH(QString, domain);
    FakeFaviconService service;
    QTemporaryDir folder;
    ManualExecutor executor;
    FaviconCache cache(loopbackConfig(service), executor,
                       folder.filePath("Favicons").toStdString());
    QVERIFY(!cache.image(domain.toStdString()));
    executor.runAll();
    QVERIFY(!cache.image(domain.toStdString()));
    executor.runAll();
    QCOMPARE(service.requests(domain.toStdString()), 1);
    QVERIFY(!cache.holds(domain.toStdString()));
    // A failed domain is still listed as in flight, so the set covers domains already asked about
    // and not just downloads under way.
    QVERIFY(cache.inflight().contains(domain));
    QVERIFY(!QDir(folder.filePath("Favicons")).exists() ||
            QDir(folder.filePath("Favicons")).isEmpty());
}

// Passed on as they are, these names would change the meaning of an address or a path: "&" starts
// another query parameter, "#" a fragment, and "../" climbs out of the folder. The last row is a
// plain host name without a dot.
void FaviconCacheTest::unsafeNamesFetchAndWriteNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("path climbing") << "../../x.y";
    QTest::newRow("query separator") << "a&b.com";
    QTest::newRow("fragment") << "a#b.com";
    QTest::newRow("path separator") << "x/y.com";
    QTest::newRow("no dot") << "localhost";
}

void FaviconCacheTest::unsafeNamesFetchAndWriteNothing() {
    QFETCH(QString, name);
    FakeFaviconService service;
    QTemporaryDir folder;
    ManualExecutor executor;
    FaviconCache cache(loopbackConfig(service), executor,
                       folder.filePath("Favicons").toStdString());
    // Both the domain an item's name gives and the name used directly as a domain.
    const auto domain = faviconDomain(name.toStdString());
    // When faviconDomain gives no domain, value_or falls back to the raw name, so the cache is
    // asked either way.
    QVERIFY(!cache.image(domain.value_or(name.toStdString())));
    QVERIFY(!cache.image(name.toStdString()));
    // Checked before runAll(), because an empty queue afterwards would prove nothing.
    QCOMPARE(executor.pendingBackground(), 0u);
    executor.runAll();
    QCOMPARE(service.totalRequests(), 0);
    QVERIFY(!QDir(folder.filePath("Favicons")).exists());
    // The temporary directory itself must be empty as well, so nothing was written beside the
    // Favicons folder.
    QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Calls fetchFaviconBody directly, without cache or executor, so its result is there on return.
// Only allowLoopbackHttp differs between the first two calls, so that flag alone decides between
// refusal and success.
void FaviconCacheTest::programRefusesPlainHttp() {
    FakeFaviconService service;
    FaviconServiceConfig config = loopbackConfig(service);
    config.allowLoopbackHttp = false;
    const HttpClient client(config.limits);
    QVERIFY(!fetchFaviconBody(client, config, "netflix.com"));
    QCOMPARE(service.totalRequests(), 0);
    config.allowLoopbackHttp = true;
    QVERIFY(fetchFaviconBody(client, config, "netflix.com"));
    // An unchecked host is refused before any request.
    QVERIFY(!fetchFaviconBody(client, config, "a&b.com"));
    // Of the three calls only the second reached the server.
    QCOMPARE(service.totalRequests(), 1);
}

void FaviconCacheTest::itemIconTurnsIntoTheFavicon() {
    FakeFaviconService service;
    QTemporaryDir folder;
    ManualExecutor executor;
    FaviconCache cache(loopbackConfig(service), executor,
                       folder.filePath("Favicons").toStdString());
    // No favicon is held yet, so the widget starts as an empty space, and building it queues the
    // download of netflix.com.
    ItemIcon icon(Item::make("f", "Netflix", ItemSubtype::expense), &cache, true);
    QCOMPARE(icon.choice().kind, ItemIconChoice::Kind::space);
    QVERIFY(!cache.hasIcon({Item::make("f", "Netflix", ItemSubtype::expense)}));
    executor.runAll();
    // The test does not touch the widget in between: it changes its choice by itself once the
    // download has arrived.
    QCOMPARE(icon.choice().kind, ItemIconChoice::Kind::favicon);
    QCOMPARE(icon.choice().value, std::string("netflix.com"));
    QVERIFY(cache.hasIcon({Item::make("f", "Netflix", ItemSubtype::expense)}));
    // With false no blank space is kept for a missing icon, so a pixmap that is not null must be a
    // real icon.
    QVERIFY(!itemIconPixmap(Item::make("f", "Netflix", ItemSubtype::expense), &cache, false,
                            icon.palette())
                 .isNull());
}

// The files are written before the cache is built, as if an earlier run had left them. What counts
// is the content: text named .png is skipped, while PNG data named .ico is taken as the icon of
// other.com.
void FaviconCacheTest::nonImageFilesInTheFolderAreSkipped() {
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("Favicons"));
    QFile text(folder.filePath("Favicons/broken.com.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    // Closing flushes the buffered bytes; until then the cache could find an empty file.
    text.close();
    QFile other(folder.filePath("Favicons/other.com.ico"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(QByteArray::fromStdString(pngBytes(8, Qt::green)));
    other.close();
    ManualExecutor executor;
    FaviconCache cache(FaviconServiceConfig{}, executor, folder.filePath("Favicons").toStdString());
    QVERIFY(!cache.holds("broken.com"));
    QVERIFY(cache.holds("other.com"));
}

TALLYFERN_WIDGET_TEST(FaviconCacheTest)
#include "FaviconCacheTest.moc"
