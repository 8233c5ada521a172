/*
 * Reads, edits and writes a package's snapshots, kept as a compressed property list per year in
 * one folder. A read lists a year's files under m_lock and decodes the listed nodes; one decoded
 * year can stay in m_remembered for later reads. Captures and imports take three steps:
 * yearChange() captures the files, makeYearFile() builds the new file without touching the tree,
 * and an install method puts it in if the year's files are still the captured ones. Methods
 * holding m_lock call others that take it again, so it must be recursive. m_rememberedLock is
 * taken after m_lock, not before it.
 */
#include "Model/Store/DocumentPackage.h"

#include "Platform/Coding/PropertyList.h"
#include "Platform/Lzfse.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tallyfern {

namespace {

constexpr std::string_view kPlistSuffix = ".plist";

// The year a snapshot file's name stands for: an optional sign and decimal digits before
// ".plist", within the signed 64-bit range.
std::optional<std::int64_t> yearFromFileName(std::string_view name) {
    if (!name.ends_with(kPlistSuffix)) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(0, name.size() - kPlistSuffix.size());
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMax + 1) {
            return std::nullopt;
        }
        // The lowest 64-bit year has a magnitude one above the highest, 9223372036854775808
        // against 9223372036854775807. Negating it after the cast would overflow, so the minimum
        // is returned directly.
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

std::string canonicalYearFileName(std::int64_t year) {
    return std::to_string(year) + std::string(kPlistSuffix);
}

// The file's bytes go as soon as they are decompressed: a year file read from disk is its only
// holder, and the peak of a read is while the property list is decoded.
SnapshotArchive decodeSnapshotFile(std::shared_ptr<const std::string> bytes) {
    std::string plist = lzfse::decompress(*bytes, DocumentPackage::kMaxSnapshotFileBytes);
    bytes.reset();
    return SnapshotArchive::readPropertyList(plist);
}

// Stable, so snapshots of the same day keep the order they had, with those from the canonical file
// ahead of those from other files of the year.
void sortByDay(std::vector<Snapshot>& snapshots) {
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.day < b.day; });
}

} // namespace

std::string UnwrittenYear::description() const {
    return "The snapshots of " + std::to_string(year) + " could not be written: " + reason;
}

// One file of a year; no node when the name belongs to a folder. The node is held rather than
// its bytes: a file kept on disk is read only when decoded, outside the tree's lock.
struct DocumentPackage::YearFile {
    std::string name;
    std::shared_ptr<const FileNode> node;
};

// What a year's files hold: the snapshots of the readable ones in file order, and which files
// could and could not be read.
struct DocumentPackage::YearContents {
    std::vector<Snapshot> snapshots;
    std::vector<std::string> readable;
    std::vector<UnreadableYearFile> unreadable;
    [[nodiscard]] bool anyReadable() const { return !readable.empty(); }
};

// A decoded year together with the nodes it came from. It is published as a pointer to const and
// replaced as a whole, so a reader can go on using its copy of the pointer after m_rememberedLock
// is released.
struct DocumentPackage::RememberedYear {
    std::int64_t year = 0;
    std::vector<YearFile> files;
    YearContents contents;

    // Matches by the identity of the byte holders, in order, without reading a file: equal bytes
    // in separate storage do not match, and neither does a null node. A replaced file therefore
    // makes the remembered year miss instead of giving old snapshots.
    [[nodiscard]] bool holds(const std::vector<YearFile>& others) const {
        return std::equal(files.begin(), files.end(), others.begin(), others.end(),
                          [](const YearFile& a, const YearFile& b) {
                              return a.name == b.name && a.node && b.node &&
                                     a.node->sharesBytesWith(*b.node);
                          });
    }
};

// One year is kept at a time and the latest wins: with 2024 remembered, reading 2022 changes
// nothing, while 2024 or 2025 replaces it. A walk back over older years thus does not push out the
// newest one.
void DocumentPackage::rememberYear(std::int64_t year, const std::vector<YearFile>& files,
                                   YearContents contents) const {
    std::lock_guard lock(m_rememberedLock);
    if (m_remembered && m_remembered->year > year) {
        return;
    }
    m_remembered =
        std::make_shared<const RememberedYear>(RememberedYear{year, files, std::move(contents)});
}

