/*
 * Builds the sheets through which widgets are added, edited and deleted, a dashboard's settings
 * are changed, and an item is put on a dashboard. The widget and settings sheets work on a model
 * of their own and touch the store only by handing labelled writes to a commit callback; the item
 * sheet reports its choice to a selection callback instead. Most controls write into the model as
 * they change, while the widget title and the editor for a widget's own settings are read at the
 * moment of saving. A successful action commits first and then closes its sheet with accept(); a
 * refused one leaves it open.
 */
#include "Tallyfern/dashboard/DashboardSheets.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/AmountField.h"
#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ColorPicker.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SegmentedControl.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/SymbolPicker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

// Text is forced to plain, so a name holding markup characters, such as an item called "<b>",
// shows as typed. The secondary colour is worked out from the parent and stored in the label's own
// palette when it is built.
QLabel* captionLabel(const QString& text, QWidget* parent, bool secondary = true) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor(*parent));
        label->setPalette(palette);
    }
    return label;
}

// The segmented choice of a widget's size, sized to its segments at the leading edge of its row.
QWidget* sizePicker(const std::vector<WidgetSize>& sizes, WidgetSize chosen,
                    const std::function<void(WidgetSize)>& onChoose, QWidget* parent) {
    // The picker sits in a wrapper row with a stretch after it; put into the form directly, it
    // could be widened to fill the field column.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picker = new SegmentedControl(row);
    picker->setObjectName(QStringLiteral("sizePicker"));
    for (const WidgetSize size : sizes) {
        picker->addSegment(QString::fromUtf8(label(size).data(),
                                             static_cast<int>(label(size).size())));
        // The segment just added is the last, so count() - 1 is its index. A chosen size missing
        // from the list selects nothing here.
        if (size == chosen) {
            picker->setCurrentIndex(picker->count() - 1);
        }
    }
    // Segments are added in the order of sizes, so a segment's index is also its place in the
    // vector: index 2 means sizes[2]. The lambda holds copies because the arguments may be gone by
    // the time of a click. It is connected after the initial choice is set, so preselecting a size
    // does not call onChoose.
    QObject::connect(picker, &SegmentedControl::activated, row, [onChoose, sizes](int index) {
        onChoose(sizes[static_cast<std::size_t>(index)]);
    });
    layout->addWidget(picker);
    layout->addStretch(1);
    return row;
}

// The status travels in each entry's data as an int, and the entry for no status carries an
// invalid QVariant; statusAt() is the reverse of this encoding, so the two must change together.
// Callers connect their handler to the returned box, so filling it does not write back into a
// model.
QComboBox* taxStatusPicker(const std::vector<TaxStatusChoice>& choices,
                           const std::optional<AccountTaxStatus>& chosen, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("taxStatusPicker"));
    for (const TaxStatusChoice& choice : choices) {
        box->addItem(QString::fromStdString(choice.label),
                     choice.status ? QVariant(static_cast<int>(*choice.status)) : QVariant());
        // Two empty optionals compare equal, so an unset status selects the entry without one.
        // With no match the box stays on its first entry, which Qt makes current when it is added.
        if (choice.status == chosen) {
            box->setCurrentIndex(box->count() - 1);
        }
    }
    return box;
}

// Validity is tested before the conversion because toInt() gives 0 for an invalid variant, which
// could not be told from a status whose value is 0. A box with no current entry also yields no
// status.
std::optional<AccountTaxStatus> statusAt(const QComboBox* box) {
    const QVariant data = box->currentData();
    if (!data.isValid()) {
        return std::nullopt;
    }
    return static_cast<AccountTaxStatus>(data.toInt());
}

} // namespace

// ---- Add widget ----

