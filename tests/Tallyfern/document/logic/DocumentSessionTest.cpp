#include "Tallyfern/document/logic/DocumentSession.h"

#include "Model/Store/DocumentError.h"
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/PackageDisk.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Platform/Trash.h"
#include "Tallyfern/app/logic/NewDocumentDefaults.h"
#include "Tallyfern/app/logic/RecoveryFolder.h"
#include "Tallyfern/document/logic/PackageLock.h"
#include "Model/Store/StoreTestSupport.h"
#include "Model/Store/TrashTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;

class FailingSave final : public SaveHook {
public:
    int beforeStep(SaveStep step, const fs::path&) override {
        return step == SaveStep::createFile ? ENOSPC : 0;
    }
};

// Every file of a package, with its bytes.
std::map<std::string, std::string> snapshotOfFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = test::readFile(entry.path());
        }
    }
    return files;
}

// A sync program bringing another machine's version of a package: each file written beside its
// place and renamed over it; the folder itself stays.
void syncFilesInto(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        const fs::path partial = target.parent_path() / (".sync-" + target.filename().string());
        fs::copy_file(entry.path(), partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, target);
    }
}

// Asks `answer` before each step of a save; a non-zero answer fails the step with that error.
class OnEachStep final : public SaveHook {
public:
    explicit OnEachStep(std::function<int(SaveStep, const fs::path&)> answer)
        : m_answer(std::move(answer)) {}
    int beforeStep(SaveStep step, const fs::path& path) override { return m_answer(step, path); }

private:
    std::function<int(SaveStep, const fs::path&)> m_answer;
};

// An imported snapshot of one checking account.
Snapshot stored(const Day& day) {
    return Snapshot(day,
                    std::vector<ItemSnapshot>{ItemSnapshot::balance(
                        "chk", "Checking", ItemSubtype::checking, Currency::USD, day, 100)},
                    true, std::nullopt);
}

class DocumentSessionTest : public ::testing::Test {
protected:
    DocumentServices services() { return {clock, &executor, &timers, nullptr, trash}; }

    std::unique_ptr<DocumentSession> newDocument() {
        auto session = DocumentSession::makeNew(services());
        NewDocumentDefaults::seedNewDocument(session->store(), NewDocumentDefaults::builtInKindDefaults);
        return session;
    }

    // A new document saved at `path`, then saved again on the next day: today's snapshot is
    // captured and its year is yet to be made (the executor holds that work).
    std::unique_ptr<DocumentSession> savedAgainOnANewDay(const fs::path& path) {
        auto session = newDocument();
        session->save(path);
        executor.runAll();
        clock->advance(86400);
        session->saveInPlace();
        return session;
    }

    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(Instant::fromUnixSeconds(1797163200));
    ManualExecutor executor;
    ManualTimerScheduler timers;
    test::TempDir folder;
    // The user's trash, in "data/Trash" beside the documents.
    fs::path trashFolder = folder.path() / "data" / "Trash";
    std::shared_ptr<const Trash> trash =
        std::make_shared<Trash>(Trash::Settings{folder.path() / "data", ::getuid()});
};

TEST_F(DocumentSessionTest, SavedDocumentsReopenWithTheSameContent) {
    auto session = newDocument();
    EXPECT_TRUE(session->isEdited());
    const fs::path path = folder.path() / "Test.tallyfern";
    session->save(path);
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(session->displayName(), "Test");

    auto reopened = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    EXPECT_EQ(reopened->store().folders(), session->store().folders());
    EXPECT_EQ(reopened->store().tags(), session->store().tags());
    EXPECT_EQ(reopened->store().dashboards(), session->store().dashboards());
    EXPECT_FALSE(reopened->isEdited());
}

TEST_F(DocumentSessionTest, AnEditAutosavesAFewSecondsLaterOnceTheDocumentHasALocation) {
    auto session = newDocument();
    int autosaves = 0;
    session->setAutosaveHandler([&] {
        ++autosaves;
        session->save(*session->fileURL());
    });
    timers.advance(60);
    EXPECT_EQ(autosaves, 0); // untitled: nothing to save in place

    const fs::path path = folder.path() / "Test.tallyfern";
    session->save(path);
    Folder renamed = session->store().folders()[0];
    renamed.name = "Earnings";
    session->store().updateFolder(renamed);
    EXPECT_TRUE(session->isEdited());
    timers.advance(DocumentSession::kAutosaveDelaySeconds - 1);
    renamed.name = "Pay";
    session->store().updateFolder(renamed); // restarts the wait
    timers.advance(DocumentSession::kAutosaveDelaySeconds - 1);
    EXPECT_EQ(autosaves, 0);
    timers.advance(1);
    EXPECT_EQ(autosaves, 1);
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)->store().folders()[0].name, "Pay");
}

// A document marked changed before its owner wired the autosave (today's snapshot falling due as
// its window opens) is saved a few seconds later, as after an edit; an untitled one is not.
TEST_F(DocumentSessionTest, ADocumentMarkedChangedBeforeItsAutosaveIsWiredIsAutosaved) {
    const fs::path path = folder.path() / "Test.tallyfern";
    newDocument()->save(path);
    clock->advance(2 * 86400); // a later day: today's snapshot is due
    auto session = DocumentSession::open(path, services());
    session->quotesDidSync();
    executor.runAll(); // the answer whether today is stored comes from the background
    ASSERT_TRUE(session->isEdited());
    int autosaves = 0;
    session->setAutosaveHandler([&] {
        ++autosaves;
        session->saveInPlace();
    });
    timers.advance(DocumentSession::kAutosaveDelaySeconds);
    EXPECT_EQ(autosaves, 1);
    EXPECT_FALSE(session->isEdited());
    executor.runAll(); // the capture's year is written in the background
    EXPECT_TRUE(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                    ->package()
                    ->hasSnapshot(Day::today(*clock)));

    // A new untitled document, changed only by its starting content, writes no recovery copy
    // until the user edits it.
    auto untitled = newDocument();
    ASSERT_TRUE(untitled->isEdited());
    untitled->setRecoveryPath(RecoveryFolder::newCopyPath(folder.path() / "Recovery"));
    untitled->setAutosaveHandler([&] { untitled->saveRecoveryCopy(); });
    timers.advance(DocumentSession::kAutosaveDelaySeconds);
    EXPECT_FALSE(fs::exists(*untitled->recoveryPath()));
}

// Deleting a day's history changes only the package, not the scenario: the document must still
// count as edited, write the change at the next save, and the history must drop the day at once.
TEST_F(DocumentSessionTest, EditedSnapshotsAreSavedAndReadAgainAtOnce) {
    auto session = newDocument();
    const Day kept(2025, 3, 7);
    const Day deleted(2025, 3, 14);
    session->package()->setImportedSnapshots({stored(kept), stored(deleted)});
    const fs::path path = folder.path() / "Test.tallyfern";
    session->save(path);
    session->snapshots().loadYear(2025);
    executor.runAll();
    ASSERT_EQ(session->snapshots().loadedSnapshots(2025)->size(), 2U);

    session->package()->removeSnapshot(deleted);
    session->storedSnapshotsEdited({2025});
    EXPECT_TRUE(session->isEdited());
    executor.runAll();
    ASSERT_EQ(session->snapshots().loadedSnapshots(2025)->size(), 1U);
    EXPECT_EQ(session->snapshots().loadedSnapshots(2025)->front().day, kept);

    session->save(path);
    const auto reopened = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    EXPECT_TRUE(reopened->package()->hasSnapshot(kept));
    EXPECT_FALSE(reopened->package()->hasSnapshot(deleted));
}

