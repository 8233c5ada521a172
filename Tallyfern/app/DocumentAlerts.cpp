#include "Tallyfern/app/DocumentAlerts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace tallyfern::ui::DocumentAlerts {
namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

std::unique_ptr<QMessageBox> box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                 const QString& text, const QString& informative,
                                 const char* name) {
    auto result = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setTextFormat(Qt::PlainText);
    result->setInformativeText(informative);
    return result;
}

QPushButton* button(QMessageBox& box, const QString& title, QMessageBox::ButtonRole role,
                    const char* name) {
    QPushButton* result = box.addButton(title, role);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

} // namespace

std::unique_ptr<QMessageBox> alert(QWidget* parent, const QString& title, const QString& text,
                                   const QString& informative, const QString& details) {
    auto result = box(parent, QMessageBox::Warning, title, text, informative, "documentAlert");
    result->setStandardButtons(QMessageBox::Ok);
    if (!details.isEmpty()) {
        result->setDetailedText(details);
    }
    return result;
}

std::unique_ptr<QMessageBox> failedSave(QWidget* parent, const DocumentAlertText& failure,
                                        bool closing) {
    auto result = box(parent, QMessageBox::Warning, qtext(failure.title), qtext(failure.text),
                      qtext(failure.informative), "failedSaveAlert");
    if (!failure.details.empty()) {
        result->setDetailedText(qtext(failure.details));
    }
    QPushButton* saveAs =
        button(*result, QStringLiteral("Save As…"), QMessageBox::AcceptRole, "saveAs");
    if (closing) {
        button(*result, QStringLiteral("Don’t Save"), QMessageBox::DestructiveRole, "dontSave");
    }
    QPushButton* cancel =
        button(*result, QStringLiteral("Cancel"), QMessageBox::RejectRole, "cancel");
    result->setDefaultButton(saveAs);
    result->setEscapeButton(cancel);
    return result;
}

std::unique_ptr<QMessageBox> openElsewhere(QWidget* parent, const QString& name) {
    auto result = box(
        parent, QMessageBox::Warning, QStringLiteral("Tallyfern"),
        QStringLiteral("The document “%1” is open in Tallyfern elsewhere.").arg(name),
        QStringLiteral("Edits made in two places would overwrite each other. You can open it "
                       "read-only: it is never saved here, and Save As… keeps a copy of your "
                       "changes."),
        "openElsewhereQuestion");
    QPushButton* readOnly = button(*result, QStringLiteral("Open Read-Only"),
                                   QMessageBox::AcceptRole, "openReadOnly");
    QPushButton* cancel =
        button(*result, QStringLiteral("Cancel"), QMessageBox::RejectRole, "cancel");
    result->setDefaultButton(readOnly);
    result->setEscapeButton(cancel);
    return result;
}

std::unique_ptr<QMessageBox> recovered(QWidget* parent, int count) {
    auto result = box(
        parent, QMessageBox::Information, QStringLiteral("Tallyfern"),
        count == 1
            ? QStringLiteral("An untitled document was not saved when Tallyfern last quit.")
            : QStringLiteral("%1 untitled documents were not saved when Tallyfern last quit.")
                  .arg(count),
        count == 1 ? QStringLiteral("Do you want to reopen it? It was kept as it was a few "
                                    "seconds before Tallyfern stopped.")
                   : QStringLiteral("Do you want to reopen them? They were kept as they were a "
                                    "few seconds before Tallyfern stopped."),
        "recoveredDocumentsQuestion");
    QPushButton* reopen =
        button(*result, QStringLiteral("Reopen"), QMessageBox::AcceptRole, "reopen");
    button(*result, QStringLiteral("Move to Trash"), QMessageBox::DestructiveRole, "moveToTrash");
    QPushButton* later =
        button(*result, QStringLiteral("Not Now"), QMessageBox::RejectRole, "notNow");
    result->setDefaultButton(reopen);
    result->setEscapeButton(later);
    return result;
}

std::unique_ptr<QMessageBox> revert(QWidget* parent, const QString& name) {
    auto result = box(parent, QMessageBox::Warning, QStringLiteral("Revert to Saved"),
                      QStringLiteral("Do you want to revert the document “%1” to the most "
                                     "recently saved version?")
                          .arg(name),
                      QStringLiteral("Your current changes will be lost."), "revertQuestion");
    button(*result, QStringLiteral("Revert"), QMessageBox::DestructiveRole, "revert");
    QPushButton* cancel =
        button(*result, QStringLiteral("Cancel"), QMessageBox::RejectRole, "cancel");
    // Return keeps the changes.
    result->setDefaultButton(cancel);
    result->setEscapeButton(cancel);
    return result;
}

std::unique_ptr<QMessageBox> replace(QWidget* parent, const DocumentAlertText& question) {
    auto result = box(parent, QMessageBox::Warning, qtext(question.title), qtext(question.text),
                      qtext(question.informative), "replaceQuestion");
    button(*result, QStringLiteral("Replace"), QMessageBox::DestructiveRole, "replace");
    QPushButton* cancel =
        button(*result, QStringLiteral("Cancel"), QMessageBox::RejectRole, "cancel");
    result->setDefaultButton(cancel);
    result->setEscapeButton(cancel);
    return result;
}

QString answer(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    return clicked ? clicked->objectName() : QString();
}

} // namespace tallyfern::ui::DocumentAlerts