AddWidgetSheet::AddWidgetSheet(AddWidgetSheetModel model,
                               std::function<std::vector<DashboardWidget>()> widgets,
                               CommitWrites commit, WidgetHostServices services, QWidget* parent)
    : SheetFrame(QStringLiteral("Add Widget"), "plus.circle", ColorSetting::blue, QSize(400, 400),
                 parent),
      m_model(std::move(model)), m_widgets(std::move(widgets)), m_commit(std::move(commit)),
      m_services(std::move(services)) {
    // The body layout and the buttons must exist before showPicker() runs at the end, as it adds
    // its page to m_body and hides Back and Add. Cancel stays visible on both pages.
    setObjectName(QStringLiteral("addWidgetSheet"));
    m_body = contentLayout();
    m_back = addBackButton();
    m_back->setText(QStringLiteral("Back"));
    connect(m_back, &QPushButton::clicked, this, &AddWidgetSheet::back);
    m_add = addConfirmButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("addWidgetAdd"));
    m_cancel = addCancelButton();
    m_cancel->setObjectName(QStringLiteral("addWidgetCancel"));
    connect(m_add, &QPushButton::clicked, this, &AddWidgetSheet::add);
    showPicker();
}

// The kind goes into the model first, because showForm() dereferences the selected definition
// without a check.
void AddWidgetSheet::choose(const WidgetDefinition& kind) {
    m_model.selectDefinition(kind);
    showForm();
}

void AddWidgetSheet::back() {
    m_model.back();
    showPicker();
}

// Returns true once the widget has been committed and the sheet closed. It returns false, with the
// sheet still open and nothing written, when a typed amount is refused or the model makes no
// widget. The amount is checked here as well as in canAdd(), so a direct call meets the same rule
// as the button.
bool AddWidgetSheet::add() {
    if (m_page && refusesTypedAmount(*m_page)) {
        return false;
    }
    // The editor's values have to reach the draft before makeWidget() builds from it; otherwise
    // the settings typed on the form would be missing from the new widget.
    if (m_editor && m_model.draftWidget()) {
        m_editor->applyTo(*m_model.draftWidget());
    }
    // The widget list is fetched at this moment rather than when the sheet opened, so the model
    // works from what the callback reports now.
    const auto widget = m_model.makeWidget(m_widgets());
    if (!widget) {
        return false;
    }
    m_commit("Add Widget", {DashboardWrite::InsertWidget{*widget}});
    accept();
    return true;
}

