/*
 * Turns failures and questions around opening, saving, replacing and merging documents into the
 * wording of alerts. The functions share no state: they take names, paths and errors and return
 * text. openFailure and saveFailure rethrow the exception they are given, choose the wording by
 * its type and kind, and leave special cases to smaller builders. Notes about moved files and
 * leftover copies are made as sentences with a leading space, so that they can be appended to
 * another text even when they are empty.
 */
#include "Tallyfern/app/logic/DocumentMessages.h"

#include "Model/Store/DocumentError.h"
#include "Model/Store/PackageDisk.h"
#include "Tallyfern/document/logic/PackageLock.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <vector>

namespace tallyfern::DocumentMessages {
namespace {

constexpr std::string_view kExtension = kDocumentPackageExtension;

std::string inQuotes(std::string_view name) { return "“" + std::string(name) + "”"; }

// The system's reason, as the system words it ("Permission denied").
std::string systemReason(const std::error_code& code) {
    // A zero code holds no error, and its message would be the platform's word for success, so it
    // gets a wording of its own.
    std::string reason = code ? code.message() : std::string("Unknown error");
    return reason;
}

// Where each folder is that a failed save moved and could not put back.
std::string whereabouts(const std::vector<PackageIOError::Misplaced>& misplaced) {
    // Each entry adds one sentence, such as " The document itself is now at “/a/b”."; an empty
    // list gives an empty text.
    std::string text;
    for (const auto& folder : misplaced) {
        switch (folder.what) {
        case PackageIOError::Misplaced::What::document:
            text += " The document itself";
            break;
        case PackageIOError::Misplaced::What::replaced:
            text += " The document it was to replace";
            break;
        case PackageIOError::Misplaced::What::other:
            text += " The file another program put at its place";
            break;
        }
        text += " is now at " + inQuotes(folder.now.string()) + ".";
    }
    return text;
}

// Each copy of a save that the disk kept from being removed, hidden beside the document.
std::string leftBehind(const std::vector<std::filesystem::path>& copies) {
    // Built like whereabouts, with a leading space for each sentence, so saveFailure can join the
    // two without a separator.
    std::string text;
    for (const auto& copy : copies) {
        text += " A hidden copy Tallyfern was working with could not be removed and is at " +
                inQuotes(copy.string()) + "; a later save there removes it.";
    }
    return text;
}

// Looks only at the last component of the path, and the comparison is case-sensitive. A name that
// is nothing but the extension counts as well.
bool namedLikeADocument(const std::filesystem::path& path) {
    std::filesystem::path named = path;
    // A path that ends in a slash has no filename: for "a/b/" the parent path is "a/b", whose
    // filename is "b".
    if (!named.has_filename()) {
        named = named.parent_path();
    }
    return named.filename().string().ends_with(kExtension);
}

// The message names the document by path, while details is free to point at the particular file
// that failed.
DocumentAlertText cannotOpen(const std::filesystem::path& path, std::string informative,
                             std::string details) {
    return {"Error", "The document " + inQuotes(documentName(path)) + " could not be opened.",
            std::move(informative), std::move(details)};
}

DocumentAlertText notADocument(const std::filesystem::path& path) {
    return {"Error", inQuotes(documentName(path)) + " is not a Tallyfern document.",
            "Only Tallyfern documents can be opened.", path.string()};
}

} // namespace

// The name shown to the user: the last component without the document extension. Other extensions
// stay, and a trailing slash is ignored.
std::string documentName(const std::filesystem::path& path) {
    std::filesystem::path named = path;
    if (!named.has_filename()) {
        named = named.parent_path();
    }
    std::string name = named.filename().string();
    // The size test keeps a name that consists of the extension alone, which would otherwise be
    // shown as an empty name.
    if (name.ends_with(kExtension) && name.size() > kExtension.size()) {
        name.resize(name.size() - kExtension.size());
    }
    return name;
}

// The error must hold an exception, since rethrowing a null pointer is undefined behaviour. The
// details carry the path, where there is one to show, and for some failures the exception's own
// text.
DocumentAlertText openFailure(const std::filesystem::path& path, std::exception_ptr error) {
    // Asked before the rethrow, so that a document this test recognises gets its own explanation
    // and not one of the general texts below.
    if (const auto tooNew = documentTooNewPresentation(error)) {
        return {"Error", tooNew->localizedDescription(), tooNew->failureReason().value_or(""), ""};
    }
    try {
        // The catch clauses are tried in order, so the specific types have to stay ahead of
        // std::exception.
        std::rethrow_exception(error);
    } catch (const PackageIOError& failure) {
        switch (failure.kind()) {
        case PackageIOError::Kind::notFound:
            return {"Error",
                    "The document " + inQuotes(documentName(path)) + " could not be found.",
                    "It may have been moved, renamed or deleted.", path.string()};
        case PackageIOError::Kind::notAPackage: return notADocument(path);
        case PackageIOError::Kind::tooLarge:
            return cannotOpen(path, "It is larger than Tallyfern can open.",
                              failure.path().string());
        // These kinds share one wording; the system's reason tells them apart, and the details
        // show the path the exception carries.
        case PackageIOError::Kind::readFailed:
        case PackageIOError::Kind::writeFailed:
        case PackageIOError::Kind::insidePackage:
        case PackageIOError::Kind::noTrash:
        case PackageIOError::Kind::placeTaken:
            return cannotOpen(path, "It could not be read: " + systemReason(failure.code()) + ".",
                              failure.path().string());
        }
    } catch (const DocumentReadError& failure) {
        // A folder without the scenario file: a package that lost it, or no document at all.
        if (failure.error() == ReadError::missingData && !namedLikeADocument(path)) {
            // A folder called "Photos" ends here, while one with the document extension goes on to
            // the text about a damaged document.
            return notADocument(path);
        }
        return cannotOpen(path, "It is damaged or incomplete, and cannot be read.",
                          std::string(failure.what()) + "\n" + path.string());
    } catch (const std::exception& failure) {
        return cannotOpen(path, "It is damaged, and cannot be read.",
                          std::string(failure.what()) + "\n" + path.string());
    } catch (...) {
    }
    // Reached by an exception that none of the typed clauses catches, and by a kind the switch
    // does not list.
    return cannotOpen(path, "It is damaged, and cannot be read.", path.string());
}

DocumentAlertText saveFailure(std::string_view name, const std::filesystem::path& path,
                              std::exception_ptr error) {
    // These defaults stand when the exception has an unknown type; the clauses below replace only
    // the parts they know more about. As in openFailure, the error must not be null.
    std::string reason = "Unknown error";
    std::string details = path.string();
    std::string misplaced;
    try {
        std::rethrow_exception(error);
    } catch (const DocumentLostError& failure) {
        return documentLost(name, failure.lastPath());
    } catch (const DocumentInUseError&) {
        // Worded as a clause without a capital or a full stop, because the last return puts it
        // after a colon and adds the full stop.
        reason = "it is open in Tallyfern elsewhere";
    } catch (const PackageIOError& failure) {
        if (failure.kind() == PackageIOError::Kind::insidePackage) {
            // The exception's path is passed on as the enclosing document, while path stays the
            // place the save was meant for.
            return saveInsidePackage(path, failure.path());
        }
        if (failure.kind() == PackageIOError::Kind::noTrash) {
            return replaceWithoutTrash(failure.path());
        }
        // Gathered before the test for placeTaken, since that text and the general one at the end
        // both append it.
        misplaced = whereabouts(failure.misplaced()) + leftBehind(failure.leftBehind());
        details = failure.what() + std::string("\n") + failure.path().string();
        if (failure.kind() == PackageIOError::Kind::placeTaken) {
            return {"Error", "The document " + inQuotes(name) + " could not be saved.",
                    "Another file came to " + inQuotes(failure.path().string()) +
                        " while Tallyfern was saving there, and was left as it is." + misplaced,
                    details};
        }
        reason = systemReason(failure.code());
    } catch (const std::exception& failure) {
        reason = failure.what();
    } catch (...) {
    }
    return {"Error", "The document " + inQuotes(name) + " could not be saved.",
            "Tallyfern could not write " + inQuotes(path.string()) + ": " + reason + "." +
                misplaced,
            details};
}

DocumentAlertText capturedYearFailure(std::string_view name, const std::filesystem::path& path,
                                      std::exception_ptr error) {
    // Starts from the ordinary save alert to keep its reason, its details and any note on moved
    // files; only the main sentence is replaced, and one more is added at the end.
    DocumentAlertText text = saveFailure(name, path, error);
    text.text = "Today’s snapshot could not be saved in the document " + inQuotes(name) + ".";
    text.informative += " The rest of the document is saved; the snapshot goes in with its next "
                        "save.";
    return text;
}

// Names what a failed save left elsewhere, apart from the document itself: if the document and the
// file it was to replace are both misplaced, only the second gets a sentence. The result is empty
// when nothing else was moved, or when the error is not a PackageIOError. The error must not be
// null.
std::string leftAside(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const PackageIOError& failure) {
        std::vector<PackageIOError::Misplaced> others;
        std::ranges::copy_if(failure.misplaced(), std::back_inserter(others), [](const auto& m) {
            return m.what != PackageIOError::Misplaced::What::document;
        });
        return whereabouts(others);
    } catch (...) {
    }
    return {};
}

