/*
 * Turns a list of paths into one message and reads it back from however many bytes have arrived.
 * decode() keeps no state between calls: it starts again at the header each time, so its caller
 * passes the whole buffer so far. encode() checks none of the limits that decode() applies.
 */
#include "Tallyfern/app/logic/InstanceMessage.h"

#include <algorithm>

namespace tallyfern::InstanceMessage {

std::string encode(const std::vector<std::string>& paths) {
    std::string bytes(kHeader);
    bytes.push_back('\0');
    for (const std::string& path : paths) {
        bytes += path;
        bytes.push_back('\0');
    }
    // With no paths this gives the header and two NULs, which decode() reads as complete with an
    // empty list.
    bytes.push_back('\0');
    return bytes;
}

Decoded decode(std::string_view bytes) {
    Decoded result;
    const auto invalid = [] { return Decoded{Decoded::Status::invalid, {}}; };
    if (bytes.size() > kMaxBytes) {
        return invalid();
    }
    // The header with its NUL, compared as far as it has arrived.
    const std::string header = std::string(kHeader) + '\0';
    // "TALLY" alone matches and stays incomplete, while a wrong first byte is refused at once.
    const std::size_t seen = std::min(bytes.size(), header.size());
    if (bytes.substr(0, seen) != std::string_view(header).substr(0, seen)) {
        return invalid();
    }
    if (seen < header.size()) {
        return result;
    }
    std::size_t position = header.size();
    while (true) {
        const std::size_t end = bytes.find('\0', position);
        if (end == std::string_view::npos) {
            // An unfinished path may not already be too long.
            return bytes.size() - position > kMaxPathBytes ? invalid() : result;
        }
        const std::string_view path = bytes.substr(position, end - position);
        position = end + 1;
        if (path.empty()) {
            // The closing NUL ends the message; nothing may follow it.
            if (position != bytes.size()) {
                return invalid();
            }
            result.status = Decoded::Status::complete;
            return result;
        }
        // The count is tested before adding, so path 256 is taken and path 257 refused.
        if (path.size() > kMaxPathBytes || path.front() != '/' ||
            result.paths.size() == kMaxPaths) {
            return invalid();
        }
        result.paths.emplace_back(path);
    }
}

} // namespace tallyfern::InstanceMessage
