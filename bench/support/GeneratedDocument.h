#pragma once

// Large documents for the benchmarks, written once per shape into a temporary folder that goes
// with the program: items in eight folders (accounts, holdings, expenses, savings, cards), share
// files for the accounts and holdings, and weekly snapshots of every item for the given number of
// years up to a last day. The document is written in a child process, so that its memory does not
// count.

#include "Model/Scheduling/Day.h"
#include "Model/Store/Scenario.h"

#include <cstddef>
#include <filesystem>

namespace tallyfern::bench {

struct DocumentShape {
    int items = 500;
    int years = 10;
    // Folder records for the items' eight folders and a monthly payment on every account and
    // expense, as a document made in the application has.
    bool foldersAndPayments = false;
    // No snapshot after this day; the first one is in the first week of the earliest year.
    Day lastDay{2024, 12, 31};

    friend auto operator<=>(const DocumentShape&, const DocumentShape&) = default;
};

struct GeneratedDocument {
    std::filesystem::path path;
    std::size_t files = 0;
    std::size_t bytes = 0;
};

// The scenario alone, as the document holds it.
[[nodiscard]] Scenario generatedScenario(const DocumentShape& shape);
// The document of that shape on disk, made on first use.
[[nodiscard]] const GeneratedDocument& generatedDocument(const DocumentShape& shape);

// The peak resident memory of this process so far, and of a finished child.
[[nodiscard]] double peakMemoryMegabytes();
// The peak resident memory of this program alone, in megabytes (0 when the system does not tell).
// Unlike the figure above, it leaves out what the process that started it held: on Linux a
// program's ru_maxrss carries the peak of the image it replaced, which for a child forked or
// spawned from a large process is that process's size.
[[nodiscard]] double ownPeakMemoryMegabytes();

} // namespace tallyfern::bench
