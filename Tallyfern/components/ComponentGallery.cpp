/*
 * Fills one window with sample widgets in fixed states. Each column function builds its widgets
 * with hand-written data, puts them in a layout and returns a titled box without a parent; the
 * constructor places the boxes in a grid, which makes them its children. The clock, scheduler and
 * store are members lent to the columns that need them, and the clock stands at a fixed date.
 * Since the ticker fields refer to the scheduler, the destructor deletes the boxes before the
 * members go.
 */
#include "Tallyfern/components/ComponentGallery.h"

#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioStore.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/AmountStepper.h"
#include "Tallyfern/components/ColorBandRow.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/DayPicker.h"
#include "Tallyfern/components/EditableAmountField.h"
#include "Tallyfern/components/EditableTextField.h"
#include "Tallyfern/components/GainLossLabel.h"
#include "Tallyfern/components/GroupSectionHeader.h"
#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/PaymentUnitsSentenceField.h"
#include "Tallyfern/components/ProgressRing.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/SparklineView.h"
#include "Tallyfern/components/StockSymbol.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/SymbolPicker.h"
#include "Tallyfern/components/TaxStatusInfo.h"
#include "Tallyfern/components/ThresholdBar.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/components/logic/ItemCategory.h"
#include "Tallyfern/components/logic/SmallViewTexts.h"
#include "Tallyfern/components/logic/SubtypeDescriptions.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tallyfern::ui {

