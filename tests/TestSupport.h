#pragma once

// Helpers shared by the test programs: fixture paths, temporary folders and the Python oracle.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::test {

std::filesystem::path fixturesDir();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view contents);

// A fresh empty folder, removed when the object goes. It is made on a memory file system where
// there is one: the store tests save many times, and syncing a real disk would make them slow
// without testing anything more (a killed process loses no synced data on either).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Whether a usable python3 is on the PATH; tests that need it call GTEST_SKIP() otherwise.
bool havePython();

// Runs `python3 -c script args...` with `input` on standard input and returns what it printed,
// or nothing when it could not run or exited non-zero.
std::optional<std::string> runPython(const std::string& script,
                                     const std::vector<std::string>& args = {},
                                     std::string_view input = {});

// A binary property list as its objects' bytes in the order of their ids, after its reference
// width: what the file says, whatever places in it its objects were given. Two files with equal
// forms hold the same objects under the same ids. The file must be well formed.
std::string objectsInIdOrder(std::string_view file);

} // namespace tallyfern::test
