#include "ExpenseFinder/FileParseResult.h"

namespace tallyfern {

void FileParseResult::applyMapping(const ColumnDetector::ColumnLayout& layout) {
    if (layout.isComplete()) {
        csvResult.detectedLayout = layout;
        status = Status::ready();
    } else {
        csvResult.detectedLayout.reset();
        status = Status::needsMapping();
    }
}

} // namespace tallyfern
