#pragma once

// Reading a statement file the user chose: the whole file as UTF-8 text, or a message that says
// why it cannot be read. Only regular files up to kMaxSize bytes are read; no other encoding is
// tried, and bytes that are not well-formed UTF-8 refuse the file. A file holding a NUL byte or
// another control character that text never holds (a spreadsheet, an image, an archive renamed
// .csv) is refused as binary, with its own reason; UTF-16 text, known by its byte-order mark, is
// refused for its encoding instead.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tallyfern {

class StatementFile {
public:
    static constexpr std::size_t kMaxSize = 32u << 20;

    struct Failure {
        std::string message;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    using Outcome = std::variant<std::string, Failure>;

    [[nodiscard]] static Outcome read(const std::filesystem::path& path);
    // The checks on bytes already read (size and encoding).
    [[nodiscard]] static Outcome decode(std::string bytes, std::string_view fileName);
};

} // namespace tallyfern
