#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/widgets/WidgetActionButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tallyfern::ui {

class WidgetContentViewTest : public QObject {
    Q_OBJECT
private slots:
    void bodyByKindText_data();
    void bodyByKindText();
    void noDataHint();
    void actionButtonNeedsTheHostsAction();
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
    QCOMPARE(NoDataView("chart.pie", std::nullopt).hintText(), QStringLiteral("No data"));
    QCOMPARE(NoDataView("chart.pie", std::string()).hintText(), QString());
}

void WidgetContentViewTest::actionButtonNeedsTheHostsAction() {
    std::optional<std::optional<ItemType>> asked;
    WidgetActionButton offered("chart.pie", "Add an account", std::nullopt,
                               [&](std::optional<ItemType> type) { asked = type; });
    auto* button = offered.findChild<QPushButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(asked.has_value());
    QVERIFY(!asked->has_value());

    WidgetActionButton hint("chart.pie", "Add an account", ItemType::asset, {});
    QVERIFY(!hint.findChild<QPushButton*>());
    QCOMPARE(hint.findChild<NoDataView*>()->hintText(), QStringLiteral("Add an account"));
}

} // namespace tallyfern::ui

using tallyfern::ui::WidgetContentViewTest;
TALLYFERN_WIDGET_TEST(WidgetContentViewTest)
#include "WidgetContentViewTest.moc"
