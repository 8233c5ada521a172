#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/ComponentGallery.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

class ComponentGalleryTest : public QObject {
    Q_OBJECT
private slots:
    void rendersEveryComponent();
};

// Renders the gallery; with TALLYFERN_SCREENSHOT_DIR set it is also written there as
// "components.png" (the screenshot script sets it).
void ComponentGalleryTest::rendersEveryComponent() {
    tallyfern::ui::ComponentGallery gallery;
    gallery.resize(gallery.sizeHint().expandedTo(QSize(1500, 900)));
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    const QImage image = gallery.grab().toImage();
    QVERIFY(!image.isNull());
    // Every symbol the components drew resolved to an embedded icon.
    QCOMPARE(tallyfern::ui::unresolvedSymbolNames(), std::set<std::string>());
    const QString folder = qEnvironmentVariable("TALLYFERN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(image.save(QDir(folder).filePath("components.png")));
    }
}

TALLYFERN_WIDGET_TEST(ComponentGalleryTest)
#include "ComponentGalleryTest.moc"
