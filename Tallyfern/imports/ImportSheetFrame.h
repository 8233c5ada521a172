#pragma once

// The frame every CSV import sheet shares: the file screen (what the file should hold, the chosen
// file and "Choose File…"), then one screen per phase of the import model ("Parsing CSV…", the
// confirmation list, the progress, "Import Complete", "Import Error"), and the buttons: "Cancel"
// and "Next" before a file is read, "Cancel" and the import button while confirming, and "Done"
// on the last screens. The button of the step on screen ("Next", the import button, "Done") is
// the default one, pressed by Return. Once a file is read there is no way back to the file screen.
//
// A sheet fills in the texts and five hooks, and starts its model's run with startRun().

#include "Tallyfern/imports/logic/ImportFile.h"
#include "Tallyfern/imports/logic/ImportRun.h"

#include "Tallyfern/components/SheetFrame.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tallyfern::ui {

class DocumentContext;

struct ImportColumnBox {
    QString title;
    std::vector<std::pair<QString, QString>> rows; // column name, what it holds
    bool small = false;                            // the whole box in the caption size
};

struct ImportSheetTexts {
    QString title;
    QString intro;
    std::vector<ImportColumnBox> boxes;
    QString footnote;
    int columnNameWidth = 80;
    QString importing;        // "Importing expenses…"
    std::string singularNoun; // "expense"
    std::string pluralTitle;  // "Expenses", for the import button
    QSize minimumSize;
};

class ImportSheetFrame : public SheetFrame {
    Q_OBJECT

public:
    // The file picker's answer; also how tests choose a file.
    void chooseFile(const QString& path);
    [[nodiscard]] const QString& chosenFile() const { return m_chosenFile; }

    [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
    // "Done", on the last screens.
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }
    [[nodiscard]] QWidget* currentScreen() const;

protected:
    ImportSheetFrame(ImportSheetTexts texts, QWidget* parent);

    // Makes the model and reads the chosen file into it with startRun().
    virtual void readFile(const std::string& path) = 0;
    [[nodiscard]] virtual std::size_t importCount() const = 0;
    [[nodiscard]] virtual bool canImport() const = 0;
    // The confirmation list, made once when the model first confirms.
    [[nodiscard]] virtual QWidget* makeConfirmation() = 0;
    virtual void runImport() = 0;

    // The run's phase; nothing before readFile.
    [[nodiscard]] const csv::ImportPhase* phase() const {
        return m_run ? &m_run->phase() : nullptr;
    }
    void showPhase();
    // Takes the confirmation list off the sheet and deletes it, for a sheet whose model let go of
    // the rows the list shows once the import ran; nothing leads back to the list from there.
    void dropConfirmation();

    // Texts a sheet may word its own way; the defaults are "Import 3 Expenses", the texts'
    // `importing` title, "2 of 5" and "2 expenses imported, 1 skipped.". The progress screen
    // also shows the resolving phase; an empty title is hidden.
    [[nodiscard]] virtual std::string confirmText() const;
    [[nodiscard]] virtual QString progressTitle(const csv::ImportPhase& phase) const;
    [[nodiscard]] virtual std::string progressLine(const csv::ImportPhase& phase) const;
    [[nodiscard]] virtual std::string doneText(const csv::ImportPhase& phase) const;

    // Follows the model from here on (each change refreshes the confirmation list, once made,
    // and shows the phase), then reads the file into it: its text to parse(), or "Could not read
    // file: " and why to fail().
    template <class Model, class List>
    void startRun(Model& model, List* const& list, const std::string& path) {
        m_run = &model;
        // The list is on screen only while confirming: refreshing it on every row of an import
        // would cost the whole list once per row.
        model.setChangeHandler([this, &list, &model] {
            if (list && model.phase().kind == csv::ImportPhase::Kind::confirming) {
                list->refresh();
            }
            showPhase();
        });
        csv::ImportText read = csv::readImportFile(path);
        if (read.text) {
            model.parse(*read.text);
        } else {
            model.fail("Could not read file: " + read.failure);
        }
    }

    // Whether an import of new items into the folder waits for the editor's PIN: the folder's
    // lock, or the document's own rule when the folder is gone.
    [[nodiscard]] static bool guardsFolderImport(DocumentContext& context,
                                                 const std::string& folderId);

private:
    QWidget* makeFileScreen();
    QWidget* makeOutcomeScreen(const std::string& symbol, const QColor& color, QLabel*& title,
                               QLabel*& message);
    QWidget* makeProgressScreen();
    QWidget* makeParsingScreen();
    void showFileRow();
    void showSkippedLinesWhenDone();
    // Shows the text whole, or elided with the whole text as its tooltip when the label, as wide
    // as the sheet, cannot hold it; again whenever the label's width changes.
    static void fitText(QLabel& label, const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;
    static constexpr const char* kFullText = "importFullText";
    void pickFile();
    void next();

    ImportSheetTexts m_texts;
    const csv::ImportRun* m_run = nullptr;
    QString m_chosenFile;
    QStackedWidget* m_screens = nullptr;
    QWidget* m_fileScreen = nullptr;
    QWidget* m_parsingScreen = nullptr;
    QWidget* m_progressScreen = nullptr;
    QWidget* m_doneScreen = nullptr;
    QWidget* m_errorScreen = nullptr;
    QWidget* m_confirmation = nullptr;
    QLabel* m_fileIcon = nullptr;
    QLabel* m_fileName = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressTitle = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_doneTitle = nullptr;
    QLabel* m_doneText = nullptr;
    QWidget* m_doneSkipped = nullptr;
    QLabel* m_errorTitle = nullptr;
    QLabel* m_errorText = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_done = nullptr;
    QPointer<QFileDialog> m_picker;
};

} // namespace tallyfern::ui