// Replaces whatever page is showing with a scrolling grid of the kinds on offer. It serves both
// the first display and the way back from the form.
void AddWidgetSheet::showPicker() {
    // Deleting null does nothing, which covers the first call. The editor is a child of the form
    // page and dies with it, so its pointer is cleared at once to keep add() from using it.
    delete m_page;
    m_editor = nullptr;
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new QWidget(scroll);
    auto* layout = new QGridLayout(grid);
    layout->setVerticalSpacing(10);
    int index = 0;
    for (const WidgetDefinition* kind : m_model.availableDefinitions()) {
        auto* card = new QPushButton(grid);
        card->setObjectName(QStringLiteral("kindCard"));
        card->setAccessibleName(QString::fromStdString(kind->displayName));
        card->setFlat(true);
        card->setMinimumHeight(92);
        // The selectors match on the object name set above, which keeps the style off the labels
        // inside the card; renaming the card would lose its background and hover effect.
        card->setStyleSheet(QStringLiteral(
            "QPushButton#kindCard { background: rgba(128,128,128,22); border-radius: 12px; }"
            " QPushButton#kindCard:hover { background: rgba(128,128,128,40); }"));
        auto* inner = new QVBoxLayout(card);
        inner->setSpacing(4);
        auto* symbol = new QLabel(card);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setPixmap(symbolPixmap(kind->iconName, QSize(20, 20), secondaryTextColor(*this),
                                       devicePixelRatioF()));
        inner->addWidget(symbol);
        auto* name = new QLabel(QString::fromStdString(kind->displayName), card);
        name->setAlignment(Qt::AlignCenter);
        inner->addWidget(name);
        auto* summary = captionLabel(QString::fromStdString(kind->summary), card);
        summary->setWordWrap(true);
        summary->setAlignment(Qt::AlignCenter);
        inner->addWidget(summary);
        // Labels lie over the button and would otherwise take the mouse, so presses on the icon or
        // text are let through to the card.
        for (QLabel* label : {symbol, name, summary}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The card keeps the definition's address, so the definition has to outlive this page.
        connect(card, &QPushButton::clicked, this, [this, kind] { choose(*kind); });
        // Cards fill two columns from left to right: index 0 goes to row 0, column 0, and index 5
        // to row 2, column 1.
        layout->addWidget(card, index / 2, index % 2);
        ++index;
    }
    // A row below the last card takes the spare height, so the cards stay at the top. After five
    // cards index is 5, rows 0 to 2 are used and row 3 stretches; after four cards it is row 3
    // again, with row 2 empty.
    layout->setRowStretch(index / 2 + 1, 1);
    scroll->setWidget(grid);
    m_page = scroll;
    m_body->addWidget(m_page);
    m_back->hide();
    m_add->hide();
}

// Builds the settings page for the kind held by the model, so a kind must have been selected. Rows
// appear only where there is something to choose, and the page is put in place before the state of
// Add is worked out, because canAdd() looks for refused amounts inside m_page.
void AddWidgetSheet::showForm() {
    delete m_page;
    m_editor = nullptr;
    const WidgetDefinition& kind = *m_model.selectedDefinition();
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto* heading = new QWidget(page);
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 6);
    auto* icon = new QLabel(heading);
    icon->setPixmap(symbolPixmap(kind.iconName, QSize(18, 18), secondaryTextColor(*this),
                                 devicePixelRatioF()));
    headingLayout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(QString::fromStdString(kind.displayName), heading));
    texts->addWidget(captionLabel(QString::fromStdString(kind.summary), heading));
    headingLayout->addLayout(texts, 1);
    form->addRow(heading);
    const auto sizes = m_model.availableSizes();
    // A single size leaves nothing to choose, so the row is left out and the model keeps its size.
    if (sizes.size() >= 2) {
        form->addRow(QStringLiteral("Size"),
                     sizePicker(sizes, m_model.displaySize(),
                                [this](WidgetSize size) { m_model.setDisplaySize(size); }, page));
    }
    const auto choices = taxStatusChoices(kind.taxStatusSupport);
    if (!choices.empty()) {
        auto* box = taxStatusPicker(choices, m_model.selectedTaxStatus(), page);
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            // The status is stored before Add is rechecked, since canAdd() asks the model.
            m_model.setTaxStatus(statusAt(box));
            m_add->setEnabled(canAdd());
        });
        form->addRow(QStringLiteral("Tax Status"), box);
    }
    // Both steps can come up empty: the model may hold no draft, and a kind may have no editor.
    // m_editor then stays null, and add() skips applying it.
    if (m_model.draftWidget()) {
        m_editor = makeWidgetConfigEditor(*m_model.draftWidget(), m_services, page);
        if (m_editor) {
            form->addRow(m_editor);
        }
    }
    // From here on the page belongs to the sheet's state, and the next call to showPicker() or
    // showForm() deletes it.
    m_page = page;
    m_body->addWidget(m_page);
    m_back->show();
    m_add->show();
    m_add->setEnabled(canAdd());
    // A reason line comes or goes under a field: the sheet grows by it rather than squeezing.
    onAmountValidityChange(*m_page, m_add, [this] {
        m_add->setEnabled(canAdd());
        fitToContent();
    });
}

// An amount the editor's field refuses is not added as the last one it read.
bool AddWidgetSheet::canAdd() const {
    // The model and the typed amounts must both agree. Without a page there are no fields to
    // refuse anything, so the model alone decides.
    return m_model.canAdd() && !(m_page && refusesTypedAmount(*m_page));
}

// ---- Edit widget ----