namespace {

// Takes text so that sample amounts such as 2.31 need not be written as binary doubles.
Decimal d(const char* text) {
    return Decimal::precise(text);
}

// Setting the layout on the box makes the box the parent of the widgets already added to that
// layout. The box itself has no parent yet, so the caller must place it somewhere that will own
// it.
QGroupBox* section(const QString& title, QLayout* content) {
    auto* box = new QGroupBox(title);
    box->setLayout(content);
    return box;
}

QFormLayout* form() {
    auto* layout = new QFormLayout;
    layout->setLabelAlignment(Qt::AlignRight);
    return layout;
}

// The three amounts are price, change and close, in that order, and all are text, so a swap would
// compile unnoticed. The time is the constant Instant{0}, which keeps the samples independent of
// when the page is opened.
FetchedQuote quote(std::string symbol, const char* price, const char* change, const char* close,
                   std::string currency, std::optional<std::string> name) {
    return FetchedQuote{std::move(symbol),   d(price),        d(change),    d(close),  std::nullopt,
                        std::move(currency), std::move(name), std::nullopt, Instant{0}};
}

// The clock is needed only by the day picker at the end. The other rows show amount and text
// fields at rest, empty, refused and in the middle of editing.
QWidget* fieldsColumn(const Clock& clock) {
    auto* layout = form();
    auto* typed = new AmountField;
    typed->setAmount(d("1250.5"));
    layout->addRow("Amount", typed);
    auto* invalid = new AmountField;
    // Has to come before the signal below, since the field must already refuse negatives when it
    // hears of the "-40".
    invalid->setAllowsNegative(false);
    invalid->setFocus();
    layout->addRow("Payment amount", invalid);
    // Setting a line edit's text from code does not send textEdited, which Qt keeps for typing, so
    // the text and the signal are given separately.
    invalid->setText("-40");
    emit invalid->textEdited("-40"); // as if typed: a payment amount refuses a negative
    auto* empty = new AmountField;
    layout->addRow("Empty", empty);
    layout->addRow("Stepper", new AmountStepper(d("2500"), d("500"), Currency::USD));
    layout->addRow("Editable amount", new EditableAmountField(d("18250.75"), Currency::USD));
    // Has no currency, unlike the row above, and is switched into editing at once so that both
    // states can be compared side by side.
    auto* editing = new EditableAmountField(d("42"), std::nullopt);
    editing->beginEditing();
    layout->addRow("…while editing", editing);
    auto* name = new EditableTextField("Brokerage Account", {.placeholder = "Name"});
    // Works on a copy of the field's own font, so the family stays and only the size changes: 10
    // points become 14.
    QFont title2 = name->font();
    title2.setPointSizeF(title2.pointSizeF() * 1.4);
    name->setFont(title2);
    layout->addRow("Editable text", name);
    layout->addRow("Empty text", new EditableTextField("", {.placeholder = "Name"}));
    layout->addRow("Day", new DayPicker("", Day(2026, 3, 14), clock));
    return section("Fields", layout);
}

// Shows the fields that pick from a set of choices. The occurrence field appears three times, once
// for each mode used here, each with a different pattern.
QWidget* choicesColumn() {
    auto* layout = form();
    layout->addRow("Simple", new OccursField("", OccursFieldMode::simple,
                                             PaymentOccurs::monthlyLastWeekday()));
    layout->addRow("Cash flow", new OccursField("", OccursFieldMode::cashFlow,
                                                PaymentOccurs::yearlyOnDate(3, 15)));
    layout->addRow("Stock",
                   new OccursField("", OccursFieldMode::stock,
                                   PaymentOccurs(PaymentOccurs::Kind::quarterlyJanOnLastWeekday)));
    layout->addRow("Units",
                   new PaymentUnitsSentenceField(3, "meals", UnitsPeriod::week, d("12.50")));
    // The row label is empty because ColorPickerField paints the word "Color" itself; a label here
    // would show it twice.
    layout->addRow("", new ColorPickerField(ColorSetting::teal, true));
    layout->addRow("", new SymbolPickerField(SymbolSetting::wallet, qColorOf(ColorSetting::blue)));
    std::vector<Item> candidates;
    // Both tuples must have one type for the braced list to compile. They do, although the names
    // differ in length, because std::tuple deduces const char* from a string literal.
    for (auto [label, subtype, id] : {std::tuple{"Everyday", ItemSubtype::checking, "c1"},
                                      std::tuple{"Rainy Day", ItemSubtype::savings, "s1"}}) {
        Item item = Item::make("f", label, subtype);
        // The id is set by hand so that the link picker below can refer to an item by a known one:
        // its "s1" is the Rainy Day savings item.
        item.itemId = id;
        candidates.push_back(item);
    }
    layout->addRow("Link", new LinkPicker(candidates, std::string("s1"), false));
    auto* swatches = new QHBoxLayout;
    // Passing true includes the default colour, so the row shows the whole set that a picker can
    // offer. The stretch after the loop takes the spare width and keeps the circles together at
    // the left.
    for (const auto color : offeredColors(true))
        swatches->addWidget(new MagicColorSwatch(qColorOf(color)));
    swatches->addStretch(1);
    auto* swatchRow = new QWidget;
    swatchRow->setLayout(swatches);
    layout->addRow("Swatches", swatchRow);
    return section("Choices", layout);
}

// The store is used only by the tax status row near the end; everything else is built from
// literals.
QWidget* valuesColumn(ScenarioStore& store) {
    auto* layout = new QVBoxLayout;
    auto* changes = new QHBoxLayout;
    // The first three labels cover a gain, a loss and no change with the same last flag. The
    // fourth turns that flag off and uses another currency.
    changes->addWidget(new GainLossLabel({Currency::USD, d("1234.5"), d("2.31"), true}));
    changes->addWidget(new GainLossLabel({Currency::USD, d("-87.25"), d("-0.84"), true}));
    changes->addWidget(new GainLossLabel({Currency::USD, d("0"), d("0"), true}));
    auto* narrow = new GainLossLabel({Currency::EUR, d("-1500"), d("-12.5"), false});
    // Held at the label's own minimum width, to show how it looks with the least room it asks for.
    narrow->setFixedWidth(narrow->minimumSizeHint().width());
    changes->addWidget(narrow);
    changes->addWidget(new StockSymbol("vti"));
    layout->addLayout(changes);

    // Both tags go into the first group header, together with a value and a share. The second
    // header reuses only tags[0] and has no value, which shows the shorter form.
    std::vector<Tag> tags{
        Tag::make("Retirement", ColorSetting::purple, std::nullopt, 0, TagKind::people()),
        Tag::make("Index Funds", ColorSetting::green, TagIcon::symbol(SymbolSetting::chartPie), 1,
                  TagKind::category(ItemSubtype::stock))};
    // This formatter follows the locale of the system, so the same sample amount can be written
    // differently from one machine to another.
    const CurrencyFormatter& formatter = interfaceFormatter();
    layout->addWidget(new TagGroupSectionHeader(
        tags, qs(groupMarketValueText(d("184250.4"), Currency::USD, formatter)),
        qs(groupAllocationText(62.48))));
    layout->addWidget(
        new TagGroupSectionHeader({tags[0]}, std::nullopt, qs(groupAllocationText(12.5))));
    layout->addWidget(new TypeGroupSectionHeader(ItemCategory::bucket));
    layout->addWidget(new ColorBandRow(
        {.icon = std::string(sf(categoryIcon(ItemCategory::income))),
         .color = qColorOf(color(ItemCategory::income)),
         .label = "Salary",
         .detail = qs(SubtypeDescriptions::subtypeDescription(ItemSubtype::salary)),
         .showDivider = true,
         .badge = QString("New")}));
    // Leaves showDivider at its default and has no badge, in contrast to the row above. The
    // description is lengthened with fixed text so that it overflows whatever its own length is.
    layout->addWidget(new ColorBandRow(
        {.icon = std::string(sf(categoryIcon(ItemCategory::expense))),
         .color = qColorOf(color(ItemCategory::expense)),
         .label = "Expense",
         .detail = qs(SubtypeDescriptions::subtypeDescription(ItemSubtype::expense)) +
                   " — and a longer line that has to wrap onto a second line and is then cut "
                   "at the end of that second line so the row keeps its height",
         .badge = std::nullopt}));
    layout->addWidget(new TaxStatusInfo(store));
    return section("Values and headers", layout);
}

// Grid rows are assigned by hand: rings in 0, their captions in 1, the sparkline in 2 across all
// four columns, then one row for each threshold bar from 3 on.
QWidget* drawingColumn() {
    auto* layout = new QGridLayout;
    int column = 0;
    // Covers empty, partial and full, and 1.5 to show what a ring does with more than a whole.
    for (const double fraction : {0.0, 0.42, 1.0, 1.5}) {
        auto* ring = new ProgressRing(fraction, qColorOf(ColorSetting::blue));
        ring->setFixedSize(72, 72);
        layout->addWidget(ring, 0, column);
        layout->addWidget(new QLabel(QString::number(fraction)), 1, column, Qt::AlignHCenter);
        ++column;
    }
    std::vector<SparklinePoint> weeks;
    // Gives 41 points that climb by 900 a week with a wave of up to 4000 either way. Week 0 is
    // exactly 100000, and by week 40 the climb alone has added 36000.
    for (int week = 0; week <= 40; ++week)
        weeks.push_back({week, 100000 + week * 900 + 4000 * std::sin(week / 3.0)});
    // Row 8 is the first one after the five bars (3 + 5), and its stretch takes the spare height.
    // Adding a bar below means moving this index too.
    layout->setRowStretch(8, 1);
    auto* sparkline = new SparklineView(weeks, qColorOf(ColorSetting::green), 52);
    sparkline->setFixedHeight(32);
    layout->addWidget(sparkline, 2, 0, 1, 4);
    int row = 3;
    // Chosen around the 10 and 20 handed to each bar: below both, between them, just under the
    // upper one, just over it, and far beyond.
    for (const double value : {5.0, 15.0, 19.0, 23.0, 1000.0}) {
        layout->addWidget(new ThresholdBar({value, 10, 20, 1.25, 5}, 6, 12), row, 0, 1, 3);
        layout->addWidget(new QLabel(QString("value %1").arg(value)), row, 3);
        ++row;
    }
    return section("Drawing", layout);
}

// The button has no parent when returned; the group or layout it is added to takes it over.
QToolButton* headerButton(const char* symbol, const QString& tip) {
    auto* button = new QToolButton;
    button->setIcon(symbolIcon(symbol, QColor(60, 60, 67)));
    button->setToolTip(tip);
    return button;
}

QWidget* chromeColumn() {
    auto* layout = new QVBoxLayout;
    auto* header = new HeaderBackground;
    // Constructed on the header, so widgets added to this row become the header's children.
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 6, 12, 6);
    auto* title = new QLabel("Accounts");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    auto* group = new ToolbarButtonGroup;
    group->addButton(headerButton("rectangle.3.group", "Group By"));
    group->addButton(headerButton("slider.horizontal.3", "View Options"));
    group->addButton(headerButton("folder", "Folder Settings"));
    headerRow->addWidget(group);
    auto* add = headerButton("plus", "Add Item");
    // Stands outside the button group, so it is given the toolbar look on its own.
    styleToolbarButton(*add);
    headerRow->addWidget(add);
    layout->addWidget(header);

