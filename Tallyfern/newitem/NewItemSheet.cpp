/*
 * Runs the sheet that creates an item in three steps: category, subtype, form. The choices live in
 * m_state and the widgets are built from it, so a change of step, basis or folder alters the state
 * first and then calls rebuild(), which discards the old widgets and builds new ones. Typing
 * writes back to the state at once and calls just the small refresh methods, which leaves the
 * field in place. A ticker lookup is answered through a callback, possibly after the form has
 * gone. create() closes the sheet once the store has returned an item id.
 */
#include "Tallyfern/newitem/NewItemSheet.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SheetTitle.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/ColorBandRow.h"
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/OccursField.h"
#include "Tallyfern/components/PaymentUnitsSentenceField.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/TickerSearchField.h"
#include "Tallyfern/components/logic/TickerLookup.h"
#include "Tallyfern/newitem/logic/NewItemCreation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

// A string_view need not end in a null byte, so its length is passed along.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// An empty colour selects the dimmed secondary shade; the messages about problems pass their own
// colour instead.
QLabel* caption(const QString& content, QWidget* parent, const QString& color = {}) {
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    // Left to itself a QLabel guesses the format, and content that looks like markup would be
    // drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    // Secondary text in the palette's own text colour, dimmed only as far as it stays readable.
    const QColor shade = color.isEmpty() ? secondaryTextColor(*parent) : QColor(color);
    label->setStyleSheet(QStringLiteral("font-size: 11px; color: rgba(%1, %2, %3, %4);")
                             .arg(shade.red())
                             .arg(shade.green())
                             .arg(shade.blue())
                             .arg(shade.alpha()));
    return label;
}

constexpr const char* kSheetSymbol = "plus.circle";
constexpr ColorSetting kSheetColor = ColorSetting::blue;

// A section's heading inside a form ("Current Balance"), in line with the fields' labels.
QLabel* sectionHeading(const QString& content, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// The default branch covers the fixed basis and whatever value has no case of its own. Callers
// decode the result as UTF-8 because of the multiplication sign.
const char* basisTitle(PaymentBasis basis) {
    switch (basis) {
    case PaymentBasis::yearlyFixed:
        return "Per year";
    case PaymentBasis::units:
        return "Quantity \u00d7 Price";
    default:
        return "Each time";
    }
}

} // namespace

// The base class is built before the members, so the title is read from presets before the move
// into m_state takes its contents. The hooks may be left empty; they are tested before this class
// calls them itself.
NewItemSheet::NewItemSheet(ScenarioStore& store, QuoteService& quotes, const Clock& clock,
                           TimerScheduler& timers, NewItemSheetState presets, Hooks hooks,
                           QWidget* parent)
    : SheetFrame(QString::fromStdString(presets.title()), kSheetSymbol, kSheetColor,
                 QSize(460, 340), parent),
      m_store(store), m_quotes(quotes), m_clock(clock), m_timers(timers),
      m_state(std::move(presets)), m_hooks(std::move(hooks)) {
    // The title row follows the window title, which names the step.
    m_back = addBackButton();
    m_back->setObjectName(QStringLiteral("backButton"));
    m_create = addConfirmButton(tr("Create"));
    m_create->setObjectName(QStringLiteral("createButton"));
    m_cancel = addCancelButton();
    auto* scroll = new QScrollArea(this);
    // Lets the content widget follow the width of the scroll area, so that wrapped captions break
    // at the sheet's edge instead of keeping a width of their own.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_content);
    contentLayout()->addWidget(scroll, 1);

    connect(m_back, &QPushButton::clicked, this, &NewItemSheet::goBack);
    connect(m_create, &QPushButton::clicked, this, &NewItemSheet::create);
    // The presets go in before the first rebuild(), which takes its step, titles and field
    // contents from the state. The sheet is not visible yet, so that rebuild skips the fitting of
    // its height.
    m_state.applyPresets(m_store.folders());
    rebuild();
}

QString NewItemSheet::title() const {
    return QString::fromStdString(m_state.title());
}

// Handed to the state as a callback when a lookup is answered or an alternative listing is taken,
// so the state can ask for a name without holding the quote service.
std::optional<std::string> NewItemSheet::companyName(const std::string& symbol) const {
    return m_quotes.companyName(symbol);
}

// The state settles which step follows; rebuild() reads it back from step() and builds that step.
void NewItemSheet::chooseCategory(ItemCategory category) {
    m_state.chooseCategory(category);
    rebuild();
}