EditWidgetSheet::EditWidgetSheet(EditWidgetSheetModel model, const ScenarioStore& store,
                                 CommitWrites commit, WidgetHostServices services,
                                 QWidget* parent)
    : SheetFrame(QString::fromStdString(model.title()),
                 model.definition() ? model.definition()->iconName : std::string("square.dashed"),
                 ColorSetting::primary, QSize(400, 300), parent),
      m_model(std::move(model)), m_store(store), m_commit(std::move(commit)) {
    // The base class is initialised before the members, so the title and icon were read from the
    // parameter before it was moved from. From here on only m_model may be used.
    setObjectName(QStringLiteral("editWidgetSheet"));
    QVBoxLayout* layout = contentLayout();
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // A widget whose kind has no definition gets no fields at all, just the buttons, so it can
    // still be deleted. The title field and editor stay null in that case, which is why save()
    // tests both.
    if (const WidgetDefinition* kind = m_model.definition()) {
        auto* heading = new QWidget(this);
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 0, 0, 6);
        auto* icon = new QLabel(heading);
        icon->setPixmap(symbolPixmap(kind->iconName, QSize(14, 14), secondaryTextColor(*this),
                                     devicePixelRatioF()));
        row->addWidget(icon);
        row->addWidget(captionLabel(QString::fromStdString(kind->summary), heading), 1);
        form->addRow(heading);
        // The field starts with the custom title and shows the kind's own name as a placeholder,
        // so an empty title still tells the user what kind of widget this is.
        if (m_model.offersTitle()) {
            m_title = new QLineEdit(QString::fromStdString(m_model.customTitle), this);
            m_title->setObjectName(QStringLiteral("widgetTitle"));
            m_title->setPlaceholderText(QString::fromStdString(kind->displayName));
            form->addRow(QStringLiteral("Title"), m_title);
        }
        const auto sizes = m_model.availableSizes();
        if (sizes.size() >= 2) {
            form->addRow(QStringLiteral("Size"),
                         sizePicker(sizes, m_model.displaySize,
                                    [this](WidgetSize size) { m_model.displaySize = size; }, this));
        }
        const auto choices = m_model.taxStatusChoices();
        if (!choices.empty()) {
            auto* box = taxStatusPicker(choices, m_model.draft.taxStatus, this);
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, box] { m_model.draft.taxStatus = statusAt(box); });
            form->addRow(QStringLiteral("Tax Status"), box);
        }
        // The editor starts from the draft, and save() takes its values back through applyTo().
        // The size and tax status controls write to the model directly instead.
        m_editor = makeWidgetConfigEditor(m_model.draft, services, this);
        if (m_editor) {
            form->addRow(m_editor);
        }
        if (m_model.offersAccentColor()) {
            auto* swatches = new QWidget(this);
            auto* row = new QHBoxLayout(swatches);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            // Makes one round swatch and remembers it in m_swatches. Its colour is kept as a
            // number in the "accent" property, where syncSwatches() reads it back; -1 stands for
            // no colour, which relies on the colour values being zero or more.
            const auto addSwatch = [&](std::optional<ColorSetting> color, const QString& tip) {
                auto* swatch = new QPushButton(swatches);
                swatch->setObjectName(QStringLiteral("accentSwatch"));
                swatch->setToolTip(tip);
                swatch->setAccessibleName(tip);
                swatch->setFixedSize(24, 24);
                swatch->setProperty("accent", color ? static_cast<int>(*color) : -1);
                connect(swatch, &QPushButton::clicked, this, [this, color] {
                    if (color) {
                        m_model.chooseAccent(color);
                    } else {
                        m_model.accentColor.reset();
                    }
                    // All swatches are redrawn, because the one chosen before has to lose its mark
                    // as the new one gains it.
                    syncSwatches();
                });
                row->addWidget(swatch);
                m_swatches.push_back(swatch);
            };
            addSwatch(std::nullopt, QStringLiteral("None"));
            for (const ColorSetting color : EditWidgetSheetModel::accentColors()) {
                // The colour's code, with its first letter raised, serves as tooltip and
                // accessible name, so a code of "blue" would read "Blue". The code must not be
                // empty, as its first character is accessed.
                QString name = QString::fromUtf8(code(color).data(),
                                                 static_cast<int>(code(color).size()));
                name[0] = name[0].toUpper();
                addSwatch(color, name);
            }
            row->addStretch(1);
            form->addRow(QStringLiteral("Accent Color"), swatches);
            // The swatches have no fill, border or mark until this first pass, so it has to follow
            // the loop that creates them.
            syncSwatches();
        }
    }
    layout->addStretch(1);
    auto* save = addConfirmButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveWidgetButton"));
    addCancelButton();
    auto* remove = addDestructiveButton(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteWidgetButton"));
    // Delete does not act at once but asks for confirmation first.
    connect(remove, &QPushButton::clicked, this, &EditWidgetSheet::confirmDelete);
    connect(save, &QPushButton::clicked, this, &EditWidgetSheet::save);
    // Watches the amount fields anywhere in the sheet. Save is disabled while one of them is
    // refused, and the sheet is refitted because a field's reason line changes its height.
    onAmountValidityChange(*this, save, [this, save] {
        save->setEnabled(!refusesTypedAmount(*this));
        fitToContent();
    });
}