void DocumentPackage::rememberWrittenYear(std::int64_t year, std::shared_ptr<FileNode> file,
                                          std::vector<Snapshot> snapshots) const {
    const std::string name = canonicalYearFileName(year);
    YearContents written;
    written.snapshots = std::move(snapshots);
    written.readable = {name};
    rememberYear(year, {YearFile{name, std::move(file)}}, std::move(written));
}

// Empty when there is no snapshots folder or no matching name. The result holds the nodes
// themselves, so it can be decoded after m_lock is released even if the tree has changed
// meanwhile.
std::vector<DocumentPackage::YearFile> DocumentPackage::yearFiles(std::int64_t year) const {
    std::lock_guard lock(m_lock);
    std::vector<YearFile> files;
    const auto snapshotsFolder = folder(kSnapshotsFolderName);
    if (!snapshotsFolder) {
        return files;
    }
    const std::string canonical = canonicalYearFileName(year);
    for (const auto& [name, node] : snapshotsFolder->children()) {
        if (yearFromFileName(name) != year) {
            continue;
        }
        YearFile file{name, node->isRegularFile() ? node : nullptr};
        // The canonical file goes first, so its snapshots come first in readYear(). That decides
        // ties: snapshotAsOf() keeps the first snapshot it meets for a day, which is the one from
        // "2024.plist" rather than from "+2024.plist".
        if (name == canonical) {
            files.insert(files.begin(), std::move(file));
        } else {
            files.push_back(std::move(file));
        }
    }
    return files;
}

std::shared_ptr<const DocumentPackage::RememberedYear>
DocumentPackage::rememberedYear(const std::vector<YearFile>& files) const {
    std::shared_ptr<const RememberedYear> remembered;
    {
        std::lock_guard lock(m_rememberedLock);
        remembered = m_remembered;
    }
    if (remembered && !files.empty() && remembered->holds(files)) {
        return remembered;
    }
    return nullptr;
}

// Each file is tried on its own, so a damaged one does not hide the snapshots of the others. With
// one good and one damaged file, the result holds the first one's snapshots and names the second
// with its reason.
DocumentPackage::YearContents DocumentPackage::readYear(const std::vector<YearFile>& files,
                                                        Remember remember) const {
    if (const auto remembered = rememberedYear(files)) {
        return remembered->contents;
    }
    YearContents contents;
    for (const YearFile& file : files) {
        if (!file.node) {
            contents.unreadable.push_back(
                {file.name, "A folder stands where a snapshot file belongs."});
            continue;
        }
        try {
            m_yearFilesDecoded.fetch_add(1, std::memory_order_relaxed);
            SnapshotArchive archive = decodeSnapshotFile(file.node->contents());
            contents.snapshots.insert(contents.snapshots.end(),
                                      std::make_move_iterator(archive.snapshots.begin()),
                                      std::make_move_iterator(archive.snapshots.end()));
            contents.readable.push_back(file.name);
        } catch (const std::exception& error) {
            contents.unreadable.push_back({file.name, error.what()});
        }
    }
    // A year with an unreadable file is not remembered, so the next read tries that file again and
    // reports it again. The first name is enough to tell the year, because yearFiles() lists the
    // names of a single year.
    if (const auto year = files.empty() ? std::nullopt : yearFromFileName(files.front().name);
        year && contents.unreadable.empty() && remember == Remember::yes) {
        rememberYear(*year, files, contents);
    }
    return contents;
}

// Returns the reason on failure and nullopt on success. Encoding comes before any change to the
// tree. `snapshots` becomes the whole content of the year; from `existing` just the file lists are
// used, to clear away what the new file takes over.
std::optional<std::string> DocumentPackage::writeYear(std::int64_t year,
                                                      std::vector<Snapshot> snapshots,
                                                      const YearContents& existing) {
    SnapshotArchive archive{std::move(snapshots)};
    std::string bytes;
    try {
        bytes = lzfse::compress(plist::encode(archive));
    } catch (const std::exception& error) {
        return error.what(); // the year's files stay as they are
    }
    auto node = FileNode::makeFile(std::move(bytes));
    std::lock_guard lock(m_lock);
    rememberWrittenYear(year, node, std::move(archive.snapshots));
    putYearFile(year, std::move(node), existing.readable, existing.unreadable);
    return std::nullopt;
}

