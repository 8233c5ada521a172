#include "Tallyfern/app/DocumentFileDialog.h"

#include "Model/Store/PackageDisk.h"
#include "Tallyfern/components/FileChooser.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

#include <optional>

namespace tallyfern::ui::DocumentFileDialog {
namespace {

const QString kExtension = QString::fromLatin1(kDocumentPackageExtension.data(),
                                               static_cast<qsizetype>(kDocumentPackageExtension.size()));
constexpr int kTypeColumn = 2;

bool isPackage(const QFileInfo& info) {
    return info.fileName().endsWith(kExtension) && info.isDir();
}

// The outermost package that is `path` or holds it, if any.
std::optional<QString> packageAtOrAround(const QString& path) {
    std::optional<QString> found;
    for (QFileInfo at(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
         !at.fileName().isEmpty(); at = QFileInfo(at.path())) {
        if (isPackage(at)) {
            found = at.filePath();
        }
    }
    return found;
}

// Lists a package as a document: no children to expand or fetch, a document's icon and type.
class PackagesAsDocuments final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    bool hasChildren(const QModelIndex& parent) const override {
        return !isPackageAt(parent) && QSortFilterProxyModel::hasChildren(parent);
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        return !isPackageAt(parent) && QSortFilterProxyModel::canFetchMore(parent);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (isPackageAt(index)) {
            if (role == Qt::DecorationRole && index.column() == 0) {
                return QFileIconProvider().icon(QFileIconProvider::File);
            }
            if (role == Qt::DisplayRole && index.column() == kTypeColumn) {
                return QStringLiteral("Tallyfern Document");
            }
        }
        return QSortFilterProxyModel::data(index, role);
    }

private:
    bool isPackageAt(const QModelIndex& index) const {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !index.isValid()) {
            return false;
        }
        return isPackage(files->fileInfo(mapToSource(index)));
    }
};

// The dialog that never opens a package as a folder: a choice that is a package, or lies inside
// one, ends the dialog with that choice, however it was made.
class PackageFileDialog final : public QFileDialog {
public:
    PackageFileDialog(QWidget* parent, const QString& title, bool saving)
        : QFileDialog(parent, title), m_saving(saving) {
        setOption(QFileDialog::DontUseNativeDialog);
        // Replacing a document is asked about by the caller, which also knows whether it may be.
        setOption(QFileDialog::DontConfirmOverwrite);
        setProxyModel(new PackagesAsDocuments(this));
        withoutDelete();
        connect(this, &QFileDialog::directoryEntered, this,
                [this](const QString& path) { chooseIfPackage(path); });
        closeCompletionPopupsOnFinish(*this);
    }

    [[nodiscard]] const QString& chosen() const { return m_chosen; }

    void accept() override {
        const QString typed = typedPath();
        if (typed.isEmpty()) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && chooseIfPackage(files.front())) {
                return;
            }
            QFileDialog::accept();
            return;
        }
        // What the name field says, rather than a row the list may still have selected from an
        // earlier completion.
        if (chooseIfPackage(typed) || (m_saving && chooseIfPackage(withPackageExtension(typed)))) {
            return;
        }
        if (QFileInfo(typed).isDir()) {
            if (m_saving) {
                setDirectory(typed); // a folder named is a folder to save in
                nameField()->clear();
                return;
            }
            m_chosen = typed;
            QDialog::accept();
            return;
        }
        if (m_saving) {
            m_chosen = typed;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    // The list's Delete (its menu entry and the Delete key) would remove a whole document for
    // good, even one open in a window: these dialogs offer no Delete at all.
    void withoutDelete() {
        if (auto* remove = findChild<QAction*>(QStringLiteral("qt_delete_action"))) {
            remove->disconnect(this);
            remove->setVisible(false);
        }
        const auto deleteKeys = QKeySequence::keyBindings(QKeySequence::Delete);
        for (QShortcut* shortcut : findChildren<QShortcut*>()) {
            if (deleteKeys.contains(shortcut->key())) {
                shortcut->disconnect(this);
                shortcut->setEnabled(false);
            }
        }
    }

    // Ends the dialog with a choice at or inside a package; false for any other.
    bool chooseIfPackage(const QString& path) {
        const auto package = packageAtOrAround(path);
        if (!package) {
            return false;
        }
        // Opening takes the document the path leads into; a save goes where it was asked to,
        // for the caller to ask about replacing the document or to refuse a place inside one.
        m_chosen = m_saving ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : *package;
        QDialog::accept();
        return true;
    }

    [[nodiscard]] QLineEdit* nameField() const {
        return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // The name field's text as a path from the folder shown; empty when the field is.
    [[nodiscard]] QString typedPath() const {
        const QLineEdit* field = nameField();
        QString text = field ? field->text() : QString();
        if (text.isEmpty()) {
            return {};
        }
        if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) {
            text.replace(0, 1, QDir::homePath());
        }
        return QDir::cleanPath(directory().absoluteFilePath(text));
    }

    bool m_saving;
    QString m_chosen;
};

QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString runForPath(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? chosenPath(dialog) : QString();
}

} // namespace

QString withPackageExtension(const QString& path) {
    return path.isEmpty() || path.endsWith(kExtension) ? path : path + kExtension;
}

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const QString& folder) {
    auto dialog = std::make_unique<PackageFileDialog>(parent, QStringLiteral("Open"), false);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setDirectory(folder);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    return dialog;
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const QString& suggestedName,
                                            const QString& folder) {
    auto dialog = std::make_unique<PackageFileDialog>(parent, QStringLiteral("Save As"), true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Tallyfern Documents (*.tallyfern)"));
    dialog->setDefaultSuffix(kExtension.mid(1));
    dialog->setDirectory(folder);
    dialog->selectFile(withPackageExtension(suggestedName));
    return dialog;
}

QString chosenPath(const QFileDialog& dialog) {
    QString chosen;
    if (const auto* packages = dynamic_cast<const PackageFileDialog*>(&dialog)) {
        chosen = packages->chosen();
    }
    if (chosen.isEmpty() && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front();
    }
    return dialog.acceptMode() == QFileDialog::AcceptSave ? withPackageExtension(chosen) : chosen;
}

QString chooseDocumentToOpen(QWidget* parent) {
    // Whatever was chosen goes to the document controller, which says why a folder that is no
    // document cannot be opened rather than ignoring the choice.
    return runForPath(*makeOpenDialog(parent, startFolder()));
}

QString chooseSaveLocation(QWidget* parent, const QString& suggestedName) {
    return runForPath(*makeSaveDialog(parent, suggestedName, startFolder()));
}

} // namespace tallyfern::ui::DocumentFileDialog