// Derives the look of every swatch from the model's accent colour, so the model stays the one
// record of the choice. It can be run again at any time, as each style is replaced whole.
void EditWidgetSheet::syncSwatches() {
    for (QPushButton* swatch : m_swatches) {
        const int accent = swatch->property("accent").toInt();
        // The "None" swatch is chosen when the model holds no accent. A coloured one needs an
        // accent to be present and its number to match, so an empty accent is not read.
        const bool chosen = accent < 0 ? !m_model.accentColor
                                       : m_model.accentColor &&
                                             static_cast<int>(*m_model.accentColor) == accent;
        const QColor fill = accent < 0 ? QColor(Qt::transparent)
                                       : qColorOf(static_cast<ColorSetting>(accent));
        // "None" is a ring on the sheet, its mark in the secondary colour; a colour's mark is
        // black or white, whichever reads on it.
        const QColor mark = accent < 0
                                ? secondaryTextColor(*this)
                                : contrastingColor(static_cast<ColorSetting>(accent), palette());
        swatch->setText(chosen ? QStringLiteral("\u2713") : QString());
        // The radius of 12 is half the swatch's 24, which makes it a circle. The fill is written
        // with its alpha, since the plain colour name would turn the transparent "None" into solid
        // black.
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 12px; background: %1; color: %2;"
                           " border: %3; font-weight: bold; }")
                .arg(fill.name(QColor::HexArgb), mark.name(),
                     accent < 0 ? QStringLiteral("1.5px solid %1").arg(mark.name())
                                : QStringLiteral("none")));
    }
}

void EditWidgetSheet::save() {
    // An amount the editor's field refuses is not saved as the last one it read.
    if (refusesTypedAmount(*this)) {
        return;
    }
    // The title and the editor are read only now, so both must be copied into the model before
    // saveWrites() is called. Either pointer is null when its row was not offered.
    if (m_title) {
        m_model.customTitle = m_title->text().toStdString();
    }
    if (m_editor) {
        m_editor->applyTo(m_model.draft);
    }
    // The dashboard's widgets are read from the store at the time of saving, so the writes are
    // worked out against its present contents and not those from when the sheet opened.
    std::vector<DashboardWidget> widgets = m_store.widgetsFor(m_model.original().dashboardId);
    m_commit("Edit Widget", m_model.saveWrites(widgets));
    accept();
}

// open() shows the question without blocking, so this method returns before there is an answer,
// and the deletion has to sit in the button's handler. Cancel closes only the question and leaves
// the sheet and its unsaved fields as they were.
void EditWidgetSheet::confirmDelete() {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete this widget?"),
                                QStringLiteral("Delete this widget?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteWidgetConfirmation"));
    // The box is made anew for each request and frees itself on closing; without this, it would
    // stay as a child of the sheet until the sheet is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    connect(remove, &QPushButton::clicked, this, [this] {
        // The deletion works from the widget as it was opened, so edits still in the draft have no
        // part in it. The writes are computed on confirmation, from the store as it is then.
        m_commit("Delete Widget", DashboardEdits::deleteWidget(m_store, m_model.original()));
        accept();
    });
    box->open();
}

