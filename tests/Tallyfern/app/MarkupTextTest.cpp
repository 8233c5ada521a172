// Names, tags, notes and company names are plain text on every screen: a name that looks like
// markup is shown as written, never drawn as markup (an <img> would load a local file), and an
// "&" in it is shown, never taken as the mark of a keyboard shortcut. Every screen of the
// screenshot table is walked on a sample household carrying such names, with the dashboards'
// context menus built, then an expense import of a file of such names and the split calculator's
// Templates menu with a template of such a name.
//
// The walk builds the screens of the table taken on its screen's size (every screen on a screen
// of another size); with TALLYFERN_SCREEN_PICTURES naming a folder it also captures each there as
// scripts/screenshot does, so that scripts/test measures the contrast of their text without
// rendering every screen a second time. ctest runs it once on each screen size the table names.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/Dashboard.h"
#include "Model/Records/DashboardWidget.h"
#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Model/Store/ScenarioStore.h"
#include "Quotes/QuoteProvider.h"
#include "Tallyfern/app/Screenshots.h"
#include "Tallyfern/calculators/SplitCalculatorPanel.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/document/logic/DocumentActionRelay.h"
#include "Tallyfern/document/logic/WindowState.h"
#include "Tallyfern/imports/ExpenseImportSheet.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/newitem/logic/NewItemCatalog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <set>

using namespace tallyfern;

namespace {

const std::string kMarkup = "<b>x</b> & <img src=x>";

// Answers every symbol with a quote whose company name is the markup.
class MarkupQuotes final : public QuoteProvider {
public:
    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }
    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        QuoteFetch fetch;
        for (const std::string& symbol : symbols) {
            FetchedQuote quote;
            quote.symbol = symbol;
            quote.price = Decimal(100);
            quote.previousClose = Decimal(99);
            quote.change = Decimal(1);
            quote.currencyCode = "USD";
            quote.companyName = kMarkup;
            fetch.quotes.push_back(quote);
        }
        return fetch;
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string&) override {
        return {{}, {symbols.begin(), symbols.end()}};
    }
};

// The sample household with the markup as the name of an expense and of an account, of an
// expense category tag, of a dashboard and of a widget, and as the notes of an item.
void addMarkup(ScenarioStore& store) {
    bool expenseNamed = false;
    bool accountNamed = false;
    bool noted = false;
    for (Item item : store.items()) {
        bool changed = false;
        // Screens find some items by name; those keep theirs.
        if (item.name == "Groceries") {
            continue;
        }
        if (!expenseNamed && item.subtype == ItemSubtype::expense) {
            item.name = kMarkup;
            expenseNamed = changed = true;
        } else if (!accountNamed && item.subtype == ItemSubtype::checking) {
            item.name = kMarkup + " account";
            accountNamed = changed = true;
        }
        if (!noted) {
            item.notes = kMarkup;
            noted = changed = true;
        }
        if (changed) {
            store.updateItem(item);
        }
    }
    // Every dashboard's first widget carries the markup as its title, and a dashboard named by
    // it, after the others, is where the first dashboard's widgets can move to.
    for (const Dashboard& dashboard : store.dashboards()) {
        if (const auto widgets = store.widgetsFor(dashboard.dashboardId); !widgets.empty()) {
            DashboardWidget widget = widgets.front();
            widget.title = kMarkup;
            store.updateWidget(widget);
        }
    }
    store.insertDashboard(Dashboard::make(std::nullopt, kMarkup, SymbolSetting::chartPie,
                                          ColorSetting::primary, DashboardLayout::standard, 4, 99,
                                          std::nullopt, {}));
    for (Tag tag : store.tags()) {
        if (tag.kind == TagKind::category(ItemSubtype::expense) && tag.name != "Housing") {
            tag.name = kMarkup;
            store.updateTag(tag);
            break;
        }
    }
}

// Whether a text that holds the markup would be drawn as markup.
bool rendersMarkup(const QString& text, Qt::TextFormat format) {
    if (!text.contains(QStringLiteral("<img src=x>"))) {
        return false;
    }
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

// Whether a button or action text holds an "&" that Qt takes as a shortcut mark though it
// cannot be one: a lone "&" before a blank or at the end, as in the markup's "</b> & <img" or a
// category's "Savings & Planning" (shown as "Savings _Planning").
bool losesAmpersand(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" shows one "&"
            continue;
        }
        if (i + 1 == text.size() || text[i + 1].isSpace()) {
            return true;
        }
    }
    return false;
}

