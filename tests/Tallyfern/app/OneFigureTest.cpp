#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/Item.h"
#include "Model/Records/Payment.h"
#include "Model/Snapshots/NetWorth.h"
#include "Model/Snapshots/Snapshot.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Model/Records/IDGenerator.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/dashboard/DashboardCardView.h"
#include "Tallyfern/dashboard/DashboardGridView.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/SidebarDashboardCard.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/folder/FolderPage.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"
#include "Tallyfern/folder/logic/FolderSections.h"
#include "Tallyfern/history/HistoryDayPane.h"
#include "Tallyfern/history/HistoryPage.h"
#include "Tallyfern/history/HistoryYearTableModel.h"
#include "Tallyfern/reports/StatementPrintCommand.h"
#include "Tallyfern/sidebar/SidebarView.h"
#include "Tallyfern/widgets/DashboardScope.h"
#include "Tallyfern/widgets/NetWorthWidgetView.h"
#include "Tallyfern/widgets/WidgetKindViews.h"
#include "Tallyfern/widgets/WidgetPreview.h"
#include "Tallyfern/widgets/ProjectionWidgetViews.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

#include <map>

// One figure, one answer: net worth, income, expenses and taxes read the same on every screen
// that shows them, on the sample and on a small household made by hand.
namespace tallyfern::ui {

using testing::AppFixture;
using testing::OpenDocumentFixture;

namespace {

QString whole(const Decimal& amount) {
    return QString::fromStdString(WidgetTexts::whole(interfaceFormatter(), Currency::USD, amount));
}

QString cents(const Decimal& amount) {
    return QString::fromStdString(interfaceFormatter().format(Currency::USD, amount, true));
}

// The statement's texts in page order, as the printed layout holds them.
std::vector<std::string> statementTexts(DocumentContext& context) {
    StatementLayout layout;
    (void)statementPdf(context, &layout);
    std::vector<std::string> texts;
    for (const StatementPage& page : layout.pages) {
        for (const StatementItem& item : page.items) {
            if (const auto* text = std::get_if<TextItem>(&item)) {
                texts.push_back(text->text);
            }
        }
    }
    return texts;
}

// The text that follows a label in the statement (its amount), or "" without the label.
QString statementAmount(const std::vector<std::string>& texts, const std::string& label) {
    for (std::size_t index = 0; index + 1 < texts.size(); ++index) {
        if (texts[index] == label) {
            return QString::fromStdString(texts[index + 1]);
        }
    }
    return {};
}

Payment monthly(std::string_view amount) {
    return Payment(IDGenerator::newID(), PaymentPurpose::general, std::nullopt, std::nullopt,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed,
                   Decimal::precise(amount), std::nullopt);
}

} // namespace

class OneFigureTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<OpenDocumentFixture> m_document;

    ScenarioStore& store() { return m_document->store(); }
    DocumentContext& context() { return m_document->context(); }
    Day today() const { return Day::today(m_app->clock()); }

    // Lets the window bring its live rows, pages and background loads up to date.
    void pump() {
        AppFixture::settle();
        m_app->timers().advance(1);
        m_app->runQueuedWork(5, true);
    }

    // The one net worth of the rows every screen reads.
    Decimal modelNetWorth() {
        const auto rows = context().snapshots().snapshots();
        return netWorth(*rows, store().currency());
    }

    Dashboard mainDashboard() { return store().nonFolderDashboards().front(); }

    std::map<std::string, KindViewBase*> dashboardViews() {
        m_document->window().windowState().setSidebarSelection(
            SidebarSelection::dashboard(mainDashboard().dashboardId));
        pump();
        std::map<std::string, KindViewBase*> views;
        auto* page = qobject_cast<DashboardPage*>(m_document->window().currentPage());
        if (!page) {
            return views;
        }
        for (DashboardCardView* card : page->grid()->cards()) {
            if (auto* view = dynamic_cast<KindViewBase*>(card->content()->kindView())) {
                views[card->widget().type] = view;
            }
        }
        return views;
    }