void NewItemSheet::chooseSubtype(ItemSubtype subtype) {
    // The state reports whether the name field should take the focus. The answer is kept until
    // after rebuild(), because the field to focus does not exist before then.
    const bool focusName = m_state.chooseSubtype(subtype, m_store.folders());
    rebuild();
    if (focusName) {
        QPointer<NewItemSheet> self(this);
        QTimer::singleShot(100, this, [self] {
            // Going back within the 100 ms runs rebuild(), which resets m_nameField to null, so
            // the field is looked up when the timer fires and not captured beforehand.
            if (self && self->m_nameField) {
                self->m_nameField->setFocus();
            }
        });
    }
}

void NewItemSheet::goBack() {
    // Back is hidden on the category step, so the other branch is reached from the subtype step.
    // The state keeps what was typed as far as backToSubtypes() and backToCategories() leave it.
    if (m_state.step() == NewItemStep::form) {
        m_state.backToSubtypes();
    } else {
        m_state.backToCategories();
    }
    rebuild();
}

void NewItemSheet::create() {
    // Set before the messages are refreshed, because the state's tests for the required lines can
    // then take the attempt into account. A first press with a missing name thus has its reason on
    // screen before the method returns.
    m_state.didAttemptCreate = true;
    refreshMessages();
    if (!m_state.canCreate()) {
        return;
    }
    std::optional<std::string> itemId;
    try {
        // A ShareStoreError is shown in a message box and leaves the sheet open with its input, so
        // the user can change it and press Create again.
        itemId = createItem(m_state, m_store, m_clock, m_hooks.onCreated);
    } catch (const ShareStoreError& error) {
        QMessageBox::critical(this, tr("Error"),
                              QString::fromStdString(error.localizedDescription()));
        return;
    }
    // No id means that no item was reported as created: the sheet stays open and no toast is
    // shown.
    if (!itemId) {
        return;
    }
    // The toast text is made from m_state, so it is built while the sheet still holds the choices,
    // before accept() ends it.
    if (m_hooks.toast) {
        m_hooks.toast(QString::fromStdString(addedToastText(m_state)));
    }
    accept();
}

// Starts a lookup for the symbol in the state. The ticker field is refreshed before the request is
// tested, so the state's reaction shows even when there is nothing to ask the service.
void NewItemSheet::lookUpTicker() {
    const Currency currency = m_store.currency();
    const auto request = m_state.startLookup(currency);
    refreshTicker();
    if (!request) {
        return;
    }
    // The service may answer after the sheet has been destroyed, so the callback holds a QPointer,
    // which turns null with the sheet, and not a bare this.
    QPointer<NewItemSheet> self(this);
    quoteServiceLookup(m_quotes, request->crypto, request->currencyCode)(
        request->symbol,
        [self, currency, generation = request->generation](const StockLookupState& answer) {
            if (!self) {
                return;
            }
            // The generation says which request this answer belongs to, so the state can tell it
            // from one started later. The currency is the one captured at the start, so question
            // and answer are judged by the same currency even if the document's has changed
            // meanwhile.
            self->m_state.finishLookup(
                generation, answer, currency,
                [self](const std::string& symbol) { return self->companyName(symbol); });
            self->refreshTicker();
        });
}

void NewItemSheet::continueWithoutLookup() {
    // Confirms the symbol as typed without asking the quote service; the refresh then shows the
    // settled section if the state counts the ticker as ready.
    m_state.confirmTicker();
    refreshTicker();
}

// ---- Steps ----

void NewItemSheet::rebuild() {
    // The refresh methods test these pointers to learn which widgets the current step has. They
    // are cleared before the widgets go, since the next step may not build them again and a stale
    // pointer would lead to a deleted widget.
    m_nameRequired = m_symbolRequired = m_amountFooter = m_trackingFooter = nullptr;
    m_nameField = nullptr;
    m_tickerField = nullptr;
    m_settledSection = nullptr;
    // The widgets go at once from view and from the sheet's children; they are deleted later
    // because the button that asked for the rebuild may be one of them.
    const auto discard = [](QWidget* widget) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    };
    // A copy of the list is walked, because setParent(nullptr) removes entries from the live one
    // during the loop. The layout is a child of m_content too, but it is no widget, so the cast
    // passes over it and it survives.
    const QObjectList children = m_content->children();
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            discard(widget);
        }
    }
    // What is left are items without a widget, such as the stretch and the withdrawal form's
    // slider row. takeAt() hands over their ownership, so they are deleted here; otherwise they
    // would pile up with every rebuild.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        if (QLayout* child = item->layout()) {
            while (QLayoutItem* inner = child->takeAt(0)) {
                delete inner;
            }
        }
        delete item;
    }
    const NewItemStep step = m_state.step();
    setWindowTitle(title());
    // The steps before the form show the sheet's own symbol; the form sets its kind's.
    titleRow()->setSymbol(kSheetSymbol, kSheetColor);
    // The form step sets an accessory again, and only while the sheet has no fixed folder.
    titleRow()->setAccessory(nullptr);
    // The way back names a category ("Savings & Planning"): its "&" is shown, not a shortcut.
    m_back->setText(actionText(m_state.backLabel()));
    // Back and Cancel exclude each other: the first step shows Cancel, the later ones show Back.
    // Create joins in on the form.
    m_back->setVisible(step != NewItemStep::category);
    m_cancel->setVisible(step == NewItemStep::category);
    m_create->setVisible(step == NewItemStep::form);
    switch (step) {
    case NewItemStep::category:
        buildCategoryStep();
        break;
    case NewItemStep::subtype:
        buildSubtypeStep();
        break;
    case NewItemStep::form:
        buildFormStep();
        break;
    }
    // The stretch takes the spare height below the step's widgets, so short steps stay at the top
    // of the scroll area.
    m_contentLayout->addStretch();
    // Return submits the field it is typed in (the ticker looks up); it never presses a button of
    // the sheet, which would go back a step or create from an unfinished lookup.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    m_create->setDefault(false);
    // These follow the building of the step because they act on its new widgets. A required line,
    // for instance, is built visible and is hidden by refreshMessages() if it does not apply.
    refreshCreate();
    refreshAmountFooter();
    refreshMessages();
    if (isVisible()) {
        fitToContent();
        // Again once the new form has been laid out: a reason line under a field built with
        // refused text is measured only then, and must not wait below the fold.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible()) {
                    fitToContent();
                }
            },
            Qt::QueuedConnection);
    }
}