void DocumentPackage::putYearFile(std::int64_t year, std::shared_ptr<FileNode> file,
                                  const std::vector<std::string>& readable,
                                  const std::vector<UnreadableYearFile>& unreadable) {
    std::lock_guard lock(m_lock);
    FileNode& snapshotsFolder = makeFolder(kSnapshotsFolderName);
    const std::string canonical = canonicalYearFileName(year);
    // Unreadable files are set aside first, because one of them may have the canonical name that
    // setChild() takes below, and its entry would then be replaced.
    for (const UnreadableYearFile& unread : unreadable) {
        setAside(snapshotsFolder, kSnapshotsFolderName, unread.name, unread.reason);
    }
    for (const std::string& name : readable) {
        if (name != canonical) {
            snapshotsFolder.removeChild(name); // its snapshots are in the new file
        }
    }
    snapshotsFolder.setChild(canonical, std::move(file));
}

std::vector<std::int64_t> DocumentPackage::snapshotYears() const {
    std::lock_guard lock(m_lock);
    std::set<std::int64_t> years;
    if (const auto snapshotsFolder = folder(kSnapshotsFolderName)) {
        for (const auto& entry : snapshotsFolder->children()) {
            if (const auto year = yearFromFileName(entry.first)) {
                years.insert(*year);
            }
        }
    }
    return {years.begin(), years.end()};
}

// An absent archive means that no file of the year could be read, be it missing or damaged; a
// readable file without snapshots still gives an archive, an empty one. `unreadable` tells missing
// from damaged.
SnapshotYearRead DocumentPackage::readSnapshotYear(std::int64_t year) const {
    YearContents contents = readYear(yearFiles(year)); // decoded outside the lock
    SnapshotYearRead read;
    if (contents.anyReadable()) {
        read.archive = SnapshotArchive{std::move(contents.snapshots)};
    }
    read.unreadable = std::move(contents.unreadable);
    return read;
}

std::optional<SnapshotArchive> DocumentPackage::snapshotArchive(std::int64_t year) const {
    return readSnapshotYear(year).archive;
}

std::vector<Snapshot> DocumentPackage::snapshots(std::int64_t year) const {
    auto archive = snapshotArchive(year);
    return archive ? std::move(archive->snapshots) : std::vector<Snapshot>{};
}

bool SnapshotYearDays::contains(const Day& day) const {
    return std::any_of(days.begin(), days.end(),
                       [&](const SnapshotArchive::StoredDay& stored) { return stored.day == day; });
}

// Asks for the stored days alone and does not put the year in m_remembered. The nodes are kept in
// m_files so that isCurrent() can tell later whether the answer still holds.
SnapshotYearDays DocumentPackage::readSnapshotYearDays(std::int64_t year) const {
    const std::vector<YearFile> files = yearFiles(year);
    SnapshotYearDays read;
    read.m_year = year;
    for (const YearFile& file : files) {
        read.m_files.emplace_back(file.name, file.node);
    }
    // A remembered year has no unreadable files, since both methods that store one require or
    // build a complete year, so `unreadable` stays empty here.
    if (const auto remembered = rememberedYear(files)) {
        for (const Snapshot& snapshot : remembered->contents.snapshots) {
            read.days.push_back({snapshot.day, snapshot.imported});
        }
        return read;
    }
    for (const YearFile& file : files) {
        if (!file.node) {
            read.unreadable.push_back(
                {file.name, "A folder stands where a snapshot file belongs."});
            continue;
        }
        try {
            const std::string plist =
                lzfse::decompress(*file.node->contents(), kMaxSnapshotFileBytes);
            const auto days = SnapshotArchive::readStoredDays(plist);
            read.days.insert(read.days.end(), days.begin(), days.end());
        } catch (const std::exception& error) {
            read.unreadable.push_back({file.name, error.what()});
        }
    }
    return read;
}