// Today's capture goes into its year in the background after the save that took it. Whatever
// changes the document or that year while the year is being made is kept: the year is made again
// from the files as they are then, and an edit is written, with the year, by the next save. Until
// then the package on disk stays the one the last save wrote.
TEST_F(DocumentSessionTest, WhatChangesWhileTheCapturedYearIsMadeIsKeptAndSavedWithIt) {
    const Day today = Day::today(*clock);
    const Day deleted = today.addingDays(-14);
    const Day imported = today.addingDays(-7);
    struct Case {
        const char* name;
        std::function<void(DocumentSession&)> meanwhile;
        bool edited; // the year waits for the next save
        bool deletedStored;
        bool importedStored;
    };
    const Case kCases[] = {
        {"nothing: the year is written on its own", [](DocumentSession&) {}, false, true, false},
        {"an edit",
         [](DocumentSession& session) {
             Folder folder = session.store().folders()[0];
             folder.name = "Renamed meanwhile";
             session.store().updateFolder(folder);
         },
         true, true, false},
        {"a day of the year's history deleted",
         [&](DocumentSession& session) {
             session.package()->removeSnapshot(deleted);
             session.storedSnapshotsEdited({today.year()});
         },
         true, false, false},
        {"a snapshot imported into the year",
         [&](DocumentSession& session) {
             session.package()->setImportedSnapshots({stored(imported)});
             session.storedSnapshotsEdited({today.year()});
         },
         true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / (std::string(c.name).substr(0, 12) + ".tallyfern");
        auto session = newDocument();
        session->package()->setImportedSnapshots({stored(deleted)});
        session->save(path);
        executor.runAll();
        Folder renamed = session->store().folders()[0];
        renamed.name = "Saved with the capture";
        session->store().updateFolder(renamed);
        session->saveInPlace();
        ASSERT_TRUE(session->isCaptureUnstored());
        const auto onDisk = snapshotOfFolder(path);

        executor.runBackground(); // the year made from its files as they were at the save
        c.meanwhile(*session);
        executor.runAll();
        EXPECT_FALSE(session->isCaptureUnstored());
        EXPECT_EQ(session->isEdited(), c.edited);
        if (c.edited) {
            EXPECT_EQ(snapshotOfFolder(path), onDisk);
            session->saveInPlace(); // the autosave the change asked for
            executor.runAll();
        }
        EXPECT_FALSE(session->isEdited());
        const auto reopened =
            DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
        EXPECT_EQ(reopened->store().folders()[0].name,
                  c.name == std::string("an edit") ? "Renamed meanwhile" : "Saved with the capture");
        EXPECT_TRUE(reopened->package()->hasSnapshot(today));
        EXPECT_EQ(reopened->package()->hasSnapshot(deleted), c.deletedStored);
        EXPECT_EQ(reopened->package()->hasSnapshot(imported), c.importedStored);
    }
}

// The autosave takes what it saves on the main thread and writes it in the background. Whatever
// happens while that write is under way is kept: a change made meanwhile leaves the document
// edited and is written by the next save, and a save the user asks for, or the close, first ends
// the write under way. The package on disk is only ever a whole version of the document.
TEST_F(DocumentSessionTest, WhatHappensWhileTheAutosaveWritesIsKept) {
    const Day today = Day::today(*clock);
    const Day deleted = today.addingDays(-14);
    struct Case {
        const char* name;
        std::function<void(DocumentSession&)> meanwhile;
        bool edited;      // left edited by the autosave: the next save writes the change
        const char* name2; // the folder's name on disk once everything is saved
        bool deletedStored;
    };
    const auto rename = [](DocumentSession& session) {
        Folder folder = session.store().folders()[0];
        folder.name = "Renamed meanwhile";
        session.store().updateFolder(folder);
    };
    const Case kCases[] = {
        {"nothing", [](DocumentSession&) {}, false, "Autosaved", true},
        {"an edit", rename, true, "Renamed meanwhile", true},
        {"a day of history deleted",
         [&](DocumentSession& session) {
             session.package()->removeSnapshot(deleted);
             session.storedSnapshotsEdited({today.year()});
         },
         true, "Autosaved", false},
        {"an edit and a save the user asks for",
         [&](DocumentSession& session) {
             rename(session);
             session.saveInPlace();
         },
         false, "Renamed meanwhile", true},
        {"an edit and the close",
         [&](DocumentSession& session) {
             rename(session);
             session.close();
         },
         true, "Autosaved", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / (std::string(c.name).substr(0, 14) + ".tallyfern");
        auto session = newDocument();
        session->setAutosaveHandler([] {});
        session->package()->setImportedSnapshots({stored(deleted)});
        session->save(path);
        executor.runAll();
        const auto before = snapshotOfFolder(path);
        Folder autosaved = session->store().folders()[0];
        autosaved.name = "Autosaved";
        session->store().updateFolder(autosaved);

        std::vector<std::exception_ptr> outcomes;
        ASSERT_TRUE(session->saveInPlaceInBackground(
            nullptr, [&](std::exception_ptr failure) { outcomes.push_back(failure); }));
        EXPECT_TRUE(session->isWriting());
        EXPECT_EQ(snapshotOfFolder(path), before); // nothing written until the background runs
        EXPECT_FALSE(session->saveInPlaceInBackground(nullptr, [](std::exception_ptr) {}));
        c.meanwhile(*session);
        executor.runAll();
        ASSERT_EQ(outcomes.size(), 1U);
        EXPECT_EQ(outcomes[0], nullptr);
        EXPECT_FALSE(session->isWriting());
        EXPECT_EQ(session->isEdited(), c.edited);
        const auto read = [&] {
            return DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
        };
        if (c.edited) {
            EXPECT_EQ(read()->store().folders()[0].name, "Autosaved");
            EXPECT_TRUE(read()->package()->hasSnapshot(deleted));
            if (!session->isReadOnly()) {
                EXPECT_TRUE(session->isAutosavePending());
                session->saveInPlace();
                executor.runAll();
            }
        }
        EXPECT_EQ(read()->store().folders()[0].name, c.name2);
        EXPECT_TRUE(read()->package()->hasSnapshot(today));
        EXPECT_EQ(read()->package()->hasSnapshot(deleted), c.deletedStored);
    }
}

// An autosave that falls due while a write is under way does nothing then, and is asked again
// once the write ends: the edit is never left unsaved.
TEST_F(DocumentSessionTest, AnAutosaveDueWhileAWriteRunsIsAskedAgainWhenItEnds) {
    const fs::path path = folder.path() / "Test.tallyfern";
    auto session = newDocument();
    session->save(path);
    executor.runAll();
    int started = 0;
    session->setAutosaveHandler([&] {
        if (session->saveInPlaceInBackground(nullptr, [](std::exception_ptr) {})) {
            ++started;
        }
    });
    const auto rename = [&](const char* name) {
        Folder folder = session->store().folders()[0];
        folder.name = name;
        session->store().updateFolder(folder);
    };
    rename("First");
    timers.advance(DocumentSession::kAutosaveDelaySeconds);
    ASSERT_EQ(started, 1);
    rename("Second");
    timers.advance(DocumentSession::kAutosaveDelaySeconds); // the first write has not run yet
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(session->isAutosavePending());
    executor.runAll();
    EXPECT_TRUE(session->isEdited());
    EXPECT_TRUE(session->isAutosavePending());
    timers.advance(DocumentSession::kAutosaveDelaySeconds);
    EXPECT_EQ(started, 2);
    executor.runAll();
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                  ->store()
                  .folders()[0]
                  .name,
              "Second");
}

// Snapshots that a conflict copy brings in reach the history without reopening the document.
TEST_F(DocumentSessionTest, SnapshotsMergedFromAConflictCopyAreReadAgain) {
    const fs::path path = folder.path() / "Test.tallyfern";
    auto session = newDocument();
    session->save(path);
    const fs::path copy = folder.path() / "Test (conflicted copy 2026-12-13).tallyfern";
    fs::copy(path, copy, fs::copy_options::recursive);
    {
        auto other = DocumentSession::open(copy, services());
        other->package()->setImportedSnapshots({stored(Day(2025, 3, 7))});
        other->storedSnapshotsEdited({2025});
        other->save(copy);
    }
    session->snapshots().loadYear(2025);
    executor.runAll();
    ASSERT_TRUE(session->snapshots().loadedSnapshots(2025)->empty());
    ASSERT_EQ(session->mergeConflictCopies().merged.size(), 1U);
    executor.runAll();
    EXPECT_EQ(session->snapshots().loadedSnapshots(2025)->size(), 1U);
}

TEST_F(DocumentSessionTest, AFailedSaveThrowsLeavesTheDiskAsItWasAndTheDocumentEdited) {
    auto session = newDocument();
    const fs::path path = folder.path() / "Test.tallyfern";
    session->save(path);
    const auto before = snapshotOfFolder(path);
    Folder renamed = session->store().folders()[0];
    renamed.name = "Earnings";
    session->store().updateFolder(renamed);

    FailingSave failing;
    EXPECT_ANY_THROW(session->save(path, std::nullopt, &failing));
    EXPECT_TRUE(session->isEdited());
    EXPECT_EQ(snapshotOfFolder(path), before);
    // The next save still writes the scenario.
    session->save(path);
    EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)->store().folders()[0].name, "Earnings");
}

