/*
 * Exercises the badges shown beside item names: which widget a tag gets, how a row shares out its
 * width, and how badges react to hover and selection. Tags are built by tagOf() or Tag::make(),
 * handed to a widget, and the result is read from the widget's state or from a grabbed image.
 * Hover is simulated with enter and leave events sent directly to the widget, so the real pointer
 * is not needed.
 */
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/DismissableBadge.h"
#include "Tallyfern/components/ItemNameWithBadges.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/TagIconBadge.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace tallyfern;
using namespace tallyfern::ui;

class TagBadgeTest : public QObject {
    Q_OBJECT

private slots:
    void nameKeepsBadgesAndElides();
    void chipsForLabelsIconBadgesForOthers();
    void subtypeBadgeIsUpperCaseInItsColour();
    void dismissButtonShowsOnlyWhileHoveredWithAnAction_data();
    void dismissButtonShowsOnlyWhileHoveredWithAnAction();
    void prominentBadgeIsFilledInItsColour();
};

namespace {

// Uses one string as both name and tagId, so a test can compare the ids a row reports with the
// names it passed in. The std::nullopt leaves the tag without an icon of its own.
Tag tagOf(const char* id, TagKind kind, std::int64_t order,
          ColorSetting color = ColorSetting::blue) {
    Tag tag = Tag::make(id, color, std::nullopt, order, kind);
    tag.tagId = id;
    return tag;
}

} // namespace

void TagBadgeTest::nameKeepsBadgesAndElides() {
    const std::vector<Tag> tags{tagOf("Trip", TagKind::label(ItemSubtype::expense), 0),
                                tagOf("Sam", TagKind::people(), 2),
                                tagOf("Food", TagKind::category(ItemSubtype::expense), 1)};
    ItemNameWithBadges row("A rather long expense name that will not fit", tags, {});
    // The category tag "Food" is not shown, and "Sam" comes before "Trip" although its order is 2
    // against 0: here the kind of tag decides before the order number.
    QCOMPARE(row.shownTagIds(), (std::vector<std::string>{"Sam", "Trip"}));
    row.resize(140, 24);
    row.show();
    // Waits until the window is on screen, so that the layout has given the children their widths
    // before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    const auto badges = row.findChildren<TagChipBadge*>();
    // Two tags are shown but only the label "Trip" is a chip; a people tag gets a TagIconBadge, as
    // the next test checks.
    QCOMPARE(badges.size(), 1);
    // In a row of 140 pixels it is the name that gives way: the chip keeps its full hint width,
    // and name() still returns the uncut text.
    QCOMPARE(badges.front()->width(), badges.front()->sizeHint().width());
    QCOMPARE(row.name(), QString("A rather long expense name that will not fit"));
}

void TagBadgeTest::chipsForLabelsIconBadgesForOthers() {
    // The badge is made without a parent, so the unique_ptr has to delete it.
    std::unique_ptr<QWidget> label(
        makeInlineTagBadge(tagOf("A", TagKind::label(ItemSubtype::expense), 0), true));
    QVERIFY(qobject_cast<TagChipBadge*>(label.get()));
    // The two blanks on either side belong to the chip's text, so a comparison with the bare tag
    // name would fail.
    QCOMPARE(qobject_cast<TagChipBadge*>(label.get())->text(), QString("  A  "));
    std::unique_ptr<QWidget> owner(makeInlineTagBadge(tagOf("Jo Ann", TagKind::people(), 0), true));
    auto* badge = qobject_cast<TagIconBadge*>(owner.get());
    QVERIFY(badge);
    QVERIFY(badge->look().circle);
    QVERIFY(badge->look().prominent);
}

void TagBadgeTest::subtypeBadgeIsUpperCaseInItsColour() {
    ItemSubtypeBadge badge(ItemSubtype::creditCard);
    QCOMPARE(badge.text(), QString("CREDIT CARD"));
    // Its red, deepened until it reads on the window.
    QCOMPARE(badge.palette().color(QPalette::WindowText),
             readableTextColor(QColor(0xFF, 0x3B, 0x30), badge.palette()));
    // With plain text, characters such as "<" in a label are shown instead of being read as
    // markup.
    QCOMPARE(badge.textFormat(), Qt::PlainText);
}

// Qt Test finds the rows through the "_data" suffix, so this name has to follow the name of the
// test it feeds.
void TagBadgeTest::dismissButtonShowsOnlyWhileHoveredWithAnAction_data() {
    QTest::addColumn<bool>("withAction");
    QTest::newRow("with a dismiss action") << true;
    QTest::newRow("without one") << false;
}

void TagBadgeTest::dismissButtonShowsOnlyWhileHoveredWithAnAction() {
    QFETCH(bool, withAction);
    int dismissed = 0;
    // A null function stands for a badge that cannot be dismissed. The counter is captured by
    // reference and has to be declared before the badge so that it outlives it.
    DismissableBadge badge(new QLabel("What if"),
                           withAction ? std::function<void()>([&] { ++dismissed; }) : nullptr);
    badge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&badge));
    // The window may open under the real pointer and count as hovered, so a leave event first sets
    // a known starting state.
    QEvent outside(QEvent::Leave);
    QApplication::sendEvent(&badge, &outside);
    QVERIFY(!badge.dismissButton()->isVisible());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&badge, &enter);
    QVERIFY(badge.isHovering());
    // Hovering is registered in both rows, but the button appears only in the row that has an
    // action.
    QCOMPARE(badge.dismissButton()->isVisible(), withAction);
    if (withAction) {
        QTest::mouseClick(badge.dismissButton(), Qt::LeftButton);
        QCOMPARE(dismissed, 1);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&badge, &leave);
    QVERIFY(!badge.dismissButton()->isVisible());
}

void TagBadgeTest::prominentBadgeIsFilledInItsColour() {
    TagIconBadge badge(Tag::make("Food", ColorSetting::green, TagIcon::symbol(SymbolSetting::house),
                                 1, TagKind::category(ItemSubtype::expense)),
                       true);
    badge.resize(24, 24);
    const QImage image = badge.grab().toImage();
    // Samples the middle column two pixels below the top edge, (12, 2) in a 24 pixel image, to hit
    // the badge's fill and stay above the symbol at its centre.
    const QColor corner = image.pixelColor(image.width() / 2, 2);
    // Asks for a mostly opaque colour with more green than red, not for an exact shade, so small
    // changes to the green don't break it.
    QVERIFY2(corner.green() > corner.red() && corner.alpha() > 200,
             qPrintable(corner.name(QColor::HexArgb)));
    badge.setEmphasised(true);
    // Painted again after the switch, because the first image is a copy and doesn't follow the
    // badge.
    const QImage emphasised = badge.grab().toImage();
    // On a selected row the badge is clear: the background shows through.
    QCOMPARE(emphasised.pixelColor(emphasised.width() / 2, 2),
             badge.palette().color(QPalette::Window));
}

TALLYFERN_WIDGET_TEST(TagBadgeTest)
#include "TagBadgeTest.moc"
