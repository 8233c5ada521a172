#include "Tallyfern/newitem/NewItemSheet.h"

#include "Tallyfern/components/SheetTitle.h"

#include "Tallyfern/components/ComponentStyle.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Platform/Clock.h"
#include "Quotes/QuoteService.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/newitem/logic/NewItemCreation.h"

#include <QButtonGroup>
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
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

QString colorName(ColorSetting color) {
    switch (color) {
    case ColorSetting::red:
        return QStringLiteral("#e5484d");
    case ColorSetting::orange:
        return QStringLiteral("#f08c00");
    case ColorSetting::yellow:
        return QStringLiteral("#f5c400");
    case ColorSetting::mint:
        return QStringLiteral("#3fc9b0");
    case ColorSetting::green:
        return QStringLiteral("#30a46c");
    case ColorSetting::teal:
        return QStringLiteral("#12a594");
    case ColorSetting::cyan:
        return QStringLiteral("#05a2c2");
    case ColorSetting::blue:
        return QStringLiteral("#0a84ff");
    case ColorSetting::indigo:
        return QStringLiteral("#5856d6");
    case ColorSetting::purple:
        return QStringLiteral("#8e4ec6");
    case ColorSetting::brown:
        return QStringLiteral("#a2845e");
    default:
        return QStringLiteral("#333333");
    }
}

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QLabel* caption(const QString& content, QWidget* parent, const QString& color = {}) {
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;")
                             .arg(color.isEmpty() ? QStringLiteral("palette(mid)") : color));
    return label;
}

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

NewItemSheet::NewItemSheet(ScenarioStore& store, QuoteService& quotes, const Clock& clock,
                           NewItemSheetState presets, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_store(store), m_quotes(quotes), m_clock(clock),
      m_state(std::move(presets)), m_hooks(std::move(hooks)) {
    setMinimumSize(460, 340);
    resize(480, 560);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_leading = new QPushButton(this);
    m_leading->setObjectName(QStringLiteral("leadingButton"));
    m_create = new QPushButton(tr("Create"), this);
    m_create->setObjectName(QStringLiteral("createButton"));
    bar->addWidget(m_leading);
    bar->addStretch(1);
    bar->addWidget(m_create);
    layout->addLayout(bar);
    // The title row follows the window title, which names the step.
    m_title = addSheetTitle(*this, "plus.circle", ColorSetting::blue);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    m_contentLayout = new QVBoxLayout(m_content);
    scroll->setWidget(m_content);
    layout->addWidget(scroll, 1);

    connect(m_leading, &QPushButton::clicked, this, [this] {
        if (m_state.step() == NewItemStep::category) {
            reject();
        } else {
            goBack();
        }
    });
    connect(m_create, &QPushButton::clicked, this, &NewItemSheet::create);
    m_state.applyPresets(m_store.folders());
    rebuild();
}

QString NewItemSheet::title() const {
    return QString::fromStdString(m_state.title());
}

std::optional<std::string> NewItemSheet::companyName(const std::string& symbol) const {
    return m_quotes.companyName(symbol);
}

void NewItemSheet::chooseCategory(ItemCategory category) {
    m_state.chooseCategory(category);
    rebuild();
}

void NewItemSheet::chooseSubtype(ItemSubtype subtype) {
    const bool focusName = m_state.chooseSubtype(subtype, m_store.folders());
    rebuild();
    if (focusName) {
        QPointer<NewItemSheet> self(this);
        QTimer::singleShot(100, this, [self] {
            if (self && self->m_nameField) {
                self->m_nameField->setFocus();
            }
        });
    }
}

void NewItemSheet::goBack() {
    if (m_state.step() == NewItemStep::form) {
        m_state.backToSubtypes();
    } else {
        m_state.backToCategories();
    }
    rebuild();
}

void NewItemSheet::create() {
    m_state.didAttemptCreate = true;
    refreshMessages();
    if (!m_state.canCreate()) {
        return;
    }
    std::optional<std::string> itemId;
    try {
        itemId = createItem(m_state, m_store, m_clock, m_hooks.onCreated);
    } catch (const ShareStoreError& error) {
        QMessageBox::critical(this, tr("Error"),
                              QString::fromStdString(error.localizedDescription()));
        return;
    }
    if (!itemId) {
        return;
    }
    if (m_hooks.toast) {
        m_hooks.toast(QString::fromStdString(addedToastText(m_state)));
    }
    accept();
}

void NewItemSheet::lookUpTicker() {
    const Currency currency = m_store.currency();
    const auto request = m_state.startLookup(currency);
    refreshTicker();
    if (!request) {
        return;
    }
    QPointer<NewItemSheet> self(this);
    runTickerLookup(m_quotes, *request,
                    [self, currency, generation = request->generation](
                        std::vector<FetchedQuote> quotes, bool failed) {
                        if (!self) {
                            return;
                        }
                        self->m_state.finishLookup(generation, quotes, failed, currency,
                                                   [self](const std::string& symbol) {
                                                       return self->companyName(symbol);
                                                   });
                        self->refreshTicker();
                    });
}

void NewItemSheet::continueWithoutLookup() {
    m_state.confirmTicker();
    refreshTicker();
}

// ---- Steps ----

void NewItemSheet::rebuild() {
    m_nameRequired = m_symbolRequired = m_amountFooter = m_tickerStatus = m_trackingFooter =
        nullptr;
    m_nameField = m_tickerField = nullptr;
    m_continueAnyway = m_alternative = nullptr;
    m_settledSection = nullptr;
    // The widgets go at once from view and from the sheet's children; they are deleted later
    // because the button that asked for the rebuild may be one of them.
    const auto discard = [](QWidget* widget) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    };
    const QObjectList children = m_content->children();
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            discard(widget);
        } else if (auto* group = qobject_cast<QButtonGroup*>(child)) {
            group->deleteLater();
        }
    }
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
    m_leading->setText(step == NewItemStep::category
                           ? tr("Cancel")
                           : QStringLiteral("\u2039 ") +
                                 QString::fromStdString(m_state.backLabel()));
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
    m_contentLayout->addStretch();
    // Return submits the field it is typed in (the ticker looks up); it never presses a button of
    // the sheet, which would go back a step or create from an unfinished lookup.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    refreshMessages();
}