class Walker {
public:
    void walk(const QString& screen) {
        for (QWidget* widget : QApplication::allWidgets()) {
            // Menus are checked before they open; hidden buttons of a shown window too.
            if (!widget->window()->isVisible() && !qobject_cast<QMenu*>(widget)) {
                continue;
            }
            const QString where = screen + QStringLiteral(": ") +
                                  QString::fromLatin1(widget->metaObject()->className()) +
                                  QStringLiteral(" ") + widget->objectName();
            if (rendersMarkup(widget->toolTip(), Qt::AutoText)) {
                fail(where + QStringLiteral(" tooltip"));
            }
            if (auto* label = qobject_cast<QLabel*>(widget);
                label && rendersMarkup(label->text(), label->textFormat())) {
                fail(where + QStringLiteral(" label"));
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && losesAmpersand(button->text())) {
                fail(where + QStringLiteral(" button"));
            }
            if (auto* group = qobject_cast<QGroupBox*>(widget);
                group && losesAmpersand(group->title())) {
                fail(where + QStringLiteral(" group title"));
            }
            if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (losesAmpersand(tabs->tabText(i))) {
                        fail(where + QStringLiteral(" tab"));
                    }
                    if (rendersMarkup(tabs->tabToolTip(i), Qt::AutoText)) {
                        fail(where + QStringLiteral(" tab tooltip"));
                    }
                }
            }
            for (QAction* action : widget->actions()) {
                if (losesAmpersand(action->text())) {
                    fail(where + QStringLiteral(" action"));
                }
                // A menu shows its actions' tooltips only when asked to.
                const auto* menu = qobject_cast<QMenu*>(widget);
                if ((!menu || menu->toolTipsVisible()) &&
                    rendersMarkup(action->toolTip(), Qt::AutoText)) {
                    fail(where + QStringLiteral(" action tooltip"));
                }
            }
            if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
                walkModel(*view->model(), QModelIndex(), where);
            }
        }
    }

    [[nodiscard]] const std::set<QString>& failures() const { return m_failures; }

private:
    void walkModel(const QAbstractItemModel& model, const QModelIndex& parent,
                   const QString& where) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                if (rendersMarkup(index.data(Qt::ToolTipRole).toString(), Qt::AutoText)) {
                    fail(where + QStringLiteral(" row tooltip"));
                }
            }
            walkModel(model, model.index(row, 0, parent), where);
        }
    }
    void fail(const QString& what) { m_failures.insert(what); }

    std::set<QString> m_failures;
};

// The context menus of every widget on the shown dashboards, built as a right click builds them.
void buildDashboardMenus(ui::DocumentController& controller) {
    for (ui::DocumentWindow* window : controller.windows()) {
        const ScenarioStore& store = window->session().store();
        for (auto* page : window->findChildren<ui::DashboardPage*>()) {
            if (!page->isVisible()) {
                continue;
            }
            for (const Dashboard& dashboard : store.dashboards()) {
                for (const DashboardWidget& widget : store.widgetsFor(dashboard.dashboardId)) {
                    (void)page->contextMenuFor(widget);
                }
            }
        }
    }
}