DocumentAlertText leftAsideBeforeSave(std::string_view name, std::string_view whereabouts) {
    // In this function whereabouts is the parameter, which hides the helper of that name. Such a
    // text may begin with a space meant for appending; here it stands alone, so leading spaces are
    // dropped.
    std::string_view informative = whereabouts;
    while (informative.starts_with(' ')) {
        informative.remove_prefix(1);
    }
    return {"Error",
            "The document " + inQuotes(name) +
                " is saved, but a file moved while it was saved could not be put back.",
            std::string(informative), ""};
}

// Here path is the place chosen for the save, and package the document that encloses it.
DocumentAlertText saveInsidePackage(const std::filesystem::path& path,
                                    const std::filesystem::path& package) {
    return {"Error",
            "The document " + inQuotes(documentName(path)) + " cannot be saved inside the document " +
                inQuotes(documentName(package)) + ".",
            "A Tallyfern document is kept whole, and nothing is saved inside it. Choose a folder "
            "outside it.",
            path.string()};
}

DocumentAlertText replaceRefused(const std::filesystem::path& path) {
    return {"Error",
            "The document " + inQuotes(documentName(path)) + " cannot be replaced because it is open.",
            "It is open in a Tallyfern window. Close it there first, or save under another name.",
            path.string()};
}