QWidget* NewItemSheet::rowButton(const QString& label, const QString& detail, const QString& color,
                                 std::string_view symbolName, std::function<void()> action) {
    auto* button = new QPushButton(m_content);
    button->setObjectName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; "
                                         "border-left: 36px solid %1; padding: 4px 8px; } "
                                         "QPushButton:hover { background: palette(midlight); }")
                              .arg(color));
    auto* icon = new QLabel(button);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setPixmap(symbolPixmap(symbolName, QSize(20, 20), Qt::white, devicePixelRatioF()));
    icon->setGeometry(8, 12, 20, 20);
    auto* inner = new QVBoxLayout(button);
    inner->setContentsMargins(44, 4, 8, 4);
    inner->setSpacing(0);
    auto* title = new QLabel(label, button);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* sub = caption(detail, button);
    sub->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(title);
    inner->addWidget(sub);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void NewItemSheet::buildCategoryStep() {
    for (const auto& tile : NewItemCatalog::tiles()) {
        const auto category = tile.category;
        m_contentLayout->addWidget(rowButton(
            QString::fromUtf8(tile.title), QString::fromUtf8(tile.detail), colorName(tile.color),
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
        m_contentLayout->addWidget(rowButton(text(NewItemCatalog::subtypeTitle(subtype)),
                                             text(SubtypeDescriptions::subtypeDescription(subtype)),
                                             colorName(NewItemCatalog::subtypeColor(subtype)),
                                             sf(icon(subtype)),
                                             [this, subtype] { chooseSubtype(subtype); }));
    }
    if (m_state.showsExpenseNoteRow()) {
        m_contentLayout->addWidget(rowButton(tr("Look at my bank transactions  [Beta]"),
                                             tr("Import bank transactions to find expenses"),
                                             colorName(ColorSetting::orange),
                                             "doc.text.magnifyingglass", [this] {
                                                 auto review = m_hooks.reviewStatements;
                                                 reject();
                                                 if (review) {
                                                     QTimer::singleShot(300, std::move(review));
                                                 }
                                             }));
    }
}

void NewItemSheet::buildFormStep() {
    const ItemSubtype subtype = *m_state.selectedSubtype;
    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(text(displayName(subtype)), m_content);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: %1;")
                               .arg(colorName(NewItemCatalog::subtypeColor(subtype))));
    header->addWidget(heading);
    header->addStretch();
    if (!m_state.folderId) {
        auto* folderMenu = new QToolButton(m_content);
        folderMenu->setObjectName(QStringLiteral("folderMenu"));
        folderMenu->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(folderMenu);
        std::vector<Folder> folders = m_store.folders();
        std::stable_sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
            return a.sortOrder < b.sortOrder;
        });
        QString chosen = tr("Choose Folder");
        for (const Folder& folder : folders) {
            if (m_state.selectedFolderId == folder.folderId && chosen == tr("Choose Folder")) {
                chosen = QString::fromStdString(folder.name);
            }
            const std::string id = folder.folderId;
            menu->addAction(QString::fromStdString(folder.name), this, [this, id] {
                m_state.selectedFolderId = id;
                rebuild();
            });
        }
        folderMenu->setText(chosen);
        folderMenu->setMenu(menu);
        reserveMenuArrow(*folderMenu);
        header->addWidget(folderMenu);
    }
    m_contentLayout->addLayout(header);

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