// Builds one clickable row for the category and subtype steps. The label doubles as the object
// name, so changing a row's text changes the name it can be found by. The action may call
// rebuild(), which discards the very row that was clicked.
QWidget* NewItemSheet::bandRow(const QString& label, const QString& detail, ColorSetting color,
                               std::string_view symbolName, std::function<void()> action,
                               std::optional<QString> badge) {
    auto* row = new ColorBandRow({.icon = std::string(symbolName),
                                  .color = qColorOf(color),
                                  .label = label,
                                  .detail = detail,
                                  .showDivider = true,
                                  .badge = std::move(badge)},
                                 m_content);
    row->setObjectName(label);
    row->setCursor(Qt::PointingHandCursor);
    connect(row, &ColorBandRow::clicked, this, std::move(action));
    return row;
}

void NewItemSheet::buildCategoryStep() {
    for (const auto& tile : NewItemCatalog::tiles()) {
        // Copied for the row's action, which runs long after this loop's reference to the tile has
        // ended.
        const auto category = tile.category;
        m_contentLayout->addWidget(
            bandRow(QString::fromUtf8(tile.title), QString::fromUtf8(tile.detail), tile.color,
                    sf(tile.symbol), [this, category] { chooseCategory(category); }));
    }
}

void NewItemSheet::buildSubtypeStep() {
    const auto category = m_state.listedCategory();
    if (!category) {
        // An item type that no tile carries: offer the tiles again.
        buildCategoryStep();
        return;
    }
    for (const ItemSubtype subtype : NewItemCatalog::subtypes(*category)) {
        m_contentLayout->addWidget(bandRow(text(NewItemCatalog::subtypeTitle(subtype)),
                                           text(SubtypeDescriptions::subtypeDescription(subtype)),
                                           NewItemCatalog::subtypeColor(subtype), sf(icon(subtype)),
                                           [this, subtype] { chooseSubtype(subtype); }));
    }
    // The row hands over to the statement review; without one to open it is left out.
    if (m_state.showsExpenseNoteRow() && m_hooks.reviewStatements) {
        m_contentLayout->addWidget(bandRow(
            tr("Look at my bank transactions"), tr("Import bank transactions to find expenses"),
            ColorSetting::orange, "doc.text.magnifyingglass",
            [this] {
                // The hook is copied out before reject(), because the sheet may be gone when the
                // timer fires. The timer is given no context object for the same reason: tied to
                // the sheet, it would be cancelled with it and the review would not open.
                auto review = m_hooks.reviewStatements;
                reject();
                if (review) {
                    QTimer::singleShot(300, std::move(review));
                }
            },
            tr("Beta")));
    }
}

