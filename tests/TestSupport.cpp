/*
 * Gives the tests file access, temporary directories, a Python runner and a way to compare binary
 * files whose objects are stored in different orders. Python runs build on the rest: a TempDir
 * holds the input and output files, and the output is read back before the directory is removed.
 * File errors throw, while a failed Python run gives an empty optional.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tallyfern::test {

std::filesystem::path fixturesDir() {
    return TALLYFERN_FIXTURES_DIR;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

TempDir::TempDir() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    // Prefers the memory-backed directory when it can be written and entered. The error_code
    // overload turns a failed check into false instead of an exception.
    const bool useMemory =
        std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK | X_OK) == 0;
    std::string pattern =
        ((useMemory ? memory : std::filesystem::temp_directory_path()) / "tallyfern-test-XXXXXX")
            .string();
    // The call replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Removal errors are dropped, because an exception leaving a destructor would end the program.
    std::filesystem::remove_all(m_path, ignored);
}

bool havePython() {
    // The static runs the probe once per process and keeps the answer.
    static const bool available = runPython("print('ok')").value_or("") == "ok\n";
    return available;
}

std::optional<std::string> runPython(const std::string& script,
                                     const std::vector<std::string>& args, std::string_view input) {
    // Files instead of pipes mean that neither process can block on a full pipe, however large the
    // input or output.
    TempDir dir;
    const auto inputPath = dir.path() / "stdin";
    const auto outputPath = dir.path() / "stdout";
    writeFile(inputPath, input);

    const pid_t pid = fork();
    if (pid < 0) {
        return std::nullopt;
    }
    if (pid == 0) {
        if (!freopen(inputPath.c_str(), "rb", stdin) ||
            !freopen(outputPath.c_str(), "wb", stdout)) {
            // Leaves without running destructors, so the child does not delete the directory that
            // the parent still needs.
            _exit(127);
        }
        std::vector<char*> argv;
        std::string python = "python3", dashC = "-c";
        std::string body = script;
        argv.push_back(python.data());
        argv.push_back(dashC.data());
        argv.push_back(body.data());
        // The copies give execvp the writable pointers it takes, and they must all exist before
        // any pointer is stored, or growth could move them.
        std::vector<std::string> copies(args);
        for (auto& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return readFile(outputPath);
}

std::string objectsInIdOrder(std::string_view file) {
    const auto bigEndian = [&](std::size_t at, std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // The cast keeps bytes above 127 from being sign-extended; bytes 1 and 2 give 258.
            value = (value << 8) | static_cast<unsigned char>(file.at(at + i));
        }
        return value;
    };
    // The last 32 bytes describe the layout: the widths, the object count and where the offset
    // table starts.
    const std::size_t trailer = file.size() - 32;
    const std::size_t offsetWidth = bigEndian(trailer + 6, 1);
    const std::size_t refWidth = bigEndian(trailer + 7, 1);
    const std::uint64_t count = bigEndian(trailer + 8, 8);
    const std::uint64_t table = bigEndian(trailer + 24, 8);
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t id = 0; id < count; ++id) {
        offsets.push_back(bigEndian(table + id * offsetWidth, offsetWidth));
    }
    // An object runs to the next one in the file, the last to the table.
    std::vector<std::uint64_t> starts = offsets;
    std::sort(starts.begin(), starts.end());
    starts.push_back(table);
    std::string form = std::to_string(refWidth) + ":";
    for (const std::uint64_t offset : offsets) {
        // Finds the nearest start after this object. With offsets 20 and 8 and the table at 30, id
        // 0 gets 30 - 20 = 10 bytes and id 1 gets 20 - 8 = 12, whatever their order in the file.
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        form += std::to_string(*next - offset) + "|";
        form.append(file.substr(offset, *next - offset));
    }
    return form;
}

} // namespace tallyfern::test