void NewItemSheet::buildNameSection(QVBoxLayout* layout, const QString& fieldTitle) {
    m_nameField = new QLineEdit(m_content);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(fieldTitle);
    m_nameField->setText(QString::fromStdString(m_state.name));
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_state.name = value.toStdString();
        refreshMessages();
    });
    layout->addWidget(new QLabel(fieldTitle, m_content));
    layout->addWidget(m_nameField);
    m_nameRequired = caption(tr("A name is required."), m_content, QStringLiteral("#d0302f"));
    m_nameRequired->setObjectName(QStringLiteral("nameRequired"));
    layout->addWidget(m_nameRequired);
    if (m_state.selectedSubtype) {
        if (const auto hint = NewItemCatalog::namePlaceholder(*m_state.selectedSubtype)) {
            layout->addWidget(caption(text(*hint), m_content));
        }
    }
}

AmountField* NewItemSheet::amountField(QVBoxLayout* layout, const QString& title,
                                       std::optional<Decimal>& bound) {
    layout->addWidget(new QLabel(title, m_content));
    auto* field = new AmountField(m_content);
    field->setObjectName(title);
    field->setAmount(bound);
    connect(field, &AmountField::amountEdited, this, [this, &bound](const auto& amount) {
        bound = amount;
        if (m_amountFooter) {
            const auto description =
                m_state.amountDescription(m_store.currency(), CurrencyFormatter::shared("en_US"));
            m_amountFooter->setText(QString::fromStdString(description.value_or("")));
            m_amountFooter->setVisible(description.has_value());
        }
    });
    layout->addWidget(field);
    return field;
}

