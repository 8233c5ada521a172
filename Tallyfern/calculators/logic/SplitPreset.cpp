/*
 * Writes rows, templates and the last split as keyed records, reads them back, and draws the ids
 * for new ones. A template and a session both nest their rows, so the row's own pair of functions
 * shapes the stored form of each. A key has to be spelled alike in an encode and its decode, or
 * stored data stops reading.
 */
#include "Tallyfern/calculators/logic/SplitPreset.h"

#include "Model/Taxes/Uuid.h"

namespace tallyfern {

std::string newSplitId() {
    return Uuid::random().toString();
}

void SplitRow::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("label", label);
    encoder.encodeNumber("percent", percent);
    encoder.encode("isRemainder", isRemainder);
    encoder.encode("colorIndex", colorIndex);
}

SplitRow SplitRow::decode(const KeyedDecoder& decoder) {
    // Values fill the members by position, so this order must follow the declaration: id and label
    // are both strings, and swapping them would still compile.
    return SplitRow{decoder.decode<std::string>("id"), decoder.decode<std::string>("label"),
                    decoder.decode<Decimal>("percent"), decoder.decode<bool>("isRemainder"),
                    decoder.decode<std::int64_t>("colorIndex")};
}

void SplitPreset::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("name", name);
    encoder.encode("rows", rows);
    // An empty total leaves its key out and reads back as empty, while a total of 0 is written and
    // stays 0.
    if (lastTotal) {
        encoder.encodeNumber("lastTotal", *lastTotal);
    }
}

SplitPreset SplitPreset::decode(const KeyedDecoder& decoder) {
    return SplitPreset{decoder.decode<std::string>("id"), decoder.decode<std::string>("name"),
                       decoder.decode<std::vector<SplitRow>>("rows"),
                       decoder.decodeIfPresent<Decimal>("lastTotal")};
}

void SplitSession::encode(KeyedEncoder& encoder) const {
    encoder.encode("rows", rows);
    if (total) {
        encoder.encodeNumber("total", *total);
    }
    encoder.encodeIfPresent("activePresetId", activePresetId);
}

SplitSession SplitSession::decode(const KeyedDecoder& decoder) {
    return SplitSession{decoder.decode<std::vector<SplitRow>>("rows"),
                        decoder.decodeIfPresent<Decimal>("total"),
                        decoder.decodeIfPresent<std::string>("activePresetId")};
}

} // namespace tallyfern