// An expense import of a file whose names are the markup, up to its confirmation list.
void importMarkupExpenses(ui::DocumentController& controller, const QString& folder) {
    ui::DocumentWindow* window = controller.newSampleDocument();
    for (const Folder& each : window->session().store().folders()) {
        if (each.name == "Expenses") {
            window->windowState().setSidebarSelection(SidebarSelection::folder(each.folderId));
        }
    }
    window->relay().toggle(DocumentActionRelay::Flag::importExpenses);
    QApplication::processEvents();
    auto* sheet = window->findChild<ui::ExpenseImportSheet*>();
    QVERIFY(sheet);
    const QString path = folder + QStringLiteral("/markup-expenses.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string quoted = "\"" + kMarkup + "\"";
    file.write(QByteArray::fromStdString("Name,Category,Frequency,Amount\n" + quoted + "," +
                                         quoted + ",Monthly,12\n" + quoted + "," + quoted +
                                         ",Weekly,abc\n"));
    file.close();
    sheet->chooseFile(path);
    sheet->confirmButton()->click();
}

void settle();

// Every step of the new item sheet: the categories, each category's subtypes and each subtype's
// form, with the way back from each.
void walkNewItemSheet(ui::DocumentController& controller, Walker& walker) {
    ui::DocumentWindow* window = controller.newSampleDocument();
    window->show();
    window->relay().requestNewItem(std::nullopt, std::nullopt);
    settle();
    auto* sheet = window->findChild<ui::NewItemSheet*>();
    QVERIFY(sheet);
    walker.walk(QStringLiteral("new item: categories"));
    for (const NewItemCategoryTile& tile : NewItemCatalog::tiles()) {
        sheet->chooseCategory(tile.category);
        settle();
        const QString category = QString::fromUtf8(tile.title);
        walker.walk(QStringLiteral("new item: ") + category);
        for (const ItemSubtype subtype : NewItemCatalog::subtypes(tile.category)) {
            sheet->chooseSubtype(subtype);
            settle();
            const std::string_view title = NewItemCatalog::subtypeTitle(subtype);
            walker.walk(QStringLiteral("new item: ") + category + QStringLiteral(" / ") +
                        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
            sheet->goBack();
        }
        sheet->goBack();
    }
    sheet->reject();
    settle();
}

// The split calculator of a new window with a saved template named by the markup, in use, so
// that its Templates menu offers to delete it by name.
void saveMarkupSplitTemplate(ui::DocumentController& controller) {
    ui::DocumentWindow* window = controller.newSampleDocument();
    window->relay().toggle(DocumentActionRelay::Flag::splitCalculator);
    QApplication::processEvents();
    auto* panel = window->findChild<ui::SplitCalculatorPanel*>();
    QVERIFY(panel);
    QVERIFY(panel->calculatorView().calculator().saveAsPreset(kMarkup));
    const auto actions = panel->calculatorView().templatesMenu()->actions();
    QVERIFY(std::any_of(actions.begin(), actions.end(), [](const QAction* action) {
        return action->text().startsWith(QStringLiteral("Delete \""));
    }));
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace

class MarkupTextTest : public QObject {
    Q_OBJECT

private slots:
    void namesThatLookLikeMarkupShowAsWrittenOnEveryScreen() {
        // The quote service outlives the application's documents, which listen to it.
        QTemporaryDir caches;
        const auto quoteExecutor = std::make_shared<ManualExecutor>();
        QuoteService quotes(std::make_shared<MarkupQuotes>(), caches.path().toStdString(),
                            std::make_shared<FakeClock>(
                                Instant::fromUnixSeconds(testing::AppFixture::kNowUnixSeconds)),
                            quoteExecutor);
        ui::installInvestmentSections(); // as the application does at launch
        testing::AppFixture app;
        QTemporaryDir pictures;
        app.services().quotes = &quotes;
        const auto sample = app.services().sampleBuilder;
        app.services().sampleBuilder = [sample](ScenarioStore& store) {
            sample(store);
            addMarkup(store);
        };
        const QString captures = qEnvironmentVariable("TALLYFERN_SCREEN_PICTURES");
        // Screens that write files of their own (the printed statement) put them beside the
        // captures.
        ui::ScreenshotEnvironment environment{app.controller(), app.services(),
                                              captures.isEmpty() ? pictures.path() : captures};
        // The documents' work and the quotes run here, a queue at a time; a screen that waits
        // for them runs them.
        environment.runQueuedWork = [&] {
            quotes.stopPolling();
            quoteExecutor->runBackground();
            quotes.stopPolling();
            quoteExecutor->runMain();
            app.runQueuedWork(1, true);
        };
        ui::holdScreensStill();
        // On a screen of a size the table names, the screens taken on it, as scripts/screenshot
        // takes them; on any other (offscreen's own), every screen, and none is captured.
        const QSize here = QGuiApplication::primaryScreen()->size();
        const auto& table = ui::screenshotTable();
        const bool named = std::any_of(table.begin(), table.end(),
                                       [&](const ui::NamedScreen& s) { return s.screen == here; });
        Walker walker;
        for (const ui::NamedScreen& screen : table) {
            if (named && screen.screen != here) {
                continue;
            }
            std::optional<testing::ScopedLocale> locale;
            if (!screen.locale.isEmpty()) {
                locale.emplace(QLocale(screen.locale));
            }
            QWidget* widget = screen.render(environment);
            for (int round = 0; round < 2; ++round) {
                environment.runQueuedWork();
            }
            settle();
            if (widget) {
                if (!captures.isEmpty() && named) {
                    const QString file =
                        captures + QLatin1Char('/') + screen.name + QStringLiteral(".png");
                    QVERIFY2(ui::captureScreen(widget, file), qPrintable(file));
                }
                buildDashboardMenus(app.controller());
                walker.walk(screen.name);
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                top->hide();
            }
            settle();
        }
        importMarkupExpenses(app.controller(), pictures.path());
        settle();
        walker.walk(QStringLiteral("expense import of markup names"));
        saveMarkupSplitTemplate(app.controller());
        settle();
        walker.walk(QStringLiteral("split template of a markup name"));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            top->hide();
        }
        walkNewItemSheet(app.controller(), walker);

        QStringList failures;
        for (const QString& failure : walker.failures()) {
            failures << failure;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

TALLYFERN_WIDGET_TEST(MarkupTextTest)
#include "MarkupTextTest.moc"