void NewItemSheet::buildBalanceForm(QVBoxLayout* layout) {
    buildNameSection(layout, tr("Name"));
    auto* heading = new QLabel(tr("Current Balance"), m_content);
    heading->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 8px;"));
    layout->addWidget(heading);
    amountField(layout, tr("Amount"), m_state.initialBalance);
    const ItemSubtype subtype = *m_state.selectedSubtype;
    if (subtype == ItemSubtype::loan || subtype == ItemSubtype::mortgage) {
        auto* payment = new QLabel(tr("Monthly Payment"), m_content);
        payment->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 8px;"));
        layout->addWidget(payment);
        amountField(layout, tr("Payment Amount"), m_state.paymentAmount);
        layout->addWidget(caption(tr("The total amount you pay each month."), m_content));
    }
    if (subtype == ItemSubtype::lineOfCredit) {
        auto* rate = new QLabel(tr("Interest Rate"), m_content);
        rate->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 8px;"));
        layout->addWidget(rate);
        amountField(layout, tr("APY %"), m_state.interestRatePercent);
        layout->addWidget(caption(tr("Annual Percentage Yield \u2014 interest is calculated "
                                     "monthly against your balance."),
                                  m_content));
    }
}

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
    if (subtype == ItemSubtype::expense && !tags.empty()) {
        auto* picker = new QComboBox(m_content);
        picker->addItem(tr("None"));
        for (const Tag& tag : tags) {
            picker->addItem(QString::fromStdString(tag.name), QString::fromStdString(tag.tagId));
            if (m_state.selectedExpenseTagId == tag.tagId) {
                picker->setCurrentIndex(picker->count() - 1);
            }
        }
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int index) {
            m_state.selectedExpenseTagId =
                index <= 0 ? std::nullopt
                           : std::optional(picker->itemData(index).toString().toStdString());
        });
        layout->addWidget(new QLabel(tr("Category"), m_content));
        layout->addWidget(picker);
    }

    layout->addWidget(new QLabel(tr("I know the amount"), m_content));
    auto* basisRow = new QHBoxLayout;
    auto* bases = new QButtonGroup(m_content);
    for (const PaymentBasis basis : m_state.basisOptions()) {
        auto* button = new QPushButton(QString::fromUtf8(basisTitle(basis)), m_content);
        button->setCheckable(true);
        button->setChecked(basis == m_state.paymentBasis);
        bases->addButton(button);
        connect(button, &QPushButton::clicked, this, [this, basis] {
            m_state.paymentBasis = basis;
            rebuild();
        });
        basisRow->addWidget(button);
    }
    basisRow->addStretch();
    layout->addLayout(basisRow);

    if (m_state.paymentBasis == PaymentBasis::units) {
        auto* sentence = new QHBoxLayout;
        auto* units = new QSpinBox(m_content);
        units->setRange(1, 1000);
        units->setValue(static_cast<int>(m_state.paymentUnits));
        auto* label = new QLineEdit(QString::fromStdString(m_state.paymentUnitsLabel), m_content);
        auto* period = new QComboBox(m_content);
        period->addItems({tr("week"), tr("month"), tr("quarter"), tr("year")});
        period->setCurrentIndex(static_cast<int>(m_state.paymentUnitsPeriod));
        sentence->addWidget(units);
        sentence->addWidget(label);
        sentence->addWidget(new QLabel(tr("per"), m_content));
        sentence->addWidget(period);
        layout->addLayout(sentence);
        connect(units, &QSpinBox::valueChanged, this,
                [this](int value) { m_state.paymentUnits = value; });
        connect(label, &QLineEdit::textEdited, this,
                [this](const QString& value) { m_state.paymentUnitsLabel = value.toStdString(); });
        connect(period, &QComboBox::currentIndexChanged, this, [this](int index) {
            m_state.paymentUnitsPeriod = static_cast<UnitsPeriod>(index);
        });
        amountField(layout, tr("Price of one unit"), m_state.paymentAmount);
    } else {
        amountField(layout, QString::fromStdString(m_state.amountTitle()), m_state.paymentAmount);
        layout->addWidget(new QLabel(tr("When is it paid?"), m_content));
        auto* occurs = new QComboBox(m_content);
        const std::vector<std::pair<QString, PaymentOccurs>> choices{
            {tr("Weekly"), PaymentOccurs::weekly()},
            {tr("Monthly"), PaymentOccurs::monthlyLastWeekday()},
            {tr("Quarterly"), PaymentOccurs::quarterlyOnLastWeekday()},
            {tr("Yearly"), PaymentOccurs::yearlyLastWeekday()}};
        for (const auto& [title, rule] : choices) {
            occurs->addItem(title);
            if (rule == m_state.paymentOccurs) {
                occurs->setCurrentIndex(occurs->count() - 1);
            }
        }
        connect(occurs, &QComboBox::currentIndexChanged, this, [this, choices](int index) {
            if (index >= 0) {
                m_state.paymentOccurs = choices[static_cast<std::size_t>(index)].second;
            }
        });
        layout->addWidget(occurs);
    }
    m_amountFooter = caption(QString(), m_content);
    const auto description =
        m_state.amountDescription(m_store.currency(), CurrencyFormatter::shared("en_US"));
    m_amountFooter->setText(QString::fromStdString(description.value_or("")));
    m_amountFooter->setVisible(description.has_value());
    layout->addWidget(m_amountFooter);

    if (subtype == ItemSubtype::contribution) {
        amountField(layout, tr("Annual Deduction Limit"), m_state.annualDeduction);
        layout->addWidget(caption(tr("Maximum amount deducted from adjusted gross income per "
                                     "year. Leave blank for Roth (non-deductible) contributions."),
                                  m_content));
    }
    if (subtype == ItemSubtype::withdrawal) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Tax-Free"), m_content));
        auto* slider = new QSlider(Qt::Horizontal, m_content);
        slider->setRange(0, 100);
        slider->setValue(m_state.taxFreePercent);
        auto* value = new QLabel(QStringLiteral("%1%").arg(m_state.taxFreePercent), m_content);
        value->setMinimumWidth(40);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(slider, &QSlider::valueChanged, this, [this, value](int percent) {
            m_state.taxFreePercent = percent;
            value->setText(QStringLiteral("%1%").arg(percent));
        });
        row->addWidget(slider, 1);
        row->addWidget(value);
        layout->addLayout(row);
        layout->addWidget(caption(tr("Portion of withdrawals not subject to income tax. 0% for "
                                     "Traditional (fully taxable), 100% for Roth or qualified "
                                     "HSA."),
                                  m_content));
    }
    if (subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
        subtype == ItemSubtype::withdrawal) {
        const auto candidates = m_store.linkCandidates(subtype, m_store.currency());
        if (!candidates.empty()) {
            auto* link = new QComboBox(m_content);
            link->addItem(tr("Linked to: None"));
            for (const Item& candidate : candidates) {
                link->addItem(tr("Linked to: ") + QString::fromStdString(candidate.name),
                              QString::fromStdString(candidate.itemId));
                if (m_state.linkedItemId == candidate.itemId) {
                    link->setCurrentIndex(link->count() - 1);
                }
            }
            connect(link, &QComboBox::currentIndexChanged, this, [this, link](int index) {
                m_state.linkedItemId =
                    index <= 0 ? std::nullopt
                               : std::optional(link->itemData(index).toString().toStdString());
            });
            layout->addWidget(link);
        }
    }
}