namespace {

using NamedNodes = std::vector<std::pair<std::string, std::shared_ptr<const FileNode>>>;

// Whether the year's files are the same entries holding the same bytes as `taken`.
template <class Files> bool sameYearFiles(const Files& files, const NamedNodes& taken) {
    return std::equal(files.begin(), files.end(), taken.begin(), taken.end(),
                      [](const auto& file, const auto& read) {
                          const auto& [name, node] = read;
                          // Two null nodes count as equal, so a folder that stood in a file's
                          // place and still does is no change; null against a file is one.
                          // RememberedYear::holds() is stricter and refuses null nodes.
                          return file.name == name &&
                                 (file.node && node ? file.node->sharesBytesWith(*node)
                                                    : file.node == node);
                      });
}

} // namespace

bool DocumentPackage::isCurrent(const SnapshotYearDays& days) const {
    return sameYearFiles(yearFiles(days.m_year), days.m_files);
}

bool DocumentPackage::hasSnapshot(const Day& day) const {
    return readSnapshotYearDays(day.year()).contains(day);
}

// Searches from the newest year back. For 3 January 2024, with the first 2024 snapshot on 10
// January, that year gives nothing and the search goes on to 2023. It stops at the first year with
// a match, so older years are not decoded.
std::optional<Snapshot> DocumentPackage::snapshotAsOf(const Day& day) const {
    auto years = snapshotYears();
    std::reverse(years.begin(), years.end());
    for (const std::int64_t year : years) {
        if (year > day.year()) {
            continue;
        }
        std::optional<Snapshot> latest;
        for (Snapshot& snapshot : snapshots(year)) {
            if (snapshot.day <= day && (!latest || snapshot.day > latest->day)) {
                latest = std::move(snapshot);
            }
        }
        if (latest) {
            return latest;
        }
    }
    return std::nullopt;
}

// Both ends are included. The test on the year spares decoding years outside the range, and a
// `first` after `last` gives an empty result.
std::vector<Snapshot> DocumentPackage::snapshotsIn(const Day& first, const Day& last) const {
    std::vector<Snapshot> found;
    for (const std::int64_t year : snapshotYears()) {
        if (year < first.year() || year > last.year()) {
            continue;
        }
        for (Snapshot& snapshot : snapshots(year)) {
            if (first <= snapshot.day && snapshot.day <= last) {
                found.push_back(std::move(snapshot));
            }
        }
    }
    sortByDay(found);
    return found;
}

std::vector<UnwrittenYear>
DocumentPackage::setImportedSnapshots(const std::vector<Snapshot>& snapshots) {
    // Held across both steps, so the years cannot change in between.
    std::lock_guard lock(m_lock);
    if (snapshots.empty()) {
        return {};
    }
    return installImportedSnapshots(prepareImportedSnapshots(snapshots)).value_or(
        std::vector<UnwrittenYear>{});
}

PreparedSnapshotImport
DocumentPackage::prepareImportedSnapshots(const std::vector<Snapshot>& snapshots,
                                          const std::function<void(std::size_t)>& prepared) const {
    std::map<std::int64_t, std::vector<const Snapshot*>> byYear;
    for (const Snapshot& snapshot : snapshots) {
        byYear[snapshot.day.year()].push_back(&snapshot);
    }
    PreparedSnapshotImport result;
    std::size_t done = 0;
    // One year at a time: what is kept of a year once it is made is its new file, so an import
    // holds one decoded year at most.
    for (const auto& entry : byYear) {
        const std::int64_t year = entry.first;
        const std::vector<const Snapshot*>& added = entry.second;
        PreparedSnapshotImport::Year& prepare = result.years.emplace_back();
        prepare.year = year;
        // The edit runs within makeYearFile() below, while `prepare` and `added` stand.
        const YearChange change = yearChange(year, [&prepare, &added](std::vector<Snapshot> list) {
            // Filled before the merge, so storedDays lists what the year held before the import.
            prepare.storedDays.reserve(list.size());
            for (const Snapshot& stored : list) {
                prepare.storedDays.push_back({stored.day, stored.imported});
            }
            // An import replaces a snapshot of the same day whether it was captured or imported,
            // unlike captureChange(). With days 3 and 7 stored, adding 7 and 5 gives 3, 5 and the
            // new 7. If two added snapshots share a day, the later one stays.
            for (const Snapshot* snapshot : added) {
                const auto sameDay = std::find_if(list.begin(), list.end(), [&](const Snapshot& s) {
                    return s.day == snapshot->day;
                });
                if (sameDay != list.end()) {
                    *sameDay = *snapshot;
                } else {
                    list.push_back(*snapshot);
                }
            }
            sortByDay(list);
            return list;
        });
        prepare.m_made = makeYearFile(change);
        prepare.unreadable = prepare.m_made.m_unreadable;
        // The callback gets a running total and is called for failed years too: two snapshots for
        // 2023 and three for 2024 report 2, then 5.
        done += added.size();
        if (prepared) {
            prepared(done);
        }
    }
    return result;
}

