// Saves while another program moves folders at the document's name: a Save As replaces only what
// the user agreed to replace, and whatever a save moves by mistake goes back, or the error says
// where it is. Nothing another program owns ends up hidden or in the trash without a word.

#include "Model/Store/PackageDisk.h"

#include "Platform/FileDescriptor.h"
#include "Platform/Trash.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "TrashTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

namespace tallyfern {
namespace {

namespace fs = std::filesystem;
using What = PackageIOError::Misplaced::What;

class SaveRaceTest : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return dir.path() / name; }
    // Empties the test folder, the trash included.
    void clear() const {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            fs::remove_all(entry.path());
        }
    }
    void move(const std::string& from, const std::string& to) const {
        fs::rename(at(from), at(to));
    }
    // Another program's folder, made at `name`.
    void putTheirs(const std::string& name) const {
        fs::create_directory(at(name));
        test::writeFile(at(name) / "theirs.txt", "another program's");
    }

    // What the folder at `path` holds whole: "old" and "new" (the document before and after the
    // save), "replaced" (the document a Save As replaces), "theirs" (another program's); "" for
    // anything else, a damaged one included.
    static std::string heldAt(const fs::path& path) {
        for (const char* which : {"old", "new", "replaced"}) {
            try {
                if (readPackage(path)->sameContents(*test::documentTree(which, 2))) {
                    return which;
                }
            } catch (const PackageIOError&) {
            }
        }
        std::error_code error;
        std::set<std::string> names;
        for (fs::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            names.insert(it->path().filename().string());
        }
        const bool theirs = !error && names == std::set<std::string>{"theirs.txt"} &&
                            test::readFile(path / "theirs.txt") == "another program's";
        return theirs ? "theirs" : "";
    }

    // Every entry of the test folder but the trash's, by name, with what it holds.
    std::map<std::string, std::string> beside() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "data") {
                found[name] = heldAt(entry.path());
            }
        }
        return found;
    }
    // What the trash holds, each entry's item with the path its info records.
    std::vector<std::pair<std::string, std::string>> trashed() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& entry : test::trashEntries(trashFolder)) {
            std::error_code error;
            found.emplace_back(fs::exists(entry.file, error) ? heldAt(entry.file) : "(no item)",
                               entry.recordedPath);
        }
        return found;
    }

    test::TempDir dir;
    fs::path document = at("Budget.tallyfern");
    fs::path trashFolder = at("data") / "Trash";
    Trash trash{Trash::Settings{at("data"), ::getuid()}};
};