TEST_F(DocumentSessionTest, UnreadablePackagesAreRefusedAndLeftUntouched) {
    const fs::path fixtures = fs::path(TALLYFERN_FIXTURES_DIR) / "packages";
    const fs::path tooNew = folder.path() / "too-new.tallyfern";
    fs::copy(fixtures / "too-new.tallyfern", tooNew, fs::copy_options::recursive);
    const fs::path damaged = folder.path() / "damaged.tallyfern";
    fs::create_directories(damaged);
    test::writeFile(damaged / "scenario.plist", "bplist00 this is not a property list");
    const fs::path missing = folder.path() / "missing.tallyfern";
    fs::copy(fixtures / "missing-scenario.tallyfern", missing, fs::copy_options::recursive);

    for (const fs::path& path : {tooNew, damaged, missing}) {
        const auto before = snapshotOfFolder(path);
        std::exception_ptr error;
        try {
            (void)DocumentSession::open(path, services());
        } catch (...) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error) << path;
        const bool isTooNew = documentTooNewPresentation(error).has_value();
        EXPECT_EQ(isTooNew, path == tooNew) << path;
        EXPECT_EQ(snapshotOfFolder(path), before) << path;
    }
}

TEST_F(DocumentSessionTest, ConflictCopiesAreMergedBeforeSavingAndMovedToTheTrash) {
    const fs::path path = folder.path() / "Test.tallyfern";
    auto session = newDocument();
    session->save(path);

    // Another machine added an item to its copy.
    const fs::path copy = folder.path() / "Test (conflicted copy 2026-12-13).tallyfern";
    fs::copy(path, copy, fs::copy_options::recursive);
    {
        auto other = DocumentSession::open(copy, services());
        clock->advance(10);
        other->store().insertItem(
            Item::make(other->store().folders()[1].folderId, "Savings", ItemSubtype::savings));
        other->save(copy);
    }
    // A copy that cannot be read stays where it is and is reported once.
    const fs::path broken = folder.path() / "Test.sync-conflict-20261213-101010-ABC.tallyfern";
    fs::create_directories(broken);
    test::writeFile(broken / "scenario.plist", "garbage");

    clock->advance(10);
    Folder renamed = session->store().folders()[0];
    renamed.name = "Earnings";
    session->store().updateFolder(renamed);
    const auto report = session->mergeConflictCopies();
    EXPECT_EQ(report.merged, std::vector<fs::path>{copy});
    ASSERT_EQ(report.newProblems.size(), 1u);
    EXPECT_EQ(report.newProblems[0].copy, broken);
    EXPECT_TRUE(session->store().item(session->store().items().front().itemId));
    EXPECT_EQ(session->store().items().size(), 1u);
    EXPECT_EQ(session->store().folders()[0].name, "Earnings");
    // The copy stays at its place until the merge is written; merging again takes nothing more.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(test::trashEntries(trashFolder).empty());
    EXPECT_TRUE(session->mergeConflictCopies().merged.empty());
    EXPECT_EQ(session->store().items().size(), 1u);

    session->save(path);
    const auto trashed = test::trashEntries(trashFolder);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].recordedPath, copy.string());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(broken));
    EXPECT_TRUE(session->mergeConflictCopies().newProblems.empty()); // reported once
    auto reopened = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    EXPECT_EQ(reopened->store().items().size(), 1u);
    EXPECT_EQ(reopened->store().folders()[0].name, "Earnings");
}

// Opening a document beside a closed conflict copy merges it: the document is edited and saves a
// few seconds later. The process killed right after the merge, or at any step of that save, leaves
// the copy's edits in the document on disk or in the copy at its place; once the save is through
// the copy is in the trash and the document has them.
TEST_F(DocumentSessionTest, AConflictCopyMergedOnOpeningLeavesOnlyOnceTheMergeIsOnDisk) {
    const fs::path original = folder.path() / "original";
    fs::create_directories(original);
    const std::string name = "Test.tallyfern";
    const std::string copyName = "Test (conflicted copy 2026-12-13).tallyfern";
    newDocument()->save(original / name);
    fs::copy(original / name, original / copyName, fs::copy_options::recursive);
    {
        auto other = DocumentSession::open(original / copyName, services());
        clock->advance(10);
        other->store().insertItem(
            Item::make(other->store().folders()[1].folderId, "Savings", ItemSubtype::savings));
        other->save(original / copyName);
    }
    clock->advance(10);
    const auto copyOfOriginal = [&](const fs::path& run) {
        fs::create_directories(run);
        fs::copy(original / name, run / name, fs::copy_options::recursive);
        fs::copy(original / copyName, run / copyName, fs::copy_options::recursive);
    };
    {
        copyOfOriginal(folder.path() / "opened");
        auto session = DocumentSession::open(folder.path() / "opened" / name, services());
        session->setAutosaveHandler([] {});
        EXPECT_EQ(session->mergeConflictCopies().merged.size(), 1u);
        EXPECT_TRUE(session->isEdited());
        EXPECT_TRUE(session->isAutosavePending());
    }

    int sawCopyInPlace = 0;
    int sawMergeOnDisk = 0;
    // -1: killed right after the merge; then at each step of the save that follows.
    for (int killAt = -1;; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        const fs::path run = folder.path() / ("run" + std::to_string(killAt + 1));
        copyOfOriginal(run);
        const bool killed = test::killedInChild(killAt, false, [&](SaveHook& hook) {
            auto session = DocumentSession::open(run / name, services());
            session->mergeConflictCopies();
            if (killAt < 0) {
                ::kill(::getpid(), SIGKILL);
            }
            session->saveInPlace(&hook);
        });
        const auto itemsIn = [&](const fs::path& package) {
            return DocumentSession::open(package, services(), DocumentSession::Access::readOnly)
                ->store()
                .items()
                .size();
        };
        const bool mergeOnDisk = itemsIn(run / name) == 1;
        const bool copyInPlace = fs::exists(run / copyName) && itemsIn(run / copyName) == 1;
        EXPECT_TRUE(mergeOnDisk || copyInPlace);
        sawCopyInPlace += copyInPlace;
        sawMergeOnDisk += mergeOnDisk;
        if (!killed || ::testing::Test::HasFailure()) {
            EXPECT_TRUE(mergeOnDisk);
            EXPECT_FALSE(fs::exists(run / copyName));
            const auto trashed = test::trashEntries(trashFolder);
            EXPECT_TRUE(std::ranges::any_of(trashed, [&](const auto& entry) {
                return entry.recordedPath == (run / copyName).string();
            }));
            break;
        }
    }
    EXPECT_GT(sawCopyInPlace, 5);
    EXPECT_GE(sawMergeOnDisk, 1);
}

// A sync program writes a late edit from the other machine into a conflict copy after the copy
// was merged: before the next save, which merges it again, or during that save, when the copy,
// checked where it went, comes back to its place for the next merge. Either way the copy leaves
// only once the document on disk holds the late edit, and until then the edit is in the copy at
// its place.
TEST_F(DocumentSessionTest, AConflictCopyWrittenToAfterItsMergeIsMergedAgainBeforeItLeaves) {
    const std::string name = "Test.tallyfern";
    const std::string copyName = "Test (conflicted copy 2026-12-13).tallyfern";
    const fs::path original = folder.path() / "original";
    fs::create_directories(original);
    newDocument()->save(original / name);
    fs::copy(original / name, original / copyName, fs::copy_options::recursive);
    const auto addItem = [&](const fs::path& package, const std::string& itemName) {
        auto other = DocumentSession::open(package, services());
        clock->advance(10);
        other->store().insertItem(
            Item::make(other->store().folders()[1].folderId, itemName, ItemSubtype::savings));
        other->save(package);
    };
    addItem(original / copyName, "Savings");
    // The other machine's copy as it is a little later.
    const fs::path late = folder.path() / "late" / copyName;
    fs::create_directories(late.parent_path());
    fs::copy(original / copyName, late, fs::copy_options::recursive);
    addItem(late, "Brokerage");
    clock->advance(10);

    const auto itemNames = [&](const fs::path& package) {
        std::set<std::string> names;
        const auto read =
            DocumentSession::open(package, services(), DocumentSession::Access::readOnly);
        for (const Item& item : read->store().items()) {
            names.insert(item.name);
        }
        return names;
    };
    const std::set<std::string> both{"Brokerage", "Savings"};
    for (const bool duringSave : {false, true}) {
        SCOPED_TRACE(duringSave ? "written during the save" : "written before the save");
        const fs::path run = folder.path() / (duringSave ? "during" : "before");
        fs::create_directories(run);
        fs::copy(original / name, run / name, fs::copy_options::recursive);
        fs::copy(original / copyName, run / copyName, fs::copy_options::recursive);
        const auto trashedCopies = [&] {
            std::vector<test::TrashListing> found;
            for (const auto& entry : test::trashEntries(trashFolder)) {
                if (entry.recordedPath == (run / copyName).string()) {
                    found.push_back(entry);
                }
            }
            return found;
        };
        auto session = DocumentSession::open(run / name, services());
        ASSERT_EQ(session->mergeConflictCopies().merged.size(), 1u);
        ASSERT_EQ(session->store().items().size(), 1u);

        const auto lateEdit = [&] { syncFilesInto(late, run / copyName); };
        if (!duringSave) {
            lateEdit();
        }
        OnEachStep hook([&](SaveStep step, const fs::path& path) {
            if (duringSave && step == SaveStep::moveToTrash && path == run / copyName) {
                lateEdit();
            }
            return 0;
        });
        session->saveInPlace(&hook);
        if (duringSave) {
            EXPECT_EQ(itemNames(run / name), std::set<std::string>{"Savings"});
            EXPECT_EQ(itemNames(run / copyName), both);
            EXPECT_TRUE(trashedCopies().empty());
            EXPECT_EQ(session->mergeConflictCopies().merged, std::vector<fs::path>{run / copyName});
            EXPECT_TRUE(session->isEdited());
            session->saveInPlace();
        }
        EXPECT_EQ(itemNames(run / name), both);
        EXPECT_FALSE(fs::exists(run / copyName));
        const auto trashed = trashedCopies();
        ASSERT_EQ(trashed.size(), 1u);
        EXPECT_EQ(itemNames(trashed[0].file), both);
        EXPECT_TRUE(session->mergeConflictCopies().newProblems.empty());
    }
}