// ---- Dashboard editor ----

LayoutMiniatureView::LayoutMiniatureView(DashboardLayoutConfig config, QWidget* parent)
    : QWidget(parent), m_miniature(LayoutMiniature::make(config)) {
    // Room for the 120 by 75 drawing with a margin of 2 on each side: 120 + 4 = 124 and 75 + 4 =
    // 79. paintEvent() shifts by the same 2, so the three numbers belong together.
    setFixedSize(124, 79);
    // Clicks pass through to the layout button that holds the miniature.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LayoutMiniatureView::setChosen(bool chosen) {
    m_chosen = chosen;
    update();
}

// Draws the outer frame, then the free cells as thin outlines, then the cards as filled shapes.
// The rectangles of m_miniature are used unscaled, so they must already be laid out for a 120 by
// 75 area.
void LayoutMiniatureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(2, 2);
    const QColor ink = palette().color(QPalette::WindowText);
    // The greys are the palette's text colour at a lower opacity, so they follow a light or dark
    // theme.
    const auto faded = [&](double alpha) {
        QColor color = ink;
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    };
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, 120, 75), 4, 4);
    // A pen 2 wide reaches 1 beyond the frame's edge, which the margin of 2 takes up without
    // clipping. The highlight colour marks the chosen layout.
    painter.strokePath(frame, QPen(m_chosen ? palette().color(QPalette::Highlight) : faded(0.3),
                                   2));
    const double r = m_miniature.cornerRadius;
    for (const GridRect& cell : m_miniature.freeCells) {
        QPainterPath path;
        path.addRoundedRect(QRectF(cell.x, cell.y, cell.width, cell.height), r, r);
        painter.strokePath(path, QPen(faded(0.15), 0.5));
    }
    for (const GridRect& card : m_miniature.cards) {
        QPainterPath path;
        path.addRoundedRect(QRectF(card.x, card.y, card.width, card.height), r, r);
        painter.fillPath(path, faded(0.25));
    }
}

