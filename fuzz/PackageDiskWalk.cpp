// Lays arbitrary entries out as a document package in a real folder (files, folders, symbolic
// links and pipes at awkward names), reads it, saves what was read over it (sometimes failing
// the save at a chosen step) and reads again. A read ends in a tree or a PackageIOError; a save
// that succeeds reads back as the tree it wrote, and one that fails leaves the old or the new
// document whole.
//
// Input: a byte choosing the failing step (0: none), a count byte, then per entry a kind byte, a
// path byte, a length byte and the contents.

#include "FuzzScratch.h"
#include "Model/Store/PackageDisk.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace tallyfern;
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 14> kPaths{
    "scenario.plist",     "shares/item-1.plist",  "snapshots/2024.plist", "snapshots/+2024.plist",
    "shares",             "snapshots",            "a b/é.txt",            ".hidden",
    "deep/er/still/file", "scenario.plist/inner", "x.saving",             "snapshots/2024.plist.unreadable",
    "empty",              "deep/er",
};

struct Input {
    std::string_view bytes;
    std::uint8_t byte() {
        if (bytes.empty()) {
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        return value;
    }
};

class FailAt final : public SaveHook {
public:
    explicit FailAt(int step) : m_step(step) {}
    int beforeStep(SaveStep, const fs::path&) override { return ++m_seen == m_step ? EIO : 0; }

private:
    int m_step;
    int m_seen = 0;
};

// Whether every folder from the document down to `path`'s parent is a real folder: laying an
// entry out through a link the input made earlier would write outside the scratch folder.
bool insideDocument(const fs::path& document, const fs::path& path) {
    fs::path folder = document;
    for (const auto& part : path.parent_path().lexically_relative(document)) {
        if (part == ".") {
            break;
        }
        folder /= part;
        std::error_code error;
        const auto status = fs::symlink_status(folder, error);
        if (status.type() == fs::file_type::not_found) {
            fs::create_directory(folder, error);
        } else if (status.type() != fs::file_type::directory) {
            return false;
        }
        if (error) {
            return false;
        }
    }
    return true;
}

// Writes a regular file without following a link or opening a pipe, either of which the input
// may have put at the path: opening a pipe for writing would wait for a reader for ever.
void writeFile(const fs::path& path, std::string_view contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK |
                                            O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        (void)!::write(fd, contents.data(), contents.size());
    }
    ::close(fd);
}

void layOut(const fs::path& document, Input input) {
    fs::create_directories(document);
    const int count = input.byte() % 12;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t kind = input.byte();
        const fs::path path = document / kPaths[input.byte() % kPaths.size()];
        const std::size_t length = std::min<std::size_t>(input.byte(), input.bytes.size());
        const std::string contents(input.bytes.substr(0, length));
        input.bytes.remove_prefix(length);
        if (!insideDocument(document, path)) {
            continue;
        }
        std::error_code ignored;
        switch (kind % 5) {
        case 0:
        case 1:
            writeFile(path, contents);
            break;
        case 2:
            fs::create_directory(path, ignored);
            break;
        case 3:
            fs::create_symlink(contents.empty() ? "/" : "../" + contents.substr(0, 8), path, ignored);
            break;
        default:
            (void)::mkfifo(path.c_str(), 0600);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input{{reinterpret_cast<const char*>(data), size}};
    const int failStep = input.byte() % 24;
    const fs::path document = fuzzing::scratch().fresh() / "Doc.tallyfern";
    layOut(document, input);

    std::shared_ptr<FileNode> tree;
    try {
        (void)readPackage(document, {.maxFileBytes = 200, .maxOtherFileBytes = 100,
                                     .maxTotalBytes = 1000, .maxEntries = 20, .maxDepth = 3});
    } catch (const PackageIOError&) {
    }
    try {
        tree = readPackage(document);
    } catch (const PackageIOError&) {
        return 0;
    }
    auto edited = FileNode::makeDirectory();
    for (const auto& [name, node] : tree->children()) {
        edited->setChild(name, node);
    }
    edited->setChild("scenario.plist", FileNode::makeFile(std::string(input.bytes)));
    FailAt hook(failStep);
    try {
        writePackage(*edited, document, failStep == 0 ? nullptr : &hook);
    } catch (const PackageIOError&) {
        // A step that fails after the swap (syncing the parent folder) leaves the new document.
        const auto after = readPackage(document);
        if (!after->sameContents(*tree) && !after->sameContents(*edited)) {
            std::abort(); // a failed save left neither the old nor the new document
        }
        return 0;
    }
    if (!readPackage(document)->sameContents(*edited)) {
        std::abort(); // the save did not write what it was given
    }
    return 0;
}