// Returns nullopt if the files of any year changed since they were captured, an empty list if
// every year went in, and otherwise the years whose files could not be made. Those keep their old
// files while the rest go in.
std::optional<std::vector<UnwrittenYear>>
DocumentPackage::installImportedSnapshots(const PreparedSnapshotImport& prepared) {
    std::lock_guard lock(m_lock);
    // All the years or none: an import is not left half in when a save changed one of them.
    for (const PreparedSnapshotImport::Year& year : prepared.years) {
        if (!sameYearFiles(yearFiles(year.year), year.m_made.m_files)) {
            return std::nullopt;
        }
    }
    std::vector<UnwrittenYear> unwritten;
    if (prepared.years.empty()) {
        return unwritten;
    }
    makeFolder(kSnapshotsFolderName);
    for (const PreparedSnapshotImport::Year& year : prepared.years) {
        const MadeYearFile& made = year.m_made;
        if (made.m_failure || !made.m_file) {
            unwritten.push_back({year.year, made.m_failure.value_or(std::string())});
            continue;
        }
        putYearFile(year.year, made.m_file, made.m_readable, made.m_unreadable);
    }
    return unwritten;
}

// Removes captured and imported snapshots of the day alike. m_lock is held from read to write, so
// the files need no comparison before the change. If no file of the year is readable, the tree is
// left as it is and the result is nullopt.
std::optional<UnwrittenYear> DocumentPackage::removeSnapshot(const Day& day) {
    std::lock_guard lock(m_lock);
    const YearContents existing = readYear(yearFiles(day.year()));
    if (!existing.anyReadable()) {
        return std::nullopt;
    }
    std::vector<Snapshot> remaining;
    std::copy_if(existing.snapshots.begin(), existing.snapshots.end(),
                 std::back_inserter(remaining),
                 [&](const Snapshot& snapshot) { return snapshot.day != day; });
    if (!remaining.empty()) {
        if (auto failure = writeYear(day.year(), std::move(remaining), existing)) {
            return UnwrittenYear{day.year(), std::move(*failure)};
        }
        return std::nullopt;
    }
    // No snapshot is left, so the year's files go without an empty one being written. The folder
    // cannot be null: a readable file was found in it under this same lock.
    const auto snapshotsFolder = folder(kSnapshotsFolderName);
    for (const UnreadableYearFile& file : existing.unreadable) {
        setAside(*snapshotsFolder, kSnapshotsFolderName, file.name, file.reason);
    }
    for (const std::string& name : existing.readable) {
        snapshotsFolder->removeChild(name);
    }
    return std::nullopt;
}

// The file lists of all years are taken under one lock, so they belong to one state of the
// package; decoding follows without it. Years with no readable file are left out.
std::map<std::int64_t, SnapshotArchive> DocumentPackage::allSnapshotArchives() const {
    std::map<std::int64_t, std::vector<YearFile>> files;
    {
        std::lock_guard lock(m_lock);
        for (const std::int64_t year : snapshotYears()) {
            files.emplace(year, yearFiles(year));
        }
    }
    std::map<std::int64_t, SnapshotArchive> archives;
    for (const auto& [year, yearFileList] : files) {
        YearContents contents = readYear(yearFileList);
        if (contents.anyReadable()) {
            archives.emplace(year, SnapshotArchive{std::move(contents.snapshots)});
        }
    }
    return archives;
}