DashboardEditorSheet::DashboardEditorSheet(DashboardEditorSheetModel model, CommitWrites commit,
                                           QWidget* parent)
    : SheetFrame(QStringLiteral("Dashboard Settings"), "gear", ColorSetting::primary,
                 QSize(300, 200), parent),
      m_model(std::move(model)), m_commit(std::move(commit)) {
    setObjectName(QStringLiteral("dashboardEditorSheet"));
    QVBoxLayout* layout = contentLayout();
    auto* form = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(m_model.name), this);
    m_name->setObjectName(QStringLiteral("dashboardName"));
    m_name->setPlaceholderText(QStringLiteral("Dashboard Name"));
    form->addRow(QStringLiteral("Dashboard Name"), m_name);
    auto* symbol = new SymbolPickerField(m_model.symbol, qColorOf(m_model.color), nullptr, this);
    form->addRow(symbol);
    auto* color = new ColorPickerField(m_model.color, true, this);
    form->addRow(color);
    layout->addLayout(form);
    // The name is written through on each keystroke, and sync() then decides whether Done may be
    // pressed.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.name = text.toStdString();
        sync();
    });
    // The field announces the choice, and the handler both stores it in the model and sets it as
    // the field's selection, which keeps the two in step. The colour field below works the same
    // way.
    connect(symbol, &SymbolPickerField::symbolChosen, this, [this, symbol](SymbolSetting chosen) {
        m_model.symbol = chosen;
        symbol->setSelection(chosen);
    });
    connect(color, &ColorPickerField::colorChosen, this, [this, color](ColorSetting chosen) {
        m_model.color = chosen;
        color->setSelection(chosen);
    });

    auto* heading = new QLabel(QStringLiteral("Layout"), this);
    layout->addWidget(heading);
    auto* options = new QHBoxLayout;
    options->setSpacing(20);
    options->addStretch(1);
    for (const DashboardLayout option : {DashboardLayout::standard, DashboardLayout::comfortable}) {
        auto* button = new QPushButton(this);
        button->setObjectName(option == DashboardLayout::standard
                                  ? QStringLiteral("layoutStandard")
                                  : QStringLiteral("layoutComfortable"));
        button->setFlat(true);
        // The miniature and its margins take 128 of the 132 width. Of the 104 height, 4 goes to
        // margins, 79 to the miniature and 6 to spacing, which leaves 15 for the name.
        button->setFixedSize(132, 104);
        auto* inner = new QVBoxLayout(button);
        inner->setSpacing(6);
        inner->setContentsMargins(2, 2, 2, 2);
        auto* miniature = new LayoutMiniatureView(DashboardLayoutConfig::forLayout(option), button);
        inner->addWidget(miniature, 0, Qt::AlignHCenter);
        auto* name = new QLabel(option == DashboardLayout::standard ? QStringLiteral("Standard")
                                                                    : QStringLiteral("Comfortable"),
                                button);
        name->setAlignment(Qt::AlignCenter);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(name);
        connect(button, &QPushButton::clicked, this, [this, option] { chooseLayout(option); });
        options->addWidget(button);
        // The pair lets sync() find the button for each layout again.
        m_layouts.emplace_back(option, button);
    }
    options->addStretch(1);
    layout->addLayout(options);
    m_note = captionLabel(
        QStringLiteral("Widgets will be automatically repositioned to fit the new layout."), this);
    m_note->setObjectName(QStringLiteral("repositionNote"));
    layout->addWidget(m_note);
    layout->addStretch(1);
    m_done = addConfirmButton(QStringLiteral("Done"));
    m_done->setObjectName(QStringLiteral("dashboardEditorDone"));
    addCancelButton();
    connect(m_done, &QPushButton::clicked, this, &DashboardEditorSheet::save);
    // Sets the first state of Done, the note and the layout buttons. It has to come last, because
    // sync() uses all of these without null checks.
    sync();
}

// Only the model changes here; the widgets are not moved until the writes made by save() are
// committed.
void DashboardEditorSheet::chooseLayout(DashboardLayout layout) {
    m_model.layout = layout;
    sync();
}

// When the model gives no writes, nothing is committed, the sheet stays open and the result is
// false. Otherwise the changes go out together under one label.
bool DashboardEditorSheet::save() {
    const auto writes = m_model.saveWrites();
    if (!writes) {
        return false;
    }
    m_commit("Dashboard Settings", *writes);
    accept();
    return true;
}

// Brings the controls in line with the model after a change of name or layout, and once at
// construction.
void DashboardEditorSheet::sync() {
    m_done->setEnabled(m_model.canSave());
    m_note->setVisible(m_model.showsRepositionNote());
    for (const auto& [option, button] : m_layouts) {
        const bool chosen = option == m_model.layout;
        // The miniature and the label are found by type, which relies on each button holding one
        // of each; a second label would leave it unclear which one is recoloured.
        if (auto* miniature = button->findChild<LayoutMiniatureView*>()) {
            miniature->setChosen(chosen);
        }
        if (auto* name = button->findChild<QLabel*>()) {
            QPalette palette = name->palette();
            // The local palette hides the widget's palette() function, so the sheet's own has to
            // be reached through this.
            palette.setColor(QPalette::WindowText, chosen ? this->palette().color(QPalette::WindowText)
                                                          : secondaryTextColor(*this));
            name->setPalette(palette);
        }
    }
}

// ---- Add item widget ----