// Builds the last step and needs selectedSubtype to be set, as the balance and cash-flow builders
// it calls do too.
void NewItemSheet::buildFormStep() {
    const ItemSubtype subtype = *m_state.selectedSubtype;
    // The form's header is the sheet's own title row: the kind's name (the window title), its
    // symbol in its colour, and the folder menu when the sheet has no fixed folder.
    titleRow()->setSymbol(std::string(sf(icon(subtype))), NewItemCatalog::subtypeColor(subtype));
    if (!m_state.folderId) {
        // The button's parent is the sheet and not m_content, so the discard loop of rebuild()
        // does not reach it. It is put in place and replaced through the title row's accessory.
        auto* folderMenu = new QToolButton(this);
        folderMenu->setObjectName(QStringLiteral("folderMenu"));
        folderMenu->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(folderMenu);
        std::vector<Folder> folders = m_store.folders();
        // Sorts a local copy, so the store's own order is untouched. Folders with an equal
        // sortOrder keep the order in which the store lists them.
        std::stable_sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
            return a.sortOrder < b.sortOrder;
        });
        QString chosen = tr("Choose Folder");
        for (const Folder& folder : folders) {
            // The second test lets the first matching folder win. If no folder has the selected
            // id, the button keeps its prompt.
            if (m_state.selectedFolderId == folder.folderId && chosen == tr("Choose Folder")) {
                chosen = actionText(folder.name);
            }
            const std::string id = folder.folderId;
            // The id is captured by value because the folder list is local to this method. The
            // rebuild renews the button's text, and the other fields come back from m_state.
            menu->addAction(actionText(folder.name), this, [this, id] {
                m_state.selectedFolderId = id;
                rebuild();
            });
        }
        folderMenu->setText(chosen);
        folderMenu->setMenu(menu);
        reserveMenuArrow(*folderMenu);
        titleRow()->setAccessory(folderMenu);
    }

    // The expense log is the one form built in place: a hint and a name without an amount. The
    // other forms have a builder each.
    switch (NewItemCatalog::form(subtype)) {
    case NewItemForm::balance:
        buildBalanceForm(m_contentLayout);
        break;
    case NewItemForm::cashFlow:
        buildCashFlowForm(m_contentLayout);
        break;
    case NewItemForm::expenseLog:
        m_contentLayout->addWidget(caption(
            tr("Log purchases as they happen \u2014 your monthly average will be calculated over "
               "time. Good for things like dining out, online shopping, and impulse purchases "
               "where the amount varies."),
            m_content));
        buildNameSection(m_contentLayout, tr("Name"));
        break;
    case NewItemForm::investment:
        buildInvestmentForm(m_contentLayout);
        break;
    }
}

// Builds the name field for every form but the investment one, which makes its own inside the
// settled section.
void NewItemSheet::buildNameSection(QVBoxLayout* layout, const QString& fieldTitle) {
    m_nameField = new QLineEdit(m_content);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(fieldTitle);
    m_nameField->setText(QString::fromStdString(m_state.name));
    // textEdited reports typing and not setText(), so filling the field from the state above does
    // not come back here as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_state.name = value.toStdString();
        refreshMessages();
    });
    layout->addWidget(new QLabel(fieldTitle, m_content));
    layout->addWidget(m_nameField);
    // Built for every use and shown or hidden by refreshMessages(), which rebuild() calls once the
    // form is complete.
    m_nameRequired =
        caption(tr("A name is required."), m_content, problemTextColor(*m_content).name());
    m_nameRequired->setObjectName(QStringLiteral("nameRequired"));
    layout->addWidget(m_nameRequired);
    if (m_state.selectedSubtype) {
        if (const auto hint = NewItemCatalog::namePlaceholder(*m_state.selectedSubtype)) {
            layout->addWidget(caption(text(*hint), m_content));
        }
    }
}

// Adds a labelled field tied to one amount of the state. The title also names the field and, with
// a suffix, its message, so titles need to differ within a form.
AmountField* NewItemSheet::amountField(QVBoxLayout* layout, const QString& title,
                                       NewItemAmount bound) {
    layout->addWidget(new QLabel(title, m_content));
    auto* field = new AmountField(m_content);
    field->setObjectName(title);
    // The interest rate is the one amount read as a percentage; the balance, payment and deduction
    // limit are read as money.
    field->setKind(bound == NewItemAmount::interestRate ? AmountKind::percent : AmountKind::money);
    field->setAmount(m_state.amount(bound));
    // Connected after the field has been filled, so a signal sent by setAmount() cannot reach the
    // state as an edit.
    connect(field, &AmountField::amountEdited, this, [this, bound](const auto& amount) {
        m_state.amount(bound) = amount;
        refreshAmountFooter();
    });
    layout->addWidget(field);
    watchValidity(field, bound, title, layout);
    return field;
}

