/*
 * Shows one screen of a stack at a time and lets the phase of the import run decide which one,
 * along with the visible buttons, their texts and the default button. The confirm button first
 * leads through next() to the sheet's readFile(), and later to its runImport(). startRun()
 * connects the model's changes to showPhase(), so the screens follow the run without being
 * switched by the sheet. Until a run exists, phase() is null and that means the file screen. The
 * confirmation list and the skipped-lines button of the last screen are made only when they are
 * first needed.
 */
#include "Tallyfern/imports/ImportSheetFrame.h"

#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/components/FileChooser.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/EditGuard.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/imports/ImportLinesButton.h"
#include "Tallyfern/imports/ImportListParts.h"
#include "Tallyfern/imports/logic/ImportTexts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

using Kind = csv::ImportPhase::Kind;

// Bold is set either way, so leaving `bold` out also removes it from a bold font. A 10 point font
// scaled by 0.9 becomes 9 points.
QFont scaled(QFont font, qreal factor, bool bold = false) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

// Plain text format matters for file names and messages: by default a QLabel guesses the format
// and would render text that looks like markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* symbolLabel(const std::string& symbol, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, QSize(size, size), color, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// Each box has its own grid, so only the fixed name width makes the dashes of several boxes line
// up under each other.
QGroupBox* columnBox(const ImportColumnBox& box, int nameWidth, QWidget* parent) {
    auto* group = new QGroupBox(box.title, parent);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own; it is replaced by one relative to the
    // box, such as 8.5 points in a box of 10.
    mono.setPointSizeF(group->font().pointSizeF() * 0.85);
    mono.setBold(true);
    const QFont text = box.small ? scaled(group->font(), 0.9) : group->font();
    for (std::size_t i = 0; i < box.rows.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* name = plainLabel(box.rows[i].first, group);
        name->setFont(mono);
        name->setFixedWidth(nameWidth);
        auto* dash = plainLabel(QStringLiteral("\u2014"), group);
        dash->setStyleSheet(secondaryTextStyle());
        auto* description = plainLabel(box.rows[i].second, group);
        description->setFont(text);
        description->setStyleSheet(secondaryTextStyle());
        // Top alignment keeps the name and the dash beside the first line of a description that is
        // taller than one line.
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(dash, row, 1, Qt::AlignTop);
        grid->addWidget(description, row, 2, Qt::AlignTop);
    }
    grid->setColumnStretch(2, 1);
    return group;
}

} // namespace

// The base class is initialised first, so it reads the title and the minimum size before `texts`
// is moved into m_texts. The screens are made after that, because they take their wording from
// m_texts.
ImportSheetFrame::ImportSheetFrame(ImportSheetTexts texts, QWidget* parent)
    : SheetFrame(texts.title, "tray.and.arrow.down", ColorSetting::blue, texts.minimumSize, parent),
      m_texts(std::move(texts)) {
    m_screens = new QStackedWidget(this);
    m_fileScreen = makeFileScreen();
    m_parsingScreen = makeParsingScreen();
    m_progressScreen = makeProgressScreen();
    // makeOutcomeScreen() fills in the two label pointers, so the titles can be set only after
    // these calls.
    m_doneScreen = makeOutcomeScreen("checkmark.circle.fill", qColorOf(ColorSetting::green),
                                     m_doneTitle, m_doneText);
    m_doneScreen->setObjectName(QStringLiteral("importDoneScreen"));
    m_errorScreen = makeOutcomeScreen("exclamationmark.triangle.fill",
                                      qColorOf(ColorSetting::orange), m_errorTitle, m_errorText);
    m_errorScreen->setObjectName(QStringLiteral("importErrorScreen"));
    m_doneTitle->setText(tr("Import Complete"));
    m_errorTitle->setText(tr("Import Error"));
    for (QWidget* screen :
         {m_fileScreen, m_parsingScreen, m_progressScreen, m_doneScreen, m_errorScreen}) {
        m_screens->addWidget(screen);
    }
    // The screens keep their own insets: a confirmation list reaches the sheet's edges.
    setContentInset(false);
    contentLayout()->addWidget(m_screens, 1);

    // The three buttons have to exist before the first showPhase(), which shows, hides and enables
    // them without a null check.
    m_confirm = addConfirmButton(tr("Next"));
    m_confirm->setObjectName(QStringLiteral("importConfirmButton"));
    m_cancel = addCancelButton();
    m_done = addDoneButton();
    m_done->setObjectName(QStringLiteral("importDoneButton"));
    m_done->hide();
    // One button serves two steps. Without a run it reads the file; while confirming it imports,
    // and canImport() is asked again at the click because the enabled state dates from the last
    // showPhase(). In any other phase a click does nothing.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!phase()) {
            next();
        } else if (phase()->kind == Kind::confirming && canImport()) {
            runImport();
        }
    });
    showPhase(); // no model yet, so no hook is called while the sheet is being made
}

