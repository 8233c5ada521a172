/*
 * Checks the words of the alerts shown when a document cannot be opened or saved, when files were
 * moved aside by a write, and when a merged conflict copy is left over. Errors are built in place,
 * handed to DocumentMessages together with a name or path, and the resulting title, text,
 * informative sentences and details are compared with literal strings. The kind of error picks the
 * sentence, its code supplies the system's reason, and its lists of paths add further sentences. A
 * change of wording therefore has to be made here as well.
 */
#include "Tallyfern/app/logic/DocumentMessages.h"

#include "Model/Store/DocumentError.h"
#include "Model/Store/PackageDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace tallyfern {
namespace {

// Wraps the error as a catch block would hand it on, without throwing it. The generic category
// makes the code an errno value, so EACCES reads "Permission denied" in the alert.
std::exception_ptr ioError(PackageIOError::Kind kind, const char* path, int code) {
    return std::make_exception_ptr(
        PackageIOError(kind, path, std::error_code(code, std::generic_category())));
}

TEST(DocumentMessages, AnOpenFailureSaysWhatHappenedAndKeepsTheTechnicalDetailApart) {
    using Kind = PackageIOError::Kind;
    // One failure to open and the alert expected for it. The path here is the one the user asked
    // for, while the error may carry another: for the unreadable file it names scenario.plist
    // inside the package.
    struct Case {
        const char* name;
        const char* path;
        std::exception_ptr error;
        const char* text;
        const char* informative;
        const char* detailsHolds; // "" when none is expected
    };
    // The missingData error appears twice with different results. For "/d/Photos" the alert says
    // it is not a Tallyfern document, while for "/d/Budget.tallyfern" it says the document is
    // damaged or incomplete. The name shown differs as well: a document loses its extension and
    // becomes “Budget”, but “notes.txt” is shown whole.
    const Case cases[] = {
        {"missing document", "/d/Budget.tallyfern", ioError(Kind::notFound, "/d/Budget.tallyfern", ENOENT),
         "The document “Budget” could not be found.", "It may have been moved, renamed or deleted.",
         "/d/Budget.tallyfern"},
        {"a plain file", "/d/notes.txt", ioError(Kind::notAPackage, "/d/notes.txt", ENOTDIR),
         "“notes.txt” is not a Tallyfern document.", "Only Tallyfern documents can be opened.", ""},
        {"a folder that is no document", "/d/Photos",
         std::make_exception_ptr(DocumentReadError(ReadError::missingData)),
         "“Photos” is not a Tallyfern document.", "Only Tallyfern documents can be opened.", ""},
        {"a package without its scenario", "/d/Budget.tallyfern",
         std::make_exception_ptr(DocumentReadError(ReadError::missingData)),
         "The document “Budget” could not be opened.",
         "It is damaged or incomplete, and cannot be read.", "scenario data could not be found"},
        {"undecodable scenario", "/d/Budget.tallyfern",
         std::make_exception_ptr(std::runtime_error("missing bplist00 header")),
         "The document “Budget” could not be opened.", "It is damaged, and cannot be read.",
         "missing bplist00 header"},
        {"unreadable file", "/d/Budget.tallyfern",
         ioError(Kind::readFailed, "/d/Budget.tallyfern/scenario.plist", EACCES),
         "The document “Budget” could not be opened.", "It could not be read: Permission denied.",
         "/d/Budget.tallyfern/scenario.plist"},
        {"too large", "/d/Budget.tallyfern", ioError(Kind::tooLarge, "/d/Budget.tallyfern", EFBIG),
         "The document “Budget” could not be opened.", "It is larger than Tallyfern can open.", ""},
        {"too new", "/d/Budget.tallyfern",
         std::make_exception_ptr(DocumentReadError(ReadError::documentTooNew)),
         "Update Tallyfern to open this document",
         "This document was created by a newer version of Tallyfern. Please update the app to "
         "open this file.",
         ""},
    };
    for (const Case& c : cases) {
        // Adds the row's name to every failure reported inside this pass, since all rows share the
        // same checks.
        SCOPED_TRACE(c.name);
        const DocumentAlertText alert = DocumentMessages::openFailure(c.path, c.error);
        EXPECT_EQ(alert.title, "Error");
        EXPECT_EQ(alert.text, c.text);
        EXPECT_EQ(alert.informative, c.informative);
        // A search, not a comparison, because the details may hold more than the piece a row
        // names. They are printed on failure to show what was there instead.
        EXPECT_NE(alert.details.find(c.detailsHolds), std::string::npos) << alert.details;
        // The decoder's words never reach the sentences the user reads first.
        EXPECT_EQ(alert.informative.find("bplist"), std::string::npos);
    }
}

TEST(DocumentMessages, ASaveFailureNamesTheDocumentThePathAndTheSystemsReason) {
    // The error's path lies in the hidden folder the save was writing to, while the second
    // argument is the document's own place. The sentence must name the document's place, and the
    // hidden path may appear only in the details.
    const auto alert = DocumentMessages::saveFailure(
        "Budget", "/d/Budget.tallyfern",
        ioError(PackageIOError::Kind::writeFailed, "/d/.Budget.tallyfern.saving/scenario.plist",
                ENOSPC));
    EXPECT_EQ(alert.text, "The document “Budget” could not be saved.");
    EXPECT_EQ(alert.informative,
              "Tallyfern could not write “/d/Budget.tallyfern”: No space left on device.");
    EXPECT_NE(alert.details.find(".Budget.tallyfern.saving/scenario.plist"), std::string::npos);
    // Said once, not twice.
    EXPECT_EQ(alert.informative.find("could not be saved"), std::string::npos);
}

// A save stopped by what another program put at the document's place, or one that could not put
// back what it had moved: the alert says so and where each such folder is now.
TEST(DocumentMessages, ASaveFailureSaysWhereEachFolderItCouldNotPutBackIs) {
    using What = PackageIOError::Misplaced::What;
    // Builds the error with its list of moved folders and returns the alert for it. Name and path
    // stay the same for all rows, so that only the kind, the code and the list decide the
    // sentences.
    const auto failure = [](PackageIOError::Kind kind, int code,
                            std::vector<PackageIOError::Misplaced> misplaced) {
        return DocumentMessages::saveFailure(
            "Budget", "/d/Budget.tallyfern",
            std::make_exception_ptr(PackageIOError(kind, "/d/Budget.tallyfern",
                                                   std::error_code(code, std::generic_category()),
                                                   std::move(misplaced))));
    };
    struct Case {
        const char* name;
        PackageIOError::Kind kind;
        int code;
        std::vector<PackageIOError::Misplaced> misplaced;
        const char* informative;
    };
    // Each entry in the list adds one sentence, in list order, and its What chooses the words:
    // document gives "The document itself", other gives the file another program put there, and
    // replaced gives the document it was to replace. The kind chooses the opening: placeTaken has
    // a sentence of its own without the system's reason, while notFound uses the general one and
    // ends with "No such file or directory".
    const Case cases[] = {
        {"the place taken",
         PackageIOError::Kind::placeTaken,
         EEXIST,
         {},
         "Another file came to “/d/Budget.tallyfern” while Tallyfern was saving there, and was "
         "left as it is."},
        {"the place taken, the document left aside",
         PackageIOError::Kind::placeTaken,
         EEXIST,
         {{What::document, "/d/.Budget.tallyfern.replaced"}},
         "Another file came to “/d/Budget.tallyfern” while Tallyfern was saving there, and was "
         "left as it is. The document itself is now at “/d/.Budget.tallyfern.replaced”."},
        {"moved away, another program's file and the replaced document left behind",
         PackageIOError::Kind::notFound,
         ENOENT,
         {{What::other, "/d/.Budget.tallyfern.saving-7-1"},
          {What::replaced, "/t/files/Budget.tallyfern"}},
         "Tallyfern could not write “/d/Budget.tallyfern”: No such file or directory. The file "
         "another program put at its place is now at “/d/.Budget.tallyfern.saving-7-1”. The "
         "document it was to replace is now at “/t/files/Budget.tallyfern”."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alert = failure(c.kind, c.code, c.misplaced);
        EXPECT_EQ(alert.text, "The document “Budget” could not be saved.");
        EXPECT_EQ(alert.informative, c.informative);
    }
}

// A copy of a save that the disk kept from being removed is named where it is, after what the
// failed save moved; a write that waited for nothing else names it in the same words.
TEST(DocumentMessages, AFailedSaveNamesTheHiddenCopiesItCouldNotRemove) {
    // The last two arguments are separate lists: first what was moved and not put back, then the
    // hidden copies that could not be removed. The alert must tell them in that order, with one
    // full sentence for each copy.
    const PackageIOError error(
        PackageIOError::Kind::writeFailed, "/d/Budget.tallyfern/scenario.plist",
        std::make_error_code(std::errc::permission_denied),
        {{PackageIOError::Misplaced::What::document, "/d/.Budget.tallyfern.replaced"}},
        {"/d/.Budget.tallyfern.saving-7-1", "/d/.Other.tallyfern.old-7-2"});
    const auto alert = DocumentMessages::saveFailure("Budget", "/d/Budget.tallyfern",
                                                     std::make_exception_ptr(error));
    EXPECT_EQ(alert.informative,
              "Tallyfern could not write “/d/Budget.tallyfern”: Permission denied. The document "
              "itself is now at “/d/.Budget.tallyfern.replaced”. A hidden copy Tallyfern was "
              "working with could not be removed and is at “/d/.Budget.tallyfern.saving-7-1”; a "
              "later save there removes it. A hidden copy Tallyfern was working with could not be "
              "removed and is at “/d/.Other.tallyfern.old-7-2”; a later save there removes it.");
    // The same error through the other kind of write must give the same words for a hidden copy.
    // Only that part is searched for, since the opening sentence may differ.
    const auto year = DocumentMessages::capturedYearFailure("Budget", "/d/Budget.tallyfern",
                                                            std::make_exception_ptr(error));
    EXPECT_NE(year.informative.find("is at “/d/.Budget.tallyfern.saving-7-1”"), std::string::npos);
    // What a write that a save waited for left behind is that save's to tell: it removes it or
    // names it itself.
    EXPECT_EQ(DocumentMessages::leftAside(std::make_exception_ptr(error)), "");
}

// A write that failed while a save waited for it: what it left away from its place is told
// after that save, the document itself aside (that save put it back, or tells where it is).
TEST(DocumentMessages, WhatAFailedWriteLeftAsideIsEverythingButTheDocument) {
    using What = PackageIOError::Misplaced::What;
    // Returns the bare text for a list of moved folders. The kind and the code are fixed, so only
    // the list can change the result.
    const auto leftAside = [](std::vector<PackageIOError::Misplaced> misplaced) {
        return DocumentMessages::leftAside(std::make_exception_ptr(
            PackageIOError(PackageIOError::Kind::placeTaken, "/d/Budget.tallyfern",
                           std::make_error_code(std::errc::file_exists), std::move(misplaced))));
    };
    EXPECT_EQ(leftAside({}), "");
    EXPECT_EQ(leftAside({{What::document, "/d/.Budget.tallyfern.replaced"}}), "");
    // The document comes first in the list and must be skipped without ending the walk: the other
    // program's file behind it is still told.
    const std::string both = leftAside({{What::document, "/d/.Budget.tallyfern.replaced"},
                                        {What::other, "/d/.Budget.tallyfern.saving-7-1"}});
    // The text begins with a space so that it can be appended to a sentence. leftAsideBeforeSave,
    // given the same string below, must show it without that space.
    EXPECT_EQ(both, " The file another program put at its place is now at "
                    "“/d/.Budget.tallyfern.saving-7-1”.");
    // An error of another type carries no list of moved folders, so the result is empty and its
    // message "full" does not appear.
    EXPECT_EQ(DocumentMessages::leftAside(std::make_exception_ptr(std::runtime_error("full"))), "");

    const auto alert = DocumentMessages::leftAsideBeforeSave("Budget", both);
    EXPECT_EQ(alert.text, "The document “Budget” is saved, but a file moved while it was saved "
                          "could not be put back.");
    EXPECT_EQ(alert.informative, "The file another program put at its place is now at "
                                 "“/d/.Budget.tallyfern.saving-7-1”.");
}

TEST(DocumentMessages, ASaveInsideAPackageNamesBothDocuments) {
    // The error's path is the enclosing package, the second argument the place chosen for the
    // save. Both names in the alert come from these paths, giving “Sample” and “Copy”; the current
    // name "Untitled" is not used.
    const auto alert = DocumentMessages::saveFailure(
        "Untitled", "/d/Sample.tallyfern/Copy.tallyfern",
        ioError(PackageIOError::Kind::insidePackage, "/d/Sample.tallyfern", EPERM));
    EXPECT_EQ(alert.text, "The document “Copy” cannot be saved inside the document “Sample”.");
    EXPECT_EQ(alert.informative, "A Tallyfern document is kept whole, and nothing is saved inside "
                                 "it. Choose a folder outside it.");
    // The details give the place that was asked for, not the enclosing package that the error
    // names.
    EXPECT_EQ(alert.details, "/d/Sample.tallyfern/Copy.tallyfern");
}

// A merged conflict copy that stays beside the document says why, and that deleting it is the
// user's to do; one left in the trash says where it is.
TEST(DocumentMessages, AConflictCopyLeftAloneSaysWhyAndWhereItIs) {
    const std::filesystem::path copy = "/d/Budget (conflicted copy 2026-12-13).tallyfern";
    // A row holds a finished alert instead of an error, because the rows come from two different
    // functions.
    struct Case {
        const char* name;
        DocumentAlertText alert;
        const char* text;
        const char* informativeStarts;
    };
    // The second argument tells the first two rows apart. Left empty, it means that no move could
    // be tried for lack of a usable Trash; with EACCES the move was refused, and the system's
    // reason joins the sentence.
    const Case cases[] = {
        {"no trash on its disk", DocumentMessages::conflictCopyStays(copy, {}),
         "A conflicting copy of this document was merged into it and stays where it is.",
         "The disk that holds it has no Trash Tallyfern can use"},
        {"the move refused",
         DocumentMessages::conflictCopyStays(copy, {EACCES, std::generic_category()}),
         "A conflicting copy of this document was merged into it and stays where it is.",
         "It could not be moved to the Trash: Permission denied. Its changes are saved in this "
         "document: delete the copy yourself"},
        {"left in the trash",
         DocumentMessages::conflictCopyLeftInTrash(copy, {EEXIST, std::generic_category()}),
         "A conflicting copy of this document changed while it was moved to the Trash, and its "
         "latest changes are not merged.",
         "It could not be put back beside the document (File exists), and is in the Trash."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.alert.title, "Conflicting Copy");
        EXPECT_EQ(c.alert.text, c.text);
        // Only the beginning is compared, so the advice that follows can be reworded without
        // touching the rows.
        EXPECT_TRUE(c.alert.informative.starts_with(c.informativeStarts)) << c.alert.informative;
        // The sentences speak of "a conflicting copy" without naming it, so the details must hold
        // its full path.
        EXPECT_EQ(c.alert.details, copy.string());
    }
}

} // namespace
} // namespace tallyfern