// A field whose text does not read as a number says so under itself and holds back Create; the
// amount it last read is kept only so that correcting the text does not lose it. The text goes
// with the form: a field built anew for the same amount shows it again, read by its own rules,
// so that another basis or folder never turns it into the amount last read.
void NewItemSheet::watchValidity(AmountField* field, NewItemAmount bound, const QString& title,
                                 QVBoxLayout* layout) {
    const auto refused = m_state.refusedText(bound);
    field->restoreTypedText(refused ? QString::fromStdString(*refused) : field->text());
    // Taken once at building time, as no edit has been signalled yet. Text that the former field
    // refused may read in this one, and the state has to learn which of the two holds before
    // Create is refreshed.
    takeAmountText(field, bound);
    auto* message = caption(field->problemText(), m_content, problemTextColor(*m_content).name());
    message->setObjectName(title + QStringLiteral(" message"));
    // The first state of the message is set directly, because the connection below hears only of
    // later changes.
    message->setVisible(!field->isValid());
    layout->addWidget(message);
    connect(field, &AmountField::validityChanged, this, [field, message](bool valid) {
        message->setText(field->problemText());
        message->setVisible(!valid);
    });
    // After the field's own reading of the text, which this connection follows.
    connect(field, &QLineEdit::textEdited, this, [this, field, bound] {
        takeAmountText(field, bound);
        refreshCreate();
        refreshAmountFooter();
    });
}

// Records the typed text and whether it is refused. While it is refused the amount keeps its
// former value, so a check of the amount alone would take the old figure for the new one;
// refreshCreate() therefore asks refusesAmount().
void NewItemSheet::takeAmountText(const AmountField* field, NewItemAmount bound) {
    m_state.amountTyped(bound, field->text().toStdString(), !field->isValid());
    // Text that reads here is the amount, whatever another field made of it.
    if (field->isValid()) {
        m_state.amount(bound) = field->enteredAmount();
    }
}

// Only a refused amount disables the button. A missing name or symbol leaves it enabled, because
// pressing it is what makes create() set didAttemptCreate and bring up the reasons.
void NewItemSheet::refreshCreate() {
    m_create->setEnabled(!m_state.refusesAmount());
}

void NewItemSheet::refreshAmountFooter() {
    // The footer exists on the cash-flow form alone, yet the balance form's amount fields and
    // rebuild() call this method too.
    if (!m_amountFooter) {
        return;
    }
    const auto description = m_state.amountDescription(m_store.currency(), interfaceFormatter());
    // Without a description the label is emptied and hidden, so it leaves no blank line under the
    // fields.
    m_amountFooter->setText(QString::fromStdString(description.value_or("")));
    m_amountFooter->setVisible(description.has_value());
}

void NewItemSheet::buildBalanceForm(QVBoxLayout* layout) {
    buildNameSection(layout, tr("Name"));
    layout->addWidget(sectionHeading(tr("Current Balance"), m_content));
    amountField(layout, tr("Amount"), NewItemAmount::initialBalance);
    const ItemSubtype subtype = *m_state.selectedSubtype;
    // The monthly payment is bound to NewItemAmount::payment, the same amount the cash-flow form
    // edits, so both forms read and write one value in the state.
    if (subtype == ItemSubtype::loan || subtype == ItemSubtype::mortgage) {
        layout->addWidget(sectionHeading(tr("Monthly Payment"), m_content));
        amountField(layout, tr("Payment Amount"), NewItemAmount::payment);
        layout->addWidget(caption(tr("The total amount you pay each month."), m_content));
    }
    if (subtype == ItemSubtype::lineOfCredit) {
        layout->addWidget(sectionHeading(tr("Interest Rate"), m_content));
        amountField(layout, tr("APY %"), NewItemAmount::interestRate);
        layout->addWidget(caption(tr("Annual Percentage Yield \u2014 interest is calculated "
                                     "monthly against your balance."),
                                  m_content));
    }
}

