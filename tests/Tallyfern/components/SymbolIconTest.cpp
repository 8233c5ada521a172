/*
 * Checks that symbol names lead to embedded icons that really paint, in the colour asked for.
 * Rendered pixmaps are turned into images and their pixels counted by coloredPixels(). The tests
 * share one piece of state, the record behind unresolvedSymbolNames(): the unknown-name test adds
 * an entry to it, and the sample document test reads it afterwards. Qt Test runs the slots in the
 * order they are declared, so that last check has to allow for the entry.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/app/logic/SampleDocument.h"
#include "Tallyfern/components/ItemIcon.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/components/logic/ItemIconModel.h"
#include "Tallyfern/components/logic/SymbolTable.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace tallyfern;
using namespace tallyfern::ui;

class SymbolIconTest : public QObject {
    Q_OBJECT

private slots:
    void everyTableRowDrawsAnEmbeddedIcon();
    void symbolsAreTintedWithTheirColour();
    void unknownNamesDrawNothingAndAreRecorded();
    void licenceIsKeptWithTheIcons();
    void sampleDocumentDrawsNoBlankSymbol();
};

namespace {

// Counts pixels whose red, green and blue match exactly, at any opacity above zero. Without the
// alpha condition a fully transparent pixel, which reads as 0,0,0, would count as black and make a
// blank image look drawn.
int coloredPixels(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 0 && pixel.red() == color.red() && pixel.green() == color.green() &&
                pixel.blue() == color.blue()) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

void SymbolIconTest::everyTableRowDrawsAnEmbeddedIcon() {
    for (const SymbolIconFiles& row : symbolIconTable()) {
        // A row stands for two names, the plain one and the one with ".fill" added, and both have
        // to resolve.
        for (const std::string& name : {std::string(row.name), std::string(row.name) + ".fill"}) {
            QVERIFY2(hasSymbolIcon(name), name.c_str());
            const QImage image = symbolPixmap(name, QSize(24, 24), Qt::black).toImage();
            // A name can resolve and still paint nothing, so at least one black pixel is required
            // as well.
            QVERIFY2(coloredPixels(image, Qt::black) > 0, name.c_str());
        }
    }
}

void SymbolIconTest::symbolsAreTintedWithTheirColour() {
    const QColor tint(0x34, 0xC7, 0x59);
    const QImage image = symbolPixmap("house.fill", QSize(32, 32), tint, 2.0).toImage();
    // The size asked for is in logical pixels: 32 at a device pixel ratio of 2.0 gives 64 device
    // pixels a side.
    QCOMPARE(image.size(), QSize(64, 64));
    // 200 of the 4096 pixels is about 5 percent, enough to rule out a few stray matches without
    // fixing the exact shape.
    QVERIFY(coloredPixels(image, tint) > 200);
    // Black left over would mean that the tint covered only part of the icon.
    QCOMPARE(coloredPixels(image, Qt::black), 0);
    const QIcon icon = symbolIcon("calendar", tint);
    QVERIFY(coloredPixels(icon.pixmap(QSize(20, 20)).toImage(), tint) > 0);
}

void SymbolIconTest::unknownNamesDrawNothingAndAreRecorded() {
    const QImage image = symbolPixmap("no.such.symbol", QSize(16, 16), Qt::black).toImage();
    QCOMPARE(coloredPixels(image, Qt::black), 0);
    QVERIFY(unresolvedSymbolNames().contains("no.such.symbol"));
}

void SymbolIconTest::licenceIsKeptWithTheIcons() {
    (void)hasSymbolIcon("house");
    // The ":/" path names a Qt resource built into the program, so this doesn't depend on the
    // working directory.
    QFile licence(":/symbols/LICENSE-bootstrap-icons");
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readAll().contains("License: MIT"));
}

// Every symbol the sample shows: folder and tag symbols, subtype icons and item keyword symbols.
void SymbolIconTest::sampleDocumentDrawsNoBlankSymbol() {
    // The store is reached through sample, so sample has to stay alive as long as the reference
    // below is used.
    const SampleScenario sample = makeSampleScenario(std::make_shared<FakeClock>());
    const ScenarioStore& store = *sample.store;
    std::vector<std::string> names;
    for (const Folder& folder : store.folders()) {
        names.emplace_back(sf(folder.symbol));
        names.push_back(sfFill(folder.symbol));
    }
    for (const Tag& tag : store.tags()) {
        const TagBadgeContent content = tagBadgeContent(tag.name, badgeIcon(tag));
        // Badges with another kind of content name no icon, so their text must not be looked up as
        // one.
        if (content.kind == TagBadgeContent::Kind::symbol) {
            names.push_back(content.text);
        }
    }
    int keywordIcons = 0;
    for (const Item& item : store.items()) {
        names.emplace_back(sf(icon(item.subtype)));
        // The callback answers false whatever it is asked, so no choice made here rests on a yes
        // from it.
        const ItemIconChoice choice = itemIconChoice(item.subtype, item.name, false,
                                                     [](const std::string&) { return false; });
        if (choice.kind == ItemIconChoice::Kind::symbol) {
            names.push_back(choice.value);
            ++keywordIcons;
        }
    }
    // Keeps the name check below from passing for lack of input: if item names stopped matching
    // keywords, the list would still hold the subtype icons and look fine.
    QVERIFY(keywordIcons > 10);
    for (const std::string& name : names) {
        QVERIFY2(hasSymbolIcon(name), name.c_str());
    }
    for (const Tag& tag : store.tags()) {
        // grab() paints the badge straight away, so a name that is looked up only while painting
        // is on record before the last check.
        TagIconBadge badge(tag, true);
        badge.resize(20, 20);
        (void)badge.grab();
    }
    // The record is empty when this test runs alone and holds the one deliberate unknown name
    // after a full run. The whole set is compared, so a further name fails.
    QVERIFY(unresolvedSymbolNames().empty() ||
            unresolvedSymbolNames() == std::set<std::string>{"no.such.symbol"});
}

TALLYFERN_WIDGET_TEST(SymbolIconTest)
#include "SymbolIconTest.moc"
