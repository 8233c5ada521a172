#include "Platform/Coding/CodingError.h"

namespace tallyfern {

DecodingError::DecodingError(Kind kind, CodingPath path, std::string description)
    : std::runtime_error(description), m_kind(kind), m_path(std::move(path)),
      m_description(std::move(description)) {}

EncodingError::EncodingError(CodingPath path, std::string description)
    : std::runtime_error(std::move(description)), m_path(std::move(path)) {}

} // namespace tallyfern