void NewItemSheet::buildInvestmentForm(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    m_tickerField = new QLineEdit(m_content);
    m_tickerField->setObjectName(QStringLiteral("tickerField"));
    m_tickerField->setPlaceholderText(m_state.isCrypto() ? tr("Symbol (e.g. BTC)")
                                                         : tr("Ticker symbol (e.g. AAPL)"));
    m_tickerField->setText(QString::fromStdString(m_state.tickerSymbol));
    auto* lookUp = new QPushButton(QStringLiteral("\u2192"), m_content);
    lookUp->setToolTip(tr("Look Up"));
    lookUp->setFixedWidth(32);
    row->addWidget(m_tickerField, 1);
    row->addWidget(lookUp);
    if (!m_state.isCrypto()) {
        auto* exchanges = new QToolButton(m_content);
        exchanges->setText(tr("Use another exchange"));
        exchanges->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(exchanges);
        for (const StockExchange& exchange : StockExchange::allCases()) {
            if (exchange.rawValue().empty()) {
                continue;
            }
            menu->addAction(text(exchange.displayName()) + QStringLiteral(" (") +
                                text(exchange.rawValue()) + QStringLiteral(")"),
                            this, [this, exchange] {
                                m_state.tryExchange(exchange);
                                lookUpTicker();
                            });
        }
        exchanges->setMenu(menu);
        reserveMenuArrow(*exchanges);
        row->addWidget(exchanges);
    }
    layout->addLayout(row);
    connect(m_tickerField, &QLineEdit::textEdited, this,
            [this](const QString& value) { m_state.tickerSymbol = value.toStdString(); });
    connect(m_tickerField, &QLineEdit::returnPressed, this, &NewItemSheet::lookUpTicker);
    connect(lookUp, &QPushButton::clicked, this, &NewItemSheet::lookUpTicker);

    m_tickerStatus = new QLabel(m_content);
    m_tickerStatus->setObjectName(QStringLiteral("tickerStatus"));
    m_tickerStatus->setTextFormat(Qt::PlainText);
    m_tickerStatus->setWordWrap(true);
    layout->addWidget(m_tickerStatus);
    m_alternative = new QPushButton(m_content);
    connect(m_alternative, &QPushButton::clicked, this, [this] {
        m_state.useAlternative([this](const std::string& symbol) { return companyName(symbol); });
        refreshTicker();
    });
    layout->addWidget(m_alternative);
    m_continueAnyway = new QPushButton(tr("Continue Anyway"), m_content);
    connect(m_continueAnyway, &QPushButton::clicked, this, [this] {
        auto* alert = new QMessageBox(QMessageBox::Question, tr("Continue without lookup?"),
                                      tr("Continue without lookup?"), QMessageBox::NoButton, this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setInformativeText(tr("Market prices won't be tracked for this symbol. You can "
                                     "still enter share counts and values manually."));
        QPushButton* go = alert->addButton(tr("Continue Anyway"), QMessageBox::AcceptRole);
        alert->addButton(QMessageBox::Cancel);
        connect(go, &QPushButton::clicked, this, &NewItemSheet::continueWithoutLookup);
        alert->open();
    });
    layout->addWidget(m_continueAnyway);
    m_symbolRequired =
        caption(tr("Look up a symbol to continue."), m_content, QStringLiteral("#d0302f"));
    m_symbolRequired->setObjectName(QStringLiteral("symbolRequired"));
    layout->addWidget(m_symbolRequired);

    m_settledSection = new QWidget(m_content);
    auto* settled = new QVBoxLayout(m_settledSection);
    settled->setContentsMargins(0, 8, 0, 0);
    settled->addWidget(new QLabel(tr("Display Name"), m_settledSection));
    m_nameField = new QLineEdit(m_settledSection);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_state.name = value.toStdString();
        refreshMessages();
    });
    settled->addWidget(m_nameField);
    settled->addWidget(new QLabel(tr("Track shares as"), m_settledSection));
    auto* tracking = new QHBoxLayout;
    auto* group = new QButtonGroup(m_settledSection);
    for (const bool individual : {false, true}) {
        auto* button = new QPushButton(individual ? tr("Individual trades") : tr("Just the totals"),
                                       m_settledSection);
        button->setObjectName(individual ? QStringLiteral("individualTrades")
                                         : QStringLiteral("justTotals"));
        button->setCheckable(true);
        button->setChecked(m_state.trackIndividualTrades == individual);
        group->addButton(button);
        connect(button, &QPushButton::clicked, this, [this, individual] {
            m_state.trackIndividualTrades = individual;
            refreshTicker();
        });
        tracking->addWidget(button);
    }
    tracking->addStretch();
    settled->addLayout(tracking);
    m_trackingFooter = caption(QString(), m_settledSection);
    settled->addWidget(m_trackingFooter);
    layout->addWidget(m_settledSection);
    refreshTicker();
}