// Builds the form for recurring money. The basis decides its middle part: a sentence of quantity,
// period and price for units, or an amount with a payment rule otherwise. Fields for a subtype
// follow below the amount footer.
void NewItemSheet::buildCashFlowForm(QVBoxLayout* layout) {
    const ItemSubtype subtype = *m_state.selectedSubtype;
    if (subtype == ItemSubtype::expense) {
        layout->addWidget(caption(tr("Most banks categorize your transactions into spending "
                                     "categories \u2014 check your monthly summary for averages "
                                     "you can use here."),
                                  m_content));
    }
    buildNameSection(layout, tr("Name"));
    const auto tags = NewItemSheetState::expenseCategoryTags(m_store.tags());
    // Without any expense tag in the store the picker is left out, as it would offer nothing but
    // None.
    if (subtype == ItemSubtype::expense && !tags.empty()) {
        auto* picker = new QComboBox(m_content);
        // None takes row 0 and carries no data, so the tags start at row 1.
        picker->addItem(tr("None"));
        for (const Tag& tag : tags) {
            picker->addItem(QString::fromStdString(tag.name), QString::fromStdString(tag.tagId));
            // The tag just added is the last row: the first tag makes the count 2 and so selects
            // index 1.
            if (m_state.selectedExpenseTagId == tag.tagId) {
                picker->setCurrentIndex(picker->count() - 1);
            }
        }
        // Connected after filling. Adding the first row to an empty combo box moves its index to
        // 0, which would arrive here as a choice of None and clear the stored tag before the loop
        // could find it.
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int index) {
            m_state.selectedExpenseTagId =
                index <= 0 ? std::nullopt
                           : std::optional(picker->itemData(index).toString().toStdString());
        });
        layout->addWidget(new QLabel(tr("Category"), m_content));
        layout->addWidget(picker);
    }

    layout->addWidget(new QLabel(tr("I know the amount"), m_content));
    // The position in this list is also the segment's index. The handler below keeps its own copy
    // to turn an index back into a basis after this method has returned.
    const std::vector<PaymentBasis> bases = m_state.basisOptions();
    auto* basisPicker = new SegmentedControl(m_content);
    basisPicker->setObjectName(QStringLiteral("basisPicker"));
    basisPicker->setAccessibleName(tr("I know the amount"));
    for (const PaymentBasis basis : bases) {
        basisPicker->addSegment(QString::fromUtf8(basisTitle(basis)));
    }
    const auto chosen = std::find(bases.begin(), bases.end(), m_state.paymentBasis);
    // A stored basis that is not among the options gives −1, so it is not shown as one of the
    // others.
    basisPicker->setCurrentIndex(
        chosen == bases.end() ? -1 : static_cast<int>(std::distance(bases.begin(), chosen)));
    connect(basisPicker, &SegmentedControl::activated, this, [this, bases, basisPicker](int index) {
        // Focus and focus ring are read before rebuild(), which hides the picker and takes it off
        // the sheet; afterwards they would no longer tell how the user was working.
        const bool focused = basisPicker->hasFocus();
        const bool ring = basisPicker->showsFocusRing();
        m_state.paymentBasis = bases[static_cast<std::size_t>(index)];
        rebuild();
        // The form is built anew for the basis; the arrow keys go on acting on its picker once
        // the layout has shown it.
        auto* again = m_content->findChild<SegmentedControl*>(QStringLiteral("basisPicker"));
        // rebuild() has taken the old picker out of m_content, so the search by name finds the new
        // one. If the ring was showing, the focus is given with the Tab reason so that the
        // keyboard user sees it again.
        if (focused && again) {
            const Qt::FocusReason reason = ring ? Qt::TabFocusReason : Qt::OtherFocusReason;
            QMetaObject::invokeMethod(
                again, [again, reason] { again->setFocus(reason); }, Qt::QueuedConnection);
        }
    });
    layout->addWidget(basisPicker);

    // The units sentence has its own period and no payment rule. The rule picker belongs to the
    // other two bases, and paymentOccurs is left as it is while this one is shown.
    if (m_state.paymentBasis == PaymentBasis::units) {
        auto* sentence = new PaymentUnitsSentenceField(
            static_cast<int>(m_state.paymentUnits),
            QString::fromStdString(m_state.paymentUnitsLabel), m_state.paymentUnitsPeriod,
            m_state.paymentAmount, m_content);
        sentence->setObjectName(QStringLiteral("unitsSentence"));
        layout->addWidget(sentence);
        connect(sentence, &PaymentUnitsSentenceField::unitsChosen, this, [this](int units) {
            m_state.paymentUnits = units;
            refreshAmountFooter();
        });
        connect(sentence, &PaymentUnitsSentenceField::unitsLabelChosen, this,
                [this](const QString& label) {
                    m_state.paymentUnitsLabel = label.toStdString();
                    refreshAmountFooter();
                });
        connect(sentence, &PaymentUnitsSentenceField::periodChosen, this,
                [this](UnitsPeriod period) {
                    m_state.paymentUnitsPeriod = period;
                    refreshAmountFooter();
                });
        connect(sentence, &PaymentUnitsSentenceField::amountEdited, this,
                [this](const std::optional<Decimal>& amount) {
                    m_state.paymentAmount = amount;
                    refreshAmountFooter();
                });
        // The price inside the sentence gets the same watch as a separate amount field, with its
        // message placed under the whole sentence. Unreadable text there holds back Create as
        // well.
        watchValidity(sentence->priceField(), NewItemAmount::payment, tr("Price of one unit"),
                      layout);
    } else {
        amountField(layout, QString::fromStdString(m_state.amountTitle()), NewItemAmount::payment);
        auto* occurs = new OccursField(tr("When is it paid?"), OccursFieldMode::simple,
                                       m_state.paymentOccurs, m_content);
        occurs->setObjectName(QStringLiteral("occursField"));
        // The rule is stored before the footer is refreshed, since the description is made from
        // the state and not from the widgets.
        connect(occurs, &OccursField::valueChosen, this, [this](const PaymentOccurs& rule) {
            m_state.paymentOccurs = rule;
            refreshAmountFooter();
        });
        layout->addWidget(occurs);
    }
    // Starts empty and is filled at once by the refresh. It is made after the fields above it
    // because the layout shows widgets in the order they are added.
    m_amountFooter = caption(QString(), m_content);
    m_amountFooter->setObjectName(QStringLiteral("amountDescription"));
    layout->addWidget(m_amountFooter);
    refreshAmountFooter();

    if (subtype == ItemSubtype::contribution) {
        amountField(layout, tr("Annual Deduction Limit"), NewItemAmount::annualDeduction);
        layout->addWidget(caption(tr("Maximum amount deducted from adjusted gross income per "
                                     "year. Leave blank for Roth (non-deductible) contributions."),
                                  m_content));
    }
    if (subtype == ItemSubtype::withdrawal) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Tax-Free"), m_content));
        auto* slider = new QSlider(Qt::Horizontal, m_content);
        // The range comes before the value: a slider starts with 0 to 99, so a stored 100 would be
        // cut to 99.
        slider->setRange(0, 100);
        slider->setValue(m_state.taxFreePercent);
        auto* value = new QLabel(QStringLiteral("%1%").arg(m_state.taxFreePercent), m_content);
        value->setMinimumWidth(40);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Connected after setValue(), so showing the stored percentage does not write it back. A
        // move then updates the state and the label together; 35 is stored as 35 and shown as 35%.
        connect(slider, &QSlider::valueChanged, this, [this, value](int percent) {
            m_state.taxFreePercent = percent;
            value->setText(QStringLiteral("%1%").arg(percent));
        });
        row->addWidget(slider, 1);
        row->addWidget(value);
        // The row is a nested layout and not a widget, so rebuild() has to take it out in its
        // second loop.
        layout->addLayout(row);
        layout->addWidget(caption(tr("Portion of withdrawals not subject to income tax. 0% for "
                                     "Traditional (fully taxable), 100% for Roth or qualified "
                                     "HSA."),
                                  m_content));
    }
    if (subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
        subtype == ItemSubtype::withdrawal) {
        // Candidates are asked for by subtype and document currency. With none to offer there is
        // no picker; otherwise the list is moved into it after the test for emptiness.
        auto candidates = m_store.linkCandidates(subtype, m_store.currency());
        if (!candidates.empty()) {
            auto* link =
                new LinkPicker(std::move(candidates), m_state.linkedItemId, false, m_content);
            link->setObjectName(QStringLiteral("linkPicker"));
            connect(link, &LinkPicker::selectionChosen, this,
                    [this, link](const std::optional<std::string>& itemId) {
                        m_state.linkedItemId = itemId;
                        // The choice is handed back to the picker once the state has it, so the
                        // two show the same item.
                        link->setSelection(itemId);
                    });
            layout->addWidget(link);
        }
    }
}

