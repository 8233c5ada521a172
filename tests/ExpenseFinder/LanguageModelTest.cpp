#include "ExpenseFinder/AICategoryMapper.h"
#include "ExpenseFinder/AITransactionParser.h"
#include "ExpenseFinder/CSVImporter.h"

#include "ExpenseFinderTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::ScriptedLanguageModel;
using Layout = ColumnDetector::ColumnLayout;

std::vector<std::string> numberedTexts(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back("Category " + std::to_string(i));
    }
    return texts;
}

TEST(AICategoryMapper, SanitizesKeys) {
    const std::pair<const char*, const char*> kCases[] = {
        {"Food & Drink", "food_drink"},
        {"Bills & Utilities", "bills_utilities"},
        {"Café", "caf"},
        {"&&", "unknown"},
        {"", "unknown"},
        {"__Pets__", "pets"},
        {"GAS-STATIONS 24/7", "gas_stations_24_7"},
    };
    for (const auto& [text, key] : kCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AICategoryMapper::sanitizeKey(text), key);
    }
}

TEST(AICategoryMapper, SendsOneRequestPerBatchOfThirty) {
    ScriptedLanguageModel model;
    const AICategoryMapper mapper(model);
    EXPECT_TRUE(mapper.mapCategories({}).empty());
    EXPECT_TRUE(model.requests.empty());

    for (int count : {31, 60}) {
        SCOPED_TRACE(count);
        model.requests.clear();
        model.append(std::string("{}"));
        model.append(std::string("{}"));
        (void)mapper.mapCategories(numberedTexts(count));
        ASSERT_EQ(model.requests.size(), 2u);
        EXPECT_EQ(model.requests[0].schema.root.properties.size(), 30u);
        EXPECT_EQ(model.requests[1].schema.root.properties.size(),
                  static_cast<std::size_t>(count - 30));
        EXPECT_EQ(model.requests[1].schema.root.properties[0].description,
                  "Category for 'Category 30'");
    }
}

TEST(AICategoryMapper, BuildsTheRequest) {
    std::vector<std::string> names;
    const auto request = AICategoryMapper::batchRequest(
        {"Merchandise", "Food & Drink", "Food/Drink", "&&", "%"}, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"merchandise", "food_drink", "food_drink_",
                                               "unknown", "unknown_"}));
    EXPECT_EQ(request.instructions, AICategoryMapper::kInstructions);
    EXPECT_EQ(request.prompt, "Map each of these bank category strings to an expense category:\n"
                              "- Merchandise\n- Food & Drink\n- Food/Drink\n- &&\n- %");
    EXPECT_TRUE(request.includeSchemaInPrompt);
    EXPECT_EQ(request.options, GenerationOptions{});
    EXPECT_EQ(request.schema.root.name, "CategoryMappings");
    EXPECT_EQ(request.schema.root.description, "Maps bank category strings to expense categories");
    const auto& first = request.schema.root.properties.front();
    EXPECT_EQ(first.description, "Category for 'Merchandise'");
    EXPECT_EQ(first.schemaReference, "ExpenseCategory");
    EXPECT_FALSE(first.isOptional);
    ASSERT_EQ(request.schema.dependencies.size(), 1u);
    const auto& categories = request.schema.dependencies.front();
    EXPECT_EQ(categories.name, "ExpenseCategory");
    EXPECT_EQ(categories.description, std::nullopt);
    ASSERT_EQ(categories.choices.size(), 17u);
    EXPECT_EQ(categories.choices.front(), "groceries");
    EXPECT_EQ(categories.choices.back(), "uncategorized");
}