// saveFailure also returns this alert for the kind noTrash, with the path taken from the
// exception.
DocumentAlertText replaceWithoutTrash(const std::filesystem::path& path) {
    return {"Error",
            "The document " + inQuotes(documentName(path)) +
                " cannot be replaced because it cannot be moved to the Trash.",
            "The disk that holds it has no Trash Tallyfern can use, and a replaced document is "
            "never deleted. Save under another name, or in another folder.",
            path.string()};
}

DocumentAlertText replaceQuestion(const std::filesystem::path& path) {
    std::filesystem::path named = path;
    if (!named.has_filename()) {
        named = named.parent_path();
    }
    // Shows the whole file name, extension included, and only the last folder: for a file in
    // "/home/Docs" the text below names "Docs".
    return {"Save As",
            inQuotes(named.filename().string()) + " already exists. Do you want to replace it?",
            "A file with the same name already exists in " +
                inQuotes(named.parent_path().filename().string()) +
                ". Replacing it moves it to the Trash.",
            ""};
}

// The last path is already part of the informative text, so the details stay empty.
DocumentAlertText documentLost(std::string_view name, const std::filesystem::path& lastPath) {
    return {"Error", "The document " + inQuotes(name) + " could not be found.",
            "It is no longer at " + inQuotes(lastPath.string()) +
                ", and Tallyfern cannot tell where it went. Use Save As… to keep your changes; "
                "nothing is written where it was.",
            ""};
}

// Puts the copy's path and the reason on two lines of the informative text, so both are visible
// without the details.
DocumentAlertText conflictCopyUnreadable(const std::filesystem::path& copy,
                                         std::string_view reason) {
    return {"Error",
            "A conflicting copy of this document could not be merged in full and was left where it is.",
            copy.string() + "\n" + std::string(reason), ""};
}

DocumentAlertText conflictCopyStays(const std::filesystem::path& copy, std::error_code why) {
    // A zero code means that no Trash could be used, any other value that the move was tried and
    // failed; each gets its own sentence in front of the shared advice.
    const std::string reason =
        why ? "It could not be moved to the Trash: " + systemReason(why) + "."
            : "The disk that holds it has no Trash Tallyfern can use, and a merged copy is never "
              "deleted.";
    return {"Conflicting Copy",
            "A conflicting copy of this document was merged into it and stays where it is.",
            reason + " Its changes are saved in this document: delete the copy yourself, or it is "
                     "merged again each time the document opens.",
            copy.string()};
}

// The code explains why the copy could not be brought back from the Trash, not a failure to move
// it there; where goes into the details.
DocumentAlertText conflictCopyLeftInTrash(const std::filesystem::path& where, std::error_code why) {
    return {"Conflicting Copy",
            "A conflicting copy of this document changed while it was moved to the Trash, and its "
            "latest changes are not merged.",
            "It could not be put back beside the document (" + systemReason(why) +
                "), and is in the Trash. Put it back beside the document and open the document "
                "again to merge them.",
            where.string()};
}

} // namespace tallyfern::DocumentMessages
