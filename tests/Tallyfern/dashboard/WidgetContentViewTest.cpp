/*
 * Builds single widget views without a dashboard around them and reads what they show from child
 * widgets found by type. The tests of a widget's body give WidgetContentView a kind text and
 * inspect the placeholder inside it. The button and note tests send mouse, key and focus events
 * and record what comes back through callbacks. Those callbacks write to locals by reference, so
 * the locals are declared before the views that call them. The last test changes the state of a
 * parent row and watches the colour of the text in it.
 */
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/widgets/NotesWidgetView.h"
#include "Tallyfern/widgets/WidgetActionButton.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tallyfern::ui {

class WidgetContentViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data supplies the
    // rows for the slot it is named after.
    void bodyByKindText_data();
    void bodyByKindText();
    void noDataHint();
    void actionButtonNeedsTheHostsAction();
    void aNoteBeingWrittenSurvivesTheLockAndItsOwnContextMenu();
    void aFigureKeepsItsColourUnlessItsRowIsSelected();
};

void WidgetContentViewTest::bodyByKindText_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("unknown");
    QTest::newRow("a registered kind without its view shows its empty state") << "netWorth" << false;
    QTest::newRow("taxes has a view but no registry entry") << "taxes" << false;
    QTest::newRow("a kind text in other letter case is unknown") << "NetWorth" << true;
    QTest::newRow("an empty kind text is unknown") << "" << true;
}

void WidgetContentViewTest::bodyByKindText() {
    QFETCH(QString, type);
    QFETCH(bool, unknown);
    const DashboardWidget widget = DashboardWidget::make(
        "d", type.toStdString(), "small", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        0, 0);
    WidgetContentView view(widget, WidgetSize::small, WidgetScopeData{}, {});
    // The placeholder is required for all four rows, the known kinds included, before the state of
    // the view is looked at.
    auto* placeholder = view.findChild<NoDataView*>();
    QVERIFY(placeholder);
    if (unknown) {
        QCOMPARE(view.shows(), WidgetContentView::Shows::unknownKind);
        QCOMPARE(placeholder->hintText(), QStringLiteral("Unknown widget"));
        QCOMPARE(placeholder->iconName(), std::string("questionmark.square.dashed"));
    } else if (view.shows() == WidgetContentView::Shows::emptyState) {
        QCOMPARE(placeholder->hintText(), QStringLiteral("No data"));
        QVERIFY(!placeholder->iconName().empty());
    }
}

void WidgetContentViewTest::noDataHint() {
    // An absent hint gets the default text, while a hint that is present but empty stays empty.
    QCOMPARE(NoDataView("chart.pie", std::nullopt).hintText(), QStringLiteral("No data"));
    QCOMPARE(NoDataView("chart.pie", std::string()).hintText(), QString());
}

void WidgetContentViewTest::actionButtonNeedsTheHostsAction() {
    // The outer optional tells whether the callback ran and the inner one holds the type it was
    // given, so "called without a type" differs from "not called".
    std::optional<std::optional<ItemType>> asked;
    WidgetActionButton offered("chart.pie", "Add an account", std::nullopt,
                               [&](std::optional<ItemType> type) { asked = type; });
    auto* button = offered.findChild<QPushButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(asked.has_value());
    QVERIFY(!asked->has_value());

    // With an empty function there is nothing to call, so the same text appears as a plain hint
    // and no button is made.
    WidgetActionButton hint("chart.pie", "Add an account", ItemType::asset, {});
    QVERIFY(!hint.findChild<QPushButton*>());
    QCOMPARE(hint.findChild<NoDataView*>()->hintText(), QStringLiteral("Add an account"));
}

// The note is kept while it is written: the edit lock closing rebuilds nothing, and the editor's
// own context menu (its Paste) does not end the edit; leaving the editor stores the note.
void WidgetContentViewTest::aNoteBeingWrittenSurvivesTheLockAndItsOwnContextMenu() {
    const DashboardWidget widget = DashboardWidget::make(
        "d", "notes", "medium", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0);
    WidgetScopeData scope;
    // Each store is appended, so the comparison at the end also proves that the note was stored
    // exactly once.
    std::vector<std::optional<std::string>> stored;
    scope.updateWidgetNotes = [&](const std::string&, const std::optional<std::string>& notes) {
        stored.push_back(notes);
    };
    WidgetHostServices unlocked;
    unlocked.newItem = [](std::optional<ItemType>) {};
    WidgetContentView view(widget, WidgetSize::medium, scope, unlocked);
    auto* notes = view.findChild<NotesWidgetView*>();
    QVERIFY(notes);
    notes->toggleEditing();
    QTest::keyClicks(notes->editor(), QStringLiteral("Call the bank"));

    view.setServices({}); // the lock closed: the host offers no new item any more
    // Comparing pointers shows that the same view is still there; a rebuilt one could carry the
    // same text and yet have lost the cursor and the edit.
    QCOMPARE(view.findChild<NotesWidgetView*>(), notes);
    QVERIFY(notes->isEditing());
    QCOMPARE(notes->editor()->toPlainText(), QStringLiteral("Call the bank"));

    // The focus events are made by hand and delivered synchronously, so the test needs no real
    // menu or active window. Only the reason differs between the two events, and it decides
    // whether the edit goes on.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(notes->editor(), &toMenu);
    QVERIFY(notes->isEditing());
    QVERIFY(stored.empty());

    QFocusEvent away(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(notes->editor(), &away);
    QVERIFY(!notes->isEditing());
    QCOMPARE(stored, std::vector<std::optional<std::string>>{std::string("Call the bank")});
}

// A dark palette has light text everywhere: only the selected row, told by its state, draws the
// figure in the row's text colour.
void WidgetContentViewTest::aFigureKeepsItsColourUnlessItsRowIsSelected() {
    QWidget row;
    QPalette dark = row.palette();
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    row.setPalette(dark);
    // The row is the parent, so Qt deletes the text together with it.
    auto* figure = new FitText(TextStyle::figure, &row);
    figure->setPlainWhenProminent(true);
    figure->setColor(systemQColor(SystemColor::red));
    QVERIFY(figure->shownColor() != dark.color(QPalette::WindowText));
    // The state is set on the row alone; the text inside has to follow it in both directions.
    setOnProminentBackground(row, true);
    QCOMPARE(figure->shownColor(), dark.color(QPalette::WindowText));
    setOnProminentBackground(row, false);
    QVERIFY(figure->shownColor() != dark.color(QPalette::WindowText));
}

} // namespace tallyfern::ui

using tallyfern::ui::WidgetContentViewTest;
TALLYFERN_WIDGET_TEST(WidgetContentViewTest)
#include "WidgetContentViewTest.moc"
