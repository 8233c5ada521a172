#include "ExpenseFinder/AITransactionParser.h"

#include "ExpenseFinder/ModelAnswer.h"

#include <algorithm>

namespace tallyfern {
namespace {

constexpr std::string_view kEnumerationName = "ColumnName";

struct FieldProperty {
    const char* name;
    const char* description;
};

constexpr FieldProperty kFields[] = {
    {"dateColumn", "The column that contains the transaction date"},
    {"descriptionColumn",
     "The column that contains the merchant name or payee. If both a 'Merchant' and a "
     "'Description' column exist, prefer 'Merchant' because it is shorter and cleaner"},
    {"amountColumn",
     "The column that contains the transaction amount. If amounts are split into separate debit "
     "and credit columns, this is the debit column name"},
    {"creditColumn",
     "The column for a separate credit or refund amount, or 'none' if all amounts are in a single "
     "column"},
    {"categoryColumn",
     "The column that contains the spending category, or 'none' if there is no category column"},
};

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out.append(i > 0 ? separator : "").append(parts[i]);
    }
    return out;
}

// The position of the first header named exactly as the answer's value for the property; nothing
// for a missing value, for "none" and for a name that is no header.
std::optional<std::size_t> columnIndex(std::string_view property,
                                       const std::unordered_map<std::string, std::string>& answer,
                                       const AITransactionParser::Row& headers) {
    const auto value = answer.find(std::string(property));
    if (value == answer.end() || value->second == "none") {
        return std::nullopt;
    }
    const auto header = std::find(headers.begin(), headers.end(), value->second);
    if (header == headers.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(header - headers.begin());
}

} // namespace

LanguageModelRequest AITransactionParser::request(const Row& headers,
                                                  const std::vector<Row>& sampleRows) {
    GenerationSchema::Enumeration names{std::string(kEnumerationName), std::nullopt, headers};
    names.choices.emplace_back("none");
    GenerationSchema::Object root{"ColumnMapping", "Maps CSV column names to financial fields", {}};
    for (const auto& field : kFields) {
        root.properties.push_back(
            {field.name, field.description, std::string(kEnumerationName), false});
    }

    std::string prompt = "Column names: " + joined(headers, ", ");
    if (!sampleRows.empty()) {
        prompt += "\n\nSample data:";
        for (std::size_t i = 0; i < std::min(sampleRows.size(), kPromptSampleRows); ++i) {
            prompt += "\nRow " + std::to_string(i + 1) + ": " + joined(sampleRows[i], " | ");
        }
    }

    return {std::string(kInstructions), std::move(prompt),
            GenerationSchema::make(std::move(root), {std::move(names)})};
}

ColumnDetector::ColumnLayout
AITransactionParser::mapColumns(const Row& headers, const std::vector<Row>& sampleRows) const {
    const auto object = readStringObject(m_model->respond(request(headers, sampleRows)));
    if (!object) {
        return {};
    }
    const auto column = [&](std::string_view property) {
        return columnIndex(property, *object, headers);
    };
    return {column("dateColumn"), column("descriptionColumn"), column("amountColumn"),
            column("creditColumn"), column("categoryColumn")};
}

} // namespace tallyfern