AddItemWidgetSheet::AddItemWidgetSheet(const Item& item, std::vector<Dashboard> dashboards,
                                       OnSelect onSelect, QWidget* parent)
    : SheetFrame(QStringLiteral("Add to Dashboard"), "plus.circle", ColorSetting::blue,
                 QSize(420, 0), parent),
      m_options(dashboardWidgetOptions(item.subtype)), m_dashboards(std::move(dashboards)),
      m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("addItemWidgetSheet"));
    // The width is pinned at 420 while the height is left to follow the content.
    setFixedWidth(420);
    // Pressing a form adds it and closes the sheet; there is nothing to confirm or cancel.
    buttonBox()->hide();
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(16);
    auto* caption = captionLabel(
        QStringLiteral("Display \"%1\" on your dashboard.").arg(QString::fromStdString(item.name)),
        this);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    // With fewer than two dashboards no picker is shown and m_selectedDashboard is not set here;
    // choose() leaves it to targetDashboardId() to settle the target from the list.
    if (m_dashboards.size() >= 2) {
        auto* picker = new QComboBox(this);
        picker->setObjectName(QStringLiteral("dashboardPicker"));
        for (const Dashboard& dashboard : m_dashboards) {
            // The id is stored as the entry's data and read back on a change, so two dashboards
            // with the same name stay distinct.
            picker->addItem(symbolIcon(sf(dashboard.symbol), qColorOf(dashboard.color)),
                            QString::fromStdString(dashboard.name),
                            QString::fromStdString(dashboard.dashboardId));
        }
        // The box already shows its first entry, but it was filled before the handler was
        // connected, so that selection was not reported. The matching id is therefore set by hand.
        m_selectedDashboard = m_dashboards.front().dashboardId;
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker] {
            chooseDashboard(picker->currentData().toString().toStdString());
        });
        auto* row = new QFormLayout;
        row->addRow(QStringLiteral("Dashboard"), picker);
        layout->addLayout(row);
    }
    auto* options = new QHBoxLayout;
    options->setSpacing(12);
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        // An option whose type has no definition gets no button, as there is no name or icon to
        // show for it.
        const WidgetDefinition* kind = WidgetRegistry::definition(m_options[i].type);
        if (!kind) {
            continue;
        }
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("itemWidgetOption"));
        button->setAccessibleName(QString::fromStdString(kind->displayName));
        button->setFlat(true);
        button->setMinimumHeight(120);
        button->setStyleSheet(QStringLiteral(
            "QPushButton#itemWidgetOption { background: rgba(128,128,128,25); border-radius: 8px; }"));
        auto* inner = new QVBoxLayout(button);
        inner->setSpacing(8);
        auto* icon = new QLabel(button);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(symbolPixmap(kind->iconName, QSize(24, 24),
                                     palette().color(QPalette::Highlight), devicePixelRatioF()));
        inner->addWidget(icon);
        auto* name = new QLabel(QString::fromStdString(kind->displayName), button);
        name->setAlignment(Qt::AlignCenter);
        inner->addWidget(name);
        auto* description = captionLabel(QString::fromStdString(kind->description()), button);
        description->setAlignment(Qt::AlignCenter);
        inner->addWidget(description);
        inner->addStretch(1);
        // As on the kind cards, the labels let the mouse through, so the whole surface of the
        // button can be pressed.
        for (QLabel* label : {icon, name, description}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The button keeps the option's index in m_options and not its place in the row. If option
        // 1 of three is skipped, the two buttons still hold 0 and 2, and choose() picks the right
        // entries.
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        options->addWidget(button);
    }
    layout->addLayout(options);
}

void AddItemWidgetSheet::chooseDashboard(const std::string& dashboardId) {
    m_selectedDashboard = dashboardId;
}

// An index out of range is ignored and leaves the sheet open. For a valid one, the target
// dashboard is resolved at this moment, the callback receives the type, size and dashboard id, and
// the sheet closes, even when no callback was given.
void AddItemWidgetSheet::choose(std::size_t option) {
    if (option >= m_options.size()) {
        return;
    }
    // The option is copied, so its values do not depend on the list while the callback runs.
    const ItemWidgetOption chosen = m_options[option];
    const std::string dashboardId = targetDashboardId(m_selectedDashboard, m_dashboards);
    if (m_onSelect) {
        m_onSelect(chosen.type, chosen.size, dashboardId);
    }
    accept();
}

} // namespace tallyfern::ui
