#include "Tallyfern/imports/logic/ImportTexts.h"

namespace tallyfern::csv {
namespace {

std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

std::string skippedLinesText(std::size_t count) {
    return counted(count, "line") + " skipped";
}

std::string skipRowsWithErrorsText(std::size_t count, std::string_view noun) {
    return "Skip " + counted(count, noun) + " with errors";
}

std::string importButtonText(std::size_t count, std::string_view pluralNoun) {
    return "Import " + std::to_string(count) + " " + std::string(pluralNoun);
}

std::string importedSummaryText(std::size_t imported, std::size_t skipped, std::string_view noun) {
    return counted(imported, noun) + " imported, " + std::to_string(skipped) + " skipped.";
}

std::string progressText(std::size_t progress, std::size_t total) {
    return std::to_string(progress) + " of " + std::to_string(total);
}

std::string lineLabel(std::size_t lineNumber) {
    return "Line " + std::to_string(lineNumber) + ":";
}

} // namespace tallyfern::csv