TEST(AICategoryMapper, ReadsAnswersStrictly) {
    struct Case {
        const char* name;
        std::string answer;
        AICategoryMapper::Mapping expected;
    };
    const std::vector<std::string> texts = {"Food & Drink", "Food/Drink", "Merchandise",
                                            "MERCHANDISE"};
    const Case kCases[] = {
        {"each answer filed under its own text",
         R"({"food_drink":"dining","food_drink_":"groceries","merchandise":"shopping",)"
         R"("merchandise_":"gifts"})",
         {{"Food & Drink", ExpenseCategory::dining},
          {"Food/Drink", ExpenseCategory::groceries},
          {"Merchandise", ExpenseCategory::shopping},
          {"MERCHANDISE", ExpenseCategory::gifts}}},
        {"names that are no category, and missing properties, stay unmapped",
         R"({"food_drink":"Dining","food_drink_":"restaurants","merchandise":"shopping"})",
         {{"Merchandise", ExpenseCategory::shopping}}},
        {"a number among the values maps nothing",
         R"({"food_drink":"dining","food_drink_":3})",
         {}},
        {"not an object", R"(["dining"])", {}},
        {"not JSON", "dining", {}},
        {"not UTF-8", "{\"food_drink\":\"din\xFFing\"}", {}},
        {"nested too deep", std::string(100'000, '['), {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedLanguageModel model({c.answer});
        EXPECT_EQ(AICategoryMapper(model).mapCategories(texts), c.expected);
    }
}

TEST(AICategoryMapper, AFailedBatchDropsEveryResult) {
    ScriptedLanguageModel model;
    model.append(std::string(R"({"category_0":"dining"})"));
    model.append(ScriptedLanguageModel::Failure{"The model stopped."});
    EXPECT_THROW((void)AICategoryMapper(model).mapCategories(numberedTexts(40)),
                 LanguageModelError);
    EXPECT_EQ(model.requests.size(), 2u);

    // Later batches replace earlier answers for the same text, and unreadable batches add nothing.
    ScriptedLanguageModel later;
    later.append(std::string("not json"));
    later.append(std::string(R"({"category_30":"travel"})"));
    const auto mapping = AICategoryMapper(later).mapCategories(numberedTexts(31));
    EXPECT_EQ(mapping, (AICategoryMapper::Mapping{{"Category 30", ExpenseCategory::travel}}));
}

TEST(AITransactionParser, BuildsTheRequest) {
    const std::vector<std::string> headers = {"Date", "Description", "Amount"};
    const std::vector<std::vector<std::string>> rows = {
        {"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}};
    const auto request = AITransactionParser::request(headers, rows);
    EXPECT_EQ(request.prompt, "Column names: Date, Description, Amount\n\nSample data:\n"
                              "Row 1: 1 | a\nRow 2: 2 | b\nRow 3: 3 | c");
    EXPECT_EQ(AITransactionParser::request(headers, {}).prompt,
              "Column names: Date, Description, Amount");
    EXPECT_EQ(request.instructions, AITransactionParser::kInstructions);
    EXPECT_EQ(request.schema.root.name, "ColumnMapping");
    EXPECT_EQ(request.schema.root.description, "Maps CSV column names to financial fields");
    ASSERT_EQ(request.schema.root.properties.size(), 5u);
    EXPECT_EQ(request.schema.root.properties[0].name, "dateColumn");
    EXPECT_EQ(request.schema.root.properties[4].name, "categoryColumn");
    EXPECT_EQ(request.schema.dependencies.front().choices,
              (std::vector<std::string>{"Date", "Description", "Amount", "none"}));
    EXPECT_EQ(AITransactionParser::request({}, {}).schema.dependencies.front().choices,
              (std::vector<std::string>{"none"}));
}

TEST(AITransactionParser, ReadsTheAnswer) {
    struct Case {
        const char* name;
        std::vector<std::string> headers;
        std::string answer;
        Layout expected;
    };
    const Case kCases[] = {
        {"names and none",
         {"Date", "Description", "Amount"},
         R"({"dateColumn":"Date","descriptionColumn":"Description","amountColumn":"Amount",)"
         R"("creditColumn":"none","categoryColumn":"none"})",
         {0, 1, 2, {}, {}}},
        {"names compared case-sensitively",
         {"Date", "Description", "Amount"},
         R"({"dateColumn":"date","descriptionColumn":"Description","amountColumn":"Amount"})",
         {{}, 1, 2, {}, {}}},
        {"the first of two equal names",
         {"Amount", "Date", "Amount", "Memo"},
         R"({"dateColumn":"Date","descriptionColumn":"Memo","amountColumn":"Amount"})",
         {1, 3, 0, {}, {}}},
        {"a header named none is never chosen",
         {"none", "Date"},
         R"({"dateColumn":"Date","descriptionColumn":"none"})",
         {1, {}, {}, {}, {}}},
        {"an unreadable answer names nothing",
         {"Date"},
         R"({"dateColumn":"Date","amountColumn":7})",
         {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedLanguageModel model({c.answer});
        EXPECT_EQ(AITransactionParser(model).mapColumns(c.headers, {}), c.expected);
    }
    ScriptedLanguageModel failing({ScriptedLanguageModel::Failure{"busy"}});
    EXPECT_THROW((void)AITransactionParser(failing).mapColumns({"Date"}, {}), LanguageModelError);
}

TEST(CSVImporterWithModel, AsksTheModelOnlyWhenDetectionFails) {
    const FakeClock clock(Instant::fromUnixSeconds(1'718'000'000));
    const std::string detected = "Date,Description,Amount\n2024-01-02,A SHOP,-1.00\n";
    // No amount column by name or value; the model knows better.
    const std::string undetected = "When,Who,Paid,Back,Kind\n2024-01-02,A SHOP,,,Food\n";
    const std::string complete =
        R"({"dateColumn":"When","descriptionColumn":"Who","amountColumn":"Paid",)"
        R"("creditColumn":"Back","categoryColumn":"Kind"})";

    auto model =
        std::make_shared<ScriptedLanguageModel>(std::deque<ScriptedLanguageModel::Step>{complete});
    const CSVImporter importer(clock, model);
    EXPECT_TRUE(importer.parse(detected).detectedLayout.has_value());
    EXPECT_TRUE(model->requests.empty());

    const auto answered = importer.parse(undetected);
    ASSERT_TRUE(answered.detectedLayout.has_value());
    EXPECT_EQ(*answered.detectedLayout, (Layout{0, 1, 2, 3, 4}));
    ASSERT_EQ(model->requests.size(), 1u);
    EXPECT_EQ(model->requests[0].prompt, "Column names: When, Who, Paid, Back, Kind");

    const std::pair<const char*, ScriptedLanguageModel::Step> kFailures[] = {
        {"an answer without an amount column",
         std::string(R"({"dateColumn":"When","descriptionColumn":"Who","amountColumn":"none"})")},
        {"a failed request", ScriptedLanguageModel::Failure{"busy"}},
    };
    for (const auto& [name, step] : kFailures) {
        SCOPED_TRACE(name);
        model->append(step);
        EXPECT_FALSE(importer.parse(undetected).detectedLayout.has_value());
    }

    auto unavailable = std::make_shared<ScriptedLanguageModel>(
        std::deque<ScriptedLanguageModel::Step>{complete}, false);
    EXPECT_FALSE(CSVImporter(clock, unavailable).parse(undetected).detectedLayout.has_value());
    EXPECT_TRUE(unavailable->requests.empty());
    EXPECT_FALSE(CSVImporter(clock).parse(undetected).detectedLayout.has_value());
}

TEST(LanguageModel, DefaultIsUnavailable) {
    const auto model = defaultLanguageModel();
    EXPECT_FALSE(model->isAvailable());
    EXPECT_THROW((void)model->respond({}), LanguageModelError);
}

TEST(LanguageModel, RefusesSchemasItCannotGenerate) {
    using Schema = GenerationSchema;
    const Schema::Enumeration choices{"Choice", std::nullopt, {"a"}};
    EXPECT_NO_THROW((void)Schema::make({"Root", "", {{"x", "", "Choice", false}}}, {choices}));
    EXPECT_THROW((void)Schema::make({"Root", "", {{"x", "", "Missing", false}}}, {choices}),
                 LanguageModelError);
    EXPECT_THROW(
        (void)Schema::make({"Root", "", {{"x", "", "Choice", false}, {"x", "", "Choice", false}}},
                           {choices}),
        LanguageModelError);
    EXPECT_THROW((void)Schema::make({"Root", "", {}}, {{"Empty", std::nullopt, {}}}),
                 LanguageModelError);
}

} // namespace
} // namespace tallyfern