    auto* values = new QHBoxLayout;
    for (const auto& [amount, caption, color, selected] :
         {std::tuple{"$4,250.00", "Market Value", QColor(52, 199, 89), false},
          std::tuple{"-$1,180.00", "Monthly", QColor(255, 59, 48), false},
          std::tuple{"$2,900.00", "Selected Row", QColor(52, 199, 89), true}}) {
        auto* cell = new QWidget;
        // Every cell gets the highlight colour in its Window role below, but only a cell that
        // fills its background shows it. That is how the third cell looks like a selected row
        // while the other two stay plain.
        cell->setAutoFillBackground(selected);
        QPalette cellPalette = cell->palette();
        cellPalette.setColor(QPalette::Window, cellPalette.color(QPalette::Highlight));
        cell->setPalette(cellPalette);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(8, 4, 8, 4);
        auto* value = new QLabel(amount);
        QPalette valuePalette = value->palette();
        // The sample colour is first made readable, then passed on with the selected flag for the
        // final choice. The label has no parent at this point, so its palette is the default one
        // and does not include the highlight set on the cell.
        valuePalette.setColor(QPalette::WindowText,
                              valueIncomeOrExpenseColor(readableTextColor(color, *value), selected,
                                                        false, value->palette()));
        value->setPalette(valuePalette);
        column->addWidget(value);
        auto* label = new QLabel(caption);
        styleValueColumnLabel(*label);
        // Comes after styleValueColumnLabel so that the highlighted text colour has the last word
        // on a selected caption.
        if (selected) {
            QPalette captionPalette = label->palette();
            captionPalette.setColor(QPalette::WindowText,
                                    captionPalette.color(QPalette::HighlightedText));
            label->setPalette(captionPalette);
        }
        column->addWidget(label);
        values->addWidget(cell);
    }
    values->addStretch(1);
    layout->addLayout(values);