QWidget* ImportSheetFrame::currentScreen() const {
    return m_screens->currentWidget();
}

QWidget* ImportSheetFrame::makeFileScreen() {
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("importFileScreen"));
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(kSideInset, 0, kSideInset, 0);
    layout->setSpacing(14);
    auto* intro = plainLabel(m_texts.intro, screen);
    intro->setWordWrap(true);
    intro->setStyleSheet(secondaryTextStyle());
    layout->addWidget(intro);
    for (const ImportColumnBox& box : m_texts.boxes) {
        layout->addWidget(columnBox(box, m_texts.columnNameWidth, screen));
    }
    auto* footnote = plainLabel(m_texts.footnote, screen);
    footnote->setWordWrap(true);
    footnote->setFont(scaled(footnote->font(), 0.9));
    footnote->setStyleSheet(secondaryTextStyle());
    layout->addWidget(footnote);
    layout->addWidget(horizontalDivider(screen));

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(6);
    m_fileIcon = new QLabel(screen);
    m_fileName = plainLabel(QString(), screen);
    m_fileName->setObjectName(QStringLiteral("importFileName"));
    // With the width hint ignored, a long file name gets the room that is left and cannot widen
    // the sheet.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choose = new QPushButton(tr("Choose File\u2026"), screen);
    choose->setObjectName(QStringLiteral("importChooseFile"));
    // Return presses "Next", the button of this step, even while the focus is here.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &ImportSheetFrame::pickFile);
    fileRow->addWidget(m_fileIcon);
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(choose);
    layout->addLayout(fileRow);
    layout->addStretch(1);
    // Fills the icon and the name label, so both must have been made by now.
    showFileRow();
    return screen;
}

QWidget* ImportSheetFrame::makeParsingScreen() {
    auto* screen = new QWidget(this);
    auto* layout = new QVBoxLayout(screen);
    layout->addStretch(1);
    auto* spinner = new QProgressBar(screen);
    // An empty range from 0 to 0 turns the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setFixedWidth(200);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addWidget(plainLabel(tr("Parsing CSV\u2026"), screen), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return screen;
}

