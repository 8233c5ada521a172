#pragma once

// The statement files a user gathers before a review reads them, in the order they were added.
// Staging never opens a file: the analysis finds out what it holds. A file is staged once: a path
// already staged (or given twice in one batch) is passed over, compared by its absolute, lexically
// normal form, so "a/./b.csv" and "a/b.csv" are one file. A path without a file name (blank, or a
// folder path ending in a separator) is refused, since nothing could be read from it.
//
// A plain value, main thread only.

#include "Model/Taxes/Uuid.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tallyfern {

struct StagedFile {
    Uuid id; // fresh when staged; what removal matches
    std::filesystem::path path;

    // The last path component, as the list shows it.
    [[nodiscard]] std::string displayName() const;
};

// What one batch did to the list.
struct StagingOutcome {
    int added = 0;
    int alreadyStaged = 0;
    int withoutName = 0;

    // A sentence for the files left out without a name; empty when there were none.
    [[nodiscard]] std::string refusalText() const;
};

class StatementStaging {
public:
    // Appends the new paths of the batch, in batch order.
    StagingOutcome addFiles(const std::vector<std::filesystem::path>& batch);
    // Takes out the entry with this id; false when none has it.
    bool remove(const Uuid& id);

    [[nodiscard]] const std::vector<StagedFile>& files() const { return m_files; }
    [[nodiscard]] bool empty() const { return m_files.empty(); }
    [[nodiscard]] std::vector<std::filesystem::path> paths() const;

    // The text two paths are compared by.
    [[nodiscard]] static std::string identityOf(const std::filesystem::path& path);
    [[nodiscard]] static bool hasFileName(const std::filesystem::path& path);

private:
    std::vector<StagedFile> m_files;
};

} // namespace tallyfern