// A copy written to as it went to the trash, whose place another folder took meanwhile, cannot be
// put back: it stays in the trash, and the user is told where, since its late edit is not merged.
TEST_F(DocumentSessionTest, AConflictCopyThatCannotBePutBackIsToldWhereItIs) {
    const fs::path path = folder.path() / "Test.tallyfern";
    const fs::path copy = folder.path() / "Test (conflicted copy 2026-12-13).tallyfern";
    newDocument()->save(path);
    fs::copy(path, copy, fs::copy_options::recursive);
    auto session = DocumentSession::open(path, services());
    ASSERT_EQ(session->mergeConflictCopies().merged.size(), 1u);
    OnEachStep hook([&](SaveStep step, const fs::path& at) {
        if (at == copy && step == SaveStep::moveToTrash) {
            test::writeFile(copy / "late.txt", "a late edit");
        } else if (at == copy && step == SaveStep::renameIntoPlace) {
            fs::copy(path, copy, fs::copy_options::recursive); // the sync program making it again
        }
        return 0;
    });
    session->saveInPlace(&hook);

    const auto trashed = test::trashEntries(trashFolder);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(test::readFile(trashed[0].file / "late.txt"), "a late edit");
    const auto report = session->mergeConflictCopies();
    EXPECT_EQ(report.merged, std::vector<fs::path>{copy}); // the new folder at its name
    ASSERT_EQ(report.newProblems.size(), 1u);
    EXPECT_EQ(report.newProblems[0].kind, DocumentSession::ConflictProblem::Kind::leftInTrash);
    EXPECT_EQ(report.newProblems[0].copy, trashed[0].file);
    EXPECT_EQ(report.newProblems[0].code, std::errc::file_exists);
}

// A merged copy the trash cannot take stays at its place after the save that wrote its merge, and
// the user is told once why; one whose move failed is tried again after the next save.
TEST_F(DocumentSessionTest, AMergedCopyTheTrashCannotTakeStaysAndTheUserIsToldOnce) {
    struct Case {
        const char* name;
        bool trashOnItsDisk;
        int refusal; // of the move, once
        std::error_code told;
        bool goneAfterTheNextSave;
    };
    const Case cases[] = {
        {"no trash on its disk", false, 0, {}, false},
        {"the move refused", true, EACCES, {EACCES, std::generic_category()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path run = folder.path() / c.name;
        fs::create_directories(run);
        const fs::path path = run / "Test.tallyfern";
        const fs::path copy = run / "Test (conflicted copy 2026-12-13).tallyfern";
        newDocument()->save(path);
        fs::copy(path, copy, fs::copy_options::recursive);
        {
            auto other = DocumentSession::open(copy, services());
            other->store().insertItem(
                Item::make(other->store().folders()[1].folderId, "Savings", ItemSubtype::savings));
            other->save(copy);
        }
        auto withTrash = services();
        if (!c.trashOnItsDisk) {
            withTrash.trash = std::make_shared<Trash>(Trash::Settings{std::nullopt, 0, false});
        }
        auto session = DocumentSession::open(path, withTrash);
        ASSERT_EQ(session->mergeConflictCopies().merged.size(), 1u);
        int refusal = c.refusal;
        OnEachStep refusing([&](SaveStep step, const fs::path& path) {
            return step == SaveStep::moveToTrash && path == copy ? std::exchange(refusal, 0) : 0;
        });
        session->saveInPlace(&refusing);
        EXPECT_TRUE(fs::is_directory(copy));
        EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                      ->store()
                      .items()
                      .size(),
                  1u);
        const auto report = session->mergeConflictCopies();
        EXPECT_TRUE(report.merged.empty());
        ASSERT_EQ(report.newProblems.size(), 1u);
        EXPECT_EQ(report.newProblems[0].kind, DocumentSession::ConflictProblem::Kind::staysInPlace);
        EXPECT_EQ(report.newProblems[0].copy, copy);
        EXPECT_EQ(report.newProblems[0].code, c.told);

        Folder renamed = session->store().folders()[0];
        renamed.name = "Earnings";
        session->store().updateFolder(renamed);
        session->saveInPlace();
        EXPECT_EQ(fs::exists(copy), !c.goneAfterTheNextSave);
        EXPECT_TRUE(session->mergeConflictCopies().newProblems.empty());
        EXPECT_EQ(session->store().items().size(), 1u);
    }
}

// A copy that cannot be read, first found by the merge a save begins with, is still told once.
TEST_F(DocumentSessionTest, AnUnreadableCopyFoundAsASaveBeginsIsToldAfterIt) {
    const fs::path path = folder.path() / "Test.tallyfern";
    newDocument()->save(path);
    auto session = DocumentSession::open(path, services());
    EXPECT_TRUE(session->mergeConflictCopies().newProblems.empty());
    const fs::path broken = folder.path() / "Test.sync-conflict-20261213-101010-ABC.tallyfern";
    fs::create_directories(broken);
    test::writeFile(broken / "scenario.plist", "garbage");

    session->saveInPlace();
    const auto report = session->mergeConflictCopies();
    ASSERT_EQ(report.newProblems.size(), 1u);
    EXPECT_EQ(report.newProblems[0].copy, broken);
    EXPECT_EQ(report.newProblems[0].kind, DocumentSession::ConflictProblem::Kind::unreadable);
    session->saveInPlace();
    EXPECT_TRUE(session->mergeConflictCopies().newProblems.empty());
    EXPECT_TRUE(fs::exists(broken));
}

TEST_F(DocumentSessionTest, SaveAsWritesTheScenarioToTheNewPlaceEvenWithoutAnEdit) {
    auto session = newDocument();
    const fs::path first = folder.path() / "First.tallyfern";
    const fs::path second = folder.path() / "Second.tallyfern";
    session->save(first);
    session->save(second);
    EXPECT_EQ(DocumentSession::open(second, services(), DocumentSession::Access::readOnly)->store().folders().size(), 4u);
    EXPECT_EQ(session->fileURL(), second);
}

// Save As over another document puts the copy in its place and the other document in the user's
// trash, its own path recorded. Where the trash cannot take it, the Save As is refused before
// anything is written, and nothing is deleted.
TEST_F(DocumentSessionTest, SaveAsOverAnotherDocumentSendsTheReplacedOneToTheTrashOrIsRefused) {
    for (const bool haveTrash : {true, false}) {
        SCOPED_TRACE(haveTrash ? "a trash" : "no trash");
        test::TempDir place;
        const fs::path target = place.path() / "Budget.tallyfern";
        auto old = newDocument();
        old->save(target);
        old->close(); // with today's snapshot written as it closes
        const auto oldFiles = snapshotOfFolder(target);

        auto withTrash = services();
        if (!haveTrash) {
            withTrash.trash = std::make_shared<Trash>(Trash::Settings{std::nullopt, 0, false});
        }
        auto session = DocumentSession::makeNew(withTrash);
        NewDocumentDefaults::seedNewDocument(session->store(), NewDocumentDefaults::builtInKindDefaults);
        Folder renamed = session->store().folders()[0];
        renamed.name = "Replacement";
        session->store().updateFolder(renamed);
        if (!haveTrash) {
            try {
                session->save(target, entryAt(target));
                ADD_FAILURE() << "replaced without a trash";
            } catch (const PackageIOError& error) {
                EXPECT_EQ(error.kind(), PackageIOError::Kind::noTrash);
            }
            EXPECT_EQ(snapshotOfFolder(target), oldFiles);
            EXPECT_TRUE(session->isEdited());
            EXPECT_FALSE(session->fileURL());
            continue;
        }
        // Not agreed to: nothing there is replaced.
        try {
            session->save(target);
            ADD_FAILURE() << "replaced what the user did not agree to replace";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), PackageIOError::Kind::placeTaken);
        }
        EXPECT_EQ(snapshotOfFolder(target), oldFiles);
        session->save(target, entryAt(target));

        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(place.path())) {
            beside.insert(entry.path().filename().string());
        }
        EXPECT_EQ(beside, std::set<std::string>{"Budget.tallyfern"});
        EXPECT_EQ(DocumentSession::open(target, services(), DocumentSession::Access::readOnly)
                      ->store()
                      .folders()[0]
                      .name,
                  "Replacement");
        const auto trashed = test::trashEntries(trashFolder);
        ASSERT_EQ(trashed.size(), 1u);
        EXPECT_EQ(trashed[0].file.filename(), "Budget.tallyfern");
        EXPECT_EQ(trashed[0].recordedPath, target.string());
        EXPECT_EQ(snapshotOfFolder(trashed[0].file), oldFiles);
    }
}