QWidget* ImportSheetFrame::makeProgressScreen() {
    auto* screen = new QWidget(this);
    auto* layout = new QVBoxLayout(screen);
    layout->setSpacing(16);
    layout->addStretch(1);
    m_progress = new QProgressBar(screen);
    m_progress->setFixedWidth(300);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    // The texts take the screen's whole width, whatever they held when it was last laid out, so
    // a growing count is never cut; only a text wider than the sheet is elided (see fitText).
    m_progressTitle = plainLabel(m_texts.importing, screen);
    m_progressTitle->setObjectName(QStringLiteral("importProgressTitle"));
    m_progressTitle->setFont(scaled(m_progressTitle->font(), 1.0, true));
    m_progressText = plainLabel(QString(), screen);
    m_progressText->setObjectName(QStringLiteral("importProgressText"));
    m_progressText->setStyleSheet(secondaryTextStyle());
    for (QLabel* label : {m_progressTitle, m_progressText}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // eventFilter() fits the text again when the label is resized. It recognises the labels by
        // the two members, which are set before the filter goes in.
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return screen;
}

// Makes a centred screen of symbol, title and message and hands the two labels back through the
// reference parameters. The done and the error screen use the same object names for them, so a
// search by name has to start from the screen it means.
QWidget* ImportSheetFrame::makeOutcomeScreen(const std::string& symbol, const QColor& color,
                                             QLabel*& title, QLabel*& message) {
    auto* screen = new QWidget(this);
    auto* layout = new QVBoxLayout(screen);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(symbolLabel(symbol, color, 48, screen), 0, Qt::AlignHCenter);
    title = plainLabel(QString(), screen);
    title->setObjectName(QStringLiteral("importOutcomeTitle"));
    title->setFont(scaled(title->font(), 1.4, true));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    message = plainLabel(QString(), screen);
    message->setObjectName(QStringLiteral("importOutcomeText"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    // showPhase() measures the height of a wrapped error text against this width.
    message->setFixedWidth(400);
    message->setStyleSheet(secondaryTextStyle());
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return screen;
}

void ImportSheetFrame::showFileRow() {
    const bool chosen = !m_chosenFile.isEmpty();
    const QColor color = chosen ? qColorOf(ColorSetting::green) : secondaryTextColor(*this);
    m_fileIcon->setPixmap(symbolPixmap("doc.text", QSize(16, 16), color, devicePixelRatioF()));
    // Only the last part of the path is shown: "/data/june.csv" reads "june.csv", while
    // m_chosenFile keeps the whole path for reading.
    m_fileName->setText(chosen ? QFileInfo(m_chosenFile).fileName() : tr("No file selected"));
    m_fileName->setStyleSheet(chosen ? QString() : secondaryTextStyle());
}

// The picker is made on first use and then reused, so its signal is connected once and one choice
// is handled once. open() returns at once; the answer arrives later in chooseFile(), and a
// cancelled picker leaves the earlier choice in place.
void ImportSheetFrame::pickFile() {
    if (!m_picker) {
        m_picker = new QFileDialog(this, tr("Choose File"));
        // Set before the other properties, as Qt asks for this option.
        m_picker->setOption(QFileDialog::DontUseNativeDialog);
        m_picker->setFileMode(QFileDialog::ExistingFile);
        m_picker->setNameFilters(
            {tr("CSV files (*.csv)"), tr("Text files (*.txt)"), tr("All files (*)")});
        closeCompletionPopupsOnFinish(*m_picker);
        connect(m_picker, &QFileDialog::fileSelected, this, &ImportSheetFrame::chooseFile);
    }
    m_picker->open();
}

void ImportSheetFrame::chooseFile(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    m_chosenFile = path;
    showFileRow();
    // Enables "Next" now that there is a file.
    showPhase();
}

void ImportSheetFrame::next() {
    if (m_chosenFile.isEmpty()) {
        return;
    }
    // The switch comes before readFile(), during which the model's change handler may already show
    // a later phase; done afterwards it would cover that screen.
    m_screens->setCurrentWidget(m_parsingScreen);
    readFile(m_chosenFile.toStdString());
    // Shows the phase readFile() left behind, even if the model reported no change.
    showPhase();
}

// Brings the whole sheet in line with the current phase. It runs on every change the model
// reports, so it has to stand being repeated in the same phase. While parsing, resolving or
// importing, none of the button conditions below holds and no button is visible.
void ImportSheetFrame::showPhase() {
    const csv::ImportPhase* current = phase();
    const bool confirming = current && current->kind == Kind::confirming;
    m_cancel->setVisible(!current || confirming);
    m_confirm->setVisible(!current || confirming);
    const bool finished = current && (current->kind == Kind::done || current->kind == Kind::error);
    m_done->setVisible(finished);
    // Return presses the button of the step on screen, drawn as the default: the confirm button
    // ("Next", "Import 3 Expenses") until the last screens, then "Done". Setting one clears the
    // others, "Done" included, which took the role when it was added.
    (finished ? m_done : m_confirm)->setDefault(true);
    // No run yet. Returning here lets the code below use `current` without a null check.
    if (!current) {
        m_confirm->setText(tr("Next"));
        m_confirm->setEnabled(!m_chosenFile.isEmpty());
        m_screens->setCurrentWidget(m_fileScreen);
        return;
    }
    switch (current->kind) {
    case Kind::parsing:
        m_screens->setCurrentWidget(m_parsingScreen);
        break;
    case Kind::confirming:
        // Made once and kept in the stack. Later changes while confirming reach the list through
        // the handler of startRun(), which refreshes it before it calls this method; only the
        // button is updated here.
        if (!m_confirmation) {
            m_confirmation = makeConfirmation();
            m_screens->addWidget(m_confirmation);
        }
        m_confirm->setText(qs(confirmText()));
        m_confirm->setEnabled(canImport());
        m_screens->setCurrentWidget(m_confirmation);
        break;
    case Kind::resolving:
    case Kind::importing: {
        // The range goes first because QProgressBar ignores a value outside its present range.
        // With 2 of 5 done the bar runs from 0 to 5 and stands at 2; a total of 0 makes it a busy
        // indicator.
        m_progress->setRange(0, static_cast<int>(current->total));
        m_progress->setValue(static_cast<int>(current->progress));
        const QString title = progressTitle(*current);
        fitText(*m_progressTitle, title);
        // Decided again on each change, since a sheet may give an empty title in one of the two
        // phases and a text in the other.
        m_progressTitle->setVisible(!title.isEmpty());
        fitText(*m_progressText, qs(progressLine(*current)));
        m_screens->setCurrentWidget(m_progressScreen);
        break;
    }
    case Kind::done:
        m_doneText->setText(qs(doneText(*current)));
        showSkippedLinesWhenDone();
        m_screens->setCurrentWidget(m_doneScreen);
        break;
    case Kind::error:
        // Both the title and the tooltip are written on each pass, so nothing from an earlier
        // error stays behind when the new one lacks them.
        m_errorTitle->setText(current->title.empty() ? tr("Import Error") : qs(current->title));
        m_errorText->setText(qs(current->message));
        // The technical reason stays out of the text; it is there for whoever asks.
        m_errorText->setToolTip(current->detail.empty() ? QString()
                                                        : plainToolTip(current->detail));
        // A centred label in a box layout gets its one-line height; give it all its lines.
        m_errorText->setFixedHeight(m_errorText->heightForWidth(m_errorText->width()));
        m_screens->setCurrentWidget(m_errorScreen);
        break;
    }
}

void ImportSheetFrame::dropConfirmation() {
    if (!m_confirmation) {
        return;
    }
    // removeWidget() only takes the list out of the stack, so it is deleted separately. If the
    // list was on screen the stack moves to another screen, which stays until showPhase() picks
    // the right one.
    m_screens->removeWidget(m_confirmation);
    // The list is gone at once, not when control returns to the event loop, so this must not be
    // called from one of the list's own handlers.
    delete m_confirmation;
    // showPhase() tests this pointer before it makes or shows the list.
    m_confirmation = nullptr;
}

// The count of the summary leaves out the lines of the file that gave no row at all; they are
// named under it, each with its reason, as the confirmation list named them.
void ImportSheetFrame::showSkippedLinesWhenDone() {
    // showPhase() may run more than once in the done phase; the button already made keeps a second
    // one from being added.
    if (m_doneSkipped || !m_run || m_run->skippedLines().empty()) {
        return;
    }
    m_doneSkipped = makeSkippedLinesButton(m_run->skippedLines(), m_doneScreen);
    // The cast holds because makeOutcomeScreen() gives its screens a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_doneScreen->layout());
    // The layout holds a stretch, the symbol, the title and the text at 0 to 3, then the closing
    // stretch at 4. The button goes in at 4 and moves that stretch to 5; appended at the end, it
    // would sit at the bottom of the screen instead of under the text.
    layout->insertWidget(layout->indexOf(m_doneText) + 1, m_doneSkipped, 0, Qt::AlignHCenter);
}

void ImportSheetFrame::fitText(QLabel& label, const QString& text) {
    // The label itself may hold only the elided text, so the whole one is kept as a property for
    // eventFilter() to fit again.
    label.setProperty(kFullText, text);
    const QFontMetrics metrics(label.font());
    const int room = label.contentsRect().width();
    // A label that has no width yet gets the whole text; the resize that gives it one brings it
    // back here. A text 340 wide in a room of 300 is elided and gets the tooltip, and at a width
    // of 400 it is whole again and the tooltip is cleared.
    const bool fits = room <= 0 || metrics.horizontalAdvance(text) <= room;
    label.setText(fits ? text : metrics.elidedText(text, Qt::ElideRight, room));
    label.setToolTip(fits ? QString() : plainToolTip(text));
}

// The label already has its new size when the resize event arrives, so fitText() measures the
// right room. Changing the text here does not change the width in turn, because the labels ignore
// their width hint. The event is passed on in any case, so the label still handles it.
bool ImportSheetFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize &&
        (watched == m_progressTitle || watched == m_progressText)) {
        auto* label = static_cast<QLabel*>(watched);
        fitText(*label, label->property(kFullText).toString());
    }
    return SheetFrame::eventFilter(watched, event);
}

std::string ImportSheetFrame::confirmText() const {
    // The count comes from the sheet's hook and not from the phase, so the button follows the rows
    // chosen at the last showPhase().
    return csv::importButtonText(importCount(), m_texts.pluralTitle);
}

// The default ignores the phase, so resolving and importing carry the same title unless a sheet
// overrides this.
QString ImportSheetFrame::progressTitle(const csv::ImportPhase&) const {
    return m_texts.importing;
}

std::string ImportSheetFrame::progressLine(const csv::ImportPhase& phase) const {
    return csv::progressText(phase.progress, phase.total);
}

std::string ImportSheetFrame::doneText(const csv::ImportPhase& phase) const {
    return csv::importedSummaryText(phase.imported, phase.skipped, m_texts.singularNoun);
}

// Only answers the question; the caller has to hold the import back. For a folder the store finds,
// the edit guard decides. For one it does not find, the answer is true only if the scenario has a
// default edit rule and the editor is still locked: with no rule it is false whatever the editor's
// state.
bool ImportSheetFrame::guardsFolderImport(DocumentContext& context, const std::string& folderId) {
    const ScenarioStore& store = context.store();
    const auto folder = store.folder(folderId);
    return folder ? context.editGuard().isFolderLocked(*folder, store)
                  : store.scenario().defaultEditRule.has_value() &&
                        !context.editGuard().isEditorUnlocked();
}

} // namespace tallyfern::ui
