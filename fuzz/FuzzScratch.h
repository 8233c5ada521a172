#pragma once

// A scratch folder of the fuzzing process, on a memory file system where there is one, emptied
// before each input and removed when the process ends.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tallyfern::fuzzing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const bool useMemory = std::filesystem::is_directory(memory, error) &&
                               ::access(memory.c_str(), W_OK | X_OK) == 0;
        std::string pattern =
            ((useMemory ? memory : std::filesystem::temp_directory_path()) / "tallyfern-fuzz-XXXXXX")
                .string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, emptied.
    const std::filesystem::path& fresh() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
        return m_path;
    }

private:
    std::filesystem::path m_path;
};

inline ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

} // namespace tallyfern::fuzzing