// The replaced document is restored from the trash as a trash tool does (back to the path its
// entry records, once the user moved the new document away), then the new document is saved a
// few times: the restored one stays whole where it was put back.
TEST_F(DocumentSessionTest, AReplacedDocumentRestoredFromTheTrashSurvivesTheNextSaves) {
    const fs::path target = folder.path() / "Budget.tallyfern";
    {
        auto old = newDocument();
        Folder original = old->store().folders()[0];
        original.name = "Original";
        old->store().updateFolder(original);
        old->save(target);
    }
    const auto oldFiles = snapshotOfFolder(target);
    auto session = newDocument();
    session->save(target, entryAt(target));
    const auto trashed = test::trashEntries(trashFolder);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_FALSE(test::restoreFromTrash(trashed[0])) << "restored over the new document";

    const fs::path moved = folder.path() / "Budget 2027.tallyfern";
    fs::rename(target, moved);
    ASSERT_TRUE(test::restoreFromTrash(trashed[0]));
    for (const char* name : {"Edited", "Edited again"}) {
        Folder edited = session->store().folders()[0];
        edited.name = name;
        session->store().updateFolder(edited);
        session->saveInPlace();
    }
    EXPECT_EQ(session->fileURL(), moved);
    EXPECT_EQ(snapshotOfFolder(target), oldFiles);
    EXPECT_EQ(DocumentSession::open(target, services(), DocumentSession::Access::readOnly)
                  ->store()
                  .folders()[0]
                  .name,
              "Original");
}

// After the document was moved on disk, Save As under its old name is a new document there; the
// moved one stays as it was.
TEST_F(DocumentSessionTest, SaveAsUnderTheOldNameAfterAMoveWritesAtTheOldName) {
    const fs::path path = folder.path() / "Budget.tallyfern";
    newDocument()->save(path);
    auto session = DocumentSession::open(path, services());
    const fs::path moved = folder.path() / "Moved.tallyfern";
    fs::rename(path, moved);
    const auto movedFiles = snapshotOfFolder(moved);

    Folder edited = session->store().folders()[0];
    edited.name = "Saved As";
    session->store().updateFolder(edited);
    session->save(path);
    EXPECT_EQ(session->fileURL(), path);
    EXPECT_EQ(snapshotOfFolder(moved), movedFiles);
    EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                  ->store()
                  .folders()[0]
                  .name,
              "Saved As");
}

} // namespace
} // namespace tallyfern

