// A field that refuses its text keeps the last amount it read, so that correcting the text loses
// nothing. No button may store that kept amount: every owner whose button takes the amount at a
// moment of its own is driven here on the sample household, with the text refused for each
// reason, and must leave the document as it was. The refused text shows red however the owner
// styles its field, the reason names the field where a form holds several, and no figure drawn
// from the thresholds kept is shown meanwhile. The fields that write as they are typed in are
// also emptied, and refused and left for another field: what they hold is what they show.

#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/app/SheetFactory.h"
#include "Tallyfern/calculators/SplitCalculatorView.h"
#include "Tallyfern/calculators/logic/SplitCalculator.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/logic/AmountEntry.h"
#include "Tallyfern/dashboard/DashboardPage.h"
#include "Tallyfern/dashboard/DashboardSheets.h"
#include "Tallyfern/investments/InvestmentSections.h"
#include "Tallyfern/item/ItemDetailView.h"
#include "Tallyfern/item/PaymentEditorSheet.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"
#include "Tallyfern/newitem/NewItemSheet.h"
#include "Tallyfern/widgets/WidgetConfigEditors.h"
#include "Tallyfern/widgets/WidgetViewKit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <type_traits>

using namespace tallyfern;
using namespace tallyfern::ui;
using testing::AppFixture;

namespace {

class OpenLock final : public ItemEditLock {
public:
    [[nodiscard]] bool isEditorUnlocked() const override { return true; }
    void holdForPin(std::function<void()> then) override { then(); }
};

// One owner, opened: its field, the button that stores, any other way it offers to store (Return,
// a copy), and what it would have stored, as text. Where a form holds several fields, `fieldName`
// is how its reason names this one; `figures` is what the owner shows computed from the amount.
struct Owner {
    QWidget* root = nullptr;
    AmountField* field = nullptr;
    QAbstractButton* button = nullptr;
    std::function<void()> otherWay;
    std::function<std::string()> stored;
    QString fieldName = {};
    std::function<QString()> figures = {};
    // For a field that writes as it is typed in: another field of the form typed in, and the
    // figure the owner holds for this field now, which a save or a copy uses.
    std::function<void()> editOther = {};
    std::function<std::optional<Decimal>()> held = {};

    [[nodiscard]] QString reason() const {
        return fieldName.isEmpty() ? field->problemText()
                                   : fieldName + QStringLiteral(": ") + field->problemText();
    }
};

std::string optionalText(const std::optional<double>& value) {
    return value ? std::to_string(*value) : std::string("-");
}

std::string widgetsOf(const ScenarioStore& store) {
    std::ostringstream text;
    for (const Dashboard& dashboard : store.dashboards()) {
        for (const DashboardWidget& widget : store.widgetsFor(dashboard.dashboardId)) {
            text << widget.type << ' ' << optionalText(widget.target) << ' '
                 << optionalText(widget.increment) << ' ' << optionalText(widget.minimum) << ';';
        }
    }
    return text.str();
}

// Text typed into a field under a locale, named for what it shows.
struct Typed {
    const char* name;
    const char* locale;
    const char* text;
};

// One choice that builds or swaps the amount field it shows: the field shown now, a way to make
// the first (0) or the second (1) choice, the button that stores (none where the field stores
// itself as it is left), and the amount stored, as text.
struct Switch {
    QWidget* root = nullptr;
    std::function<void(int)> choose;
    std::function<QAbstractButton*()> button;
    std::function<std::string()> stored;
};

// The one amount field of the choice made: the others are hidden or gone.
AmountField* shownAmountField(QWidget* root) {
    for (AmountField* field : root->findChildren<AmountField*>()) {
        if (field->isVisibleTo(root))
            return field;
    }
    return nullptr;
}

void typeOver(AmountField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

bool showsReason(QWidget* root, const QString& reason) {
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == reason)
            return true;
    }
    return false;
}

// Whether the field's text is drawn in `colour`: some pixel of it comes close.
bool drawsTextIn(AmountField* field, const QColor& colour) {
    const QImage image = field->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                40)
                return true;
        }
    }
    return false;
}

