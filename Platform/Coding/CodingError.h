#pragma once

// Errors of the coding layer. what() is exactly the description, because some descriptions are
// the system's own texts ("Unknown ItemSubtype raw value: x", "Invalid decimal value (x)"); the
// location travels separately in path().

#include "Platform/Coding/CodingPath.h"

#include <stdexcept>
#include <string>

namespace tallyfern {

class DecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };

    DecodingError(Kind kind, CodingPath path, std::string description);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const CodingPath& path() const { return m_path; }
    [[nodiscard]] const std::string& description() const { return m_description; }

    static DecodingError dataCorrupted(CodingPath path, std::string description) {
        return {Kind::dataCorrupted, std::move(path), std::move(description)};
    }

private:
    Kind m_kind;
    CodingPath m_path;
    std::string m_description;
};

// A value that cannot be written (a NaN decimal, a non-finite real in JSON).
class EncodingError : public std::runtime_error {
public:
    EncodingError(CodingPath path, std::string description);
    [[nodiscard]] const CodingPath& path() const { return m_path; }

private:
    CodingPath m_path;
};

} // namespace tallyfern