namespace tallyfern {
namespace {

// A second process that takes the document's lock and keeps it until told to quit (or killed).
class OtherProcess {
public:
    explicit OtherProcess(const fs::path& package) {
        int ready[2];
        int quit[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(quit), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls from here on.
            ::close(ready[0]);
            ::close(quit[1]);
            const int fd = ::open(package.c_str(), O_RDONLY | O_DIRECTORY);
            const char got = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &got, 1);
            char ignored = 0;
            (void)::read(quit[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        char got = 0;
        EXPECT_EQ(::read(ready[0], &got, 1), 1);
        ::close(ready[0]);
        m_quit = quit[1];
        m_tookLock = got == 'y';
    }
    ~OtherProcess() { end(); }
    [[nodiscard]] bool tookLock() const { return m_tookLock; }
    void end() {
        if (m_pid > 0) {
            ::close(m_quit);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_quit = -1;
    bool m_tookLock = false;
};

// A document closed while its capture's year is being made, or written, keeps today's snapshot:
// the close lets that work finish where it runs, holding the package meanwhile (nobody else
// opens it for editing), and lets go once the year is written. The year is made once and written
// once; nothing of it is done again on the main thread. A document closed with edits the user
// gave up writes nothing more, though a write already running ends before the package goes.
TEST_F(DocumentSessionTest, AClosedDocumentFinishesItsYearWhereItRunsAndOnlyThenLetsGo) {
    struct Case {
        const char* name;
        std::function<void(DocumentSession&)> before; // after the save, before the close
        bool stored;                                  // today's snapshot on disk once closed
        std::size_t backgroundLeft;                   // tasks run in the background after the close
    };
    const Case kCases[] = {
        {"while the year is made", [](DocumentSession&) {}, true, 2}, // made, then written
        {"while the year is written",
         [&](DocumentSession& session) {
             executor.runBackground();
             executor.runMain();
             ASSERT_TRUE(session.isWriting());
         },
         true, 2}, // written, and its old version, set aside before the close, removed
        {"with an edit the user gave up",
         [](DocumentSession& session) {
             Folder folder = session.store().folders()[0];
             folder.name = "Given up";
             session.store().updateFolder(folder);
         },
         false, 1}, // the year's making, let go unfinished
    };
    int round = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / ("Closed " + std::to_string(++round) + ".tallyfern");
        auto session = savedAgainOnANewDay(path);
        const Day today = Day::today(*clock);
        ASSERT_TRUE(session->isCaptureUnstored());
        test::StepHook writes;
        session->setYearWriteHook(&writes);
        c.before(*session);
        int closed = 0;
        session->closeWhenIdle([&] { ++closed; });
        // Read with work queues of their own: what the reading frees as it goes is not counted.
        ManualExecutor readerWork;
        const auto read = [&] {
            DocumentServices reader = services();
            reader.executor = &readerWork;
            return DocumentSession::open(path, reader, DocumentSession::Access::readOnly);
        };
        if (c.stored) {
            EXPECT_EQ(closed, 0);
            EXPECT_FALSE(read()->package()->hasSnapshot(today));
            EXPECT_FALSE(OtherProcess(path).tookLock()); // still held while it finishes
        }
        std::size_t background = 0;
        for (std::size_t ran = 1; ran != 0;) {
            ran = executor.runBackground();
            background += ran;
            ran += executor.runMain();
        }
        EXPECT_EQ(background, c.backgroundLeft);
        EXPECT_EQ(std::ranges::count(writes.seen, SaveStep::exchange), c.stored ? 1 : 0);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(read()->package()->hasSnapshot(today), c.stored);
        EXPECT_NE(read()->store().folders()[0].name, "Given up");
        EXPECT_TRUE(OtherProcess(path).tookLock());
    }
}

// A close's save asked for while work runs in the background waits for that work without the
// caller waiting: today's year being made goes into the package and is written with the edit; a
// write under way ends first. A failure is told to the close alone, the edit and today's
// snapshot kept for the next save.
TEST_F(DocumentSessionTest, AClosingSaveWaitsForTheWorkUnderWayAndWritesTheEditWithIt) {
    struct Case {
        const char* name;
        std::function<void(DocumentSession&)> before;
        bool fails;
    };
    const Case kCases[] = {
        {"while the year is made", [](DocumentSession&) {}, false},
        {"while the year is written",
         [&](DocumentSession& session) {
             executor.runBackground();
             executor.runMain();
             ASSERT_TRUE(session.isWriting());
         },
         false},
        {"with nothing under way", [&](DocumentSession&) { executor.runAll(); }, false},
        {"failing, while the year is made", [](DocumentSession&) {}, true},
    };
    int round = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / ("Saved " + std::to_string(++round) + ".tallyfern");
        auto session = savedAgainOnANewDay(path);
        const Day today = Day::today(*clock);
        ASSERT_TRUE(session->isCaptureUnstored());
        c.before(*session);
        Folder renamed = session->store().folders()[0];
        renamed.name = "Renamed on closing";
        session->store().updateFolder(renamed);

        test::StepHook steps;
        OnEachStep full([](SaveStep step, const fs::path&) {
            return step == SaveStep::createFile ? ENOSPC : 0;
        });
        std::vector<std::exception_ptr> outcomes;
        session->saveInPlaceWhenIdle(
            c.fails ? static_cast<SaveHook*>(&full) : &steps,
            [&](std::exception_ptr failure) { outcomes.push_back(failure); });
        EXPECT_TRUE(outcomes.empty());
        EXPECT_TRUE(steps.seen.empty()); // nothing written here
        EXPECT_TRUE(session->isWorking());
        executor.runAll();
        ASSERT_EQ(outcomes.size(), 1U);
        EXPECT_EQ(outcomes[0] != nullptr, c.fails);
        EXPECT_FALSE(session->isWorking());
        EXPECT_EQ(session->isEdited(), c.fails);
        const auto read = [&] {
            return DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
        };
        EXPECT_EQ(read()->store().folders()[0].name == "Renamed on closing", !c.fails);
        if (c.fails) {
            // Nothing lost: the next save stores the edit and today's snapshot.
            session->saveInPlaceWhenIdle(
                nullptr, [&](std::exception_ptr failure) { outcomes.push_back(failure); });
            executor.runAll();
            ASSERT_EQ(outcomes.size(), 2U);
            EXPECT_EQ(outcomes[1], nullptr);
            EXPECT_EQ(read()->store().folders()[0].name, "Renamed on closing");
        }
        EXPECT_TRUE(read()->package()->hasSnapshot(today));
    }
}

// A closed document's records are freed on the executor, not where it was closed; what its
// callers gave the store (observers, the edit recorder) goes at once, where they live.
TEST_F(DocumentSessionTest, AClosedDocumentsStoreIsFreedInTheBackground) {
    auto session = newDocument();
    const std::weak_ptr<ScenarioStore> store = session->sharedStore();
    const auto observerState = std::make_shared<int>(0);
    session->store().addObserver([observerState](const StoreFields&) { ++*observerState; });
    session.reset();
    EXPECT_EQ(observerState.use_count(), 1); // let go here
    EXPECT_FALSE(store.expired());
    executor.runBackground();
    EXPECT_TRUE(store.expired());
}

// The second write of a save, the one that puts today's snapshot into its year, fails as a save
// does: on a full disk, or when another program swaps a folder of its own in at the document's
// name and then takes the name back before the save can return that folder. Each failure is
// told once, as a save's, naming what was left aside (never success, never a stranger hidden
// without a word); the document stays edited, and its next save stores the snapshot.
TEST_F(DocumentSessionTest, AFailedWriteOfTodaysYearIsToldOnceNamingWhatItLeftAside) {
    using What = PackageIOError::Misplaced::What;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SaveHook>(const fs::path& document)> hook;
        PackageIOError::Kind kind;
        int code;
        std::vector<What> misplaced; // each now under a working name
    };
    const Case kCases[] = {
        {"a full disk",
         [](const fs::path&) {
             return std::make_unique<OnEachStep>([](SaveStep step, const fs::path&) {
                 return step == SaveStep::createFile ? ENOSPC : 0;
             });
         },
         PackageIOError::Kind::writeFailed,
         ENOSPC,
         {}},
        {"a stranger at the name",
         [](const fs::path& document) {
             const auto move = [document](const char* from, const char* to) {
                 fs::rename(document.parent_path() / from, document.parent_path() / to);
             };
             auto adversary = std::make_unique<test::Adversary>();
             adversary->script = {
                 {SaveStep::exchange,
                  [=] {
                      move("Budget.tallyfern", "Moved.tallyfern");
                      fs::create_directory(document);
                      test::writeFile(document / "theirs.txt", "theirs");
                  }},
                 {SaveStep::putBack, [=] { move("Budget.tallyfern", "Elsewhere.tallyfern"); }},
                 {SaveStep::putBack, [=] { move("Moved.tallyfern", "Budget.tallyfern"); }}};
             return adversary;
         },
         PackageIOError::Kind::notFound,
         ENOENT,
         {What::other}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TempDir place;
        const fs::path path = place.path() / "Budget.tallyfern";
        auto session = newDocument();
        session->save(path);
        executor.runAll();
        std::vector<std::exception_ptr> failures;
        session->setYearWriteFailureHandler(
            [&](std::exception_ptr failure) { failures.push_back(failure); });
        clock->advance(86400); // a new day, whose snapshot the next save captures
        const Day today = Day::today(*clock);
        session->saveInPlace();
        ASSERT_TRUE(session->isCaptureUnstored());
        const auto hook = c.hook(path);
        session->setYearWriteHook(hook.get());
        executor.runAll();
        session->setYearWriteHook(nullptr);

        ASSERT_EQ(failures.size(), 1U);
        try {
            std::rethrow_exception(failures[0]);
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.code().value(), c.code);
            ASSERT_EQ(error.misplaced().size(), c.misplaced.size());
            for (std::size_t i = 0; i < c.misplaced.size(); ++i) {
                EXPECT_EQ(error.misplaced()[i].what, c.misplaced[i]);
                EXPECT_TRUE(isWorkingName(error.misplaced()[i].now));
                EXPECT_EQ(test::readFile(error.misplaced()[i].now / "theirs.txt"), "theirs");
            }
        } catch (...) {
            ADD_FAILURE() << "not a save's failure";
        }
        EXPECT_TRUE(session->isEdited());
        const auto storedToday = [&] {
            return DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                ->package()
                ->hasSnapshot(today);
        };
        EXPECT_FALSE(storedToday());

        session->saveInPlace(); // the save the failure asked for
        executor.runAll();
        EXPECT_FALSE(session->isEdited());
        EXPECT_TRUE(storedToday());
        EXPECT_EQ(failures.size(), 1U);
    }
}

// The user turns the document's folder read-only while today's year is written and File ▸ Save
// waits for that write: the year's half-made copy cannot be removed then, and the save's failure
// names it. Once the folder takes changes again, the next save removes it and stores the edit and
// today's snapshot.
TEST_F(DocumentSessionTest, ACopyAReadOnlyFolderKeptFromAYearWriteIsNamedAndThenRemoved) {
    test::TempDir place;
    test::OrdinaryUser user(place.path());
    const fs::path path = place.path() / "Budget.tallyfern";
    const auto beside = [&] {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(place.path())) {
            if (entry.path() != path) {
                paths.push_back(entry.path());
            }
        }
        return paths;
    };
    auto session = newDocument();
    session->save(path);
    executor.runAll();
    std::vector<std::exception_ptr> yearFailures;
    session->setYearWriteFailureHandler(
        [&](std::exception_ptr failure) { yearFailures.push_back(failure); });
    clock->advance(86400); // a new day, whose snapshot the next save captures
    const Day today = Day::today(*clock);
    session->saveInPlace();
    ASSERT_TRUE(session->isCaptureUnstored());
    bool turned = false;
    OnEachStep turnReadOnly([&](SaveStep step, const fs::path&) {
        if (step == SaveStep::createFile && !std::exchange(turned, true)) {
            test::setFolderWritable(place.path(), false, true);
        }
        return 0;
    });
    session->setYearWriteHook(&turnReadOnly);
    executor.runBackground(); // the year is made
    executor.runMain();       // and its write starts
    ASSERT_TRUE(session->isWriting());
    Folder renamed = session->store().folders()[0];
    renamed.name = "Renamed while written";
    session->store().updateFolder(renamed);

    std::vector<fs::path> named;
    try {
        session->saveInPlace(); // File ▸ Save, which waits for the year's write
        ADD_FAILURE() << "saved in a read-only folder";
    } catch (const PackageIOError& error) {
        EXPECT_EQ(error.code().value(), EACCES);
        named = error.leftBehind();
    }
    session->setYearWriteHook(nullptr);
    EXPECT_TRUE(turned);
    EXPECT_EQ(yearFailures.size(), 1U);
    const std::vector<fs::path> left = beside();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(isWorkingName(left[0]));
    EXPECT_EQ(named, left);
    EXPECT_TRUE(session->isEdited());