// While the owner's field refuses its text: the button is disabled, the text red as it reads on
// the form (whatever the field's own background), the reason shown, no figure drawn from the
// amount kept; and neither the button, Return nor any other way stores a thing. A sheet that
// stored would close, and its field would go with it.
void expectNothingStored(const Owner& shown, const std::string& before) {
    QVERIFY(!shown.button->isEnabled());
    QVERIFY2(shown.field->text().isEmpty() ||
                 drawsTextIn(shown.field, problemTextColor(*shown.root)),
             "the text shows red");
    QVERIFY2(showsReason(shown.root, shown.reason()), qPrintable(shown.reason()));
    if (shown.figures) {
        const QString figures = shown.figures();
        QVERIFY2(!figures.contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(figures));
    }
    const QPointer<AmountField> field = shown.field;
    shown.button->click();
    if (field)
        QTest::keyClick(field, Qt::Key_Return);
    if (field && shown.otherWay)
        shown.otherWay();
    AppFixture::settle();
    QCOMPARE(shown.stored(), before);
    QVERIFY(field);
}

} // namespace

class RefusedAmountTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<testing::OpenDocumentFixture> m_document;
    OpenLock m_lock;
    std::unique_ptr<ItemDetailServices> m_services;
    std::vector<std::unique_ptr<QWidget>> m_shown;

    ScenarioStore& store() { return m_document->store(); }
    ItemDetailServices& services() {
        if (!m_services) {
            m_services = std::make_unique<ItemDetailServices>(
                ItemDetailServices{store(), m_lock, m_app->clock(),
                                   CurrencyFormatter::shared("en_US"), nullptr, nullptr});
        }
        return *m_services;
    }
    DashboardPage* dashboardPage() {
        AppFixture::settle();
        return qobject_cast<DashboardPage*>(m_document->window().currentPage());
    }
    DashboardWidget widgetOfType(const char* type) {
        const std::string dashboardId = store().nonFolderDashboards().front().dashboardId;
        for (const DashboardWidget& widget : store().widgetsFor(dashboardId)) {
            if (widget.type == type)
                return widget;
        }
        return {};
    }

    // The editor of a totals-only holding, open in an item's pane.
    Owner holdings(const char* fieldName) {
        Item fund = Item::make(store().folders().front().folderId, "Fund", ItemSubtype::stock,
                               ShareHistory::discrete, "FND");
        store().insertItem(fund);
        const std::string id = fund.itemId;
        auto* pane = new ItemDetailView(id, false, services(), nullptr);
        m_shown.emplace_back(pane);
        pane->show();
        pane->findChild<QPushButton*>(QStringLiteral("editTotalsButton"))->click();
        AppFixture::settle();
        ScenarioStore* documentStore = &store();
        return {pane, pane->findChild<AmountField*>(QString::fromLatin1(fieldName)),
                pane->findChild<QPushButton*>(QStringLiteral("saveTotalsButton")), nullptr,
                [documentStore, id] {
                    const auto summary = documentStore->item(id)->summary;
                    return summary ? summary->count.toString() + " " + summary->cost.toString()
                                   : std::string("none");
                }};
    }

    // The interest rate of an account without one, in its sheet.
    Owner interestRate() {
        std::string id;
        for (const Item& item : store().items()) {
            if (item.name == "Chase Checking")
                id = item.itemId;
        }
        auto* pane = new ItemDetailView(id, false, services(), nullptr);
        m_shown.emplace_back(pane);
        pane->show();
        pane->findChild<QPushButton*>(QStringLiteral("setRateButton"))->click();
        AppFixture::settle();
        auto* sheet = pane->findChild<QWidget*>(QStringLiteral("interestRateEditor"));
        ScenarioStore* documentStore = &store();
        return {sheet, sheet->findChild<AmountField*>(QStringLiteral("rateField")),
                sheet->findChild<QPushButton*>(QStringLiteral("confirmButton")), nullptr,
                [documentStore, id] {
                    return std::to_string(documentStore->item(id)->payments.size());
                }};
    }

    // A widget kind's settings in the Add Widget sheet, or in Edit Widget on the sample's own.
    template <class Editor>
    Owner widgetSettings(const char* type, bool adding,
                         const std::function<AmountField*(Editor&)>& fieldOf,
                         const std::function<AmountField*(Editor&)>& otherOf = {},
                         std::optional<double> DashboardWidget::*heldAs = nullptr) {
        DashboardPage* page = dashboardPage();
        SheetFrame* sheet = nullptr;
        QAbstractButton* button = nullptr;
        if (adding) {
            page->openAddWidgetSheet({4, 3});
            auto* add = page->findChild<AddWidgetSheet*>();
            add->choose(*WidgetRegistry::definition(type));
            sheet = add;
            button = add->addButton();
        } else {
            page->openEditWidgetSheet(widgetOfType(type));
            sheet = page->findChild<EditWidgetSheet*>();
            button = sheet->findChild<QPushButton*>(QStringLiteral("saveWidgetButton"));
        }
        AppFixture::settle();
        ScenarioStore* documentStore = &store();
        Editor* editor = sheet->findChild<Editor*>();
        Owner owner{sheet, fieldOf(*editor), button, nullptr,
                    [documentStore] { return widgetsOf(*documentStore); }};
        if (otherOf) {
            AmountField* other = otherOf(*editor);
            owner.editOther = [other] { typeOver(other, QStringLiteral("250")); };
        }
        if (heldAs) {
            owner.held = [editor, heldAs]() -> std::optional<Decimal> {
                DashboardWidget applied;
                editor->applyTo(applied);
                const auto value = applied.*heldAs;
                return value ? std::optional(Decimal::fromDouble(*value)) : std::nullopt;
            };
        }
        if constexpr (std::is_same_v<Editor, AvailableCashConfigEditor>) {
            owner.figures = [editor] {
                QStringList texts;
                for (const QLabel* value : editor->previewValues())
                    texts << value->text();
                return texts.join(QLatin1Char(' '));
            };
        }
        return owner;
    }

    // The split calculator with "Save As" open and a name typed; a row's amount can be copied.
    Owner split(bool total) {
        auto* view = new SplitCalculatorView(Currency::USD, store().scenario().scenarioId,
                                             m_app->defaults(), m_app->timers());
        m_shown.emplace_back(view);
        view->show();
        view->totalField()->setFocus();
        QTest::keyClicks(view->totalField(), QStringLiteral("1000"));
        view->promptSaveAs();
        QTest::keyClicks(view->saveAsPrompt()->findChild<QLineEdit*>(), QStringLiteral("Mine"));
        QApplication::clipboard()->clear();
        // The second of the three rows: its rows are made in their order.
        const auto percents = view->findChildren<AmountField*>(QStringLiteral("splitRowPercent"));
        AmountField* field = total ? view->totalField() : percents.value(1);
        const std::string firstRow = view->calculator().rows().front().id;
        SplitCalculator* calculator = &view->calculator();
        AmountField* other = total ? percents.value(2) : view->totalField();
        const auto held = [calculator, total]() -> std::optional<Decimal> {
            return total ? calculator->total() : std::optional(calculator->rows().at(1).percent);
        };
        return {view,
                field,
                view->saveAsPrompt()->findChild<QPushButton*>(QStringLiteral("splitSaveAsSave")),
                [view, firstRow] {
                    view->copyRowAmount(firstRow);
                    view->copyRowAmount(std::string(SplitCalculator::kLeftoverId));
                },
                [view] {
                    return std::to_string(view->calculator().presetStore().presets().size()) + " " +
                           QApplication::clipboard()->text().toStdString();
                },
                total ? QStringLiteral("Total") : QStringLiteral("Row 2, Spending"),
                [view] {
                    QStringList texts;
                    for (const auto* amount :
                         view->findChildren<QToolButton*>(QStringLiteral("splitRowAmount"))) {
                        if (amount->isVisibleTo(view))
                            texts << amount->text();
                    }
                    return texts.join(QLatin1Char(' '));
                },
                [other] { typeOver(other, QStringLiteral("15")); },
                held};
    }

    // An entry of an expense log, opened for editing in the item's pane: its ✓ saves it.
    Owner expenseLogEntry() {
        Item log = Item::make(store().folders().front().folderId, "Market", ItemSubtype::expenseLog,
                              ShareHistory::log);
        store().insertItem(log);
        store().shareStore(log).insertShare(
            newExpenseEntry("Bakery", Decimal::precise("4.5"), Day(2025, 4, 2)));
        const std::string id = log.itemId;
        auto* pane = new ItemDetailView(id, false, services(), nullptr);
        m_shown.emplace_back(pane);
        pane->show();
        AppFixture::settle();
        pane->findChild<QPushButton*>(QStringLiteral("entryAmount"))->click();
        AppFixture::settle();
        ScenarioStore* documentStore = &store();
        return {pane, pane->findChild<AmountField*>(QStringLiteral("entryAmountField")),
                pane->findChild<QToolButton*>(QStringLiteral("saveEntryButton")), nullptr,
                [documentStore, id] {
                    std::string amounts;
                    for (const Share& entry : documentStore->shares(id))
                        amounts += entry.count().toString() + ";";
                    return amounts;
                }};
    }

    // A new salary with a name typed.
    Owner newItem() {
        openNewItemSheet(m_document->context(),
                         {"request", ItemCategory::income, ItemSubtype::salary});
        AppFixture::settle();
        auto* sheet = m_document->window().findChild<NewItemSheet*>();
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Typo"));
        ScenarioStore* documentStore = &store();
        return {sheet, sheet->findChild<AmountField*>(QStringLiteral("Amount Each Time")),
                sheet->findChild<QPushButton*>(QStringLiteral("createButton")),
                [sheet] { sheet->create(); },
                [documentStore] { return std::to_string(documentStore->items().size()); }};
    }

    // A new expense with a name typed, its amount basis or folder chosen: segment `from` of "I
    // know the amount" first, then segment `to`, or a folder when `to` is -1.
    Switch newExpense(int from, int to) {
        openNewItemSheet(m_document->context(),
                         {"switch", ItemCategory::expense, ItemSubtype::expense});
        AppFixture::settle();
        auto* sheet = m_document->window().findChild<NewItemSheet*>();
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("nameField")),
                         QStringLiteral("Parking"));
        ScenarioStore* documentStore = &store();
        return {sheet,
                [sheet, from, to](int choice) {
                    const int segment = choice == 0 ? from : to;
                    if (segment < 0) {
                        auto* folders =
                            sheet->findChild<QToolButton*>(QStringLiteral("folderMenu"));
                        folders->menu()->actions().at(1)->trigger();
                    } else {
                        auto* picker =
                            sheet->findChild<SegmentedControl*>(QStringLiteral("basisPicker"));
                        QTest::mouseClick(picker->segment(segment), Qt::LeftButton);
                    }
                    AppFixture::settle();
                },
                [sheet] { return sheet->findChild<QPushButton*>(QStringLiteral("createButton")); },
                [documentStore] {
                    for (const Item& item : documentStore->items()) {
                        if (item.name == "Parking")
                            return item.payments.empty()
                                       ? std::string("no payment")
                                       : item.payments.front().amount().toString();
                    }
                    return std::string("none");
                }};
    }

    // The payment editor on a stored expense payment, its basis switched from segment `from` to
    // segment `to`.
    Switch paymentEditor(int from, int to) {
        std::string itemId;
        for (const Item& item : store().items()) {
            if (itemId.empty() && item.subtype == ItemSubtype::expense && !item.payments.empty() &&
                item.payments.front().basis() == PaymentBasis::fixed)
                itemId = item.itemId;
        }
        const Item item = *store().item(itemId);
        const Payment payment = item.payments.front();
        auto* sheet =
            new PaymentEditorSheet(item, payment, 0, payment.purpose(), true, services(), nullptr);
        m_shown.emplace_back(sheet);
        sheet->show();
        ScenarioStore* documentStore = &store();
        return {sheet,
                [sheet, from, to](int choice) {
                    auto* picker =
                        sheet->findChild<SegmentedControl*>(QStringLiteral("basisPicker"));
                    QTest::mouseClick(picker->segment(choice == 0 ? from : to), Qt::LeftButton);
                    AppFixture::settle();
                },
                [sheet] { return sheet->findChild<QPushButton*>(QStringLiteral("confirmButton")); },
                [documentStore, itemId] {
                    const Payment& stored = documentStore->item(itemId)->payments.front();
                    return std::string(code(stored.basis())) + " " + stored.amount().toString();
                }};
    }

    // The share count of a holding that keeps only its totals, in its pane, whose tabs rebuild
    // the pane's body: "Tax" and back to "Overview" builds the count field anew.
    Switch shareCount() {
        Item fund = Item::make(store().folders().front().folderId, "Fund", ItemSubtype::stock,
                               ShareHistory::simple, "FND");
        store().insertItem(fund);
        const std::string id = fund.itemId;
        installInvestmentSections(); // as the application does at launch
        services().quotes = &m_app->quotes();
        auto* pane = new ItemDetailView(id, false, services(), nullptr);
        m_shown.emplace_back(pane);
        pane->show();
        AppFixture::settle();
        ScenarioStore* documentStore = &store();
        const auto tab = [pane](int index) {
            auto* tabs = pane->findChild<SegmentedControl*>(QStringLiteral("investmentTabs"));
            QTest::mouseClick(tabs->segment(index), Qt::LeftButton);
            AppFixture::settle();
        };
        return {pane,
                [tab](int choice) {
                    if (choice == 1)
                        tab(1);
                    tab(0);
                },
                [] { return nullptr; },
                [documentStore, id] {
                    const auto summary = documentStore->item(id)->summary;
                    return summary ? summary->count.toString() : std::string("none");
                }};
    }

    Switch openSwitch(const QString& name) {
        if (name == "new item, each time to per year")
            return newExpense(0, 1);
        if (name == "new item, per year to each time")
            return newExpense(1, 0);
        if (name == "new item, each time to price of one unit")
            return newExpense(0, 2);
        if (name == "new item, price of one unit to each time")
            return newExpense(2, 0);
        if (name == "new item, price of one unit to per year")
            return newExpense(2, 1);
        if (name == "new item, each time to another folder")
            return newExpense(0, -1);
        if (name == "new item, price of one unit to another folder")
            return newExpense(2, -1);
        if (name == "payment editor, each time to quantity x price")
            return paymentEditor(0, 2);
        if (name == "payment editor, quantity x price to each time")
            return paymentEditor(2, 0);
        if (name == "payment editor, per year to quantity x price")
            return paymentEditor(1, 2);
        if (name == "payment editor, quantity x price to per year")
            return paymentEditor(2, 1);
        return shareCount();
    }

    Owner open(const QString& name) {
        if (name == "holdings count")
            return holdings("totalsCountField");
        if (name == "holdings cost")
            return holdings("totalsCostField");
        const auto goal = [](SavingsGoalConfigEditor& editor) { return editor.amountField(); };
        const auto step = [](SavingsGoalConfigEditor& editor) { return editor.stepField(); };
        const auto cash = [](AvailableCashConfigEditor& editor) { return editor.minimumField(); };
        const auto target = [](AvailableCashConfigEditor& editor) { return editor.targetField(); };
        if (name == "savings goal amount")
            return widgetSettings<SavingsGoalConfigEditor>("savingsGoal", false, goal, step,
                                                           &DashboardWidget::target);
        if (name == "savings goal step")
            return widgetSettings<SavingsGoalConfigEditor>("savingsGoal", false, step, goal,
                                                           &DashboardWidget::increment);
        if (name == "new savings goal amount")
            return widgetSettings<SavingsGoalConfigEditor>("savingsGoal", true, goal, step,
                                                           &DashboardWidget::target);
        if (name == "available cash minimum")
            return widgetSettings<AvailableCashConfigEditor>("cash", false, cash, target,
                                                             &DashboardWidget::minimum);
        if (name == "add savings goal")
            return widgetSettings<SavingsGoalConfigEditor>("savingsGoal", true, goal);
        if (name == "edit savings goal")
            return widgetSettings<SavingsGoalConfigEditor>("savingsGoal", false, goal);
        if (name == "add available cash")
            return widgetSettings<AvailableCashConfigEditor>("cash", true, cash);
        if (name == "edit available cash")
            return widgetSettings<AvailableCashConfigEditor>("cash", false, cash);
        if (name == "interest rate")
            return interestRate();
        if (name == "split total")
            return split(true);
        if (name == "split row percent")
            return split(false);
        if (name == "expense log entry")
            return expenseLogEntry();
        return newItem();
    }

