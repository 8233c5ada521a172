#include "Model/Store/Scenario.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

template <class T>
void encodeUnlessEmpty(KeyedEncoder& encoder, std::string_view key, const std::vector<T>& list) {
    if (!list.empty()) {
        encoder.encode(key, list);
    }
}

// A list that may be missing (then empty); present, every element must read.
template <class T>
void decodeOptionalList(const KeyedDecoder& decoder, std::string_view key, std::vector<T>& list) {
    if (auto decoded = decoder.decodeIfPresent<std::vector<T>>(key)) {
        list = std::move(*decoded);
    }
}

} // namespace

Scenario::Scenario(ScenarioInfo scenario, std::vector<Folder> folders, std::vector<Item> items,
                   std::vector<Tag> tags, std::vector<Dashboard> dashboards,
                   std::vector<NoticeRule> noticeRules, std::vector<Merchant> merchants,
                   std::vector<Projection> projections, std::vector<Tombstone> tombstones)
    : scenario(std::move(scenario)), folders(std::move(folders)), items(std::move(items)),
      tags(std::move(tags)), dashboards(std::move(dashboards)), noticeRules(std::move(noticeRules)),
      merchants(std::move(merchants)), projections(std::move(projections)),
      tombstones(std::move(tombstones)) {}

void Scenario::encode(KeyedEncoder& encoder) const {
    encoder.encode("v", version);
    encoder.encode("s", scenario);
    encoder.encode("f", folders);
    encoder.encode("i", items);
    encoder.encode("t", tags);
    encoder.encode("d", dashboards);
    encodeUnlessEmpty(encoder, "nr", noticeRules);
    encodeUnlessEmpty(encoder, "mr", merchants);
    encodeUnlessEmpty(encoder, "pj", projections);
    encodeUnlessEmpty(encoder, "ts", tombstones);
}

Scenario Scenario::decode(const KeyedDecoder& decoder) {
    Scenario scenario;
    scenario.version = decoder.decodeIfPresent<std::int64_t>("v").value_or(1);
    scenario.scenario = decoder.decode<ScenarioInfo>("s");
    scenario.folders = decoder.decode<std::vector<Folder>>("f");
    scenario.items = decoder.decode<std::vector<Item>>("i");
    scenario.tags = decoder.decode<std::vector<Tag>>("t");
    scenario.dashboards = decoder.decode<std::vector<Dashboard>>("d");
    decodeOptionalList(decoder, "nr", scenario.noticeRules);
    decodeOptionalList(decoder, "mr", scenario.merchants);
    decodeOptionalList(decoder, "pj", scenario.projections);
    decodeOptionalList(decoder, "ts", scenario.tombstones);
    return scenario;
}

} // namespace tallyfern
