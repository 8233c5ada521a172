// The stored form of a day: its text form as a single value.

#include "Model/Scheduling/Day.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void Day::encode(Encoder& encoder) const {
    encoder.encode(description());
}

Day Day::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (const auto day = parse(text)) {
        return *day;
    }
    decoder.dataCorrupted("Not a valid calendar date: \"" + text + "\"");
}

} // namespace tallyfern