private slots:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_document = m_app->openSampleDocument();
        m_document->window().show();
    }
    void cleanup() {
        m_shown.clear();
        m_services.reset();
        m_document.reset();
        m_app.reset();
    }

    void noButtonStoresTheAmountARefusedFieldKeeps_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tooLarge");
        struct Refusal {
            const char* name;
            const char* locale;
            const char* text;
            bool tooLarge;
        };
        const Refusal inputs[] = {
            {"two points", "en_US", "12500..75", false},
            {"10^15, the first amount too large", "en_US", "1000000000000000", true},
            {"10^16", "en_US", "10000000000000000", true},
            {"a comma inside the fraction", "en_US", "5,0.0", false},
            {"a point where German writes a comma", "de_DE", "1250.50", false},
        };
        const char* owners[] = {"holdings count",    "holdings cost",      "add savings goal",
                                "edit savings goal", "add available cash", "edit available cash",
                                "split total",       "split row percent",  "new item",
                                "interest rate",     "expense log entry"};
        for (const char* owner : owners) {
            for (const Refusal& input : inputs) {
                QTest::addRow("%s, %s", owner, input.name)
                    << owner << input.locale << input.text << input.tooLarge;
            }
        }
    }

    // The button is disabled with the text red and the reason shown, naming the field where the
    // form has several; no figure is drawn from the amount kept; neither the button nor any other
    // way stores a thing; and a good amount typed over the text brings the button back and is
    // stored.
    void noButtonStoresTheAmountARefusedFieldKeeps() {
        QFETCH(QString, owner);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, tooLarge);
        const testing::ScopedLocale scoped{QLocale(locale)};
        const Owner shown = open(owner);
        QVERIFY(shown.root && shown.field && shown.button);
        const std::string before = shown.stored();

        shown.field->setFocus();
        shown.field->selectAll();
        QTest::keyClicks(shown.field, QStringLiteral("12"));
        QVERIFY2(shown.button->isEnabled(), "a good amount is taken");
        shown.field->selectAll();
        QTest::keyClicks(shown.field, typed);
        AppFixture::settle();
        QVERIFY(!shown.field->isValid());
        if (tooLarge)
            QCOMPARE(shown.field->problemText(), QString::fromUtf8(kAmountTooLargeText));
        expectNothingStored(shown, before);
        if (QTest::currentTestFailed())
            return;

        shown.field->selectAll();
        QTest::keyClicks(shown.field, QStringLiteral("12"));
        QVERIFY(shown.button->isEnabled());
        QVERIFY(!showsReason(shown.root, shown.reason()));
        if (shown.figures)
            QVERIFY2(shown.figures().contains(QRegularExpression(QStringLiteral("\\d"))),
                     qPrintable(shown.figures()));
        shown.button->click();
        AppFixture::settle();
        QVERIFY2(shown.stored() != before, "the amount read is stored");
    }

    void aSwitchOfChoiceKeepsTheRefusedText_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        const Typed inputs[] = {
            {"a point where German writes a comma", "de_DE", "1250.50"},
            {"two points", "en_US", "12500..75"},
            {"an exponent", "en_US", "1e16"},
            {"10^16, too large", "en_US", "10000000000000000"},
        };
        const char* choices[] = {"new item, each time to per year",
                                 "new item, per year to each time",
                                 "new item, each time to price of one unit",
                                 "new item, price of one unit to each time",
                                 "new item, price of one unit to per year",
                                 "new item, each time to another folder",
                                 "new item, price of one unit to another folder",
                                 "payment editor, each time to quantity x price",
                                 "payment editor, quantity x price to each time",
                                 "payment editor, per year to quantity x price",
                                 "payment editor, quantity x price to per year",
                                 "share count, to the tax tab and back"};
        for (const char* choice : choices) {
            for (const Typed& input : inputs) {
                QTest::addRow("%s, %s", choice, input.name) << choice << input.locale << input.text;
            }
        }
    }

    // Refused text typed after a good amount, then another choice: the field built or swapped in
    // shows the text, red, with its reason, and nothing stores the good amount before it. Good
    // text typed there is stored as the field reads it.
    void aSwitchOfChoiceKeepsTheRefusedText() {
        QFETCH(QString, choice);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        const testing::ScopedLocale scoped{QLocale(locale)};
        const Switch shown = openSwitch(choice);
        QVERIFY(shown.root);
        shown.choose(0);
        const std::string before = shown.stored();
        typeOver(shownAmountField(shown.root), QStringLiteral("12"));
        typeOver(shownAmountField(shown.root), typed);
        QVERIFY(!shownAmountField(shown.root)->isValid());

        shown.choose(1);
        AmountField* field = shownAmountField(shown.root);
        QVERIFY(field);
        QCOMPARE(field->text(), typed);
        QVERIFY(!field->isValid());
        QCOMPARE(field->palette().color(QPalette::Text), problemTextColor(*field));
        QVERIFY2(showsReason(shown.root, field->problemText()), qPrintable(field->problemText()));
        if (QAbstractButton* button = shown.button()) {
            QVERIFY(!button->isEnabled());
            button->click();
        }
        const QPointer<AmountField> kept = field;
        QTest::keyClick(field, Qt::Key_Return);
        AppFixture::settle();
        QCOMPARE(shown.stored(), before);
        QVERIFY(kept);

        const QString good = QStringLiteral("40") + QLocale().decimalPoint() + QStringLiteral("25");
        typeOver(field, good);
        QVERIFY(field->isValid());
        QVERIFY(!showsReason(shown.root, field->problemText()));
        if (QAbstractButton* button = shown.button()) {
            QVERIFY(button->isEnabled());
            button->click();
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        AppFixture::settle();
        const std::string stored = shown.stored();
        QVERIFY2(stored.ends_with("40.25"), stored.c_str());
    }

    void aFieldHoldsOnlyTheFigureItShows_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("emptyHoldsBack");
        const Typed inputs[] = {
            {"emptied key by key", "en_US", ""},
            {"a German point", "de_DE", "25.5"},
            {"two US points", "en_US", "7..5"},
        };
        // Whether an emptied field holds back the button (a figure the owner must have) rather
        // than standing for a figure itself.
        const std::pair<const char*, bool> owners[] = {
            {"savings goal amount", true},     {"savings goal step", true},
            {"new savings goal amount", true}, {"available cash minimum", false},
            {"split row percent", false},      {"split total", false},
        };
        for (const auto& [owner, holdsBack] : owners) {
            for (const Typed& input : inputs) {
                QTest::addRow("%s, %s", owner, input.name)
                    << owner << input.locale << input.text << holdsBack;
            }
        }
    }

    // A field that writes as it is typed in, typed "75", then emptied or refused, then left for
    // another field of its form: its text stays as typed. Emptied, it either holds back the
    // button with its reason, or stands for a figure that the owner holds and any prompt in it
    // shows; never the "7" read on the way. Refused, it stays red with its reason, no figure is
    // drawn from it, and neither the button nor a copy stores a thing.
    void aFieldHoldsOnlyTheFigureItShows() {
        QFETCH(QString, owner);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, emptyHoldsBack);
        const testing::ScopedLocale scoped{QLocale(locale)};
        const Owner shown = open(owner);
        QVERIFY(shown.root && shown.field && shown.button && shown.editOther && shown.held);
        const std::string before = shown.stored();

        typeOver(shown.field, QStringLiteral("75"));
        QCOMPARE(shown.held(), std::optional<Decimal>(Decimal(75)));
        if (typed.isEmpty()) {
            while (!shown.field->text().isEmpty())
                QTest::keyClick(shown.field, Qt::Key_Backspace);
        } else {
            shown.field->selectAll();
            QTest::keyClicks(shown.field, typed);
        }
        shown.editOther();
        AppFixture::settle();
        QCOMPARE(shown.field->text(), typed);

        const bool refused = !typed.isEmpty() || emptyHoldsBack;
        QCOMPARE(shown.field->isValid(), !refused);
        if (!refused) {
            // The figure the emptied field stands for is the one held, and its prompt shows it.
            const auto figure = shown.held().value_or(Decimal(0));
            QCOMPARE(shown.field->enteredAmount().value_or(Decimal(0)), figure);
            QVERIFY(figure != Decimal(7));
            const QString prompt = shown.field->placeholderText();
            if (!prompt.isEmpty()) {
                const auto promptReads = readTypedAmount(
                    prompt.toStdString(), {QLocale().decimalPoint().toStdString(),
                                           QLocale().groupSeparator().toStdString()});
                QCOMPARE(promptReads, std::optional<Decimal>(figure));
            }
            if (shown.figures)
                QVERIFY2(shown.figures().contains(QRegularExpression(QStringLiteral("\\d"))),
                         qPrintable(shown.figures()));
            QVERIFY(shown.button->isEnabled());
            return;
        }
        expectNothingStored(shown, before);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown.field->text(), typed);
    }
};

TALLYFERN_WIDGET_TEST(RefusedAmountTest)
#include "RefusedAmountTest.moc"