    test::setFolderWritable(place.path(), true, true);
    session->saveInPlace();
    executor.runAll();
    EXPECT_EQ(beside(), std::vector<fs::path>{});
    EXPECT_FALSE(session->isEdited());
    const auto reopened =
        DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    EXPECT_TRUE(reopened->package()->hasSnapshot(today));
    EXPECT_EQ(reopened->store().folders()[0].name, "Renamed while written");
}

// Another program moves the document away, and puts a folder of its own at its name, while today's
// year is written: that folder stays as it is, and the year is written where the document is now,
// without a word, as a save is.
TEST_F(DocumentSessionTest, TodaysYearIsWrittenWhereTheDocumentWentWhileItWasWritten) {
    const fs::path path = folder.path() / "Test.tallyfern";
    const fs::path moved = folder.path() / "Moved.tallyfern";
    auto session = newDocument();
    session->save(path);
    executor.runAll();
    int failures = 0;
    session->setYearWriteFailureHandler([&](std::exception_ptr) { ++failures; });
    clock->advance(86400);
    session->saveInPlace();
    class Stranger final : public SaveHook {
    public:
        explicit Stranger(fs::path document) : m_document(std::move(document)) {}
        int beforeStep(SaveStep, const fs::path&) override { return 0; }
        void beforeReplacing(const fs::path&) override {
            if (!m_done) {
                m_done = true;
                fs::rename(m_document, m_document.parent_path() / "Moved.tallyfern");
                fs::create_directory(m_document);
                test::writeFile(m_document / "theirs.txt", "another program's");
            }
        }

    private:
        fs::path m_document;
        bool m_done = false;
    } stranger(path);
    session->setYearWriteHook(&stranger);
    executor.runAll();
    session->setYearWriteHook(nullptr);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(session->fileURL(), moved);
    EXPECT_EQ(snapshotOfFolder(path),
              (std::map<std::string, std::string>{{"theirs.txt", "another program's"}}));
    EXPECT_TRUE(DocumentSession::open(moved, services(), DocumentSession::Access::readOnly)
                    ->package()
                    ->hasSnapshot(Day::today(*clock)));
}

// Another program moves the document away and puts a folder of its own at its name while it is
// being saved: that folder stays as it is, and the document is saved where it is now.
TEST_F(DocumentSessionTest, ADocumentMovedWhileItSavesIsSavedWhereItIsNow) {
    const fs::path path = folder.path() / "Test.tallyfern";
    const fs::path moved = folder.path() / "Moved.tallyfern";
    newDocument()->save(path);
    auto session = DocumentSession::open(path, services());
    Folder renamed = session->store().folders()[0];
    renamed.name = "Earnings";
    session->store().updateFolder(renamed);

    class Stranger final : public SaveHook {
    public:
        explicit Stranger(fs::path document) : m_document(std::move(document)) {}
        int beforeStep(SaveStep, const fs::path&) override { return 0; }
        void beforeReplacing(const fs::path&) override {
            if (++announced == 1) {
                fs::rename(m_document, m_document.parent_path() / "Moved.tallyfern");
                fs::create_directory(m_document);
                test::writeFile(m_document / "theirs.txt", "another program's");
            }
        }
        int announced = 0;

    private:
        fs::path m_document;
    } stranger(path);
    session->saveInPlace(&stranger);
    EXPECT_EQ(stranger.announced, 2);
    EXPECT_EQ(session->fileURL(), moved);
    EXPECT_FALSE(session->isEdited());
    EXPECT_EQ(snapshotOfFolder(path), (std::map<std::string, std::string>{
                                          {"theirs.txt", "another program's"}}));
    EXPECT_EQ(DocumentSession::open(moved, services(), DocumentSession::Access::readOnly)
                  ->store()
                  .folders()[0]
                  .name,
              "Earnings");
    EXPECT_FALSE(OtherProcess(moved).tookLock()); // still held by the session
}

// Another program swaps folders at the document's name while it is saved, so that the save
// cannot put the document back and leaves it under one of its hidden working names. The save
// says where the document is and is never written there, nor does the window take that name;
// once its own name is free, the next save puts the document back and saves it there.
TEST_F(DocumentSessionTest, ASaveNeverFollowsTheDocumentToAWorkingName) {
    const fs::path path = folder.path() / "Budget.tallyfern";
    const auto move = [&](const char* from, const char* to) {
        fs::rename(folder.path() / from, folder.path() / to);
    };
    newDocument()->save(path);
    auto session = DocumentSession::open(path, services());
    Folder renamed = session->store().folders()[0];
    renamed.name = "Earnings";
    session->store().updateFolder(renamed);

    // The document swapped for another program's folder as the save swaps it out; then, as the
    // save swaps that folder back, the new copy moved away and the document brought back.
    test::Adversary adversary;
    adversary.script = {{SaveStep::exchange,
                         [&] {
                             move("Budget.tallyfern", "Moved.tallyfern");
                             fs::create_directory(path);
                             test::writeFile(path / "theirs.txt", "another program's");
                         }},
                        {SaveStep::putBack, [&] {
                             move("Budget.tallyfern", "Elsewhere.tallyfern");
                             move("Moved.tallyfern", "Budget.tallyfern");
                         }}};
    fs::path aside;
    try {
        session->saveInPlace(&adversary);
        ADD_FAILURE() << "saved";
    } catch (const PackageIOError& error) {
        EXPECT_EQ(error.kind(), PackageIOError::Kind::placeTaken);
        ASSERT_EQ(error.misplaced().size(), 1u);
        EXPECT_EQ(error.misplaced()[0].what, PackageIOError::Misplaced::What::document);
        aside = error.misplaced()[0].now;
    }
    ASSERT_TRUE(adversary.playedOut());
    EXPECT_TRUE(isWorkingName(aside)) << aside;
    EXPECT_EQ(session->fileURL(), path);
    EXPECT_TRUE(session->isEdited());
    EXPECT_EQ(snapshotOfFolder(path),
              (std::map<std::string, std::string>{{"theirs.txt", "another program's"}}));
    const auto unsaved = [&](const fs::path& at) {
        return DocumentSession::open(at, services(), DocumentSession::Access::readOnly)
                   ->store()
                   .folders()[0]
                   .name != "Earnings";
    };
    EXPECT_TRUE(unsaved(aside));

    // Its name taken still: the next save says the same and writes nothing.
    EXPECT_THROW(session->saveInPlace(), PackageIOError);
    EXPECT_TRUE(unsaved(aside));

    move("Budget.tallyfern", "Theirs.tallyfern");
    session->saveInPlace();
    EXPECT_EQ(session->fileURL(), path);
    EXPECT_FALSE(session->isEdited());
    EXPECT_FALSE(unsaved(path));
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_FALSE(OtherProcess(path).tookLock()); // still held by the session
}

TEST_F(DocumentSessionTest, ADocumentOpenInAnotherProcessIsOfferedOnlyReadOnlyUntilThatProcessEnds) {
    const fs::path path = folder.path() / "Shared.tallyfern";
    newDocument()->save(path);
    {
        auto mine = DocumentSession::open(path, services());
        // Held here: another process cannot take it, also after a save replaced the package.
        EXPECT_FALSE(OtherProcess(path).tookLock());
        mine->markChanged();
        mine->save(path);
        EXPECT_FALSE(OtherProcess(path).tookLock());
    }
    OtherProcess other(path);
    ASSERT_TRUE(other.tookLock());
    EXPECT_THROW((void)DocumentSession::open(path, services()), DocumentInUseError);
    auto readOnly = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    EXPECT_TRUE(readOnly->isReadOnly());
    // A read-only document is never saved in place, nor set to autosave.
    Folder folder0 = readOnly->store().folders()[0];
    folder0.name = "Mine";
    readOnly->store().updateFolder(folder0);
    EXPECT_FALSE(readOnly->isAutosavePending());
    EXPECT_THROW(readOnly->save(path), DocumentInUseError);
    // Nor can Save As write over it while the other process has it.
    auto elsewhere = newDocument();
    EXPECT_THROW(elsewhere->save(path), DocumentInUseError);

    other.end(); // the lock ends with its process
    EXPECT_EQ(DocumentSession::open(path, services())->store().folders()[0].name,
              newDocument()->store().folders()[0].name);
}

// A conflict copy open in a window (of another Tallyfern, which holds its lock, or of this one,
// even read-only) is that window's document: neither merged nor moved to the trash under it. A
// read-only window merges nothing, since it never saves what it merged.
TEST_F(DocumentSessionTest, ConflictCopiesHeldOpenAreNeitherMergedNorMoved) {
    const fs::path path = folder.path() / "Test.tallyfern";
    newDocument()->save(path);
    const fs::path copy = folder.path() / "Test (conflicted copy 2026-12-13).tallyfern";
    fs::copy(path, copy, fs::copy_options::recursive);
    {
        auto other = DocumentSession::open(copy, services());
        other->store().insertItem(
            Item::make(other->store().folders()[1].folderId, "Savings", ItemSubtype::savings));
        other->save(copy);
    }
    const auto copyFiles = snapshotOfFolder(copy);
    auto session = DocumentSession::open(path, services());
    auto untouched = [&] {
        EXPECT_TRUE(session->mergeConflictCopies().merged.empty());
        EXPECT_TRUE(session->store().items().empty());
        EXPECT_EQ(snapshotOfFolder(copy), copyFiles);
        EXPECT_TRUE(test::trashEntries(trashFolder).empty());
    };
    {
        SCOPED_TRACE("open in another process");
        OtherProcess holder(copy);
        ASSERT_TRUE(holder.tookLock());
        untouched();
    }
    {
        SCOPED_TRACE("open read-only in a window of this process");
        auto window = DocumentSession::open(copy, services(), DocumentSession::Access::readOnly);
        session->setOpenElsewhere([&](const fs::path& p) { return window->isAt(p); });
        untouched();
        session->setOpenElsewhere(nullptr);
    }
    {
        SCOPED_TRACE("the main document open read-only");
        auto readOnly = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
        EXPECT_TRUE(readOnly->mergeConflictCopies().merged.empty());
        EXPECT_EQ(snapshotOfFolder(copy), copyFiles);
    }
    // Nobody holds it any more: merged, and once saved in the trash under its own path.
    EXPECT_EQ(session->mergeConflictCopies().merged, std::vector<fs::path>{copy});
    EXPECT_EQ(session->store().items().size(), 1u);
    session->saveInPlace();
    const auto trashed = test::trashEntries(trashFolder);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].recordedPath, copy.string());
}

