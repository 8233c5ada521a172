#pragma once

// Helpers of the document-package tests.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tallyfern::test {

// A fresh folder for saves, on a memory file system where there is one: the tests save many
// times, and syncing a real disk would make them slow without testing anything more (a killed
// process loses no synced data on either).
class ScratchDir {
public:
    ScratchDir() {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code error;
        const bool useMemory = std::filesystem::is_directory(memory, error) &&
                               ::access(memory.c_str(), W_OK | X_OK) == 0;
        std::string pattern =
            ((useMemory ? memory : std::filesystem::temp_directory_path()) / "tallyfern-XXXXXX")
                .string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace tallyfern::test