void NewItemSheet::refreshTicker() {
    if (!m_tickerField) {
        return;
    }
    // Writing the field does not count as typing, so it starts no lookup of its own.
    if (m_tickerField->text().toStdString() != m_state.tickerSymbol) {
        m_tickerField->setText(QString::fromStdString(m_state.tickerSymbol));
    }
    const auto& lookup = m_state.lookupState;
    const auto& formatter = CurrencyFormatter::shared("en_US");
    const auto describe = [&](const FetchedQuote& quote) {
        QString line =
            QString::fromStdString(quote.companyName.value_or(quote.symbol)) + QStringLiteral("  ");
        const auto currency =
            quote.currencyCode ? currencyFromCode(*quote.currencyCode) : std::nullopt;
        line += currency ? QString::fromStdString(formatter.format(*currency, quote.price, true))
                         : QString::fromStdString(quote.price.toString());
        line += QStringLiteral("  ") + text(StockExchange::fromSymbol(quote.symbol).displayName()) +
                QStringLiteral(" \u00b7 ") +
                QString::fromStdString(quote.currencyCode.value_or(""));
        return QStringLiteral("\u2713 ") + line;
    };
    QString status;
    using Kind = TickerLookupState::Kind;
    switch (lookup.kind) {
    case Kind::found:
    case Kind::foundMultiple:
        status = describe(*lookup.quote);
        if (lookup.kind == Kind::found) {
            if (const auto existing = m_state.existingItemNameForTicker(m_store.items())) {
                status += QStringLiteral("\n") + QString::fromStdString(*existing) +
                          tr(" already uses this symbol.");
            }
        }
        break;
    case Kind::notFound:
        status = tr("Symbol not found.");
        break;
    case Kind::error:
        status = tr("Could not reach quote service.");
        break;
    case Kind::loading:
        status = tr("Looking up\u2026");
        break;
    case Kind::idle:
        break;
    }
    m_tickerStatus->setText(status);
    m_tickerStatus->setVisible(!status.isEmpty());
    const bool multiple = lookup.kind == Kind::foundMultiple && lookup.alternative;
    m_alternative->setVisible(multiple);
    if (multiple) {
        m_alternative->setText(
            tr("Also on ") +
            text(StockExchange::fromSymbol(lookup.alternative->symbol).displayName()) +
            QStringLiteral(" ") + QString::fromStdString(lookup.alternative->price.toString()) +
            tr(" \u2014 Use This"));
    }
    m_continueAnyway->setVisible((lookup.kind == Kind::notFound || lookup.kind == Kind::error) &&
                                 !m_state.tickerConfirmed);
    const bool settled = m_state.isTickerReady();
    m_settledSection->setVisible(settled);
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
}

void NewItemSheet::refreshMessages() {
    if (m_nameRequired) {
        m_nameRequired->setVisible(m_state.showsNameRequired() && !m_state.isShareKind());
    }
    if (m_symbolRequired) {
        m_symbolRequired->setVisible(m_state.showsSymbolRequired());
    }
}

} // namespace tallyfern::ui
