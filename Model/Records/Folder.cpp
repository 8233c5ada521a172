#include "Model/Records/Folder.h"

#include "Model/Records/IDGenerator.h"
#include "Platform/Hashing.h"

namespace tallyfern {
namespace {

std::vector<GroupBySelection> decodeSelections(const KeyedDecoder& decoder) {
    if (decoder.contains("gbs")) {
        return decoder.decode<std::vector<GroupBySelection>>("gbs");
    }
    std::vector<GroupBySelection> selections;
    // Earlier versions grouped by tag ids only.
    for (std::string& tagId : decoder.decodeIfPresent<std::vector<std::string>>("gbt").value_or(
             std::vector<std::string>{})) {
        selections.push_back(GroupBySelection::tag(std::move(tagId)));
    }
    return selections;
}

} // namespace

Folder Folder::make(std::string name, SymbolSetting symbol, std::optional<std::string> setup,
                    std::optional<std::string> notes) {
    Folder folder;
    folder.folderId = IDGenerator::newID();
    folder.name = std::move(name);
    folder.symbol = symbol;
    folder.setup = std::move(setup);
    folder.notes = std::move(notes);
    return folder;
}

void Folder::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", folderId);
    encoder.encode("n", name);
    encoder.encodeIfPresent("notes", notes);
    encoder.encode("so", sortOrder);
    encoder.encode("c", color);
    encoder.encode("sym", symbol);
    encoder.encodeIfPresent("setup", setup);
    if (!groupBySelections.empty()) {
        encoder.encode("gbs", groupBySelections);
    }
    if (groupSortOrder != GroupSortOrder::tag) {
        encoder.encode("gso", groupSortOrder);
    }
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

Folder Folder::decode(const KeyedDecoder& decoder) {
    Folder folder;
    folder.folderId = decoder.decode<std::string>("id");
    folder.name = decoder.decode<std::string>("n");
    folder.notes = decoder.decodeIfPresent<std::string>("notes");
    folder.sortOrder = decoder.decode<double>("so");
    folder.color = decoder.decode<ColorSetting>("c");
    folder.symbol = decoder.decode<SymbolSetting>("sym");
    folder.setup = decoder.decodeIfPresent<std::string>("setup");
    folder.groupBySelections = decodeSelections(decoder);
    folder.groupSortOrder =
        decoder.decodeIfPresent<GroupSortOrder>("gso").value_or(GroupSortOrder::tag);
    folder.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return folder;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Folder>::operator()(const tallyfern::Folder& folder) const noexcept {
    return tallyfern::HashBuilder()
        .add(folder.folderId)
        .add(folder.name)
        .add(folder.notes)
        .add(folder.sortOrder)
        .add(folder.color)
        .add(folder.symbol)
        .add(folder.setup)
        .add(folder.groupBySelections)
        .add(folder.groupSortOrder)
        .add(folder.modified)
        .value();
}