// Each year in `archives` gets exactly the snapshots given, not a merge, and a year absent from
// the map keeps its files. A failed year is reported and the rest go on.
std::vector<UnwrittenYear>
DocumentPackage::replaceSnapshotArchives(const std::map<std::int64_t, SnapshotArchive>& archives) {
    std::lock_guard lock(m_lock);
    makeFolder(kSnapshotsFolderName);
    std::vector<UnwrittenYear> unwritten;
    for (const auto& [year, archive] : archives) {
        if (auto failure = writeYear(year, archive.snapshots, readYear(yearFiles(year)))) {
            unwritten.push_back({year, std::move(*failure)});
        }
    }
    return unwritten;
}

YearChange DocumentPackage::yearChange(std::int64_t year, YearChange::Edit edit) const {
    YearChange change;
    change.m_year = year;
    change.m_edit = std::move(edit);
    for (YearFile& file : yearFiles(year)) {
        change.m_files.emplace_back(std::move(file.name), std::move(file.node));
    }
    return change;
}

// The edit holds its own copy of the snapshot, because the change may be carried out after the
// caller's object is gone.
YearChange DocumentPackage::captureChange(const Snapshot& snapshot) const {
    return yearChange(snapshot.day.year(), [snapshot](std::vector<Snapshot> list) {
        // Only a capture gives way to a capture: an imported snapshot of the same day stays.
        const auto sameDay = std::find_if(list.begin(), list.end(), [&](const Snapshot& s) {
            return s.day == snapshot.day && !s.imported;
        });
        if (sameDay != list.end()) {
            *sameDay = snapshot;
        } else {
            list.push_back(snapshot);
        }
        return Snapshot::pruned(list, snapshot.day);
    });
}

// Neither takes m_lock nor changes the tree. Files that cannot be decoded are listed by readYear()
// and do not stop the work; an exception from the edit or the encoding ends up in m_failure, which
// the install methods check.
MadeYearFile DocumentPackage::makeYearFile(const YearChange& change) const {
    MadeYearFile made;
    made.m_year = change.m_year;
    made.m_files = change.m_files;
    std::vector<YearFile> files;
    for (const auto& [name, node] : change.m_files) {
        files.push_back({name, node});
    }
    // A year held decoded stays so with its new file; any other is let go once written, since
    // the whole year decoded costs far more than the document it belongs to.
    const bool wasRemembered = rememberedYear(files) != nullptr;
    YearContents existing = readYear(files, Remember::no);
    made.m_readable = std::move(existing.readable);
    made.m_unreadable = std::move(existing.unreadable);
    try {
        SnapshotArchive archive{change.m_edit(std::move(existing.snapshots))};
        const std::string plist = plist::encode(archive);
        made.m_file = FileNode::makeFile(lzfse::compress(plist));
        // The file can be remembered before it is installed: until then the tree holds other
        // nodes, so rememberedYear() finds no match.
        if (wasRemembered) {
            // The next read of the year, once this file is in, comes from memory.
            rememberWrittenYear(change.m_year, made.m_file, std::move(archive.snapshots));
        }
    } catch (const std::exception& error) {
        made.m_failure = error.what();
    }
    return made;
}

YearFileInstall DocumentPackage::installYearFile(const MadeYearFile& made) {
    std::lock_guard lock(m_lock);
    if (!sameYearFiles(yearFiles(made.m_year), made.m_files)) {
        return YearFileInstall::stale;
    }
    if (made.m_failure || !made.m_file) {
        return YearFileInstall::notWritten;
    }
    putYearFile(made.m_year, made.m_file, made.m_readable, made.m_unreadable);
    return YearFileInstall::installed;
}

DocumentError DocumentPackage::snapshotNotSaved(const Day& day, std::string reason) {
    return DocumentError(std::string(DocumentError::kPackageDomain), kSnapshotNotSavedCode,
                         "The snapshot of " + day.description() + " could not be saved.",
                         std::move(reason));
}

// Returns nullopt once the snapshot is in, otherwise a reason. The lock spans capture, encoding
// and install, so another thread going through these methods cannot change the year in between.
std::optional<std::string> DocumentPackage::addCapturedSnapshot(const Snapshot& snapshot) {
    std::lock_guard lock(m_lock);
    makeFolder(kSnapshotsFolderName);
    const MadeYearFile made = makeYearFile(captureChange(snapshot));
    if (installYearFile(made) == YearFileInstall::installed) {
        return std::nullopt;
    }
    return made.failure().value_or("The year's files changed while it was written.");
}

} // namespace tallyfern
