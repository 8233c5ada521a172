#include "Tallyfern/app/DocumentFileDialog.h"

#include "Tallyfern/components/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tallyfern::ui::DocumentFileDialog {
namespace {

const QString kExtension = QStringLiteral(".tallyfern");

bool isPackage(const QString& path) {
    return path.endsWith(kExtension) && QFileInfo(path).isDir();
}

QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

QString withPackageExtension(const QString& path) {
    return path.isEmpty() || path.endsWith(kExtension) ? path : path + kExtension;
}

QString chooseDocumentToOpen(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(startFolder());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    closeCompletionPopupsOnFinish(dialog);
    QString chosen;
    // Entering a package chooses it instead of showing its insides.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&](const QString& path) {
        if (isPackage(path)) {
            chosen = path;
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        }
    });
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    if (chosen.isEmpty() && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front();
    }
    // Whatever was chosen goes to the document controller, which says why a folder that is no
    // document cannot be opened rather than ignoring the choice.
    return chosen;
}

QString chooseSaveLocation(QWidget* parent, const QString& suggestedName) {
    QFileDialog dialog(parent, QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Tallyfern Documents (*.tallyfern)"));
    dialog.setDefaultSuffix(QStringLiteral("tallyfern"));
    dialog.setDirectory(startFolder());
    dialog.selectFile(withPackageExtension(suggestedName));
    closeCompletionPopupsOnFinish(dialog);
    QString chosen;
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&](const QString& path) {
        if (isPackage(path)) {
            chosen = path;
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        }
    });
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    if (chosen.isEmpty() && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front();
    }
    return withPackageExtension(chosen);
}

} // namespace tallyfern::ui::DocumentFileDialog
