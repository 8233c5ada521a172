#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/history/logic/HistoryColumns.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <vector>

using namespace tallyfern;

namespace {

// The text a card shows on one line, and the font it is drawn in.
struct CardText {
    QWidget* widget = nullptr;
    QString text;
    QFont font;
    Qt::Alignment alignment;
};

std::vector<CardText> textsOf(ui::DashboardCardView& card) {
    std::vector<CardText> texts;
    for (QLabel* label : card.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
            texts.push_back({label, label->text(), label->font(), label->alignment()});
        }
    }
    for (ui::FitText* fit : card.findChildren<ui::FitText*>()) {
        if (fit->isVisible() && !fit->text().isEmpty()) {
            texts.push_back({fit, fit->text(), fit->shownFont(), fit->alignment()});
        }
    }
    return texts;
}

// Whether a glyph reaches an edge of the widget that a text wider than its room runs past: the
// trailing edge of a text drawn from its start, both edges of a centred one. A cut text does;
// an elided one keeps inside.
bool inkAtTheEdges(const CardText& shown) {
    QWidget& widget = *shown.widget;
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const Qt::Alignment across = shown.alignment & Qt::AlignHorizontal_Mask;
    std::vector<int> edges;
    if (!(across & Qt::AlignLeft)) {
        edges.push_back(0);
    }
    if (!(across & Qt::AlignRight)) {
        edges.push_back(image.width() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (const int x : edges) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class FirstWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theSampleOpensWhole_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<bool>("namesShowWhole");
        QTest::newRow("a desktop screen gives the cards room for their names") << 1920 << true;
        QTest::newRow("a small laptop screen keeps the grid at its narrowest") << 1024 << false;
    }

    // The sample opened at the first window's size: on the dashboard every title and caption is
    // at least the small font and, where it does not fit, elided rather than cut; on a screen
    // with room no card title is elided. The history's columns show whole beside its inspector.
    void theSampleOpensWhole() {
        QFETCH(int, screenWidth);
        QFETCH(bool, namesShowWhole);
        testing::AppFixture app;
        auto document = app.openSampleDocument();
        ui::DocumentWindow& window = document->window();
        const QSize first = window.firstSize(screenWidth);
        QVERIFY(first.width() <= screenWidth);
        window.resize(first);
        window.show();
        app.runQueuedWork(5, true);
        testing::AppFixture::settle();

        auto* dashboard = qobject_cast<ui::DashboardPage*>(window.currentPage());
        QVERIFY(dashboard);
        const auto cards = dashboard->grid()->cards();
        QVERIFY(cards.size() > 5);
        const double small = ui::smallFont(*dashboard).pointSizeF();
        for (ui::DashboardCardView* card : cards) {
            auto* title = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
            QVERIFY(title);
            if (namesShowWhole && title->isVisible()) {
                QCOMPARE(title->text(), card->headerTitle());
            }
            for (const CardText& shown : textsOf(*card)) {
                const QString where =
                    QStringLiteral("“%1” on a %2 screen").arg(shown.text).arg(screenWidth);
                QVERIFY2(shown.font.pointSizeF() >= small, qPrintable(where));
                const bool fits =
                    QFontMetrics(shown.font).horizontalAdvance(shown.text) <= shown.widget->width();
                QVERIFY2(fits || !inkAtTheEdges(shown), qPrintable(where + " is cut"));
            }
        }

        window.windowState().setSidebarSelection(SidebarSelection::history());
        testing::AppFixture::settle();
        app.runQueuedWork(5, true);
        testing::AppFixture::settle();
        auto* history = qobject_cast<ui::HistoryPage*>(window.currentPage());
        QVERIFY(history);
        QCOMPARE(history->content(), HistoryYearContent::table);
        QVERIFY(window.inspector()->isVisible());
        QTableView& table = *history->table();
        QVERIFY2(table.horizontalHeader()->length() <= table.viewport()->width(),
                 qPrintable(QStringLiteral("%1 of columns in %2")
                                .arg(table.horizontalHeader()->length())
                                .arg(table.viewport()->width())));
        QVERIFY(!table.horizontalScrollBar()->isVisible());
        for (int column = 0; column < static_cast<int>(kHistoryColumnCount); ++column) {
            QVERIFY(table.horizontalHeader()->sectionSize(column) >=
                    historyColumnWidth(static_cast<HistoryColumn>(column)).least);
        }
    }
};

TALLYFERN_WIDGET_TEST(FirstWindowTest)
#include "FirstWindowTest.moc"