// The edits of a read-only window go to a copy in the recovery folder a few seconds after each
// edit, as an untitled document's do, so that a kill loses nothing; the document itself is not
// written.
TEST_F(DocumentSessionTest, AReadOnlyDocumentAutosavesItsEditsToARecoveryCopy) {
    const fs::path path = folder.path() / "Shared.tallyfern";
    newDocument()->save(path);
    const auto files = snapshotOfFolder(path);
    OtherProcess holder(path);
    ASSERT_TRUE(holder.tookLock());
    const fs::path recovery = folder.path() / "Recovery";
    fs::path copy;
    {
        auto readOnly = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
        readOnly->setRecoveryPath(RecoveryFolder::newCopyPath(recovery));
        copy = *readOnly->recoveryPath();
        readOnly->setAutosaveHandler([&] { readOnly->saveRecoveryCopy(); });
        Folder edited = readOnly->store().folders()[0];
        edited.name = "Looked at";
        readOnly->store().updateFolder(edited);
        EXPECT_TRUE(readOnly->isAutosavePending());
        timers.advance(DocumentSession::kAutosaveDelaySeconds);
        EXPECT_TRUE(fs::is_directory(copy));
        EXPECT_TRUE(readOnly->isEdited());
    } // ends as a killed process would: the copy stays
    EXPECT_EQ(snapshotOfFolder(path), files);
    ASSERT_EQ(RecoveryFolder::unclaimedCopies(recovery), std::vector<fs::path>{copy});
    auto recovered = DocumentSession::openRecovered(copy, services());
    EXPECT_EQ(recovered->store().folders()[0].name, "Looked at");
    EXPECT_TRUE(recovered->isEdited());
}

// From a read-only window, Save As under the document's own name is refused while the holder has
// it, and once it let go replaces it like any other document: the version on disk goes to the
// trash and the window's document lives there, no longer read-only.
TEST_F(DocumentSessionTest, ReadOnlySaveAsUnderItsOwnNameReplacesItOnceTheHolderLetGo) {
    const fs::path path = folder.path() / "Shared.tallyfern";
    newDocument()->save(path);
    const auto files = snapshotOfFolder(path);
    OtherProcess holder(path);
    ASSERT_TRUE(holder.tookLock());
    auto readOnly = DocumentSession::open(path, services(), DocumentSession::Access::readOnly);
    Folder edited = readOnly->store().folders()[0];
    edited.name = "Mine";
    readOnly->store().updateFolder(edited);
    EXPECT_THROW(readOnly->save(path), DocumentInUseError);
    EXPECT_EQ(snapshotOfFolder(path), files);

    holder.end();
    readOnly->save(path, entryAt(path));
    EXPECT_FALSE(readOnly->isReadOnly());
    EXPECT_FALSE(readOnly->isEdited());
    EXPECT_EQ(readOnly->fileURL(), path);
    EXPECT_EQ(DocumentSession::open(path, services(), DocumentSession::Access::readOnly)
                  ->store()
                  .folders()[0]
                  .name,
              "Mine");
    const auto trashed = test::trashEntries(trashFolder);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].recordedPath, path.string());
    EXPECT_EQ(snapshotOfFolder(trashed[0].file), files);
    // It holds its package now: another process cannot take it.
    EXPECT_FALSE(OtherProcess(path).tookLock());
}

TEST_F(DocumentSessionTest, ASaveFollowsTheDocumentWhereverItWasMovedWithinItsDisk) {
    struct Case {
        const char* name;
        const char* movedTo; // relative to the test folder
    };
    const Case cases[] = {
        {"renamed in its folder", "Renamed.tallyfern"},
        {"moved to another folder", "elsewhere/Budget.tallyfern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / "Budget.tallyfern";
        newDocument()->save(path);
        auto session = DocumentSession::open(path, services());
        const fs::path moved = folder.path() / c.movedTo;
        fs::create_directories(moved.parent_path());
        fs::rename(path, moved);

        Folder edited = session->store().folders()[0];
        edited.name = "Moved";
        session->store().updateFolder(edited);
        session->saveInPlace();
        EXPECT_FALSE(fs::exists(path)) << "written at the old path";
        EXPECT_EQ(session->fileURL(), moved);
        EXPECT_EQ(DocumentSession::open(moved, services(), DocumentSession::Access::readOnly)
                      ->store()
                      .folders()[0]
                      .name,
                  "Moved");
        session.reset();
        fs::remove_all(moved);
    }
}

TEST_F(DocumentSessionTest, ADocumentThatIsGoneIsNeverSavedAtItsOldPath) {
    const fs::path path = folder.path() / "Budget.tallyfern";
    newDocument()->save(path);
    auto session = DocumentSession::open(path, services());
    // Replaced by another folder under the same name, then the original removed.
    fs::rename(path, folder.path() / "Aside.tallyfern");
    fs::create_directories(path);
    test::writeFile(path / "note.txt", "someone else's");
    fs::remove_all(folder.path() / "Aside.tallyfern");

    session->markChanged();
    EXPECT_THROW(session->saveInPlace(), DocumentLostError);
    EXPECT_EQ(snapshotOfFolder(path), (std::map<std::string, std::string>{{"note.txt", "someone else's"}}));
    EXPECT_TRUE(session->isEdited());
    // Save As still works, and the document lives there afterwards.
    const fs::path rescued = folder.path() / "Rescued.tallyfern";
    session->save(rescued);
    EXPECT_EQ(session->fileURL(), rescued);
    EXPECT_FALSE(session->isEdited());
}

} // namespace
} // namespace tallyfern

namespace tallyfern {
namespace {

TEST_F(DocumentSessionTest, AnUntitledDocumentAutosavesToItsRecoveryCopyWhichIsOfferedOnceNobodyHoldsIt) {
    const fs::path recovery = folder.path() / "Recovery";
    fs::path copy;
    {
        auto session = newDocument();
        session->setRecoveryPath(RecoveryFolder::newCopyPath(recovery));
        copy = *session->recoveryPath();
        int autosaves = 0;
        session->setAutosaveHandler([&] {
            ++autosaves;
            session->saveRecoveryCopy();
        });
        session->store().insertItem(
            Item::make(session->store().folders()[1].folderId, "Checking", ItemSubtype::checking));
        timers.advance(DocumentSession::kAutosaveDelaySeconds);
        EXPECT_EQ(autosaves, 1);
        EXPECT_TRUE(fs::is_directory(copy));
        EXPECT_TRUE(session->isEdited());
        EXPECT_FALSE(session->fileURL());
        EXPECT_EQ(fs::status(recovery).permissions() & fs::perms::all, fs::perms::owner_all);
        // Held while its document is open: not offered to another launch.
        EXPECT_TRUE(RecoveryFolder::unclaimedCopies(recovery).empty());
    } // ends as a killed process would: the copy stays
    // A save's leftovers and other names are never taken for copies.
    fs::create_directories(recovery / ".Untitled x.tallyfern.saving");
    fs::create_directories(recovery / "Notes");
    ASSERT_EQ(RecoveryFolder::unclaimedCopies(recovery), std::vector<fs::path>{copy});

    auto recovered = DocumentSession::openRecovered(copy, services());
    EXPECT_TRUE(recovered->isEdited());
    EXPECT_FALSE(recovered->fileURL());
    EXPECT_EQ(recovered->displayName(), "Untitled");
    ASSERT_EQ(recovered->store().items().size(), 1u);
    EXPECT_EQ(recovered->store().items()[0].name, "Checking");
    EXPECT_TRUE(RecoveryFolder::unclaimedCopies(recovery).empty());

    // Saved somewhere: the copy has served its purpose.
    recovered->save(folder.path() / "Budget.tallyfern");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(recovered->recoveryPath());
}

} // namespace
} // namespace tallyfern