    auto* info = new QHBoxLayout;
    info->addWidget(new QLabel("Payout"));
    info->addWidget(new InfoPopover("Dividends paid out arrive as cash; reinvested dividends buy "
                                    "more shares of the same holding.",
                                    240));
    info->addStretch(1);
    layout->addLayout(info);

    auto* folderMenu = new QToolButton;
    folderMenu->setText("Expenses");
    // The menu opens at the press itself, so the button needs the arrow room reserved on the next
    // line.
    folderMenu->setPopupMode(QToolButton::InstantPopup);
    reserveMenuArrow(*folderMenu);
    // A tool button does not take ownership of its menu, so the menu is given the button as parent
    // and is deleted with it.
    folderMenu->setMenu(new QMenu(folderMenu));
    layout->addWidget(new SheetTitle("New Expense", "cart", ColorSetting::orange, folderMenu));
    layout->addWidget(
        new SheetTitle("Reallocation Estimator", "arrow.left.arrow.right", ColorSetting::blue));
    layout->addStretch(1);
    return section("Headers and sheets", layout);
}

// Shows one search field for each lookup outcome, two to a row. All six share the scheduler passed
// in, which must therefore outlive them.
QWidget* tickerColumn(TimerScheduler& scheduler) {
    auto* layout = new QGridLayout;
    // The outcome is handed straight to the field, so no quote source is needed. The existing name
    // and the state are taken by value and moved on, as each call makes its own.
    auto make = [&](StockLookupState state, const QString& symbol, bool confirmed,
                    std::optional<QString> existing) {
        auto* field = new TickerSearchField(scheduler, {.documentCurrency = Currency::USD});
        field->setSymbol(symbol);
        field->setConfirmed(confirmed);
        field->setExistingItemName(std::move(existing));
        field->setLookupState(std::move(state));
        field->setMinimumWidth(380);
        return field;
    };
    // The only sample with an existing item name, to show a symbol that is already in use.
    layout->addWidget(
        make(StockLookupState::found(quote("AAPL", "187.25", "1.5", "200", "USD", "Apple Inc.")),
             "aapl", false, QString("Apple Shares")),
        0, 0);
    // Two listings of one company, in USD and GBP, while the field's document currency is USD.
    layout->addWidget(make(StockLookupState::foundMultiple(
                               quote("SHEL", "68.1", "-0.42", "68.52", "USD", "Shell plc"),
                               quote("SHEL.L", "27.3", "0.1", "27.2", "GBP", "Shell plc")),
                           "shel", false, std::nullopt),
                      0, 1);
    // A single match whose currency differs from the document's, with a change of zero and a close
    // equal to its price.
    layout->addWidget(
        make(StockLookupState::found(quote("VOD.L", "0.71", "0", "0.71", "GBP", "Vodafone Group")),
             "vod.l", false, std::nullopt),
        1, 0);
    // The last three outcomes carry no quote, only the symbol as typed.
    layout->addWidget(make(StockLookupState::notFound(), "zzzz", false, std::nullopt), 1, 1);
    layout->addWidget(make(StockLookupState::error(), "msft", false, std::nullopt), 2, 0);
    layout->addWidget(make(StockLookupState::loading(), "btc", false, std::nullopt), 2, 1);
    return section("Ticker search", layout);
}

} // namespace