// Builds the ticker field and, below it, a section with the display name and the tracking mode
// that stays hidden until the ticker is ready. refreshTicker() then updates both in place and does
// not rebuild the form.
void NewItemSheet::buildInvestmentForm(QVBoxLayout* layout) {
    TickerSearchField::Options options;
    options.isCrypto = m_state.isCrypto();
    // A crypto symbol is searched without a document currency and without the offer to try another
    // exchange; a stock gets both.
    if (!m_state.isCrypto()) {
        options.documentCurrency = m_store.currency();
    }
    options.hasTryExchange = !m_state.isCrypto();
    m_tickerField = new TickerSearchField(m_timers, options, m_content);
    m_tickerField->setObjectName(QStringLiteral("tickerField"));
    m_tickerField->setSymbol(QString::fromStdString(m_state.tickerSymbol));
    layout->addWidget(m_tickerField);
    connect(m_tickerField, &TickerSearchField::symbolEdited, this, [this](const QString& value) {
        // Just the kind of lookup state and the confirmation are compared. An edit that turns a
        // found ticker back into an open one changes the kind and so brings a refresh.
        const auto before = m_state.lookupState.value().index();
        const bool wasConfirmed = m_state.tickerConfirmed;
        m_state.tickerEdited(value.toStdString());
        // Typing that leaves the lookup as it was has nothing to redraw.
        if (m_state.lookupState.value().index() != before ||
            m_state.tickerConfirmed != wasConfirmed) {
            refreshTicker();
        }
    });
    connect(m_tickerField, &TickerSearchField::lookupRequested, this, &NewItemSheet::lookUpTicker);
    connect(m_tickerField, &TickerSearchField::confirmRequested, this,
            &NewItemSheet::continueWithoutLookup);
    connect(m_tickerField, &TickerSearchField::alternativeSelected, this, [this] {
        m_state.useAlternative([this](const std::string& symbol) { return companyName(symbol); });
        refreshTicker();
    });
    // The state takes the exchange first, because lookUpTicker() builds its request from the
    // state. That method refreshes the field itself, so no refresh is needed here.
    connect(m_tickerField, &TickerSearchField::exchangeTried, this, [this](StockExchange exchange) {
        m_state.tryExchange(exchange);
        lookUpTicker();
    });

    m_symbolRequired = caption(tr("Look up a symbol to continue."), m_content,
                               problemTextColor(*m_content).name());
    m_symbolRequired->setObjectName(QStringLiteral("symbolRequired"));
    m_symbolRequired->setContentsMargins(20, 4, 20, 0);
    layout->addWidget(m_symbolRequired);

    // One container for the name and tracking fields, so that refreshTicker() shows or hides them
    // together.
    m_settledSection = new QWidget(m_content);
    auto* settled = new QVBoxLayout(m_settledSection);
    settled->setContentsMargins(0, 8, 0, 0);
    settled->addWidget(new QLabel(tr("Display Name"), m_settledSection));
    // Left empty here, as refreshTicker() copies the name in at the end. This form makes no line
    // for a required name, so m_nameRequired stays null.
    m_nameField = new QLineEdit(m_settledSection);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_state.name = value.toStdString();
        refreshMessages();
    });
    settled->addWidget(m_nameField);
    settled->addWidget(new QLabel(tr("Track shares as"), m_settledSection));
    auto* tracking = new SegmentedControl(m_settledSection);
    tracking->setObjectName(QStringLiteral("trackSharesPicker"));
    tracking->setAccessibleName(tr("Track shares as"));
    // The order fixes the meaning of the index used below: 0 for totals, 1 for individual trades.
    // Swapping the segments would swap the stored mode.
    tracking->addSegment(tr("Just the totals"))->setObjectName(QStringLiteral("justTotals"));
    tracking->addSegment(tr("Individual trades"))
        ->setObjectName(QStringLiteral("individualTrades"));
    tracking->setCurrentIndex(m_state.trackIndividualTrades ? 1 : 0);
    connect(tracking, &SegmentedControl::activated, this, [this](int index) {
        m_state.trackIndividualTrades = index == 1;
        refreshTicker();
    });
    settled->addWidget(tracking);
    m_trackingFooter = caption(QString(), m_settledSection);
    settled->addWidget(m_trackingFooter);
    layout->addWidget(m_settledSection);
    // Has to come last: once m_tickerField is set, refreshTicker() uses the settled section, the
    // name field and the tracking footer without testing them.
    refreshTicker();
}