    QString projectionFigure(const std::map<std::string, KindViewBase*>& views, const char* type) {
        const auto found = views.find(type);
        if (found == views.end()) {
            return {};
        }
        auto* view = dynamic_cast<ProjectionValueWidgetView*>(found->second);
        return view ? view->figure()->text() : QString();
    }

    // Pins the dashboard's net worth widget and reads the sidebar's figure.
    QString sidebarNetWorth() {
        Dashboard dashboard = mainDashboard();
        for (const DashboardWidget& widget : dashboard.widgets) {
            if (widget.type == "netWorth") {
                dashboard.pinnedWidgetId = widget.widgetId;
            }
        }
        store().updateDashboard(dashboard);
        pump();
        auto* sidebar = m_document->window().findChild<SidebarView*>();
        if (!sidebar || sidebar->pinnedCards().empty()) {
            return {};
        }
        auto* view = dynamic_cast<NetWorthWidgetView*>(
            sidebar->pinnedCards().front()->content()->kindView());
        return view ? view->figure()->text() : QString();
    }

    // The texts of the net worth popover's labels.
    QStringList popoverTexts(NetWorthWidgetView& view) {
        QWidget* popover = view.openPopover();
        QStringList texts;
        for (QLabel* label : popover->findChildren<QLabel*>()) {
            texts << label->text();
        }
        popover->close();
        return texts;
    }