// Members are initialised in the order the class declares them, and the store is created with the
// clock, so the clock must stay declared before the store. All three exist before the body builds
// the columns that borrow them.
ComponentGallery::ComponentGallery(QWidget* parent)
    : QWidget(parent), m_clock(std::make_shared<FakeClock>(Day(2026, 6, 15).date())),
      m_scheduler(std::make_unique<ManualTimerScheduler>()),
      m_store(ScenarioStore::create(Scenario{}, m_clock)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(fieldsColumn(*m_clock), 0, 0);
    grid->addWidget(choicesColumn(), 0, 1);
    grid->addWidget(valuesColumn(*m_store), 0, 2);
    grid->addWidget(drawingColumn(), 1, 0);
    grid->addWidget(chromeColumn(), 2, 0);
    // Starts at row 1, column 1 and spans two rows and two columns, filling the space beside the
    // drawing and header sections.
    grid->addWidget(tickerColumn(*m_scheduler), 1, 1, 2, 2);
    setWindowTitle("Components");
}

// Direct children are enough, because each deletes its own descendants. A deleted child also
// removes itself from this widget, so the base class does not delete it again.
ComponentGallery::~ComponentGallery() {
    // The ticker fields hold the scheduler, a member that goes before the child widgets would.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace tallyfern::ui