// Hands the sheet's lookup to the ticker field and shows what follows from it. The field stays
// in place, so its wait for a pause in typing survives every refresh.
void NewItemSheet::refreshTicker() {
    // A lookup may be answered after the user has gone back a step. rebuild() has cleared the
    // pointer by then, so the answer stays in the state and no widget is touched.
    if (!m_tickerField) {
        return;
    }
    // The sheet's rewrite of the ticker (upper case, the listing in use) is no typing of the user.
    m_tickerField->setSymbol(QString::fromStdString(m_state.tickerSymbol));
    m_tickerField->setConfirmed(m_state.tickerConfirmed);
    // An item that already holds this ticker is searched for only once the lookup has found a
    // listing, so a half-typed symbol gives no such notice.
    const auto existing = m_state.lookupState.is<StockLookupState::Found>()
                              ? m_state.existingItemNameForTicker(m_store.items())
                              : std::nullopt;
    m_tickerField->setExistingItemName(existing ? std::optional(QString::fromStdString(*existing))
                                                : std::nullopt);
    m_tickerField->setLookupState(m_state.lookupState);
    m_settledSection->setVisible(m_state.isTickerReady());
    // Written only when it differs, because setText() would move the cursor to the end and drop
    // the selection even for the same text.
    if (m_nameField->text().toStdString() != m_state.name) {
        m_nameField->setText(QString::fromStdString(m_state.name));
    }
    m_trackingFooter->setText(
        (m_state.trackIndividualTrades
             ? tr("Track each buy and sell trade for detailed cost basis.")
             : tr("Track total shares and cost basis from your brokerage statement.")) +
        QStringLiteral("\n\n") +
        tr("You can add shares, cost basis, and dividends later. You can also change the "
           "tracking mode at any time."));
    refreshMessages();
    // A found ticker brings the name and tracking fields, a lookup's answer its own card: the
    // sheet takes their height.
    if (isVisible()) {
        // The check keeps the constructor's refreshes from resizing a sheet that has not been
        // shown.
        fitToContent();
    }
}

void NewItemSheet::refreshMessages() {
    // The two lines belong to different forms, so at most one pointer is set at a time, and on the
    // first two steps neither is. The state decides whether the line that exists is due.
    if (m_nameRequired) {
        m_nameRequired->setVisible(m_state.showsNameRequired() && !m_state.isShareKind());
    }
    if (m_symbolRequired) {
        m_symbolRequired->setVisible(m_state.showsSymbolRequired());
    }
}

} // namespace tallyfern::ui