    // History's Today row, and today's day view in the inspector.
    struct HistoryToday {
        std::optional<HistoryYearRow> row; // a copy: the page goes when another is shown
        std::map<std::string, std::string> inspector; // summary label -> shown value
    };
    static QString inspected(const HistoryToday& history, const std::string& label) {
        const auto found = history.inspector.find(label);
        return found == history.inspector.end() ? QString()
                                                : QString::fromStdString(found->second);
    }
    HistoryToday historyToday() {
        HistoryToday found;
        m_document->window().windowState().setSidebarSelection(SidebarSelection::history());
        pump();
        auto* page = qobject_cast<HistoryPage*>(m_document->window().currentPage());
        if (!page) {
            return found;
        }
        QTableView& table = *page->table();
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            const std::string id =
                table.model()->index(row, 0).data(Qt::UserRole).toString().toStdString();
            const HistoryYearRow* shown = page->tableModel().rowAt(page->tableModel().rowOf(id));
            if (shown && shown->isToday) {
                found.row = *shown;
                table.selectRow(row);
            }
        }
        pump();
        if (auto* pane = m_document->window().findChild<HistoryDayPane*>()) {
            const auto& result = pane->loader().result();
            if (result.diff) {
                for (const DiffRow& row : result.diffRows.at(DiffSection::summary)) {
                    found.inspector[row.name] = row.value;
                }
            }
            for (const HistorySummaryLine& line : result.summaryLines) {
                found.inspector[line.label] = line.amount;
            }
        }
        return found;
    }

    // Net worth on the dashboard card, its popover and sidebar pin, the statement, and history's
    // Today row and day view: one value, `expected`.
    void netWorthReadsAlike(const Decimal& expected) {
        QCOMPARE(modelNetWorth(), expected);
        const auto views = dashboardViews();
        auto* card = dynamic_cast<NetWorthWidgetView*>(views.at("netWorth"));
        QVERIFY(card);
        QCOMPARE(card->figure()->text(), whole(expected));
        QCOMPARE(card->breakdown().netWorth(), expected);
        QVERIFY(popoverTexts(*card).contains(whole(expected)));

        const auto texts = statementTexts(context());
        QCOMPARE(statementAmount(texts, "NET WORTH"), cents(expected));

        const HistoryToday history = historyToday();
        QVERIFY(history.row);
        QCOMPARE(history.row->netWorth, expected);
        QCOMPARE(QString::fromStdString(history.row->texts[1]), whole(expected));
        QCOMPARE(inspected(history, "Net Worth"), whole(expected));

        QCOMPARE(sidebarNetWorth(), whole(expected));
    }

    // A year of weekly history that ends a week before today, so the history has a Today row.
    void storeLastWeek() {
        const Day lastWeek = today().addingDays(-7);
        std::vector<ItemSnapshot> rows = {ItemSnapshot::balance(
            "old", "Old account", ItemSubtype::checking, Currency::USD, lastWeek, Decimal(10))};
        m_document->session().package()->setImportedSnapshots(
            {Snapshot(lastWeek, rows, true, std::nullopt)});
        context().storedSnapshotsEdited({lastWeek.year()});
        pump();
    }

    // The sum of the Expenses folder's section totals in the yearly period, as its page groups it.
    Decimal expensesFolderYearlyTotal() {
        std::string folderId;
        for (const Folder& folder : store().folders()) {
            if (folder.name == "Expenses") {
                folderId = folder.folderId;
            }
        }
        m_document->window().windowState().setSidebarSelection(SidebarSelection::folder(folderId));
        pump();
        auto* page = qobject_cast<FolderPage*>(m_document->window().currentPage());
        if (!page) {
            return Decimal();
        }
        const FolderQuotes quotes = FolderQuotes::from(m_app->quotes());
        const RowSources sources{store(), quotes, MonthQuarterYear::Column::yearly, today()};
        SingularTableInput input;
        input.itemType = page->data().homogeneousItemType;
        input.ungroupedItems = page->data().tagUngroupedItems;
        input.tagGroups = page->data().tagGroups;
        input.currency = store().currency();
        input.localeId = interfaceLocaleId();
        Decimal total;
        for (const FolderSection& section : singularSections(input, sources)) {
            total += section.value.value_or(Decimal());
        }
        return total;
    }

    Item addAccount(const char* name, ItemSubtype subtype, const char* amount) {
        Item item = Item::make(store().folders()[1].folderId, name, subtype);
        item.currency = store().currency();
        store().insertItem(item);
        store().shareStore(item).updateSimpleAmount(today(), Decimal::precise(amount));
        pump();
        return item;
    }

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() {
        m_document.reset();
        m_app.reset();
    }

    // The sample: its allocated Vacation Fund (stored -6,500) lowers net worth everywhere.
    void theSampleShowsOneNetWorthIncomeAndExpenses() {
        m_document = m_app->openSampleDocument();
        m_document->window().resize(1320, 820);
        m_document->window().show();
        pump();
        netWorthReadsAlike(Decimal(415375));

        // Income and expenses under one name read alike: the statement's cash flow, history's
        // Today row and today's day view, and the dashboard's yearly income.
        const auto texts = statementTexts(context());
        const HistoryToday history = historyToday();
        QVERIFY(history.row);
        QCOMPARE(statementAmount(texts, "Gross Income"), cents(history.row->income));
        QCOMPARE(statementAmount(texts, "Expenses"), cents(history.row->expenses));
        QCOMPARE((inspected(history, "Income")), whole(history.row->income));
        QCOMPARE((inspected(history, "Expenses")),
                 whole(history.row->expenses));
        QCOMPARE(history.row->income, Decimal(184080));
        const auto views = dashboardViews();
        QCOMPARE(projectionFigure(views, "income"), whole(history.row->income));
        // "Yearly Expenses" counts the 401(k) contribution of 22,500 besides the expenses.
        QCOMPARE(projectionFigure(views, "expenses"),
                 whole(history.row->expenses + Decimal(22500)));
        // The Expenses folder's yearly totals are the statement's "Total Expenses": the same
        // expense items at the yearly amount of the payments active today.
        QCOMPARE(whole(expensesFolderYearlyTotal()),
                 whole(Decimal::precise(statementAmount(texts, "Total Expenses")
                                            .mid(1)
                                            .remove(QLatin1Char(','))
                                            .toStdString())));
        // "Total Income" lists the income items only; the savings interest (1,080) is income of
        // an account. Each total is the sum of its printed lines.
        QCOMPARE(statementAmount(texts, "Total Income"), cents(Decimal(183000)));
        QCOMPARE(statementAmount(texts, "Net Income"),
                 cents(shownAmount(Currency::USD, history.row->income, true) -
                       shownAmount(Currency::USD, history.row->expenses, true)));
    }

    // A household made by hand: an overdrawn checking account, savings, an allocated bucket, a
    // salary, rent and a US tax profile.
    void aSmallHouseholdShowsOneNetWorthIncomeExpensesAndTaxes() {
        m_document = m_app->openNewDocument();
        m_document->window().resize(1320, 820);
        m_document->window().show();
        ScenarioInfo info = store().scenario();
        info.taxProfile = TaxProfile::us(USTaxProfile{});
        store().updateScenario(info);
        storeLastWeek();
        addAccount("Checking", ItemSubtype::checking, "-300");
        addAccount("Savings", ItemSubtype::savings, "100");
        netWorthReadsAlike(Decimal(-200));
        {
            auto* card =
                dynamic_cast<NetWorthWidgetView*>(dashboardViews().at("netWorth"));
            QVERIFY(card);
            const QStringList texts = popoverTexts(*card);
            QVERIFY2(texts.contains(whole(Decimal(-300))), "the overdrawn account is negative");
            QVERIFY(!texts.contains(whole(Decimal(300))));
        }

        addAccount("Vacation", ItemSubtype::allocated, "-50");
        netWorthReadsAlike(Decimal(-250));

        Item salary = Item::make(store().folders()[0].folderId, "Salary", ItemSubtype::salary);
        salary.payments = {monthly("6000")};
        store().insertItem(salary);
        Item rent = Item::make(store().folders()[2].folderId, "Rent", ItemSubtype::expense);
        rent.payments = {monthly("1500.25")};
        store().insertItem(rent);
        pump();

        const auto texts = statementTexts(context());
        const HistoryToday history = historyToday();
        QVERIFY(history.row);
        QCOMPARE(history.row->income, Decimal(72000));
        QCOMPARE(history.row->expenses, Decimal::precise("18003"));
        const auto views = dashboardViews();
        QCOMPARE(projectionFigure(views, "income"), whole(history.row->income));
        QCOMPARE(projectionFigure(views, "expenses"), whole(history.row->expenses));
        QCOMPARE(statementAmount(texts, "Gross Income"), cents(history.row->income));
        QCOMPARE(statementAmount(texts, "Expenses"), cents(history.row->expenses));
        QCOMPARE(statementAmount(texts, "Total Expenses"), cents(history.row->expenses));
        QCOMPARE((inspected(history, "Income")), whole(history.row->income));
        QCOMPARE((inspected(history, "Expenses")),
                 whole(history.row->expenses));

        // Taxes: the statement's estimate and the dashboard's yearly taxes.
        const QString taxes = statementAmount(texts, "Estimated Taxes");
        QVERIFY(!taxes.isEmpty());
        // A stored "taxes" widget, drawn as the dashboard draws it.
        DashboardWidget taxesWidget = DashboardWidget::make(
            mainDashboard().dashboardId, "taxes", "small", std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, 0, 0);
        const auto alive = std::make_shared<bool>(true);
        std::unique_ptr<WidgetKindView> taxesView(
            makeWidgetKindView(taxesWidget, WidgetSize::small,
                               dashboardScope(context(), std::nullopt, alive),
                               documentServices(context()), nullptr));
        auto* taxesFigure = dynamic_cast<ProjectionValueWidgetView*>(taxesView.get());
        QVERIFY(taxesFigure);
        const QString widgetTaxes = taxesFigure->figure()->text();
        QVERIFY(!widgetTaxes.isEmpty());
        QCOMPARE(widgetTaxes, whole(Decimal::precise(
                                  taxes.mid(1).remove(QLatin1Char(',')).toStdString())));
        netWorthReadsAlike(Decimal(-250));
    }
};

TALLYFERN_WIDGET_TEST(OneFigureTest)

} // namespace tallyfern::ui

#include "OneFigureTest.moc"