// The user chose a place for a Save As, free or holding a document to replace; another program
// changes what is there before the save begins or while it runs. Only what the user agreed to
// replace goes to the trash: anything else stops the save with its reason and stays where it is,
// whole; a place found free is simply taken.
TEST_F(SaveRaceTest, ASaveAsReplacesOnlyWhatTheUserAgreedTo) {
    const auto takeThePlace = [this] { putTheirs("Budget.tallyfern"); };
    const auto swapTheDocument = [this] {
        move("Budget.tallyfern", "Moved.tallyfern");
        putTheirs("Budget.tallyfern");
    };
    const auto moveTheDocument = [this] { move("Budget.tallyfern", "Moved.tallyfern"); };
    struct Case {
        const char* name;
        bool documentThere; // a document to replace at the place as the user chooses it
        bool noExchange;
        std::vector<test::Adversary::Action> script; // kBeforeTheSave: before the save begins
        bool saved;
        std::map<std::string, std::string> afterwards;
        std::vector<std::string> inTrash;
    };
    constexpr auto kBeforeTheSave = static_cast<SaveStep>(-1); // no step of a save
    const Case cases[] = {
        {"a free place, taken before the save",
         false,
         false,
         {{kBeforeTheSave, takeThePlace}},
         false,
         {{"Budget.tallyfern", "theirs"}},
         {}},
        {"a free place, taken while the new copy is written",
         false,
         false,
         {{SaveStep::makeFolder, takeThePlace}},
         false,
         {{"Budget.tallyfern", "theirs"}},
         {}},
        {"a free place, taken as the new copy is done",
         false,
         false,
         {{SaveStep::renameIntoPlace, takeThePlace}},
         false,
         {{"Budget.tallyfern", "theirs"}},
         {}},
        {"the document swapped for another before the save",
         true,
         false,
         {{kBeforeTheSave, swapTheDocument}},
         false,
         {{"Budget.tallyfern", "theirs"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document swapped for another while the new copy is written",
         true,
         false,
         {{SaveStep::makeFolder, swapTheDocument}},
         false,
         {{"Budget.tallyfern", "theirs"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document swapped for another at the swap",
         true,
         false,
         {{SaveStep::exchange, swapTheDocument}},
         false,
         {{"Budget.tallyfern", "theirs"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document swapped for another as it goes to the trash, without a swap",
         true,
         true,
         {{SaveStep::exchange, [] {}}, {SaveStep::moveToTrash, swapTheDocument}},
         false,
         {{"Budget.tallyfern", "theirs"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document moved away before the save",
         true,
         false,
         {{kBeforeTheSave, moveTheDocument}},
         true,
         {{"Budget.tallyfern", "new"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document moved away at the swap",
         true,
         false,
         {{SaveStep::exchange, moveTheDocument}},
         true,
         {{"Budget.tallyfern", "new"}, {"Moved.tallyfern", "replaced"}},
         {}},
        {"the document left as it was",
         true,
         false,
         {},
         true,
         {{"Budget.tallyfern", "new"}},
         {"replaced"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        if (c.documentThere) {
            writePackage(*test::documentTree("replaced", 2), document);
        }
        const std::optional<EntryIdentity> chosen = entryAt(document);
        test::Adversary adversary;
        adversary.noExchange = c.noExchange;
        adversary.script = c.script;
        const bool beforeTheSave = !c.script.empty() && c.script[0].step == kBeforeTheSave;
        if (beforeTheSave) {
            adversary.script.erase(adversary.script.begin());
            c.script[0].act();
        }
        try {
            writePackageAs(*test::documentTree("new", 2), document, trash, Instant{}, chosen,
                           &adversary);
            EXPECT_TRUE(c.saved) << "saved over what the user did not agree to replace";
        } catch (const PackageIOError& error) {
            EXPECT_FALSE(c.saved) << error.what();
            EXPECT_EQ(error.kind(), PackageIOError::Kind::placeTaken);
            EXPECT_EQ(error.path(), document);
            EXPECT_TRUE(error.misplaced().empty());
            if (beforeTheSave) {
                EXPECT_TRUE(adversary.seen.empty()) << "refused only after writing";
            }
        }
        EXPECT_TRUE(adversary.playedOut());
        EXPECT_EQ(beside(), c.afterwards);
        std::vector<std::pair<std::string, std::string>> expectedTrash;
        for (const auto& which : c.inTrash) {
            expectedTrash.emplace_back(which, document.string());
        }
        EXPECT_EQ(trashed(), expectedTrash);
    }
}

// Another program moves folders at the document's name at the very steps that put back what a
// save moved by mistake. Whatever cannot be put back is named in the error with where it is, and
// is whole there; nothing else is left under a hidden name or in the trash.
TEST_F(SaveRaceTest, WhatASaveCannotPutBackIsNamedWithWhereItIs) {
    enum class Save { inPlace, inPlaceWithoutSwap, saveAs };
    // The document (or the one to replace) swapped for another program's folder just before the
    // save swaps it out; the new copy, swapped in instead, moved away; the document brought back.
    const test::Adversary::Action strangerAtTheSwap{SaveStep::exchange, [this] {
                                                        move("Budget.tallyfern", "Moved.tallyfern");
                                                        putTheirs("Budget.tallyfern");
                                                    }};
    const auto moveNewCopyAway = [this] { move("Budget.tallyfern", "Elsewhere.tallyfern"); };
    const auto bringBack = [this] { move("Moved.tallyfern", "Budget.tallyfern"); };
    struct Case {
        const char* name;
        Save save;
        std::vector<test::Adversary::Action> script;
        PackageIOError::Kind kind;
        std::vector<std::pair<What, std::string>> misplaced; // what, and what is there
        std::map<std::string, std::string> visible;
    };
    const Case cases[] = {
        {"between the check that the new copy is at the name and the swap back",
         Save::inPlace,
         {strangerAtTheSwap,
          {SaveStep::putBack,
           [=] {
               moveNewCopyAway();
               bringBack();
           }}},
         PackageIOError::Kind::notFound,
         {{What::document, "old"}},
         {{"Budget.tallyfern", "theirs"}, {"Elsewhere.tallyfern", "new"}}},
        {"the new copy moved away, then the name taken before the stranger's rename back",
         Save::inPlace,
         {strangerAtTheSwap, {SaveStep::putBack, moveNewCopyAway}, {SaveStep::putBack, bringBack}},
         PackageIOError::Kind::notFound,
         {{What::other, "theirs"}},
         {{"Budget.tallyfern", "old"}, {"Elsewhere.tallyfern", "new"}}},
        {"the new copy moved away and the name left free",
         Save::inPlace,
         {strangerAtTheSwap, {SaveStep::putBack, moveNewCopyAway}},
         PackageIOError::Kind::notFound,
         {},
         {{"Budget.tallyfern", "theirs"},
          {"Moved.tallyfern", "old"},
          {"Elsewhere.tallyfern", "new"}}},
        {"the name taken while the document is aside, without a swap",
         Save::inPlaceWithoutSwap,
         {{SaveStep::renameIntoPlace, [this] { putTheirs("Budget.tallyfern"); }}},
         PackageIOError::Kind::placeTaken,
         {{What::document, "old"}},
         {{"Budget.tallyfern", "theirs"}}},
        {"a Save As whose stranger cannot leave the trash",
         Save::saveAs,
         {strangerAtTheSwap, {SaveStep::putBack, moveNewCopyAway}, {SaveStep::putBack, bringBack}},
         PackageIOError::Kind::placeTaken,
         {{What::other, "theirs"}},
         {{"Budget.tallyfern", "replaced"}, {"Elsewhere.tallyfern", "new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const bool saveAs = c.save == Save::saveAs;
        writePackage(*test::documentTree(saveAs ? "replaced" : "old", 2), document);
        const FileDescriptor held(::open(document.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        test::Adversary adversary;
        adversary.noExchange = c.save == Save::inPlaceWithoutSwap;
        adversary.script = c.script;
        try {
            if (saveAs) {
                writePackageAs(*test::documentTree("new", 2), document, trash, Instant{},
                               entryAt(document), &adversary);
            } else {
                writePackage(*test::documentTree("new", 2), document, &adversary, nullptr,
                             held.get());
            }
            ADD_FAILURE() << "the save went through";
        } catch (const PackageIOError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            ASSERT_EQ(error.misplaced().size(), c.misplaced.size());
            for (std::size_t m = 0; m < c.misplaced.size(); ++m) {
                const auto& misplaced = error.misplaced()[m];
                EXPECT_EQ(misplaced.what, c.misplaced[m].first);
                EXPECT_EQ(heldAt(misplaced.now), c.misplaced[m].second) << misplaced.now;
                const fs::path folder = saveAs ? trashFolder / "files" : dir.path();
                EXPECT_EQ(misplaced.now.parent_path(), folder);
                EXPECT_EQ(isWorkingName(misplaced.now), !saveAs) << misplaced.now;
            }
            // Besides what the error names, everything is at a visible name.
            auto found = beside();
            for (const auto& misplaced : error.misplaced()) {
                if (misplaced.now.parent_path() == dir.path()) {
                    found.erase(misplaced.now.filename().string());
                }
            }
            EXPECT_EQ(found, c.visible);
            // In the trash only what the error names, its entry recording the place it came
            // from, so that a trash tool restores it there.
            std::vector<std::pair<std::string, std::string>> expectedTrash;
            if (saveAs) {
                expectedTrash = {{"theirs", document.string()}};
            }
            EXPECT_EQ(trashed(), expectedTrash);
        }
        EXPECT_TRUE(adversary.playedOut());
    }
}

// Another program renames folders at the document's name in a tight loop while the document is
// saved: the document away and back, a folder of its own in and out. Whatever the interleaving,
// after each save every folder is whole, at a visible name or named in the save's error; nothing
// else stays under a hidden name, and only the document a Save As replaces goes to the trash.
TEST_F(SaveRaceTest, ASaveRacingARenameLoopLeavesEveryFolderWholeAtAVisibleNameOrNamed) {
    enum class Save { inPlace, inPlaceWithoutSwap, saveAs, saveAsWithoutSwap };
    constexpr int kRounds = 12;
    constexpr int kRenamesPerRound = 20000;
    // The save lets the loop run a moment at the steps where its renames matter most.
    class Yielding final : public test::StepHook {
    public:
        int beforeStep(SaveStep step, const fs::path& path) override {
            if (step == SaveStep::exchange || step == SaveStep::renameAside ||
                step == SaveStep::renameIntoPlace || step == SaveStep::moveToTrash ||
                step == SaveStep::putBack) {
                for (int i = 0; i < 20; ++i) {
                    std::this_thread::yield();
                }
            }
            return StepHook::beforeStep(step, path);
        }
    };
    for (const Save save :
         {Save::inPlace, Save::inPlaceWithoutSwap, Save::saveAs, Save::saveAsWithoutSwap}) {
        const bool saveAs = save == Save::saveAs || save == Save::saveAsWithoutSwap;
        const std::string old = saveAs ? "replaced" : "old";
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("setting " + std::to_string(static_cast<int>(save)) + ", round " +
                         std::to_string(round));
            clear();
            writePackage(*test::documentTree(old, 2), document);
            putTheirs("Theirs.tallyfern");
            const FileDescriptor held(::open(document.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const std::optional<EntryIdentity> chosen = entryAt(document);

            // Ends by itself after a bounded number of renames, or once the save is done.
            std::atomic<bool> started{false};
            std::atomic<bool> stop{false};
            std::thread renamer([&] {
                const std::string names[] = {document.string(), at("Away.tallyfern").string(),
                                             at("Theirs.tallyfern").string()};
                const std::pair<int, int> moves[] = {{0, 1}, {2, 0}, {0, 2}, {1, 0}};
                for (int i = 0; i < kRenamesPerRound && !stop; ++i) {
                    const auto [from, to] = moves[i % 4];
                    (void)std::rename(names[from].c_str(), names[to].c_str());
                    started = true;
                }
                started = true;
            });
            while (!started) {
                std::this_thread::yield();
            }
            Yielding hook;
            hook.noExchange = save == Save::inPlaceWithoutSwap || save == Save::saveAsWithoutSwap;
            std::vector<PackageIOError::Misplaced> misplaced;
            bool saved = true;
            try {
                if (saveAs) {
                    writePackageAs(*test::documentTree("new", 2), document, trash, Instant{},
                                   chosen, &hook);
                } else {
                    writePackage(*test::documentTree("new", 2), document, &hook, nullptr,
                                 held.get());
                }
            } catch (const PackageIOError& error) {
                saved = false;
                misplaced = error.misplaced();
            }
            stop = true;
            renamer.join();

            // Where each folder is, by what it holds: at a visible name, named in the error, or in
            // the trash without being named.
            std::map<std::string, int> visible;
            std::map<std::string, int> named;
            std::map<std::string, int> trashedUnnamed;
            const auto isNamed = [&](const fs::path& path) {
                return std::any_of(misplaced.begin(), misplaced.end(),
                                   [&](const auto& m) { return m.now == path; });
            };
            for (const auto& m : misplaced) {
                EXPECT_EQ(m.what == What::other, heldAt(m.now) == "theirs") << m.now;
                ++named[heldAt(m.now)];
            }
            for (const auto& [name, held] : beside()) {
                if (!isNamed(at(name))) {
                    EXPECT_FALSE(name.starts_with(".")) << name << " holds " << held;
                    ++visible[held];
                }
            }
            for (const auto& entry : test::trashEntries(trashFolder)) {
                EXPECT_EQ(entry.recordedPath, document.string());
                if (!isNamed(entry.file)) {
                    ++trashedUnnamed[heldAt(entry.file)];
                }
            }
            EXPECT_EQ(visible[""], 0) << "a folder that is not whole";
            EXPECT_EQ(trashedUnnamed[""], 0) << "a trash entry without its item";
            EXPECT_EQ(visible["theirs"] + named["theirs"], 1);
            EXPECT_EQ(trashedUnnamed["theirs"], 0);
            if (saved) {
                EXPECT_EQ(visible["new"], 1);
                // In place the old version is removed; a replaced document is in the trash,
                // unless it left the place before the save took it.
                EXPECT_EQ(visible[old] + trashedUnnamed[old], saveAs ? 1 : 0);
            } else {
                EXPECT_LE(visible["new"], 1); // moved away by the loop before the save failed
                EXPECT_EQ(visible[old] + named[old], 1);
                EXPECT_EQ(trashedUnnamed[old], 0);
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
} // namespace tallyfern
